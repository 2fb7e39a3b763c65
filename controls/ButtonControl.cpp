/*
 * A pressable picture button, plus a variant that sends a message when clicked. ButtonControl
 * keeps a state (normal, active, pressed, disabled) and moves between states on mouse moves, downs
 * and ups. It hands each state's texture to a SmoothTextureChanger and plays a sample on becoming
 * active or pressed. A press captures the mouse, every following move must confirm that capture,
 * and the up releases it. MessageButtonControl samples the state around the base handlers and
 * sends its message when its own captured press ends while still pressed.
 */
#include "controls/ButtonControl.h"

#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/MessageServer.h"
#include "core/XmlElement.h"
#include "shell/SoundSystem.h"

ButtonControl::ButtonControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml) {
    const ObjectWeakPointer<XmlElement> textures = GetNeededChild(xml, "textures");
    if (textures != NULL) {
        _normalTexture = GetPictureTexture(textures->GetStringAttribute("normalId"));
        _activeTexture = GetPictureTexture(textures->GetStringAttribute("activeId"));
        _pressedTexture = GetPictureTexture(textures->GetStringAttribute("pressedId"));
        if (textures->HasAttribute("disabledId")) {
            _disabledTexture = GetPictureTexture(textures->GetStringAttribute("disabledId"));
        }
    }
    // Normal, active and pressed textures are required, and without all three the button neither
    // draws nor reacts. The disabled texture is optional and is only looked up when its attribute
    // exists.
    _isComplete = _normalTexture != NULL && _activeTexture != NULL && _pressedTexture != NULL;
    const ObjectWeakPointer<XmlElement> flashing = xml != NULL ? xml->GetFirstChildElement("flashing")
                                                               : ObjectWeakPointer<XmlElement>();
    if (_isComplete) {
        // The changer starts on the normal texture and exists only for a complete button. Every
        // later use of it is therefore behind _isComplete or a null check.
        _textureChanger = ObjectSmartPointer<SmoothTextureChanger>(
            new SmoothTextureChanger(_normalTexture.GetPointer(), CHANGE_TIME));
    }
    // The "flashing" attributes are read even for an incomplete button, but they are only applied
    // when the changer exists.
    if (flashing != NULL) {
        const float period = flashing->GetFloatAttribute("period");
        const float maxAlpha = flashing->GetFloatAttribute("maxAlpha");
        if (_isComplete) {
            _textureChanger->SetFlash(_normalTexture.GetPointer(), _activeTexture.GetPointer(), period, maxAlpha);
        }
    }
    const ObjectWeakPointer<XmlElement> sounds =
        xml != NULL ? xml->GetFirstChildElement("sounds") : ObjectWeakPointer<XmlElement>();
    // Without a "sounds" element the default sample names are used.
    if (sounds != NULL) {
        _activeSound = sounds->GetStringAttribute("activeId");
        _pressedSound = sounds->GetStringAttribute("pressedId");
    } else {
        _activeSound = "button_active";
        _pressedSound = "button_pressed";
    }
}

ButtonControl::~ButtonControl() = default;

UsingPointer<Texture> ButtonControl::GetStateTexture() const {
    // Any state not listed, normal included, shows the normal texture. The disabled texture
    // returned here may be null.
    switch (_state) {
        case ACTIVE_STATE:
            return _activeTexture;
        case PRESSED_STATE:
            return _pressedTexture;
        case DISABLED_STATE:
            return _disabledTexture;
        default:
            return _normalTexture;
    }
}

// Hit testing uses the texture's opaque pixels at the mouse position, made relative to the
// control, so transparent areas are not part of the button. A null texture never hits.
bool ButtonControl::IsMouseIn(const UsingPointer<Texture>& texture) {
    if (texture == NULL) {
        return false;
    }
    const Point mouse = GetMousePos();
    const Point absolute = GetAbsolutePos();
    return texture->IsPointOpaque(Point(mouse.x - absolute.x, mouse.y - absolute.y));
}

bool ButtonControl::IsMouseInNormalButton() { return IsMouseIn(_normalTexture); }
bool ButtonControl::IsMouseInActiveButton() { return IsMouseIn(_activeTexture); }
bool ButtonControl::IsMouseInPressedButton() { return IsMouseIn(_pressedTexture); }
bool ButtonControl::IsMouseInDisabledButton() { return IsMouseIn(_disabledTexture); }

void ButtonControl::ChangeLook(const UsingPointer<Texture>& texture) {
    if (_textureChanger != NULL) {
        _textureChanger->ChangeTexture(texture.GetPointer());
    }
}

void ButtonControl::SetNormalState() {
    _state = NORMAL_STATE;
    ChangeLook(_normalTexture);
}

void ButtonControl::SetActiveState() {
    _state = ACTIVE_STATE;
    ChangeLook(_activeTexture);
    Sound::soundSystem.PlaySample(_activeSound);
}

void ButtonControl::SetPressedState() {
    _state = PRESSED_STATE;
    ChangeLook(_pressedTexture);
    Sound::soundSystem.PlaySample(_pressedSound);
}

void ButtonControl::SetDisabledState() {
    Assert(_disabledTexture != NULL);
    _state = DISABLED_STATE;
    // When no disabled texture exists (asserts off), the state still changes but the look stays as
    // it was.
    if (_disabledTexture != NULL) {
        ChangeLook(_disabledTexture);
    }
}

// Called once the capture this button held is gone, so a button left pressed goes back to normal.
void ButtonControl::ForgetLostCapture() {
    _isMouseCapturedByThis = false;
    if (_state == PRESSED_STATE) {
        SetNormalState();
    }
}

void ButtonControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    if (!_isComplete) {
        return;
    }
    // The position is stored first, so the IsMouseIn… tests here and in subclasses use this move's
    // pointer.
    SetMousePos(event->GetMousePos());
    _isMousePosKnown = true;
    // "handled" means an earlier control has already taken the pointer. In every branch below, the
    // button only claims a pointer that was not handled.
    const bool handled = event->IsMouseHandled();
    if (event->IsMouseCaptured()) {
        // This button's own capture is confirmed on each move, because the container drops a
        // capture nobody confirms. Dragging off the button makes it normal and dragging back makes
        // it pressed again, so only a release over the button counts.
        if (_isMouseCapturedByThis) {
            event->ConfirmCapture();
            switch (_state) {
                case NORMAL_STATE:
                    if (!handled && IsMouseInNormalButton()) {
                        SetPressedState();
                        event->SetPressedCursor();
                    }
                    break;
                case PRESSED_STATE:
                    if (handled || !IsMouseInPressedButton()) {
                        SetNormalState();
                    } else {
                        event->SetPressedCursor();
                    }
                    break;
                case DISABLED_STATE:
                    break;
                default:
                    Assert(false);
            }
            return;
        }
        // Another control holds the capture. A button under the pointer marks it handled so
        // controls behind it don't react, but it does not become active.
        switch (_state) {
            case NORMAL_STATE:
                if (!handled && IsMouseInNormalButton()) event->SetMouseHandled();
                break;
            case DISABLED_STATE:
                if (!handled && IsMouseInDisabledButton()) event->SetMouseHandled();
                break;
            default:
                Assert(false);
        }
        return;
    }
    Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
    // No capture exists any more, so a capture flag or pressed state left over from one is cleared
    // first.
    if (_isMouseCapturedByThis || _state == PRESSED_STATE) {
        ForgetLostCapture();
    }
    switch (_state) {
        case NORMAL_STATE:
            if (!handled && IsMouseInNormalButton()) {
                event->SetMouseHandled();
                event->SetActiveCursor();
                SetActiveState();
            }
            break;
        case ACTIVE_STATE:
            // Leaving the button, or being covered by an earlier control, returns it to normal.
            if (handled || !IsMouseInActiveButton()) {
                SetNormalState();
            } else {
                event->SetMouseHandled();
                event->SetActiveCursor();
            }
            break;
        case DISABLED_STATE:
            if (!handled && IsMouseInDisabledButton()) event->SetMouseHandled();
            break;
        default:
            Assert(false);
    }
}

void ButtonControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    if (!_isComplete) {
        return;
    }
    // Only an active button takes a press: the preceding move has already put the pointer over it.
    // It captures the mouse and becomes pressed. A normal button is expected not to be under the
    // pointer at this point.
    Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
    if (event->IsMouseCaptured()) {
        return;
    }
    switch (_state) {
        case NORMAL_STATE:
            Assert(!IsMouseInNormalButton());
            break;
        case ACTIVE_STATE:
            Assert(IsMouseInActiveButton());
            event->CaptureMouse();
            _isMouseCapturedByThis = true;
            SetPressedState();
            break;
        case DISABLED_STATE:
            // A disabled button swallows a press over it by capturing the mouse, without changing
            // its look.
            if (IsMouseInDisabledButton()) {
                event->CaptureMouse();
                _isMouseCapturedByThis = true;
            }
            break;
        default:
            Assert(false);
    }
}

void ButtonControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    if (!_isComplete) {
        return;
    }
    // With no capture on the up, this button cannot be pressed, so any leftover capture state is
    // cleared.
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
        if (_isMouseCapturedByThis) {
            ForgetLostCapture();
        }
        return;
    }
    // A capture held by another control is left for its owner.
    if (!_isMouseCapturedByThis) {
        return;
    }
    event->ReleaseCapture();
    _isMouseCapturedByThis = false;
    // A pressed button returns to normal; the container's next move may make it active again. A
    // disabled button stays disabled.
    switch (_state) {
        case NORMAL_STATE:
        case PRESSED_STATE:
            SetNormalState();
            break;
        case DISABLED_STATE:
            break;
        default:
            Assert(false);
    }
}

void ButtonControl::Draw() {
    if (!_isComplete) {
        return;
    }
    const Point p = GetAbsolutePos();
    _textureChanger->Draw(p.x, p.y);
}

void ButtonControl::Update(float dt) {
    if (!_isComplete) {
        return;
    }
    _textureChanger->Update(dt);
}

MessageButtonControl::MessageButtonControl(const ObjectWeakPointer<Control>& parent,
                                           const ObjectWeakPointer<XmlElement>& xml)
    : ButtonControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> message = GetNeededChild(xml, "message");
    if (message != NULL) {
        _message = message->GetStringAttribute("value");
        _receiver = message->GetStringAttribute("receiver");
        _isDoubleClickSent = message->GetBoolAttributeOrDef("doubleClick", true);
    }
}

void MessageButtonControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // The state is sampled before and after the base handler. That way only the press that starts
    // a pressed state records whether it was a double click.
    const bool wasPressed = GetState() == PRESSED_STATE;
    ButtonControl::OnMouseDown(event);
    if (!wasPressed && GetState() == PRESSED_STATE) _isDoubleClickPress = event.InstanceOf<MouseDoubleClickEvent>();
}

void MessageButtonControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    const bool wasPressed = GetState() == PRESSED_STATE;
    const bool wasCaptured = event->IsMouseCaptured();
    ButtonControl::OnMouseUp(event);
    // wasPressed together with wasCaptured means this up ends the button's own press while the
    // pointer is still over it. Dragging off would have made the state normal.
    if (wasPressed && wasCaptured && IsComplete()) {
        Assert(!event->IsMouseCaptured());
        // With doubleClick set to false, the press of a double click sends nothing. The flag is
        // reset after every up.
        if (_isDoubleClickSent || !_isDoubleClickPress) SendMessage(_receiver, _message);
    }
    _isDoubleClickPress = false;
}
