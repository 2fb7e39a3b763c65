/*
 * Shows a block of text lines that animates in, waits and animates out, after an optional pause.
 * With a non-empty alpha curve, a single timed phase drives alpha and scale. Otherwise three
 * phases run one after another: show, idle and hide. Update advances only the first phase that
 * still runs. GetPhase reports that phase as 0, 1 or 2, or 3 once all are done, and Draw picks the
 * transforms from it.
 */
#include "widgets/DynamicTextControl.h"

#include <algorithm>
#include <cmath>

#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "core/ContentValues.h"
#include "core/Assert.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"

namespace {

// Frame steps are capped at a tenth of a second, so one long frame cannot skip most of a phase.
constexpr float MAX_STEP = 0.1f;

template <class T>
ObjectSmartPointer<T> OptionalCurve(const ObjectWeakPointer<XmlElement>& xml, const char* name) {
    // The curve is optional: an absent child gives an empty pointer, which the draw code treats as
    // scale 1 or angle 0.
    const ObjectWeakPointer<XmlElement> child = xml->GetFirstChildElement(name);
    if (child == NULL) return ObjectSmartPointer<T>();
    return ObjectSmartPointer<T>(new T(child));
}

// A phase of no length (or no number) is reported and passes in a moment; one of more than an
// hour lasts an hour.
ObjectSmartPointer<FlarePosition> Phase(float length) {
    Assert(length > 0.0f, "length-above-0-0");
    // The NaN test also catches a missing attribute that reads as no number, which the assert
    // alone would only report.
    if (!(length > 0.0f)) length = 0.001f;
    length = CHECKED_FLOAT(length, 0.0f, MAX_CONTENT_SECONDS, 1.0f, "length <= 3600.0f");
    return ObjectSmartPointer<FlarePosition>(new FlarePosition(length, true, 0.0f, 0.0f, 0.0f));
}

}  // namespace

DynamicTextControl::DynamicTextControl(const ObjectWeakPointer<Control>& parent,
                                       const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    // The pause is used up before any phase starts; a negative or bad value becomes 0.
    _pause = CHECKED_FLOAT(xml->GetFloatAttributeOrDef("pause", 0.0f), 0.0f, MAX_CONTENT_SECONDS, 0.0f,
                           "0.0f <= _pause && _pause <= 3600.0f");
    _showScale = OptionalCurve<ScaleChanger>(xml, "showScaleSpline");
    _hideScale = OptionalCurve<ScaleChanger>(xml, "hideScaleSpline");
    _showAngle = OptionalCurve<AngleChanger>(xml, "showAngleSpline");
    _hideAngle = OptionalCurve<AngleChanger>(xml, "hideAngleSpline");
    _moveIn = InPlacePath(xml->GetFirstChildElement("moveIn"));
    _alphaCurve = OptionalCurve<AlphaChanger>(xml, "alphaSpline");

    const ObjectWeakPointer<XmlElement> div = xml->GetFirstChildElement("div");
    Assert(div != NULL);
    if (div != NULL) {
        _fontName = div->GetStringAttribute("fontName");
        ObjectWeakPointer<XmlElement> source = div;
        // A resourceName takes the lines from a template instead of from the div itself. A missing
        // template leaves no lines.
        if (div->HasAttribute("resourceName")) source = TemplateLib::GetTemplate(div->GetStringAttribute("resourceName"));
        const ObjectWeakPointer<XmlElement> lineXml = source == NULL ? source : source->GetFirstChildElement("line");
        Assert(lineXml != NULL, "line-xml-not-null");
        // Starts at the first line element and walks its following siblings.
        for (ObjectWeakPointer<XmlElement> line = lineXml; line != nullptr; line = line->GetNextElement()) {
            _lines.push_back(line->HasAttribute("resourceName")
                                 ? ResourceManager::GetString(line->GetStringAttribute("resourceName"))
                                 : line->GetText());
        }
    }

    // This choice fixes the mode for the control's whole life. Only the phases of the chosen mode
    // are created, and the others stay empty.
    if (_alphaCurve != NULL && !_alphaCurve->_value.keys.empty()) {
        _timedPhase = Phase(xml->GetFloatAttribute("time"));
    } else {
        _showPhase = Phase(xml->GetFloatAttribute("start"));
        _idlePhase = Phase(xml->GetFloatAttribute("idle"));
        _hidePhase = Phase(xml->GetFloatAttribute("finish"));
    }
    _fontHeight = Render::fonts.GetFontHeight(_fontName);
}

DynamicTextControl::~DynamicTextControl() = default;

// A finished one-shot timer can stop at exactly 0 remaining, which still counts as flaring; the
// done flag ends the phase there too.
bool DynamicTextControl::Runs(const ObjectSmartPointer<FlarePosition>& phase) {
    return phase != NULL && phase->IsFlaring() && !phase->_done;
}

int DynamicTextControl::GetPhase() const {
    // In single-phase mode the result is only 0 while running, or 3 when done.
    if (IsSinglePhase()) return Runs(_timedPhase) ? 0 : 3;
    if (Runs(_showPhase)) return 0;
    if (Runs(_idlePhase)) return 1;
    if (Runs(_hidePhase)) return 2;
    return 3;
}

float DynamicTextControl::GetProgress() const {
    switch (GetPhase()) {
        case 0: return IsSinglePhase() ? _timedPhase->GetProgress() : _showPhase->GetProgress();
        case 1: return _idlePhase->GetProgress();
        case 2: return _hidePhase->GetProgress();
        default: return 1.0f;
    }
}

void DynamicTextControl::Update(float dt) {
    // The clamp applies before the pause too, so a pause also lasts at least as many frames as its
    // seconds allow at 0.1 each.
    dt = std::min(dt, MAX_STEP);
    if (_pause > 0.0f) {
        _pause -= dt;
        // The leftover of a frame that ends the pause is not carried into the first phase.
        return;
    }
    if (IsSinglePhase()) {
        if (Runs(_timedPhase)) _timedPhase->Update(dt);
        return;
    }
    if (Runs(_showPhase)) {
        _showPhase->Update(dt);
    } else if (Runs(_idlePhase)) {
        _idlePhase->Update(dt);
    } else if (Runs(_hidePhase)) {
        _hidePhase->Update(dt);
    }
}

void DynamicTextControl::DrawLines() {
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        // Line i sits i font heights from the first, in the negative y direction, so the block
        // grows from its anchor.
        Render::fonts.DrawString(FPoint(0.0f, -static_cast<float>(i) * _fontHeight), _lines[i], 1.0f, 2, true);
    }
}

// Scales, turns about the vertical centre of the block, then draws.
void DynamicTextControl::DrawTurned(float p, const ScaleChanger* scale, const AngleChanger* angle) {
    const float s = scale == NULL ? 1.0f : scale->GetScale(p);
    const float a = angle == NULL ? 0.0f : angle->GetAngle(p);
    // c is half the scaled block's height. For 3 lines of height 20 at s = 1, c is 20, and the
    // translate, rotate, translate-back sequence turns the block about y = -20, the middle of
    // lines at 0, -20 and -40.
    const float c = static_cast<float>(static_cast<int>(_lines.size()) - 1) * _fontHeight * s * 0.5f;
    Render::device.MatrixTranslate(0.0f, -c, 0.0f);
    Render::device.MatrixRotate(Render::Z_AXIS, a);
    Render::device.MatrixTranslate(0.0f, c, 0.0f);
    Render::device.MatrixScaleUniform(s);
    DrawLines();
}

void DynamicTextControl::Draw() {
    const int phase = GetPhase();
    // A finished single phase is still drawn at its final progress, so the alpha curve's last key
    // decides whether the text stays visible.
    if (phase == 3 && !IsSinglePhase()) return;
    const Point position = GetAbsolutePos();
    Render::device.PushMatrix();
    Render::device.MatrixTranslate(static_cast<float>(position.x),
                                   static_cast<float>(position.y) - std::round(1.5f * _fontHeight), 0.0f);
    Render::fonts.SetFont(_fontName);
    if (IsSinglePhase()) {
        const float p = _timedPhase->GetProgress();
        Render::device.PushAlpha(std::min(1.0f, std::max(0.0f, _alphaCurve->GetAlpha(p))));
        Render::device.MatrixScaleUniform(_showScale == NULL ? 1.0f : _showScale->GetScale(p));
        DrawLines();
        Render::device.PopAlpha();
    } else if (phase == 0) {
        const float p = _showPhase->GetProgress();
        // The show phase fades in linearly with its progress, and the hide branch fades out with 1
        // - p, whatever the alpha curve says.
        Render::device.PushAlpha(p);
        const FPoint offset = _moveIn.GetPosition(p);
        Render::device.MatrixTranslate(offset._x, offset._y, 0.0f);
        DrawTurned(p, _showScale.Get(), _showAngle.Get());
        Render::device.PopAlpha();
    } else if (phase == 1) {
        DrawLines();
    } else {
        const float p = _hidePhase->GetProgress();
        Render::device.PushAlpha(1.0f - p);
        DrawTurned(p, _hideScale.Get(), _hideAngle.Get());
        Render::device.PopAlpha();
    }
    Render::device.PopMatrix();
}
