/*
 * Three message-driven controls. ReminderControl is armed with "set delay", "set message" and
 * "report to", in that order, then counts the delay down in Update and sends the message once.
 * DragSensorControl is armed with "on receiver/text" and sends the text once, on the first
 * captured and unhandled mouse move. EffectShowingControl holds a paused effect that "start" runs
 * and "restart" begins again.
 */
#include "controls/ReminderControl.h"

#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/Float.h"
#include "core/MessageServer.h"
#include "core/String.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/SoundSystem.h"

ReminderControl::ReminderControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {}

void ReminderControl::OnMessage(std::string message) {
    if (String::IsHeadCut(message, "set delay ")) {
        Assert(_timeToSend == 0, "time-to-send-is-0");
        if (_timeToSend != 0) {
            return;
        }
        float delay = 0.0f;
        // When Float::Read fails, the value from Float::Parse is kept only if the message contains
        // "/0x"; otherwise the reminder stays idle.
        if (!Float::Read(message, delay)) {
            // Reported; an exact form is still its bits, a malformed decimal is refused.
            delay = Float::Parse(message);
            if (message.find("/0x") == std::string::npos) return;
        }
        Assert(delay > 0);
        if (delay > 0) {
            _timeToSend = delay;
        }
    } else if (String::IsHeadCut(message, "set message ")) {
        Assert(_timeToSend > 0);
        Assert(_message.empty());
        Assert(!message.empty());
        // Out-of-order steps are refused: a message needs an armed delay, and a receiver needs a
        // message.
        if (_timeToSend > 0 && _message.empty()) {
            _message = message;
        }
    } else if (String::IsHeadCut(message, "report to ")) {
        Assert(_timeToSend > 0);
        Assert(!_message.empty());
        Assert(_receiver.empty());
        Assert(!message.empty());
        if (_timeToSend > 0 && !_message.empty() && _receiver.empty()) {
            _receiver = message;
        }
    } else {
        MessageReceiver::OnMessage(message);
    }
}

void ReminderControl::Update(float dt) {
    if (_timeToSend == 0) {
        return;
    }
    Assert(dt > 0, "dt-above-0");
    Assert(_timeToSend > 0);
    _timeToSend -= dt;
    // For example, a delay of 0.05 with dt 0.02 fires on the third update, when the remainder
    // drops to -0.01.
    if (_timeToSend > 0) {
        return;
    }
    // The state is cleared before sending, so a new "set delay" arriving during the send finds the
    // reminder idle.
    _timeToSend = 0;
    Assert(!_receiver.empty());
    Assert(!_message.empty());
    const std::string receiver = _receiver;
    const std::string message = _message;
    _receiver.clear();
    _message.clear();
    // Expired before it was armed: nothing goes out.
    if (receiver.empty() || message.empty()) {
        return;
    }
    SendMessage(receiver, message);
}

// ---------------------------------------------------------------------------------------------

DragSensorControl::DragSensorControl(const ObjectWeakPointer<Control>& parent,
                                     const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml), MessageReceiver(xml) {}

void DragSensorControl::OnMessage(std::string message) {
    if (String::IsHeadCut(message, "on ")) {
        Assert(_receiverName.empty());
        // Splits at the first slash: "on board/drag started" gives the receiver "board" and the
        // text "drag started".
        const std::size_t slashPos = message.find('/');
        Assert(slashPos != std::string::npos);
        if (!_receiverName.empty() || slashPos == std::string::npos) {
            return;
        }
        const std::string receiver = message.substr(0, slashPos);
        const std::string text = message.substr(slashPos + 1);
        Assert(!receiver.empty(), "not-receiver-empty");
        Assert(!text.empty());
        if (receiver.empty() || text.empty()) {
            return;
        }
        _receiverName = receiver;
        _message = text;
    } else if (String::IsHeadCut(message, "off ")) {
        Assert(!_receiverName.empty());
        Assert(message == _receiverName, "message-is-receiver-name");
        // Only the armed receiver's name disarms; once the sensor has fired, the name is already
        // empty.
        if (!_receiverName.empty() && message == _receiverName) {
            _receiverName.clear();
        }
    } else {
        MessageReceiver::OnMessage(message);
    }
}

void DragSensorControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    if (!event->IsMouseCaptured() || event->IsMouseHandled() || _receiverName.empty()) {
        return;
    }
    // One-shot: disarms before sending, so a further move sends nothing until it is armed again.
    const std::string receiver = _receiverName;
    _receiverName.clear();
    SendMessage(receiver, _message);
}

// ---------------------------------------------------------------------------------------------

EffectShowingControl::EffectShowingControl(const ObjectWeakPointer<Control>& parent,
                                           const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    const ObjectWeakPointer<XmlElement> effect = xml->GetFirstChildElement("effect");
    Assert(effect != NULL);
    if (effect != NULL) {
        _effectName = effect->GetStringAttribute("name");
    }
    _soundId = xml->GetStringAttributeOrDef("soundId", "none");
    // The effect is made at once but paused, so it is present and still until "start"; "restart"
    // works from any state.
    _effects.StartEffect(_effectName);
    _effects.PauseAll();
}

void EffectShowingControl::PlaySound() {
    if (_soundId != "none") {
        Sound::soundSystem.PlaySampleEx(_soundId, Sound::DEFAULT_PAN, false);
    }
}

void EffectShowingControl::OnMessage(std::string message) {
    if (message == "start") {
        Assert(!_isStarted, "not-is-started");
        if (_isStarted) {
            return;
        }
        _isStarted = true;
        _effects.ResumeAll();
        PlaySound();
    } else if (message == "restart") {
        _effects.FinishAll();
        _effects.StartEffect(_effectName);
        _isStarted = true;
        PlaySound();
    } else {
        MessageReceiver::OnMessage(message);
    }
}

void EffectShowingControl::Draw() {
    const Point p = GetAbsolutePos();
    Render::device.PushMatrix();
    // Effect coordinates are relative to the control's absolute position.
    Render::device.MatrixTranslate(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
    _effects.DrawAll();
    Render::device.PopMatrix();
}
