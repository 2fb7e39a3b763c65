/*
 * Draws a picture centred on the cursor after a "show" message. It drops the picture on a
 * right-button-down event, or on a release after the cursor has moved past a small threshold, and
 * tells the "reply to" receiver "mouse up". Each move stores the cursor position and, while the
 * picture shows, confirms the capture. _hasMoved separates a click, which leaves the picture
 * shown, from a drag.
 */
#include "controls/McMovableTextureControl.h"

#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/MessageServer.h"
#include "core/String.h"
#include "core/XmlElement.h"

McMovableTextureControl::McMovableTextureControl(const ObjectWeakPointer<Control>& parent,
                                                 const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml), MessageReceiver(xml) {
    const ObjectWeakPointer<XmlElement> notHere = xml->GetFirstChildElement("notHere");
    if (notHere != NULL) _notHere = GetPictureTexture(notHere->GetStringAttribute("textureId"));
}

McMovableTextureControl::~McMovableTextureControl() = default;

void McMovableTextureControl::OnMessage(std::string message) {
    if (String::IsHeadCut(message, "show ")) {
        Assert(message != "");
        _texture = GetPictureTexture(message);
        // The press position, which is the base for the move threshold.
        _showMousePos = GetMousePos();
        _hasMoved = false;
        // A new picture starts without a receiver; a "reply to" message must follow.
        _replyTo = "";
    } else if (String::IsHeadCut(message, "reply to ")) {
        Assert(_texture != NULL, "texture-not-null");
        Assert(_replyTo.empty());
        _replyTo = message;
        Assert(!_replyTo.empty());
    } else if (message == "hide") {
        Assert(_texture != NULL, "texture-not-null");
        _texture = UsingPointer<Texture>();
        _replyTo = "";
    } else {
        MessageReceiver::OnMessage(message);
    }
}

void McMovableTextureControl::Drop() {
    const std::string receiver = _replyTo;
    _texture = UsingPointer<Texture>();
    _replyTo = "";
    // Nobody to tell: reported, and the picture is hidden all the same.
    Assert(!receiver.empty(), "not-receiver-empty");
    if (!receiver.empty()) {
        SendMessage(receiver, "mouse up");
    }
}

void McMovableTextureControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    if (_texture == NULL) {
        return;
    }
    Assert(event->IsMouseCaptured());
}

void McMovableTextureControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    if (_texture == NULL) {
        return;
    }
    if (event->IsMouseCaptured() && !event->IsCaptureConfirmed()) {
        event->ConfirmCapture();
    }
    event->SetPressedCursor();
    if (!_hasMoved) {
        const Point mouse = GetMousePos();
        const FPoint shown(_showMousePos.x, _showMousePos.y);
        // The distance must be strictly more than 3 units: starting from (10, 10), a move to (13,
        // 10) still counts as a click, and (14, 10) counts as a drag.
        if (shown.GetDistance(FPoint(mouse.x, mouse.y)) > MOVE_THRESHOLD) {
            _hasMoved = true;
        }
    }
    // A right button ends carrying at once, whether or not the picture has moved.
    if (event.InstanceOf<RightButtonDownEvent>() && event != NULL) {
        Drop();
    }
}

void McMovableTextureControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    if (_texture == NULL) {
        return;
    }
    Assert(event->IsMouseCaptured());
    // Releasing without having moved leaves the picture shown, waiting for a later release.
    if (_hasMoved) {
        if (event->IsMouseCaptured()) {
            event->ReleaseCapture();
        }
        Drop();
    }
}

void McMovableTextureControl::Draw() {
    if (_texture == NULL) {
        return;
    }
    const Rect rect = _texture->GetRectangle();
    const Point mouse = GetMousePos();
    // Centred on the pointer: a 64 by 32 picture with the mouse at (100, 100) is drawn from (68,
    // 84).
    _texture->Draw(Point(mouse.x + rect.width / -2, mouse.y + rect.height / -2));
    if (_hasMoved && _notHere != NULL) {
        // Up and left of the pointer's tip, where the pointer does not cover it, and whole on the
        // screen at its edges.
        const Rect sign = _notHere->GetRectangle();
        // With that 64 by 32 picture and a 16 by 16 sign, the sign is drawn from (76, 100) before
        // KeptOnScreen adjusts it.
        _notHere->Draw(KeptOnScreen(
            Point(mouse.x - rect.width / 4 - sign.width / 2, mouse.y + rect.height / 4 - sign.height / 2), sign));
    }
}

void McMovableTextureControl::Update(float) {}
