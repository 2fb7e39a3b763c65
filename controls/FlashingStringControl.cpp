/*
 * Draws one resource string in a named font. On a "flash" message it overlays the same string in a
 * flash colour, with an opacity that rises and falls once over a period in seconds. Update
 * advances a phase from 0 to 1 and stops the flash at 1. Draw turns the phase into an opacity
 * through GetFlashAlpha.
 */
#include "controls/FlashingStringControl.h"

#include <cmath>

#include "content/ResourceManager.h"
#include "controls/PictureTexture.h"
#include "core/Math.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"

FlashingStringControl::FlashingStringControl(const ObjectWeakPointer<Control>& parent,
                                             const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    const ObjectWeakPointer<XmlElement> line = GetNeededChild(xml, "line");
    if (line != NULL) {
        _fontName = line->GetStringAttribute("fontName");
        const std::string align = line->GetStringAttribute("align");
        // The codes 0 (left), 1 (right) and 2 (centre) go straight to DrawString. Any other text
        // asserts and falls back to centre.
        if (align == "left") {
            _align = 0;
        } else if (align == "right") {
            _align = 1;
        } else {
            Assert(align == "center", "align-is-center");
            _align = 2;
        }
        _text = ResourceManager::GetString(line->GetStringAttribute("resourceName"));
    }
    const ObjectWeakPointer<XmlElement> flash = GetNeededChild(xml, "flash");
    if (flash != NULL) {
        _flashColor = flash->GetColorAttribute("color");
        _period = flash->GetFloatAttribute("period");
        _maxAlpha = flash->GetFloatAttribute("maxAlpha");
    }
    Assert(_period > 0.0f, "period-above-0-0");
    Assert(_maxAlpha > 0.0f);
}

FlashingStringControl::~FlashingStringControl() = default;

void FlashingStringControl::OnMessage(std::string message) {
    if (message != "flash") {
        MessageReceiver::OnMessage(message);
        return;
    }
    // A "flash" during a running flash does not restart it; the phase carries on.
    if (!_flashing) {
        _flashing = true;
        _flashTime = 0.0f;
    }
}

void FlashingStringControl::Update(float dt) {
    if (!_flashing) {
        return;
    }
    // A period that is not positive was reported at construction; it ends the flash at once.
    _flashTime += _period > 0.0f ? dt / _period : 1.0f;
    if (_flashTime >= 1.0f) {
        _flashTime = 0.0f;
        _flashing = false;
    }
}

float FlashingStringControl::GetFlashAlpha() const {
    // A raised cosine: 0 at phase 0, maxAlpha at phase 0.5 and 0 again at phase 1. For example,
    // maxAlpha 0.8 at phase 0.25 gives 0.8 times (1 minus 0) over 2, which is 0.4.
    return _maxAlpha * (1.0f - std::cos(2.0f * Math::PI * _flashTime)) / 2.0f;
}

void FlashingStringControl::Draw() {
    Render::fonts.SetFont(_fontName);
    const Point p = GetAbsolutePos();
    Render::fonts.DrawString(p.x, p.y, _text, 1.0f, _align, false);
    if (!_flashing) {
        return;
    }
    const float value = GetFlashAlpha();
    // A maxAlpha above 1 trips this check near the middle of the flash.
    Assert(0.0f <= value && value <= 1.0f);
    Render::device.PushAlpha(value);
    Render::device.PushColor(_flashColor);
    // The tinted copy is drawn on top of the plain string at the same point.
    Render::fonts.DrawString(p.x, p.y, _text, 1.0f, _align, false);
    Render::device.PopColor();
    Render::device.PopAlpha();
}
