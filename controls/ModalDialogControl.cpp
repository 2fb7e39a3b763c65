/*
 * Shows one modal dialog built from a template and fades it in and out over a dark veil the size
 * of the screen. A message names the template: "instantiate " plus a name, or "create instance"
 * for the one prepared by template commands. The dialog then passes through the starting, showing
 * and hiding states driven by Update, and Vanish drops it. While it is up, it forwards input to
 * its root control, claims presses nobody took, and marks moves, key-downs and characters handled.
 * _mouseState tracks whether a press is held by the dialog or by a control inside it, so the
 * matching release is still handled.
 */
#include "controls/ModalDialogControl.h"

#include "content/TemplateLib.h"
#include "controls/MouseEvents.h"
#include "controls/MutableChildrenListControl.h"
#include "core/Assert.h"
#include "core/Color.h"
#include "core/String.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

ModalDialogControl::ModalDialogControl(const ObjectWeakPointer<Control>& parent,
                                       const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml), MessageReceiver(xml) {
    const ObjectWeakPointer<XmlElement> times = xml->GetFirstChildElement("times");
    Assert(times != NULL);
    if (times != NULL) {
        _startingTime = times->GetFloatAttribute("starting");
        _hidingTime = times->GetFloatAttribute("hiding");
    }
    Assert(_startingTime >= 0);
    Assert(_hidingTime >= 0);
    // Negative or NaN times fall back to 0, meaning no fade; NaN fails every comparison, hence the
    // negated test.
    if (!(_startingTime >= 0)) _startingTime = 0.0f;
    if (!(_hidingTime >= 0)) _hidingTime = 0.0f;
    // Veil opacity at full show, from 0 to 255, with a default of 100.
    _maxBlackAlpha = xml->GetIntAttributeOrDef("maxBlackAlpha", 100);
    Assert(0 <= _maxBlackAlpha && _maxBlackAlpha <= 255);
    if (_maxBlackAlpha < 0) _maxBlackAlpha = 0;
    if (_maxBlackAlpha > 255) _maxBlackAlpha = 255;
}

ModalDialogControl::~ModalDialogControl() {
    Assert(_currentTemplate == NULL, "current-template-is-null");
    _currentTemplate = nullptr;
    _rootControl = nullptr;
}

void ModalDialogControl::Show(const ObjectWeakPointer<XmlElement>& element) {
    // A template that builds nothing leaves the dialog invisible.
    _rootControl = TemplateCommands::BuildControl(ObjectWeakPointer<Control>(this), element);
    if (_rootControl == NULL) {
        return;
    }
    _time = 0.0f;
    _showingState = STATE_STARTING;
}

void ModalDialogControl::Vanish() {
    _time = 0.0f;
    _showingState = STATE_INVISIBLE;
    // Held in a local until the function returns. If this is the last reference, the root is
    // destroyed only after the state and _rootControl are already reset.
    ObjectSmartPointer<Control> root = _rootControl;
    _rootControl = nullptr;
}

void ModalDialogControl::Hide() {
    switch (_showingState) {
    case STATE_STARTING:
        if (_startingTime > 0.0f) {
            Assert(0.0f <= _time && _time < _startingTime);
            // The fade-out starts at the current opacity. With starting 0.4, hiding 0.2 and _time
            // 0.1, the opacity is 0.25, so _time becomes 0.75 * 0.2 = 0.15, which Draw turns back
            // into 1 - 0.15 / 0.2 = 0.25.
            _time = (1.0f - _time / _startingTime) * _hidingTime;
            _showingState = STATE_HIDING;
            if (_hidingTime > 0.0f) {
                Assert(0.0f < _time && _time <= _hidingTime);
            }
        } else {
            Assert(_startingTime == 0.0f);
            Assert(_hidingTime >= 0.0f);
            _time = _hidingTime;
            _showingState = STATE_HIDING;
        }
        break;
    case STATE_SHOWING:
        _time = 0.0f;
        _showingState = STATE_HIDING;
        break;
    // Hiding an invisible or already hiding dialog is reported and ignored.
    default:
        Assert(false);
        return;
    }
    // Without a fade-out the dialog is gone at once.
    if (_hidingTime == 0.0f) {
        Vanish();
    }
}

void ModalDialogControl::OnMessage(std::string message) {
    // Template commands are offered the message first, and when they take it nothing else runs.
    if (TemplateCommands::OnTemplateCommand(message, _currentTemplate)) {
        return;
    }
    if (String::IsHeadCut(message, "instantiate ")) {
        Assert(_showingState == STATE_INVISIBLE, "showing-state-is-state-invisible");
        Assert(_rootControl == NULL);
        if (_showingState != STATE_INVISIBLE || _rootControl != NULL) {
            return;
        }
        Show(TemplateLib::GetTemplate(message));
    } else if (message == "create instance") {
        Assert(_showingState == STATE_INVISIBLE, "showing-state-is-state-invisible");
        Assert(_rootControl == NULL);
        Assert(_currentTemplate != NULL, "current-template-not-null");
        if (_showingState != STATE_INVISIBLE || _rootControl != NULL || _currentTemplate == NULL) {
            return;
        }
        // Taken out of _currentTemplate before Show, so the prepared template is used once; the
        // destructor expects it to be empty.
        ObjectSmartPointer<XmlElement> copy = _currentTemplate;
        _currentTemplate = nullptr;
        Show(copy);
    } else if (message == "hide") {
        Hide();
    } else {
        MessageReceiver::OnMessage(message);
    }
}

std::string ModalDialogControl::OnMessageReply(std::string message) {
    if (message == "get state") {
        switch (_showingState) {
        case STATE_INVISIBLE: return "invisible";
        case STATE_STARTING: return "starting";
        case STATE_SHOWING: return "showing";
        case STATE_HIDING: return "hiding";
        }
    }
    // Any other message falls through to the base reply.
    return MessageReceiver::OnMessageReply(message);
}

void ModalDialogControl::Update(float dt) {
    // The local keeps the root alive through its Update, even if something inside it makes the
    // dialog vanish.
    ObjectSmartPointer<Control> root = _rootControl;
    switch (_showingState) {
    case STATE_INVISIBLE:
        Assert(_rootControl == NULL);
        return;
    case STATE_STARTING:
        _time += dt;
        Assert(_startingTime >= 0.0f);
        // Time left over past the fade-in is dropped, and SHOWING starts from 0.
        if (_time >= _startingTime) {
            _showingState = STATE_SHOWING;
            _time = 0.0f;
        }
        if (root != NULL) root->Update(dt);
        return;
    case STATE_SHOWING:
        if (root != NULL) root->Update(dt);
        return;
    case STATE_HIDING:
        _time += dt;
        // The root is not updated on the frame the fade-out ends.
        if (_time < _hidingTime) {
            if (root != NULL) root->Update(dt);
        } else {
            Vanish();
        }
        return;
    }
}

void ModalDialogControl::Draw() {
    if (_showingState == STATE_INVISIBLE || _rootControl == NULL) {
        return;
    }
    float rate = 1.0f;
    if (_showingState == STATE_STARTING) {
        if (_startingTime > 0.0f) {
            rate = _time / _startingTime;
        } else {
            Assert(_startingTime == 0.0f);
            rate = 1.0f;
        }
    } else if (_showingState == STATE_HIDING) {
        Assert(0.0f <= _time && _time <= _hidingTime);
        rate = _hidingTime > 0.0f ? 1.0f - _time / _hidingTime : 0.0f;
    }
    Assert(0.0f <= rate && rate <= 1.0f);
    if (rate < 0.0f) rate = 0.0f;
    if (rate > 1.0f) rate = 1.0f;

    RenderDevice& device = Render::device;
    // With the default 100 and a rate of 0.5, the veil's alpha is 50 / 255, about 0.2.
    device.PushAlpha(static_cast<float>(_maxBlackAlpha) * rate / 255.0f);
    device.PushColor(Color(0, 0, 0, 255));
    device.EnableTexture(false);
    const Point p = GetAbsolutePos();
    device.DrawRect(p.x, p.y, RenderDevice::LOGICAL_WIDTH, RenderDevice::LOGICAL_HEIGHT);
    device.EnableTexture(true);
    device.PopColor();
    device.PopAlpha();

    ObjectSmartPointer<Control> root = _rootControl;
    // The dialog content fades at the same rate as the veil.
    device.PushAlpha(rate);
    root->Draw();
    device.PopAlpha();
}

void ModalDialogControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    ObjectSmartPointer<Control> root = _rootControl;
    // A second press while the dialog holds one is reported and ignored.
    if (_mouseState == MOUSE_CAPTURED_BY_THIS) {
        Assert(false);
        return;
    }
    switch (_showingState) {
    case STATE_INVISIBLE:
        // The child that held the press is gone with the dialog, so the dialog takes over and
        // OnMouseUp still releases the capture.
        if (_mouseState == MOUSE_CAPTURED_BY_A_CHILD) {
            Assert(_rootControl == NULL);
            Assert(event->IsMouseCaptured());
            _mouseState = MOUSE_CAPTURED_BY_THIS;
        }
        return;
    case STATE_STARTING:
    case STATE_SHOWING:
        if (_mouseState == MOUSE_FREE) {
            // Remembered so that a press captured in front of the dialog is not taken for a
            // child's capture; in that case _mouseState stays free.
            const bool wasCaptured = event->IsMouseCaptured();
            if (root != NULL) root->OnMouseDown(event);
            if (!event->IsMouseCaptured()) {
                // Nobody inside took the press, so the dialog claims it and controls behind never
                // see it.
                event->CaptureMouse();
                _mouseState = MOUSE_CAPTURED_BY_THIS;
            } else if (!wasCaptured) {
                _mouseState = MOUSE_CAPTURED_BY_A_CHILD;
            }
            Assert(event->IsMouseCaptured());
        } else {
            Assert(event->IsMouseCaptured());
            if (root != NULL) root->OnMouseDown(event);
            Assert(event->IsMouseCaptured());
        }
        return;
    case STATE_HIDING:
        // While fading out, the content gets no new presses; the dialog only absorbs them.
        if (_mouseState == MOUSE_FREE) {
            if (!event->IsMouseCaptured()) {
                event->CaptureMouse();
                _mouseState = MOUSE_CAPTURED_BY_THIS;
            }
            Assert(event->IsMouseCaptured());
        } else {
            Assert(event->IsMouseCaptured());
            if (root != NULL) root->OnMouseDown(event);
            Assert(event->IsMouseCaptured());
        }
        return;
    }
}

void ModalDialogControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    ObjectSmartPointer<Control> root = _rootControl;
    // A release for a press the dialog never saw or claimed is left alone.
    if (_mouseState == MOUSE_FREE) {
        return;
    }
    switch (_showingState) {
    case STATE_INVISIBLE:
        if (_mouseState == MOUSE_CAPTURED_BY_A_CHILD) {
            Assert(_rootControl == NULL);
        }
        Assert(event->IsMouseCaptured());
        event->ReleaseCapture();
        _mouseState = MOUSE_FREE;
        return;
    case STATE_STARTING:
    case STATE_SHOWING:
        // The root still sees the release, but the capture is freed here by the dialog that took
        // it.
        if (_mouseState == MOUSE_CAPTURED_BY_THIS) {
            Assert(event->IsMouseCaptured());
            if (root != NULL) root->OnMouseUp(event);
            Assert(event->IsMouseCaptured());
            event->ReleaseCapture();
            _mouseState = MOUSE_FREE;
        } else {
            if (root != NULL) root->OnMouseUp(event);
            // Once the child has released, the dialog no longer tracks the press.
            if (!event->IsMouseCaptured()) {
                _mouseState = MOUSE_FREE;
            } else {
                Assert(_mouseState == MOUSE_CAPTURED_BY_A_CHILD);
            }
        }
        return;
    case STATE_HIDING:
        if (_mouseState == MOUSE_CAPTURED_BY_THIS) {
            Assert(event->IsMouseCaptured());
            event->ReleaseCapture();
            _mouseState = MOUSE_FREE;
        } else {
            // During the fade-out, OnMouseMove moves a child's hold to the dialog, so only the
            // dialog's own hold is expected here.
            Assert(false);
        }
        return;
    }
}

void ModalDialogControl::MarkHandled(const ObjectWeakPointer<MouseMoveEvent>& event) {
    if (!event->IsMouseHandled()) {
        event->SetMouseHandled();
    }
    // Key-down and character events travel as move events; marking them here keeps keys from
    // reaching controls behind the dialog.
    if (event.InstanceOf<KeyDownEvent>()) {
        const ObjectWeakPointer<KeyDownEvent> key = event.Cast<KeyDownEvent>();
        if (!key->IsKeyHandled()) key->SetKeyHandled();
    }
    if (event.InstanceOf<CharEvent>()) {
        const ObjectWeakPointer<CharEvent> character = event.Cast<CharEvent>();
        if (!character->IsCharHandled()) character->SetCharHandled();
    }
}

void ModalDialogControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    ObjectSmartPointer<Control> root = _rootControl;
    switch (_showingState) {
    case STATE_INVISIBLE:
        _mouseState = MOUSE_FREE;
        return;
    case STATE_STARTING:
    case STATE_SHOWING:
        if (_mouseState == MOUSE_CAPTURED_BY_THIS) {
            // Confirming keeps the dialog's own capture from being dropped.
            event->ConfirmCapture();
        }
        if (root != NULL) root->OnMouseMove(event);
        // Marked after the root has had the event, so its controls still react while nothing
        // behind the dialog does.
        MarkHandled(event);
        return;
    case STATE_HIDING:
        if (_mouseState == MOUSE_CAPTURED_BY_A_CHILD) {
            // The content no longer gets input while fading out, so the dialog takes over the
            // child's hold and releases it in OnMouseUp.
            _mouseState = MOUSE_CAPTURED_BY_THIS;
        }
        if (_mouseState == MOUSE_CAPTURED_BY_THIS) {
            event->ConfirmCapture();
        }
        MarkHandled(event);
        return;
    }
}
