/*
 * Draws one picture whose alpha swings smoothly between minAlpha and maxAlpha. Update advances a
 * phase in [0, 1) by dt/period, GetAlpha maps that phase through a cosine, and Draw pushes the
 * result around the texture.
 */
#include "controls/BlinkingTextureControl.h"

#include <cmath>

#include "controls/PictureTexture.h"
#include "core/Math.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

BlinkingTextureControl::BlinkingTextureControl(const ObjectWeakPointer<Control>& parent,
                                               const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> texture = GetNeededChild(xml, "texture");
    if (texture != NULL) {
        _texture = GetPictureTexture(texture->GetStringAttribute("textureId"));
    }
    const ObjectWeakPointer<XmlElement> blinking = GetNeededChild(xml, "blinking");
    if (blinking != NULL) {
        _period = blinking->GetFloatAttribute("period");
        _minAlpha = blinking->GetFloatAttribute("minAlpha");
        _maxAlpha = blinking->GetFloatAttribute("maxAlpha");
    }
    Assert(_period > 0.0f, "period-above-0-0");
    Assert(0.0f <= _minAlpha && _minAlpha <= _maxAlpha && _maxAlpha <= 1.0f);
}

void BlinkingTextureControl::Update(float dt) {
    if (!(_period > 0.0f)) {
        return;  // reported at construction; the picture stays at its first phase
    }
    // The phase counts whole periods. The loop wraps it back into [0, 1) even after a dt spanning
    // several periods.
    _phase += dt / _period;
    while (_phase >= 1.0f) {
        _phase -= 1.0f;
    }
}

float BlinkingTextureControl::GetAlpha() const {
    // (1 - cos 2πp)/2 runs 0→1→0 over one period. Phase 0 gives minAlpha, 0.5 gives maxAlpha, and
    // 0.25 gives their midpoint.
    return _minAlpha + (_maxAlpha - _minAlpha) * (1.0f - std::cos(2.0f * Math::PI * _phase)) / 2.0f;
}

void BlinkingTextureControl::Draw() {
    // A missing or unknown textureId leaves nothing to draw.
    if (_texture == NULL) {
        return;
    }
    Render::device.PushAlpha(GetAlpha());
    _texture->Draw(GetAbsolutePos());
    Render::device.PopAlpha();
}
