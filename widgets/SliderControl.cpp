/*
 * Lets the mouse set a float from 0 to 1, stored in a permanent variable, by dragging a button
 * along a track whose filled part reaches the button. The constructor reads textures and button
 * limits from XML, repairs broken limits and builds three smooth texture changers; only when all
 * of that succeeds does _isComplete let the mouse, draw and update handlers work. The stored value
 * is the only source of the button's column: GetButtonX maps it to a column, the mouse handlers
 * move that column, and SetButtonX writes it back as a rate. OnMouseMove switches between normal
 * and active looks, which fade through Update, and a press captures the mouse until OnMouseUp
 * releases it.
 */
#include "widgets/SliderControl.h"

#include <algorithm>

#include "core/ContentValues.h"
#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/Math.h"
#include "core/PermanentVariable.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

SliderControl::SliderControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml) {
    const ObjectWeakPointer<XmlElement> textures = GetNeededChild(xml, "textures");
    if (textures != NULL) {
        _backNormalTexture = GetPictureTexture(textures->GetStringAttribute("backNormalId"));
        _backActiveTexture = GetPictureTexture(textures->GetStringAttribute("backActiveId"));
        _frontNormalTexture = GetPictureTexture(textures->GetStringAttribute("frontNormalId"));
        _frontActiveTexture = GetPictureTexture(textures->GetStringAttribute("frontActiveId"));
        _buttonNormalTexture = GetPictureTexture(textures->GetStringAttribute("buttonNormalId"));
        _buttonActiveTexture = GetPictureTexture(textures->GetStringAttribute("buttonActiveId"));
    }
    const ObjectWeakPointer<XmlElement> button = GetNeededChild(xml, "button");
    if (button != NULL) {
        _buttonMinX = CHECKED_INT(button->GetIntAttribute("minX"), -MAX_CONTENT_SIZE, MAX_CONTENT_SIZE,
                                  "-100000 <= _buttonMinX && _buttonMinX <= 100000");
        _buttonMaxX = CHECKED_INT(button->GetIntAttribute("maxX"), -MAX_CONTENT_SIZE, MAX_CONTENT_SIZE,
                                  "-100000 <= _buttonMaxX && _buttonMaxX <= 100000");
        // range and defaultDragX are checked only once the button texture's width is known.
        _buttonRange = button->GetIntAttribute("range");
        _buttonDefaultDragX = button->GetIntAttribute("defaultDragX");
    }
    const ObjectWeakPointer<XmlElement> variable = GetNeededChild(xml, "variable");
    // Without a variable the slider stays inert, as _isComplete is never set.
    if (variable == NULL) return;
    const std::string name = variable->GetStringAttribute("name");
    const float defaultValue =
        CHECKED_FLOAT(variable->GetFloatAttribute("defaultValue"), 0.0f, 1.0f, 0.0f, "0.0f <= defaultValue && defaultValue <= 1.0f");
    _variable = ObjectSmartPointer<Variable<float>>(new PermanentGlobalLocalVariable<float>(name, defaultValue));

    const UsingPointer<Texture>* looks[] = {&_backNormalTexture,   &_backActiveTexture,   &_frontNormalTexture,
                                            &_frontActiveTexture,  &_buttonNormalTexture, &_buttonActiveTexture};
    for (const UsingPointer<Texture>* look : looks) {
        if (*look == NULL) return;  // reported by the texture lookup; the slider stays inert
    }
    // Each broken rule is reported here, once; the slider goes on with the nearest working values:
    // a button that moves at least one unit, a filled part of at least one column.
    const int buttonWidth = _buttonActiveTexture->GetRectangle().width;
    Assert(_buttonMinX < _buttonMaxX, "button-min-x-below-button-max-x");
    // range is a column inside the button picture, from 0 to its width - 1; Draw extends the
    // filled part by it.
    _buttonRange = CHECKED_INT(_buttonRange, 0, std::max(0, buttonWidth - 1),
                               "0 <= _buttonRange && _buttonRange < _buttonActiveTexture->GetRectangle().width");
    Assert(_buttonMinX + _buttonRange > 0);
    // Keeps the filled part at least one column wide with the button at its minimum: range 4 and
    // minX -6 move minX to -3.
    if (_buttonMinX + _buttonRange <= 0) _buttonMinX = 1 - _buttonRange;
    // A button that cannot move would make SetButtonX divide by zero.
    if (_buttonMaxX <= _buttonMinX) _buttonMaxX = _buttonMinX + 1;
    // The button column put under the mouse by a press on the track.
    _buttonDefaultDragX =
        CHECKED_INT(_buttonDefaultDragX, 0, std::max(0, buttonWidth - 1),
                    "0 <= _buttonDefaultDragX && _buttonDefaultDragX < _buttonActiveTexture->GetRectangle().width");
    const Rect rect = _backNormalTexture->GetRectangle();
    Assert(rect.IsEqualToHW(_backActiveTexture->GetRectangle()));
    Assert(rect.IsEqualToHW(_frontNormalTexture->GetRectangle()));
    Assert(rect.IsEqualToHW(_frontActiveTexture->GetRectangle()));
    Assert(_buttonNormalTexture->GetRectangle().height == _buttonActiveTexture->GetRectangle().height);
    // Centres the button vertically: a track 30 high with a button 20 high gives 5.
    _buttonY = (rect.height - _buttonNormalTexture->GetRectangle().height) / 2;
    // The active pictures cover the normal ones, the track covers its filled part; each broken
    // rule is reported once, at its first pixel.
    bool frontInBack = true, activeFrontInBack = true, normalInActive = true;
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            if (frontInBack && _frontNormalTexture->IsPointOpaque(Point(x, y))) {
                frontInBack = _backNormalTexture->IsPointOpaque(Point(x, y));
                Assert(_backNormalTexture->IsPointOpaque(Point(x, y)));
            }
            if (activeFrontInBack && _frontActiveTexture->IsPointOpaque(Point(x, y))) {
                activeFrontInBack = _backActiveTexture->IsPointOpaque(Point(x, y));
                Assert(_backActiveTexture->IsPointOpaque(Point(x, y)));
            }
            if (normalInActive && _backNormalTexture->IsPointOpaque(Point(x, y))) {
                normalInActive = _backActiveTexture->IsPointOpaque(Point(x, y));
                Assert(_backActiveTexture->IsPointOpaque(Point(x, y)));
            }
        }
    }
    // Each changer starts on the normal picture and fades over CHANGE_TIME when told to switch.
    _backChanger = ObjectSmartPointer<SmoothTextureChanger>(
        new SmoothTextureChanger(_backNormalTexture.GetPointer(), CHANGE_TIME));
    _frontChanger = ObjectSmartPointer<SmoothTextureChanger>(
        new SmoothTextureChanger(_frontNormalTexture.GetPointer(), CHANGE_TIME));
    _buttonChanger = ObjectSmartPointer<SmoothTextureChanger>(
        new SmoothTextureChanger(_buttonNormalTexture.GetPointer(), CHANGE_TIME));
    _isComplete = true;
}

SliderControl::~SliderControl() = default;

int SliderControl::ClampButtonX(int x) const { return Math::max(_buttonMinX, Math::min(x, _buttonMaxX)); }

int SliderControl::ButtonXOf(float rate) const {
    // A value stored out of range (a script, an edited file) is used as the nearer end.
    if (!(rate >= 0.0f)) rate = 0.0f;
    if (rate > 1.0f) rate = 1.0f;
    // Example: minX 10, maxX 110 and rate 0.25 give 10 + round(25) = 35.
    return _buttonMinX + Math::round(static_cast<float>(_buttonMaxX - _buttonMinX) * rate);
}

int SliderControl::GetButtonX() {
    const float rate = _variable != NULL ? _variable->GetValue() : 0.0f;
    Assert(0.0f <= rate && rate <= 1.0f, "0-0-upto-rate-and-rate-upto-1-0");
    const int buttonX = ButtonXOf(rate);
    Assert(_buttonMinX <= buttonX && buttonX <= _buttonMaxX);
    return buttonX;
}

void SliderControl::SetButtonX(int x) {
    Assert(_buttonMinX <= x && x <= _buttonMaxX);
    Assert(_buttonMinX < _buttonMaxX, "button-min-x-below-button-max-x");
    if (_variable == NULL || _buttonMaxX <= _buttonMinX) return;
    // A button where the stored value puts it keeps that value: only a move of the button
    // stores a value of its own.
    const float stored = _variable->GetValue();
    // Draw calls this every frame with the stored value's own column, so this keeps a value such
    // as 0.333 from being replaced by its rounded column; an out-of-range stored value fails the
    // test and is replaced by its clamped rate.
    if (0.0f <= stored && stored <= 1.0f && ClampButtonX(x) == ButtonXOf(stored)) return;
    // Example: with minX 10 and maxX 110, column 35 stores (35 - 10) / 100 = 0.25.
    const float rate = static_cast<float>(ClampButtonX(x) - _buttonMinX) / static_cast<float>(_buttonMaxX - _buttonMinX);
    Assert(0.0f <= rate && rate <= 1.0f, "0-0-upto-rate-and-rate-upto-1-0");
    _variable->SetValue(rate);
}

bool SliderControl::IsMouseIn(const UsingPointer<Texture>& back, const UsingPointer<Texture>& button, int buttonX) {
    // Before the first mouse move there is no position to test.
    if (!_isMousePosKnown) return false;
    const Point p = GetAbsolutePos();
    const Point m = GetMousePos();
    // Both pictures are tested in control coordinates, the button's shifted by its column and
    // _buttonY.
    if (back != NULL && back->IsPointOpaque(Point(m.x - p.x, m.y - p.y))) return true;
    return button != NULL && button->IsPointOpaque(Point(m.x - p.x - buttonX, m.y - p.y - _buttonY));
}

bool SliderControl::IsMouseInNormal(int buttonX) { return IsMouseIn(_backNormalTexture, _buttonNormalTexture, buttonX); }

bool SliderControl::IsMouseInActive(int buttonX) { return IsMouseIn(_backActiveTexture, _buttonActiveTexture, buttonX); }

bool SliderControl::IsMouseOnButton(int buttonX) {
    // An empty track pointer limits the test to the button picture.
    return IsMouseIn(UsingPointer<Texture>(), _buttonActiveTexture, buttonX);
}

void SliderControl::SetActive() {
    // The assertions pair each SetActive with one SetNormal.
    Assert(!_isActive);
    _isActive = true;
    _backChanger->ChangeTexture(_backActiveTexture.GetPointer());
    _frontChanger->ChangeTexture(_frontActiveTexture.GetPointer());
    _buttonChanger->ChangeTexture(_buttonActiveTexture.GetPointer());
}

void SliderControl::SetNormal() {
    Assert(_isActive);
    _isActive = false;
    _backChanger->ChangeTexture(_backNormalTexture.GetPointer());
    _frontChanger->ChangeTexture(_frontNormalTexture.GetPointer());
    _buttonChanger->ChangeTexture(_buttonNormalTexture.GetPointer());
}

void SliderControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    // The position is kept even while incomplete, so a later hit test has it.
    SetMousePos(event->GetMousePos());
    _isMousePosKnown = true;
    if (!_isComplete) return;
    int buttonX = GetButtonX();
    const bool handled = event->IsMouseHandled();
    // While this slider holds the capture, the button follows the mouse, keeping the offset taken
    // at the press and clamped to the button's range.
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            event->ConfirmCapture();
            buttonX = ClampButtonX(GetMousePos().x - _dragOffsetX - GetAbsolutePos().x);
            Assert(_isActive);
            event->SetPressedCursor();
        } else {
            Assert(!_isActive);
            // Under another control's capture, this slider only marks the event handled when the
            // mouse is over it.
            if (!handled && IsMouseInNormal(buttonX)) event->SetMouseHandled();
        }
    } else {
        Assert(!_isMouseCapturedByThis);
        // The container dropped a capture nobody confirmed: this slider no longer holds it.
        _isMouseCapturedByThis = false;
        // An active slider stays active while the mouse is over its active pictures; otherwise it
        // fades back to normal.
        if (_isActive) {
            if (!handled && IsMouseInActive(buttonX)) {
                event->SetMouseHandled();
                event->SetActiveCursor();
            } else {
                SetNormal();
            }
        } else if (!handled && IsMouseInNormal(buttonX)) {
            event->SetMouseHandled();
            event->SetActiveCursor();
            SetActive();
        }
    }
    // Writes a dragged column; an undragged button matches the stored value and changes nothing.
    SetButtonX(buttonX);
}

void SliderControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    if (!_isComplete) return;
    int buttonX = GetButtonX();
    Assert(!_isMouseCapturedByThis);
    if (!event->IsMouseCaptured()) {
        // Only an active slider, one the last mouse move found under the mouse, captures the
        // press.
        if (_isActive) {
            Assert(IsMouseInActive(buttonX));
            event->CaptureMouse();
            _isMouseCapturedByThis = true;
            const int mouseX = GetMousePos().x - GetAbsolutePos().x;
            // A press on the track puts the button's drag point under the mouse.
            if (!IsMouseOnButton(buttonX)) buttonX = ClampButtonX(mouseX - _buttonDefaultDragX);
            // Example: a track press at column 80 with defaultDragX 6 puts the button at 74 and
            // the offset at 6; a press on the button keeps its column, so it does not jump.
            _dragOffsetX = mouseX - buttonX;
        } else {
            Assert(!IsMouseInNormal(buttonX));
        }
    }
    SetButtonX(buttonX);
}

void SliderControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    if (!_isComplete) return;
    ReleaseOwnCapture(event, _isMouseCapturedByThis);
}

void SliderControl::Draw() {
    if (!_isComplete) return;
    const int buttonX = GetButtonX();
    const Point p = GetAbsolutePos();
    _backChanger->Draw(p.x, p.y);
    // The filled part runs from the control's left edge to range columns past the button's left,
    // reaching into the button picture.
    const Rect frontRect(p.x, p.y, _buttonRange + buttonX, _frontNormalTexture->GetRectangle().height);
    Assert(frontRect.width > 0);
    if (frontRect.width > 0) {
        Render::device.PushClipRect(frontRect, CLIP_ALL);
        _frontChanger->Draw(p.x, p.y);
        Render::device.PopClipRect();
    }
    _buttonChanger->Draw(p.x + buttonX, p.y + _buttonY);
    // Stores the clamped rate when the stored value is off the bar; otherwise changes nothing.
    SetButtonX(buttonX);
}

void SliderControl::Update(float dt) {
    if (!_isComplete) return;
    // Advances the three fades started by SetActive and SetNormal.
    _backChanger->Update(dt);
    _frontChanger->Update(dt);
    _buttonChanger->Update(dt);
}
