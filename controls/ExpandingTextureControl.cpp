/*
 * The control runs on one clock, _time, measured against four ordered marks. The picture expands
 * from the first mark to the second, shows fully until the third, shrinks until the fourth, and is
 * hidden after that. Update advances the clock and GetLook maps it to an opacity and a scale for
 * Draw. A "show" message and a press do not set flags; they move the clock into another phase.
 */
#include "controls/ExpandingTextureControl.h"

#include "controls/MouseEvents.h"
#include "shell/RenderDevice.h"

ExpandingTextureControl::ExpandingTextureControl(const ObjectWeakPointer<Control>& parent,
                                                 const ObjectWeakPointer<XmlElement>& xml)
    : SingleTextureControl(parent, xml), MessageReceiver(xml) {
    _staysUntilPressed = xml->GetBoolAttributeOrDef("stays", false);
    // GetLook, OnMessage and OnMouseDown test the phases in this order and rely on the marks being
    // increasing.
    Assert(_expandingStartTime < _expandingFinishTime);
    Assert(_expandingFinishTime < _shrinkingStartTime);
    Assert(_shrinkingStartTime < _shrinkingFinishTime);
    // Starting at the last mark keeps the picture hidden until the first "show".
    _time = _shrinkingFinishTime;
    // GetLook reads this curve with the phase fraction as its parameter.
    _scale.addKey(0.0f);
    _scale.addKey(1.0f);
    _scale.addKey(1.0f);
    _scale.CalculateGradient(false);
}

ExpandingTextureControl::~ExpandingTextureControl() = default;

void ExpandingTextureControl::Update(float dt) {
    const float before = _time;
    _time += dt;
    // One that stays holds in the middle of its shown time until a press sends it away (which
    // moves it on to its shrinking).
    const float hold = (_expandingFinishTime + _shrinkingStartTime) / 2.0f;
    // The clamp applies only in the step that crosses hold (2.5 with the defaults). A press moves
    // _time to 4, which is already past hold, so the clamp never fires again.
    if (_staysUntilPressed && before <= hold && _time > hold) _time = hold;
    SingleTextureControl::Update(dt);
}

bool ExpandingTextureControl::GetLook(float& alpha, float& scale) const {
    if (_expandingStartTime <= _time && _time < _expandingFinishTime) {
        // With the default marks 0 and 1, time 0.25 gives alpha 0.25.
        alpha = _time / (_expandingFinishTime - _expandingStartTime);
        scale = _scale.getGlobalFrame(alpha);
        return true;
    }
    if (_expandingFinishTime <= _time && _time <= _shrinkingStartTime) {
        alpha = 1.0f;
        scale = 1.0f;
        return true;
    }
    if (_shrinkingStartTime < _time && _time < _shrinkingFinishTime) {
        // The fraction counts down, so shrinking mirrors expanding: at 4.5 between 4 and 5 the
        // alpha is 0.5.
        alpha = (_shrinkingFinishTime - _time) / (_shrinkingFinishTime - _shrinkingStartTime);
        scale = _scale.getGlobalFrame(alpha);
        return true;
    }
    return false;
}

void ExpandingTextureControl::Draw() {
    float alpha = 0.0f;
    float scale = 0.0f;
    if (!GetLook(alpha, scale)) {
        Assert(_time >= _shrinkingFinishTime);
        return;
    }
    RenderDevice& device = Render::device;
    device.PushAlpha(alpha);
    const Point absolute = GetAbsolutePos();
    const Rect rect = GetTextureRectangle();
    // Scaling about the picture's centre makes it grow from its middle instead of its top-left
    // corner.
    const float cx = static_cast<float>(absolute.x) + static_cast<float>(rect.width) / 2.0f;
    const float cy = static_cast<float>(absolute.y) + static_cast<float>(rect.height) / 2.0f;
    device.PushMatrix();
    device.MatrixTranslate(cx, cy, 0.0f);
    device.MatrixScale(scale, scale, 1.0f);
    device.MatrixTranslate(-cx, -cy, 0.0f);
    // Children are drawn inside the same matrix and alpha, so they scale and fade with the
    // picture.
    DrawTexture();
    SingleTextureControl::Draw();
    device.PopMatrix();
    device.PopAlpha();
}

void ExpandingTextureControl::OnMessage(std::string message) {
    if (message != "show") {
        MessageReceiver::OnMessage(message);
        return;
    }
    // A "show" during expansion is ignored, so the pop-up is not restarted.
    if (_expandingStartTime <= _time && _time < _expandingFinishTime) {
        return;
    }
    if (_expandingFinishTime <= _time && _time <= _shrinkingStartTime) {
        // During full view the clock rewinds to the start of full view, which lengthens the
        // display.
        _time = _expandingFinishTime;
    } else if (_shrinkingStartTime < _time && _time < _shrinkingFinishTime) {
        // Shrinking is reversed at the same opacity: 4.25 between 4 and 5 gives fraction 0.75,
        // which maps to time 0.75 in expansion, so the picture does not jump.
        _time = (_shrinkingFinishTime - _time) / (_shrinkingFinishTime - _shrinkingStartTime) *
                    (_expandingFinishTime - _expandingStartTime) +
                _expandingStartTime;
    } else {
        Assert(_time >= _shrinkingFinishTime);
        _time = _expandingStartTime;
    }
}

std::string ExpandingTextureControl::OnMessageReply(std::string message) {
    float alpha = 0.0f;
    float scale = 0.0f;
    // True in every visible phase, including expansion and shrinking.
    if (message == "is shown") return GetLook(alpha, scale) ? "true" : "false";
    return MessageReceiver::OnMessageReply(message);
}

void ExpandingTextureControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // Presses already captured by another control leave the picture alone.
    if (event->IsMouseCaptured()) {
        return;
    }
    if (_expandingStartTime <= _time && _time <= _expandingFinishTime) {
        return;
    }
    // A press during full view jumps the clock straight to shrinking. A press exactly at the end
    // of expansion is still ignored.
    if (_expandingFinishTime < _time && _time < _shrinkingStartTime) {
        _time = _shrinkingStartTime;
        return;
    }
    Assert(_time >= _shrinkingStartTime);
}

// Up and move events are taken and not forwarded.
void ExpandingTextureControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent>) {}

void ExpandingTextureControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent>) {}
