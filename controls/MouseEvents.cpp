/*
 * Implements the event objects' flag changes and a process-wide cursor hook. Most "set" calls
 * assert that their flag is set at most once per event. Each MouseMoveEvent resets the cursor to
 * Normal when it is built, and a control may then choose Active or Pressed once. Push and Pop
 * pairs save a flag or position on a deque and restore it later, and the destructors assert that
 * every push was popped, so these calls must nest within one dispatch.
 */
#include "controls/MouseEvents.h"

#include "core/Assert.h"

namespace {

// The setter is a function-local static, so it is constructed on first use, whatever order statics
// in other files are initialised in.
EventCursor::Setter& CursorSetter() {
    static EventCursor::Setter setter;
    return setter;
}

}  // namespace

void EventCursor::Connect(Setter setter) { CursorSetter() = std::move(setter); }

// An unconnected setter is an empty std::function, and it is skipped because calling it would
// throw std::bad_function_call.
void EventCursor::Set(CursorShape shape) {
    const Setter& setter = CursorSetter();
    if (setter) {
        setter(shape);
    }
}

MouseMoveEvent::MouseMoveEvent(int x, int y, bool isMouseCaptured)
    : _isMouseCaptured(isMouseCaptured), _mousePos(x, y), _floatMousePos(x, y) {
    // Every move starts from Normal, so Active or Pressed lasts only while some control sets it
    // again on each move.
    EventCursor::Set(CursorShape::Normal);
}

MouseMoveEvent::~MouseMoveEvent() {
    Assert(_isHandledStack.empty());
    Assert(_mousePosStack.empty(), "mouse-pos-stack-empty");
}

void MouseMoveEvent::ConfirmCapture() {
    Assert(_isMouseCaptured, "is-mouse-captured");
    Assert(!_isCaptureConfirmed, "not-is-capture-confirmed");
    _isCaptureConfirmed = true;
}

void MouseMoveEvent::SetMouseHandled() {
    Assert(!_isMouseHandled, "not-is-mouse-handled");
    _isMouseHandled = true;
}

void MouseMoveEvent::PushHandled() {
    _isHandledStack.push_back(_isMouseHandled);
    // Everything called until the matching PopHandled sees the mouse as handled; the pop then
    // restores what the caller saw before.
    _isMouseHandled = true;
}

void MouseMoveEvent::PopHandled() {
    Assert(!_isHandledStack.empty(), "not-is-handled-stack-empty");
    // The early return keeps an unmatched pop from reading back() of an empty deque.
    if (_isHandledStack.empty()) {
        return;
    }
    _isMouseHandled = _isHandledStack.back();
    _isHandledStack.pop_back();
}

void MouseMoveEvent::PushMousePos(const FPoint& p) {
    _mousePosStack.push_back(_floatMousePos);
    _floatMousePos = p;
    // The integer position is always derived from the float one, so both getters agree until the
    // next pop restores the saved point.
    _mousePos = p.Round();
}

void MouseMoveEvent::PopMousePos() {
    Assert(!_mousePosStack.empty(), "not-mouse-pos-stack-empty");
    if (_mousePosStack.empty()) {
        return;
    }
    _floatMousePos = _mousePosStack.back();
    _mousePos = _floatMousePos.Round();
    _mousePosStack.pop_back();
}

void MouseMoveEvent::SetActiveCursor() { SetCursor(CursorShape::Active); }

void MouseMoveEvent::SetPressedCursor() { SetCursor(CursorShape::Pressed); }

void MouseMoveEvent::SetCursor(CursorShape shape) {
    // A cursor shape may be chosen only once per event, by the first control that claims it.
    Assert(!_isCursorSet, "not-is-cursor-set");
    EventCursor::Set(shape);
    _isCursorSet = true;
}

KeyDownEvent::KeyDownEvent(int x, int y, bool isMouseCaptured, int key)
    : MouseMoveEvent(x, y, isMouseCaptured), _key(key) {}

void KeyDownEvent::SetKeyHandled() {
    Assert(!_isKeyHandled, "not-is-key-handled");
    _isKeyHandled = true;
}

CharEvent::CharEvent(int x, int y, bool isMouseCaptured, int character)
    : MouseMoveEvent(x, y, isMouseCaptured), _character(character) {}

void CharEvent::SetCharHandled() {
    Assert(!_isCharHandled);
    _isCharHandled = true;
}

MouseWheelEvent::MouseWheelEvent(int x, int y, bool isMouseCaptured, bool direction)
    : MouseMoveEvent(x, y, isMouseCaptured), _direction(direction) {}

void MouseWheelEvent::SetWheelHandled() {
    Assert(!_isWheelHandled);
    _isWheelHandled = true;
}

MouseDownEvent::MouseDownEvent(bool isMouseCaptured) : _isMouseCaptured(isMouseCaptured) {}

MouseDownEvent::~MouseDownEvent() { Assert(_isCapturedStack.empty(), "is-captured-stack-empty"); }

void MouseDownEvent::CaptureMouse() {
    Assert(!_isMouseCaptured, "not-is-mouse-captured");
    _isMouseCaptured = true;
}

void MouseDownEvent::PushCaptured() {
    _isCapturedStack.push_back(_isMouseCaptured);
    _isMouseCaptured = true;
}

void MouseDownEvent::PopCaptured() {
    Assert(!_isCapturedStack.empty(), "not-is-captured-stack-empty");
    if (_isCapturedStack.empty()) {
        return;
    }
    _isMouseCaptured = _isCapturedStack.back();
    _isCapturedStack.pop_back();
}

MouseUpEvent::MouseUpEvent(bool isMouseCaptured) : _isMouseCaptured(isMouseCaptured) {}

void MouseUpEvent::ReleaseCapture() {
    Assert(_isMouseCaptured, "is-mouse-captured");
    _isMouseCaptured = false;
}

// If the mouse is captured and this control holds it, the capture is released; if someone else
// holds it, nothing changes; if it is not captured, this control must not believe it holds it.
void ReleaseOwnCapture(const ObjectWeakPointer<MouseUpEvent>& event, bool& _isMouseCapturedByThis) {
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            event->ReleaseCapture();
            _isMouseCapturedByThis = false;
        }
    } else {
        Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
    }
}
