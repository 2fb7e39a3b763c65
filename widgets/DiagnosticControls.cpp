/*
 * Holds three small development controls: a frame counter drawn while a global flag is set, a
 * key-driven chooser of the global time scale, and a startup bar whose visible width grows with
 * each update up to a stored total. Each reads its font, variable or scales from its XML, and
 * keeps its state in members or in global permanent variables.
 */
#include "widgets/DiagnosticControls.h"

#include <algorithm>

#include "core/ContentValues.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/Float.h"
#include "core/Int.h"
#include "core/XmlAttribute.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/StoredValues.h"

namespace {

// A missing child is reported and yields an empty string.
std::string ChildString(const ObjectWeakPointer<XmlElement>& xml, const char* child, const char* attribute) {
    const ObjectWeakPointer<XmlElement> element = xml->GetFirstChildElement(child);
    Assert(element != NULL);
    return element == NULL ? std::string() : element->GetStringAttribute(attribute);
}

}  // namespace

FpsControl::FpsControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> variable = xml->GetFirstChildElement("variable");
    Assert(variable != NULL);
    // Without a variable child the counter never draws.
    if (variable != NULL) {
        _variable = ObjectSmartPointer<PermanentVariableOrDef<Global, bool>>(new PermanentVariableOrDef<Global, bool>(variable->GetStringAttribute("name"),
                                                                  variable->GetBoolAttribute("defaultValue")));
    }
    _fontName = ChildString(xml, "font", "name");
}

FpsControl::~FpsControl() = default;

// Counts frames; once the accumulated time crosses a second, the count becomes the text. Example:
// four updates of 0.3 s: the fourth reaches 1.2, shows 3, keeps 0.2, and counts itself as the
// first frame of the next second.
void FpsControl::Update(float dt) {
    Assert(0.0f <= _thisSecondTime && _thisSecondTime < 1.0f);
    Assert(dt > 0.0f);
    _thisSecondTime += dt;
    if (_thisSecondTime >= 1.0f) {
        _fpsText = Int::ToString(_frameCount);
        _frameCount = 0;
        while (_thisSecondTime >= 1.0f) _thisSecondTime -= 1.0f;
        Assert(0.0f <= _thisSecondTime && _thisSecondTime < 1.0f);
    }
    ++_frameCount;
}

void FpsControl::Draw() {
    if (_variable == NULL || !_variable->GetValue()) return;
    Render::fonts.SetFont(_fontName);
    const Point position = GetAbsolutePos();
    Render::fonts.DrawString(position.x, position.y, _fpsText, 1.0f, 1, false);
}

// Scales come from the attributes of the scales child in order, and are stored as strings so the
// drawn text matches the XML. Index 0 is expected to be the normal scale 1.
TimeScaleControl::TimeScaleControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml),
      _variable(new PermanentVariableOrDef<Global, float>(Values::TIME_SCALE)) {
    _fontName = ChildString(xml, "font", "name");
    const ObjectWeakPointer<XmlElement> scales = xml->GetFirstChildElement("scales");
    Assert(scales != NULL);
    if (scales != NULL) {
        for (ObjectWeakPointer<XmlAttribute> a = scales->GetFirstAttribute(); a != nullptr; a = a->GetNextAttribute()) {
            const float scale = Float::Parse(a->GetValue());
            Assert(scale > 0.0f, "scale-above-0-0");
            // The main loop multiplies every frame's time by it: a scale that is no positive number
            // of sense is left out.
            if (!(scale > 0.0f)) continue;
            if (!CHECK_ONCE(scale <= 100.0f, "scale <= 100.0f")) continue;
            _scales.push_back(a->GetValue());
        }
    }
    Assert(_scales.size() > 0);
    if (!_scales.empty()) Assert(Float::Parse(_scales[0]) == 1.0f, "float-parse-scales-0-is-1-0");
}

TimeScaleControl::~TimeScaleControl() = default;

// Empty handlers leave mouse presses and releases unanswered and do no per-frame work.
void TimeScaleControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent>) {}
void TimeScaleControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent>) {}
void TimeScaleControl::Update(float) {}

// Walks forward cyclically from the current index and returns the first scale at or below 1
// (slower) or at or above 1 (faster); with no match the index stays. Example: scales 1, 0.5, 2, 4
// at index 0: slower gives 1, and slower again skips 2 and 4 and returns to 0.
int TimeScaleControl::NextIndex(bool slower) const {
    const int n = static_cast<int>(_scales.size());
    int index = _scaleIndex;
    for (int step = 0; step < n; ++step) {
        index = (index + 1) % n;
        const float scale = Float::Parse(_scales[static_cast<std::size_t>(index)]);
        if (slower ? scale <= 1.0f : scale >= 1.0f) return index;
    }
    return _scaleIndex;
}

void TimeScaleControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    // Only key-down events passed through this handler count. Pause picks a slower scale and
    // Scroll Lock a faster one, and only while the DEV value is set.
    if (event == NULL || !event.InstanceOf<KeyDownEvent>()) return;
    const ObjectWeakPointer<KeyDownEvent> key = event.Cast<KeyDownEvent>();
    if (key->IsKeyHandled()) return;
    const int code = key->GetKey();
    if (code != PAUSE_KEY && code != SCROLL_LOCK_KEY) return;
    if (!Values::DEV.GetOrDef() || _scales.empty()) return;
    _scaleIndex = NextIndex(code == PAUSE_KEY);
    _variable->SetValue(Float::Parse(_scales[static_cast<std::size_t>(_scaleIndex)]));
    key->SetKeyHandled();
}

void TimeScaleControl::Draw() {
    // Index 0, the normal scale, draws nothing.
    if (_scaleIndex <= 0) return;
    Render::fonts.SetFont(_fontName);
    const Point position = GetAbsolutePos();
    Render::fonts.DrawString(position.x, position.y, "time scale " + _scales[static_cast<std::size_t>(_scaleIndex)],
                             1.0f, 1, false);
}

StartupProgressControl::StartupProgressControl(const ObjectWeakPointer<Control>& parent,
                                               const ObjectWeakPointer<XmlElement>& xml)
    : SingleTextureControl(parent, xml), _total(new PermanentVariableOrDef<Global, int>(Values::LOAD_SCREEN_UPDATES)) {}

StartupProgressControl::~StartupProgressControl() = default;

// At least 1, so the width division below never divides by zero.
int StartupProgressControl::GetTotal() { return std::max(1, _total->GetValue()); }

void StartupProgressControl::Update(float) {
    Assert(_updateCount >= 0);
    ++_updateCount;
    Assert(_updateCount > 0);
    // The count stops at the total, so the bar never grows past the full picture.
    _updateCount = std::min(_updateCount, GetTotal());
}

void StartupProgressControl::Draw() {
    if (_texture == NULL) return;
    const Rect picture = _texture->GetRectangle();
    // Computed in long long before dividing. Example: 30 of 120 updates on a 400-pixel picture
    // shows 100 pixels.
    const int width = static_cast<int>(static_cast<long long>(_updateCount) * picture.width / GetTotal());
    if (width <= 0) return;
    const Point position = GetAbsolutePos();
    // The clip rectangle shows only the left part of the picture, as wide as the progress.
    Render::device.PushClipRect(Rect(position.x, position.y, width, picture.height), CLIP_RIGHT);
    _texture->Draw(position);
    Render::device.PopClipRect();
}
