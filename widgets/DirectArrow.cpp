/*
 * Draws a pointing arrow and its shadow at a fixed spot, pulsing once per second. Update advances
 * a phase that wraps into 0..1, and Draw turns it into a sine beat that nudges the arrow along its
 * angle and squashes it. The shadow is drawn first, offset by five pixels, so the arrow covers it.
 */
#include "widgets/DirectArrow.h"

#include <cmath>

#include "content/ResourceManager.h"
#include "core/ContentValues.h"
#include "core/Math.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

namespace {
constexpr float PULSE_LIFE = 1.0f;
}  // namespace

DirectArrow::DirectArrow(const ObjectWeakPointer<XmlElement>& xml) {
    _arrow = ResourceManager::GetTextureOrFrame("direct_arrow");
    _shadow = ResourceManager::GetTextureOrFrame("direct_arrow_shadow");
    if (xml == NULL) return;
    _x = CHECKED_INT(xml->GetIntAttribute("x"), -MAX_CONTENT_SIZE, MAX_CONTENT_SIZE, "-100000 <= _x && _x <= 100000");
    _y = CHECKED_INT(xml->GetIntAttribute("y"), -MAX_CONTENT_SIZE, MAX_CONTENT_SIZE, "-100000 <= _y && _y <= 100000");
    _angle = CHECKED_FLOAT(xml->GetFloatAttribute("angle"), -3600.0f, 3600.0f, 0.0f,
                           "-3600.0f <= _angle && _angle <= 3600.0f");
}

DirectArrow::~DirectArrow() = default;

void DirectArrow::Update(float dt) {
    // With PULSE_LIFE 1 the phase gains dt per second; 0.95 plus 0.1 gives 1.05, which the next
    // line wraps to 0.05.
    _pulse += dt / PULSE_LIFE;
    if (_pulse >= 1.0f || _pulse < 0.0f) _pulse -= std::floor(_pulse);
}

void DirectArrow::DrawPicture(const UsingPointer<Texture>& picture, float b, float s) {
    // These transforms stay on the matrix stack after the call. The caller's PushMatrix and
    // PopMatrix contain them, and this holds even when the picture is missing.
    Render::device.MatrixRotate(Render::Z_AXIS, _angle);
    Render::device.MatrixScale(s, 2.0f - s, 1.0f);
    if (picture == NULL) return;
    const float h = static_cast<float>(picture->GetRectangle().height);
    // The picture ends at x = -h, so it points at the origin. The beat pulls it back by up to
    // _distance, reached when b is 1.
    picture->Draw(FPoint(-h - _distance * (1.0f + b) / 2.0f, -h / 2.0f));
}

void DirectArrow::Draw() {
    // b runs 0 → 1 → 0 over a pulse, so s runs from 0.9 to 1.1 and back.
    const float b = std::sin(Math::PI * _pulse);
    const float s = 0.9f + 0.2f * b;
    Render::device.PushMatrix();
    Render::device.MatrixTranslate(static_cast<float>(_x), static_cast<float>(_y), 0.0f);
    Render::device.PushMatrix();
    Render::device.MatrixTranslate(5.0f, -5.0f, 0.0f);
    DrawPicture(_shadow, b, s);
    Render::device.PopMatrix();
    DrawPicture(_arrow, b, s);
    Render::device.PopMatrix();
}
