/*
 * Draws three hint controls: a bobbing arrow, a centred row of five stars with the first few lit,
 * and a mouse help moved in and out by messages. Only the arrow animates itself, through a phase
 * advanced in Update and read in Draw. The mouse help moves nothing on its own; it sends commands
 * to a separate mover receiver, and a stored flag keeps it from showing more than once.
 */
#include "aquarium/SceneryPointers.h"

#include <algorithm>
#include <cmath>

#include "aquarium/ComfortFlare.h"
#include "aquarium/SceneryDrawing.h"
#include "aquarium/StoredValues.h"
#include "content/ResourceManager.h"
#include "core/Assert.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/Texture.h"

// Arrow.

ArrowControl::ArrowControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    _texture = ResourceManager::GetTextureOrFrame(scenery::Child(xml, "texture")->GetStringAttribute("textureId"));
    const ObjectWeakPointer<XmlElement> parameters = scenery::Child(xml, "parameters");
    _amplitude = parameters->GetFloatAttribute("amplitude");
    _period = parameters->GetFloatAttribute("period");
    _kx = parameters->GetFloatAttribute("kx");
    _ky = parameters->GetFloatAttribute("ky");
    Assert(_amplitude > 0);
    Assert(_period > 0);
    // Exactly one of kx and ky is non-zero. It picks the axis of motion, and its sign picks which
    // side of the anchor the arrow sits on.
    Assert((_kx == 0) != (_ky == 0));
}

void ArrowControl::Update(float dt) {
    // A zero step (a paused frame) changes nothing.
    if (dt == 0.0f) return;
    Assert(dt > 0);
    if (!(dt > 0) || !(_period > 0)) return;
    _phase += dt / _period;
    // The phase stays in [0, 1): with period 2 and dt 0.5 it steps 0.25 per update and wraps from
    // 0.75 back to 0.
    _phase -= std::floor(_phase);
}

void ArrowControl::Draw() {
    if (_texture == NULL) return;
    // b = sin(PI * phase) rises from 0 to 1 and back once per period. At phase 0.5, b = 1, s = 1.1
    // and the gap equals the amplitude; at phase 0, s = 0.9 and the gap is half the amplitude.
    const float b = std::sin(scenery::PI * _phase);
    const float s = 0.9f + 0.2f * b;
    const Rect r = _texture->GetRectangle();
    const float w = static_cast<float>(r.width);
    const float h = static_cast<float>(r.height);
    const float gap = _amplitude * (1.0f + b) / 2.0f;
    RenderDevice& device = Render::device;
    const Point a = GetAbsolutePos();
    device.PushMatrix();
    device.MatrixTranslate(static_cast<float>(a.x), static_cast<float>(a.y), 0.0f);
    if (_kx != 0.0f && _ky == 0.0f) {
        // The scale follows the translation, so it stretches along the motion axis by s and
        // squashes across it by 2 - s around the control's position. A positive kx places the
        // texture wholly left of that point and gap pixels short of it; a negative kx places it
        // gap pixels to the right.
        device.MatrixScale(s, 2.0f - s, 1.0f);
        _texture->Draw(FPoint(_kx > 0 ? -w - gap : gap, -h / 2.0f));
    } else if (_ky != 0.0f && _kx == 0.0f) {
        device.MatrixScale(2.0f - s, s, 1.0f);
        _texture->Draw(FPoint(-w / 2.0f, _ky > 0 ? -h - gap : gap));
    } else {
        Assert(false);
    }
    device.PopMatrix();
}

// Five stars.

FiveStarsControl::FiveStarsControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    _enabledStarsAmount = xml->GetIntAttribute("enabledStarsAmount");
    Assert(1 <= _enabledStarsAmount && _enabledStarsAmount <= 5);
    _enabledStar = ResourceManager::GetTextureOrFrame("hint_star_enabled");
    _disabledStar = ResourceManager::GetTextureOrFrame("hint_star_disabled");
    // _offsetX is half the row's width, so the stars centre on the control. A width of 20 and
    // spacing of 24 give 58, putting stars at -58, -34, -10, 14 and 38, with the last one ending
    // at 58.
    _offsetX = (std::max(comfort::Size(_enabledStar).width, comfort::Size(_disabledStar).width) + 4 * _starSpacing) / 2;
    _offsetY = 0;
}

void FiveStarsControl::Update(float) {}

void FiveStarsControl::Draw() {
    const Point a = GetAbsolutePos();
    for (int i = 0; i < 5; ++i) {
        const UsingPointer<Texture>& star = i < _enabledStarsAmount ? _enabledStar : _disabledStar;
        if (star != NULL) star->Draw(Point(a.x - _offsetX + _starSpacing * i, a.y - _offsetY));
    }
}

// Mouse help.

MouseHelpControl::MouseHelpControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    _minShowTime = xml->GetFloatAttribute("time");
    _moverName = scenery::Child(xml, "mover")->GetStringAttribute("name");
    _wasShown = ObjectSmartPointer<PermanentVariableOrDef<Local, bool>>(
        new PermanentVariableOrDef<Local, bool>(Values::POINTER_SHOWN.For(GetReceiverName())));
}

void MouseHelpControl::SendMover(const std::string& where) {
    SendMessage(_moverName, "set arrival message null");
    SendMessage(_moverName, "report arrival to null");
    SendMessage(_moverName, "move to " + where);
}

void MouseHelpControl::OnMessage(std::string message) {
    if (message == "show help") {
        // Help shows at most once per receiver name, because the shown flag is stored under that
        // name, and never while the tutorial is wanted.
        if (!_wasShown->GetValue() && !Values::WANT_TUTORIAL.GetOrDef()) {
            _timeLeft = _minShowTime;
            _wasShown->SetValue(true);
            SendMover("in");
        }
    } else if (message == "hide help") {
        _isHideRequested = true;
    } else {
        MessageReceiver::OnMessage(message);
    }
}

void MouseHelpControl::Update(float dt) {
    _timeLeft = std::max(_timeLeft - dt, 0.0f);
    // Hiding waits out the minimum show time by keeping the request until the timer reaches 0. A
    // hide with no show before it still sends the mover out on the next update.
    if (_timeLeft == 0.0f && _isHideRequested) {
        _isHideRequested = false;
        SendMover("out");
    }
}
