/*
 * Turns XML key lists into spline curves that are sampled by a progress value from 0 to 1. The
 * scale, alpha and angle changers each hold one float curve and PathMover holds a point curve;
 * each builds its curve in the constructor and only reads it afterwards. IntoBasketMover runs one
 * flight at a time. Start arms it with a texture, a start point and a message, Update advances its
 * clock, and Draw places and scales the texture along three curves. When the flight ends, the
 * texture is released and the stored message is sent.
 */
#include "content/MotionChangers.h"

#include "core/MessageServer.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/Texture.h"

namespace {

// Adds one key per child element, in document order, from its value attribute; these keys carry no
// time of their own.
void ReadValueKeys(const ObjectWeakPointer<XmlElement>& xe, SplinePath<float>& path) {
    for (ObjectWeakPointer<XmlElement> key = xe->GetFirstChildElement(); key != NULL; key = key->GetNextElement()) {
        path.addKey(key->GetFloatAttribute("value"));
    }
}

// Samples the curve at progress p, or returns the given default when the curve has no keys.
float ValueAt(const SplinePath<float>& path, float p, float none) {
    Assert(0 <= p && p <= 1, "0-upto-p-and-p-upto-1");
    if (path.keys.empty()) return none;
    return path.getGlobalFrame(p);
}

}  // namespace

ScaleChanger::ScaleChanger(const ObjectWeakPointer<XmlElement>& xe) {
    ReadValueKeys(xe, _value);
    // A curve needs at least a start key and an end key before its gradients can be worked out.
    Assert(_value.keys.size() >= 2, "value-keys-size-from-2");
    _value.CalculateGradient(false);
}

float ScaleChanger::GetScale(float p) const { return ValueAt(_value, p, 1.0f); }

AlphaChanger::AlphaChanger(const ObjectWeakPointer<XmlElement>& xe) {
    ReadValueKeys(xe, _value);
    Assert(_value.keys.size() >= 2, "value-keys-size-from-2");
    _value.CalculateGradient(false);
}

float AlphaChanger::GetAlpha(float p) const { return ValueAt(_value, p, 1.0f); }

AngleChanger::AngleChanger(const ObjectWeakPointer<XmlElement>& xe) {
    ReadValueKeys(xe, _value);
    Assert(_value.keys.size() >= 2, "value-keys-size-from-2");
    _value.CalculateGradient(false);
}

float AngleChanger::GetAngle(float p) const { return ValueAt(_value, p, 0.0f); }

PathMover::PathMover(const ObjectWeakPointer<XmlElement>& xe) {
    for (ObjectWeakPointer<XmlElement> key = xe->GetFirstChildElement(); key != NULL; key = key->GetNextElement()) {
        _path.addKey(FPoint(key->GetIntAttribute("x"), key->GetIntAttribute("y")));
    }
    // With no keys, (1,1) is used so that the check below fails as well; every path must start at
    // (0,0), so all positions are relative.
    const FPoint p = _path.keys.empty() ? FPoint(1.0f, 1.0f) : _path.keys[0].value;
    Assert(_path.keys.size() >= 2 && p == FPoint(0, 0), "path-keys-size-from-2-and-p-is-f-point-0");
    _path.CalculateGradient(false);
}

FPoint PathMover::GetPosition(float p) const {
    Assert(0 <= p && p <= 1, "0-upto-p-and-p-upto-1");
    if (_path.keys.empty()) return FPoint(0.0f, 0.0f);
    return _path.getGlobalFrame(p);
}

IntoBasketMover::IntoBasketMover(const ObjectWeakPointer<XmlElement>& xe) {
    _wholeTime = xe->GetFloatAttribute("wholeTime");
    Assert(_wholeTime > 0.0f, "whole-time-above-0-0");
    _range = xe->GetFloatAttribute("range");
    Assert(0.0f < _range && _range < 1.0f, "0-0-below-range-and-range-below-1-0");
    // The leading key at time 0 sits at offset (0,0) with full size; Start later moves its x and y
    // to the start point.
    _x.addKey(0.0f, 0.0f);
    _y.addKey(0.0f, 0.0f);
    _size.addKey(0.0f, 1.0f);
    float prevTime = 0.0f;
    for (ObjectWeakPointer<XmlElement> key = xe->GetFirstChildElement("key"); key != NULL;
         key = key->GetNextElement("key")) {
        const float time = key->GetFloatAttribute("time");
        // Key times must rise strictly and, by the check after the loop, end exactly at 1, so the
        // three curves cover the whole 0 to 1 range.
        Assert(time > prevTime, "time-above-prev-time");
        const float size = key->GetFloatAttribute("size");
        Assert(size > 0, "size-above-0");
        _x.addKey(time, key->GetFloatAttribute("x"));
        _y.addKey(time, key->GetFloatAttribute("y"));
        _size.addKey(time, size);
        prevTime = time;
    }
    Assert(prevTime == 1.0f, "prev-time-is-1-0");
    // x and y keep flat tangents, so the picture eases in and out at every key.
    _size.CalculateGradient(false);
}

IntoBasketMover::~IntoBasketMover() = default;

void IntoBasketMover::SetTexture(const ObjectWeakPointer<Texture>& texture) { _texture = UsingPointer<Texture>(texture); }

void IntoBasketMover::Start(const UsingPointer<Texture>& texture, const FPoint& start, const std::string& receiver,
                            const std::string& message) {
    // A flight may start only when no texture is held; Update clears the texture when a flight
    // ends.
    Assert(_texture == NULL);
    Assert(texture != NULL);
    if (texture == NULL) return;
    _texture = texture;
    // Only the start moves; x and y keep their flat tangents.
    if (!_x.keys.empty()) _x.keys[0].value = start._x;
    if (!_y.keys.empty()) _y.keys[0].value = start._y;
    _size.CalculateGradient(false);
    _first = receiver;
    _second = message;
    _time = 0.0f;
}

void IntoBasketMover::Update(float dt) {
    if (_texture == NULL) return;
    // Time is kept as progress: with wholeTime 2 and dt 0.5, each call adds 0.25, so the fourth
    // call ends the flight.
    _time += dt / _wholeTime;
    if (_time < 1.0f) return;
    _time = 1.0f;
    _texture = UsingPointer<Texture>();
    // The receiver and message are copied out and the members cleared before sending, so a handler
    // that starts a new flight finds the mover idle.
    const std::string receiver = _first;
    const std::string message = _second;
    _first.clear();
    _second.clear();
    SendMessage(receiver, message);
}

void IntoBasketMover::Draw(const FPoint& position) {
    Assert(0.0f <= _time && _time <= 1.0f);
    if (_texture == NULL) return;
    Render::device.PushMatrix();
    // The curve offsets are added to the caller's position, and the scale that follows acts about
    // that translated point.
    Render::device.MatrixTranslate(position._x + _x.getValueAt(_time), position._y + _y.getValueAt(_time), 0.0f);
    const float size = _size.getValueAt(_time);
    Render::device.MatrixScale(size, size, 1.0f);
    _texture->Draw(Point(0, 0));
    Render::device.PopMatrix();
}
