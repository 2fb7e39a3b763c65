/*
 * Invisible input barriers. ZGlassControl captures any press that no control in front of it has
 * captured. It marks moves handled when it does not own the capture, and it marks key-down and
 * character events handled, so controls behind it see none of these. Its Draw only reports a drawn
 * dialog. MaskZGlassControl lets moves and presses through where its mask picture is transparent
 * at the last move's position. MessageZGlassControl sends its configured message to its receiver
 * on an uncaptured press or an unhandled key-down, then blocks like its base.
 */
#include "controls/GlassControls.h"

#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/MessageServer.h"
#include "core/XmlElement.h"
#include "shell/ScreenMessages.h"

ZGlassControl::ZGlassControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml) {}

ZGlassControl::~ZGlassControl() = default;

void ZGlassControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // A press that arrives while this control still holds a capture means a release was missed.
    Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
    // A control in front captured the press first, so this one leaves it alone and its flag stays
    // false.
    if (!event->IsMouseCaptured()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void ZGlassControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    ReleaseOwnCapture(event, _isMouseCapturedByThis);
}

void ZGlassControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            // Confirming keeps the capture taken in OnMouseDown alive across moves.
            event->ConfirmCapture();
        } else if (!event->IsMouseHandled()) {
            BlockMouseMove(event);
        }
    } else {
        Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
        if (!event->IsMouseHandled()) {
            BlockMouseMove(event);
        }
    }
    // Key-down and character events arrive through this handler as members of the move family.
    // They are marked handled whether or not the mouse part was, so no key reaches the controls
    // behind.
    if (event.InstanceOf<KeyDownEvent>()) {
        const ObjectWeakPointer<KeyDownEvent> key = event.Cast<KeyDownEvent>();
        if (key != NULL && !key->IsKeyHandled()) key->SetKeyHandled();
    } else if (event.InstanceOf<CharEvent>()) {
        const ObjectWeakPointer<CharEvent> character = event.Cast<CharEvent>();
        if (character != NULL && !character->IsCharHandled()) character->SetCharHandled();
    }
}

void ZGlassControl::BlockMouseMove(ObjectWeakPointer<MouseMoveEvent> event) { event->SetMouseHandled(); }

void ZGlassControl::Draw() { ScreenMessages::NoteDialogDrawn(); }

void ZGlassControl::Update(float) {}

MaskZGlassControl::MaskZGlassControl(const ObjectWeakPointer<Control>& parent,
                                     const ObjectWeakPointer<XmlElement>& xml)
    : ZGlassControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> texture = GetNeededChild(xml, "texture");
    if (texture != NULL) {
        _mask = GetPictureTexture(texture->GetStringAttribute("textureId"));
    }
}

MaskZGlassControl::~MaskZGlassControl() = default;

bool MaskZGlassControl::IsMouseInHole() {
    if (_mask == NULL) {
        return false;
    }
    const Point mouse = GetMousePos();
    const Point absolute = GetAbsolutePos();
    // The mask is tested in the control's own coordinates: a mouse at (150, 120) over a control at
    // (100, 100) tests mask pixel (50, 20).
    return _mask->IsPointTransparent(Point(mouse.x - absolute.x, mouse.y - absolute.y));
}

void MaskZGlassControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    // Stored first so that the hole test in BlockMouseMove, reached through the base call, sees
    // this move's position.
    SetMousePos(event->GetMousePos());
    ZGlassControl::OnMouseMove(event);
}

void MaskZGlassControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // Over a hole the press is not captured, so controls behind can take it.
    if (IsMouseInHole()) {
        return;
    }
    ZGlassControl::OnMouseDown(event);
}

void MaskZGlassControl::BlockMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    // Over a hole the move stays unhandled, so controls behind still get hover.
    if (!IsMouseInHole()) {
        event->SetMouseHandled();
    }
}

MessageZGlassControl::MessageZGlassControl(const ObjectWeakPointer<Control>& parent,
                                           const ObjectWeakPointer<XmlElement>& xml)
    : ZGlassControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> message = GetNeededChild(xml, "message");
    if (message != NULL) {
        _message = message->GetStringAttribute("value");
        _receiver = message->GetStringAttribute("receiver");
    }
}

MessageZGlassControl::~MessageZGlassControl() = default;

void MessageZGlassControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // Sent only when no control in front captured the press; the base then captures it.
    if (!event->IsMouseCaptured()) {
        SendMessage(_receiver, _message);
    }
    ZGlassControl::OnMouseDown(event);
}

void MessageZGlassControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    if (event.InstanceOf<KeyDownEvent>()) {
        const ObjectWeakPointer<KeyDownEvent> key = event.Cast<KeyDownEvent>();
        // Sent before the base call, which marks the key handled; in the other order this check
        // would find it already handled.
        if (key != NULL && !key->IsKeyHandled()) SendMessage(_receiver, _message);
    }
    ZGlassControl::OnMouseMove(event);
}
