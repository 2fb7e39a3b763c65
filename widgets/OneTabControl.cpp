/*
 * Draws the picture for the tab's current state and changes that state as the mouse moves. A rear
 * tab under the pointer turns active, and an active tab the pointer leaves turns rear again. Hit
 * tests use the mouse position remembered from the last move, checked against opaque pixels of a
 * picture placed at the tab's absolute position. Children get every event first through the base
 * class, and the tab acts only on what they left unhandled, unless it already holds the capture. A
 * press on the front or active picture captures the mouse, and the release hands the capture back
 * through ReleaseOwnCapture.
 */
#include "widgets/OneTabControl.h"

#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/ContentValues.h"
#include "core/XmlElement.h"

OneTabControl::OneTabControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {
    // Without a "textures" child all three pictures stay empty, and Draw then skips the tab's own
    // picture for every state.
    const ObjectWeakPointer<XmlElement> textures = GetNeededChild(xml, "textures");
    if (textures != NULL) {
        _frontTexture = GetPictureTexture(textures->GetStringAttribute("frontId"));
        _rearTexture = GetPictureTexture(textures->GetStringAttribute("rearId"));
        _activeTexture = GetPictureTexture(textures->GetStringAttribute("activeId"));
    }
}

OneTabControl::~OneTabControl() = default;

void OneTabControl::SetState(int state) {
    Assert(FRONT_STATE <= state && state <= ACTIVE_STATE);
    // The Assert only reports a bad value; the test keeps _state as it was, so SetState(3) leaves
    // a rear tab rear.
    if (FRONT_STATE <= state && state <= ACTIVE_STATE) _state = state;
}

UsingPointer<Texture> OneTabControl::GetStateTexture() const {
    switch (_state) {
        case FRONT_STATE:
            return _frontTexture;
        case REAR_STATE:
            return _rearTexture;
        case ACTIVE_STATE:
            return _activeTexture;
        default:
            Assert(false);
            return UsingPointer<Texture>();
    }
}

bool OneTabControl::IsMouseIn(const UsingPointer<Texture>& texture) {
    // Before the first move event no position is known, so every hit test is false.
    if (texture == NULL || !_isMousePosKnown) return false;
    const Point mouse = GetMousePos();
    const Point absolute = GetAbsolutePos();
    // The test point is relative to the tab: the mouse at (130, 45) over a tab at (100, 40) tests
    // pixel (30, 5).
    return texture->IsPointOpaque(Point(mouse.x - absolute.x, mouse.y - absolute.y));
}

void OneTabControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    // The position is stored before the children run, so every hit test below sees the current
    // pointer.
    SetMousePos(event->GetMousePos());
    _isMousePosKnown = true;
    FixedChildrenListControl::OnMouseMove(event);
    const bool handled = event->IsMouseHandled();
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            event->ConfirmCapture();
            return;
        }
        // When another control holds the capture, the tab never changes state; it only marks the
        // event handled over its own picture, so nothing beneath reacts.
        if (handled) return;
        switch (_state) {
            case FRONT_STATE:
                if (IsMouseInFrontTexture()) event->SetMouseHandled();
                break;
            case REAR_STATE:
                if (IsMouseInRearTexture()) event->SetMouseHandled();
                break;
            default:
                // A tab cannot stay active while another control holds the mouse.
                Assert(false);
        }
        return;
    }
    Assert(!_isMouseCapturedByThis);
    // The container dropped a capture nobody confirmed: this tab no longer holds it.
    _isMouseCapturedByThis = false;
    switch (_state) {
        case FRONT_STATE:
            if (!handled && IsMouseInFrontTexture()) event->SetMouseHandled();
            break;
        case REAR_STATE:
            // A rear tab turns active when the pointer is on its rear picture and no child took
            // the event; later moves test the active picture instead.
            if (!handled && IsMouseInRearTexture()) {
                event->SetMouseHandled();
                event->SetActiveCursor();
                _state = ACTIVE_STATE;
            }
            break;
        case ACTIVE_STATE:
            if (!handled && IsMouseInActiveTexture()) {
                event->SetMouseHandled();
                event->SetActiveCursor();
            } else {
                // The active tab drops back to rear both when a child took the event and when the
                // pointer left the active picture.
                _state = REAR_STATE;
            }
            break;
        default:
            Assert(false);
    }
}

void OneTabControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    FixedChildrenListControl::OnMouseDown(event);
    // A child that captured the press keeps it, and the tab does not capture.
    if (event->IsMouseCaptured()) return;
    Assert(!_isMouseCapturedByThis);
    bool captures = false;
    switch (_state) {
        case FRONT_STATE:
            captures = IsMouseInFrontTexture();
            break;
        case REAR_STATE:
            // The pointer makes a rear tab active before it can be pressed.
            Assert(!IsMouseInRearTexture(), "not-is-mouse-in-rear-texture");
            break;
        case ACTIVE_STATE:
            Assert(IsMouseInActiveTexture(), "is-mouse-in-active-texture");
            // An active tab captures any press the children left; the Assert above only reports a
            // pointer outside the active picture.
            captures = true;
            break;
        default:
            Assert(false);
    }
    if (!captures) return;
    event->CaptureMouse();
    _isMouseCapturedByThis = true;
}

void OneTabControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    FixedChildrenListControl::OnMouseUp(event);
    ReleaseOwnCapture(event, _isMouseCapturedByThis);
}

void OneTabControl::Draw() {
    const UsingPointer<Texture> currentTexture = GetStateTexture();
    // A missing picture was reported by the lookup too: told once, not on every frame.
    CHECK_ONCE(currentTexture != NULL, "currentTexture != NULL");
    if (currentTexture != NULL) currentTexture->Draw(GetAbsolutePos());
    // Children are drawn after the tab's picture, so they appear over it.
    FixedChildrenListControl::Draw();
}
