/*
 * Builds a two-state box from XML: four same-sized pictures (unchecked and checked, each normal or
 * active) and a boolean kept in a permanent variable whose scope the XML chooses. The constructor
 * finds the smallest rectangle that covers any opaque pixel of the four pictures, so hit tests
 * ignore transparent margins. Mouse moves switch between normal and active looks through a smooth
 * texture changer. A press inside captures the mouse, and a release inside while this box still
 * holds the capture flips the value. The mouse handlers return early while IsComplete reports
 * false, and Draw and Update do nothing without a texture changer.
 */
#include "widgets/CheckBoxControl.h"

#include <algorithm>

#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/PermanentVariable.h"
#include "core/XmlElement.h"
#include "shell/SoundSystem.h"

CheckBoxControl::CheckBoxControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml) {
    // The start look is unchecked when there is no textures child or no start attribute.
    std::string start = "unchecked";
    // Without the textures child all four pictures stay null, so the constructor returns at the
    // loop below and no texture changer is made.
    const ObjectWeakPointer<XmlElement> textures = GetNeededChild(xml, "textures");
    if (textures != NULL) {
        _uncheckedNormalTexture = GetPictureTexture(textures->GetStringAttribute("uncheckedNormalId"));
        _uncheckedActiveTexture = GetPictureTexture(textures->GetStringAttribute("uncheckedActiveId"));
        _checkedNormalTexture = GetPictureTexture(textures->GetStringAttribute("checkedNormalId"));
        _checkedActiveTexture = GetPictureTexture(textures->GetStringAttribute("checkedActiveId"));
        start = textures->GetStringAttributeOrDef("start", "unchecked");
    }
    // Without a variable child _variable stays null: GetValue then reports false and SetValue does
    // nothing.
    const ObjectWeakPointer<XmlElement> variable = GetNeededChild(xml, "variable");
    if (variable != NULL) {
        const std::string name = variable->GetStringAttribute("name");
        const std::string mode = variable->GetStringAttribute("mode");
        const bool defaultValue = variable->GetBoolAttribute("defaultValue");
        // Any mode other than local or global is reported and handled as global-local.
        if (mode == "local") {
            _variable = ObjectSmartPointer<Variable<bool>>(new PermanentVariableOrDef<Local, bool>(name, defaultValue));
        } else if (mode == "global") {
            _variable = ObjectSmartPointer<Variable<bool>>(new PermanentVariableOrDef<Global, bool>(name, defaultValue));
        } else {
            Assert(mode == "global-local", "mode-is-global-local");
            _variable = ObjectSmartPointer<Variable<bool>>(new PermanentGlobalLocalVariable<bool>(name, defaultValue));
        }
    }
    // Pointers to the four members let the checks and the pixel scan visit every look the same
    // way.
    const UsingPointer<Texture>* looks[] = {&_uncheckedNormalTexture, &_uncheckedActiveTexture, &_checkedNormalTexture,
                                            &_checkedActiveTexture};
    for (const UsingPointer<Texture>* look : looks) {
        if (*look == NULL) return;  // reported by the texture lookup; the box stays inert
    }
    // The scan uses the first picture's size for all four, so the others must match its width and
    // height.
    const Rect rect = _uncheckedNormalTexture->GetRectangle();
    Assert(rect.IsEqualToHW(_uncheckedActiveTexture->GetRectangle()), "rect-is-equal-to-hw-unchecked-active");
    Assert(rect.IsEqualToHW(_checkedNormalTexture->GetRectangle()));
    Assert(rect.IsEqualToHW(_checkedActiveTexture->GetRectangle()));
    // Bounds start empty (minimum at the size, maximum at -1), so the first opaque pixel sets all
    // four. Example: a 10x10 picture opaque only at (2,3) and (7,5) gives _opaqueRect (2,3,6,3).
    int minx = rect.width, miny = rect.height, maxx = -1, maxy = -1;
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            bool opaque = false;
            // A pixel counts when it is opaque in any look, so the hit area covers every state.
            for (const UsingPointer<Texture>* look : looks) opaque = opaque || (*look)->IsPointOpaque(Point(x, y));
            if (!opaque) continue;
            minx = std::min(minx, x);
            miny = std::min(miny, y);
            maxx = std::max(maxx, x);
            maxy = std::max(maxy, y);
        }
    }
    Assert(minx < rect.width);
    Assert(miny < rect.height);
    Assert(maxx > -1, "maxx-above-minus-1");
    Assert(maxy > -1);
    Assert(minx <= maxx);
    Assert(miny <= maxy);
    // Without any opaque pixel the rectangle is empty and nothing is inside.
    _opaqueRect = Rect(minx, miny, std::max(0, maxx - minx + 1), std::max(0, maxy - miny + 1));
    // The start look comes from the XML attribute, not from the stored value; anything other than
    // checked or unchecked is reported and shown as unchecked.
    UsingPointer<Texture> startTexture = _uncheckedNormalTexture;
    if (start == "checked") {
        startTexture = _checkedNormalTexture;
    } else if (start != "unchecked") {
        Assert(false);
    }
    _textureChanger =
        ObjectSmartPointer<SmoothTextureChanger>(new SmoothTextureChanger(startTexture.GetPointer(), CHANGE_TIME));
}

CheckBoxControl::~CheckBoxControl() = default;

bool CheckBoxControl::GetValue() { return _variable != NULL && _variable->GetValue(); }

// The change sound plays only when a variable exists to change.
void CheckBoxControl::SetValue(bool value) {
    if (_variable == NULL) return;
    _variable->SetValue(value);
    Sound::soundSystem.PlaySample("checkbox_change");
}

// Returns the last queued texture while a change is pending, and otherwise the current one. This
// is the look the box is heading toward; it is empty when there is no changer.
ObjectWeakPointer<Texture> CheckBoxControl::GetShownTexture() const {
    if (_textureChanger == NULL) return ObjectWeakPointer<Texture>();
    const auto& next = _textureChanger->GetNextTextures();
    return next.empty() ? _textureChanger->GetCurrentTexture() : next.back().GetPointer();
}

// Before the first mouse move the position is unknown, so the box is never hovered. Example: a box
// at (100,50) with _opaqueRect (2,3,6,3) accepts x from 102 to 107 and y from 53 to 55.
bool CheckBoxControl::IsMouseInside() {
    if (!_isMousePosKnown) return false;
    const Point p = GetAbsolutePos();
    return Rect(p.x + _opaqueRect.x, p.y + _opaqueRect.y, _opaqueRect.width, _opaqueRect.height)
        .Contains(GetMousePos().x, GetMousePos().y);
}

void CheckBoxControl::ChangeLook(bool value, bool active) {
    const UsingPointer<Texture>& look = value ? (active ? _checkedActiveTexture : _checkedNormalTexture)
                                              : (active ? _uncheckedActiveTexture : _uncheckedNormalTexture);
    _textureChanger->ChangeTexture(look.GetPointer());
}

// The position is recorded even while incomplete, so hit tests work as soon as the box is
// complete.
void CheckBoxControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    _isMousePosKnown = true;
    if (!IsComplete()) return;
    const bool value = GetValue();
    const bool handled = event->IsMouseHandled();
    // While a capture is held: the capturing box confirms it and is active only with the pointer
    // over it. Any other box keeps its look, but still marks the event handled when the pointer is
    // over it, so controls behind it do not react.
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            event->ConfirmCapture();
            if (!handled && IsMouseInside()) {
                ChangeLook(value, true);
                event->SetMouseHandled();
                event->SetPressedCursor();
            } else {
                ChangeLook(value, false);
            }
        } else if (!handled && IsMouseInside()) {
            event->SetMouseHandled();
        }
        return;
    }
    Assert(!_isMouseCapturedByThis);
    // The container dropped a capture nobody confirmed: this box no longer holds it.
    _isMouseCapturedByThis = false;
    // With no capture, the first control to see an unhandled event over it takes the hover and the
    // active cursor.
    if (!handled && IsMouseInside()) {
        ChangeLook(value, true);
        event->SetMouseHandled();
        event->SetActiveCursor();
    } else {
        ChangeLook(value, false);
    }
}

// A press starts a click only when nothing has captured the mouse and the pointer is inside the
// opaque area.
void CheckBoxControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    if (!IsComplete()) return;
    Assert(!_isMouseCapturedByThis);
    if (event->IsMouseCaptured()) return;
    if (IsMouseInside()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void CheckBoxControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    if (!IsComplete()) return;
    // Read before ReleaseOwnCapture, which receives the capture flag.
    const bool isClickEnd = event->IsMouseCaptured() && _isMouseCapturedByThis;
    ReleaseOwnCapture(event, _isMouseCapturedByThis);
    // Leaving the box before the release cancels the click.
    if (isClickEnd && IsMouseInside()) SetValue(!GetValue());
}

// Nothing is drawn when the constructor stopped before making the changer.
void CheckBoxControl::Draw() {
    if (_textureChanger == NULL) return;
    const Point p = GetAbsolutePos();
    _textureChanger->Draw(p.x, p.y);
}

void CheckBoxControl::Update(float dt) {
    if (_textureChanger != NULL) _textureChanger->Update(dt);
}
