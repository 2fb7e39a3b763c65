/*
 * A picture control that takes the pointer capture on a press inside its texture, keeps confirming
 * the capture on moves, and otherwise marks hovering moves over the picture as handled.
 */
#include "controls/StaticTextureControl.h"

#include "controls/MouseEvents.h"

StaticTextureControl::StaticTextureControl(const ObjectWeakPointer<Control>& parent,
                                           const ObjectWeakPointer<XmlElement>& xml)
    : SingleTextureControl(parent, xml) {}

void StaticTextureControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    SingleTextureControl::OnMouseDown(event);
    if (event->IsMouseCaptured()) {
        return;
    }
    Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
    if (IsMouseInTexture()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void StaticTextureControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    SingleTextureControl::OnMouseUp(event);
    ReleaseOwnCapture(event, _isMouseCapturedByThis);
}

void StaticTextureControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    SingleTextureControl::OnMouseMove(event);
    // While it holds the capture, it only confirms it and does not claim the hover.
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ConfirmCapture();
        return;
    }
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
    }
    if (!event->IsMouseHandled() && IsMouseInTexture()) {
        event->SetMouseHandled();
    }
}

void StaticTextureControl::Draw() {
    // The picture is drawn before the base draw, so whatever the base draws lies on top.
    DrawTexture();
    SingleTextureControl::Draw();
}
