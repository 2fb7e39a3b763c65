/*
 * Fades its children in or out towards a target alpha. The constructor reads the start alpha (0 or
 * 1) and the speed from XML. OnMessage sets the target, Update steps the current alpha towards it,
 * and Draw pushes that alpha around the children's drawing.
 */
#include "controls/AlphaChangeControl.h"

#include <algorithm>

#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/Float.h"
#include "core/String.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

AlphaChangeControl::AlphaChangeControl(const ObjectWeakPointer<Control>& parent,
                                       const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml), MessageReceiver(xml) {
    if (xml != NULL) {
        // A missing "start" reads as 0. The target starts equal to it, so nothing moves until a
        // message arrives.
        _currentAlpha = xml->GetFloatAttributeOrDef("start", 0.0f);
    }
    Assert(_currentAlpha == 0.0f || _currentAlpha == 1.0f, "current-alpha-is-0-0-or-current-alpha");
    _destinationAlpha = _currentAlpha;
    const ObjectWeakPointer<XmlElement> speed = GetNeededChild(xml, "speed");
    if (speed != NULL) {
        _speed = speed->GetFloatAttribute("value");
    }
    Assert(_speed >= 0.0f, "speed-from-0-0");
}

AlphaChangeControl::~AlphaChangeControl() = default;

void AlphaChangeControl::OnMessage(std::string message) {
    std::string value = message;
    // Messages beginning "change alpha to " set the target from the rest of the text. Any other
    // message goes to the base receiver.
    if (String::IsHeadCut(value, "change alpha to ")) {
        _destinationAlpha = Float::Parse(value);
        // With zero speed Update could never move the alpha, so the target is taken at once.
        if (_speed == 0.0f) {
            _currentAlpha = _destinationAlpha;
        }
        return;
    }
    MessageReceiver::OnMessage(message);
}

void AlphaChangeControl::Update(float dt) {
    if (_currentAlpha < _destinationAlpha) {
        // Each step moves by dt*speed and is clamped at the target, so it never overshoots. At
        // speed 2 and dt 0.1, alpha 0.9 heading for 1 becomes 1, not 1.1.
        _currentAlpha = std::min(_currentAlpha + dt * _speed, _destinationAlpha);
    } else if (_currentAlpha > _destinationAlpha) {
        _currentAlpha = std::max(_currentAlpha - dt * _speed, _destinationAlpha);
    } else {
        Assert(_currentAlpha == _destinationAlpha);
    }
    FixedChildrenListControl::Update(dt);
}

void AlphaChangeControl::Draw() {
    Render::device.PushAlpha(_currentAlpha);
    FixedChildrenListControl::Draw();
    Render::device.PopAlpha();
}
