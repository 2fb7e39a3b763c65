/*
 * Implements the scroll motion: an integer position moves between the lowest and highest of a set
 * of checkpoints, at a speed given in steps per second. It is driven by the min and max button
 * messages and by wheel events. Holding a button moves the position continuously; releasing it
 * sets a count of checkpoints still owed, and Update glides until that count reaches zero and the
 * position rests on a checkpoint. Direction, previous direction, leftover time and that count live
 * in variables that either belong to the object or persist per local profile; StoreState saves
 * them and AfterPlayerChange rereads them. After each frame the panel reports whether it is at
 * either end, sending a message only when the report changes.
 */
#include "widgets/CommonScrollPanelControl.h"

#include <algorithm>

#include "content/TemplateLib.h"
#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/ContentValues.h"
#include "core/MessageServer.h"
#include "core/PermanentVariable.h"
#include "core/XmlElement.h"

namespace {

// Content ranges: positions stay far inside an int, however many steps a frame takes.
const int MAX_SPEED = 1000000;
// Caps the number of checkpoints and the size of each one, so the set stays small and a position
// plus a frame's steps stays inside an int.
const int MAX_CHECKPOINTS = 100000;
const long long MAX_CHECKPOINT = 10000000;

// Local mode makes a named permanent variable; otherwise the value lives only in a plain variable,
// and the name is not used.
template <class T>
ObjectSmartPointer<Variable<T>> MakeStateVariable(bool isLocal, const std::string& name, T defaultValue) {
    if (isLocal) return ObjectSmartPointer<Variable<T>>(new PermanentVariableOrDef<Local, T>(name, defaultValue));
    return ObjectSmartPointer<Variable<T>>(new SimpleVariable<T>(defaultValue));
}

}  // namespace

CommonScrollPanelControl::CommonScrollPanelControl(const ObjectWeakPointer<Control>& parent,
                                                   const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml), MessageReceiver(xml) {
    // The button receivers are addressed by the panel's own receiver name plus a fixed suffix.
    const std::string name = GetReceiverName();
    _minButtonName = name + " min button";
    _maxButtonName = name + " max button";
    // With a dispatcher, ReportPosition sends one combined message to it instead of one message to
    // each button.
    if (xml->GetBoolAttributeOrDef("isButtonDispatcher", false)) _dispatcherName = name + " button dispatcher";
    _speed = xml->GetIntAttribute("speed");
    Assert(_speed > 0);
    if (_speed <= 0) _speed = 1;  // keeps the step arithmetic finite
    _speed = CHECKED_INT(_speed, 1, MAX_SPEED, "_speed <= 1000000");
    _baseSpeed = _speed;
    // An optional template replaces the constant speed with a table keyed by how long a button has
    // been held.
    if (xml->HasAttribute("speedsTemplate")) ReadSpeeds(xml->GetStringAttribute("speedsTemplate"));

    // Only local persists; object keeps the default OBJECT mode, and any other value is reported
    // and also stays OBJECT.
    const std::string mode = xml->GetStringAttribute("storageMode");
    if (mode == "local") {
        _storageMode = StorageMode::LOCAL;
    } else if (mode != "object") {
        Assert(false);
    }
    const bool isLocal = _storageMode == StorageMode::LOCAL;
    // All four state variables must exist before AfterPlayerChange reads them at the end of the
    // constructor.
    _directionVariable = MakeStateVariable<int>(isLocal, name + " current direction", 0);
    _prevDirectionVariable = MakeStateVariable<int>(isLocal, name + " previous direction", 0);
    _timeVariable = MakeStateVariable<float>(isLocal, name + " time", 0.0f);
    _checkpointsToGoVariable = MakeStateVariable<int>(isLocal, name + " checkpoints to go", 0);

    const ObjectWeakPointer<XmlElement> checkpoints = GetNeededChild(xml, "checkpoints");
    // These defaults, used when the checkpoints child is missing, give the single checkpoint 0.
    int base = 0, difference = 1, amount = 1;
    if (checkpoints != NULL) {
        base = checkpoints->GetIntAttribute("base");
        difference = checkpoints->GetIntAttribute("difference");
        amount = checkpoints->GetIntAttribute("amount");
    }
    Assert(difference != 0);
    Assert(amount > 0);
    // A zero difference or a non-positive amount falls back to a single checkpoint at base.
    if (difference == 0 || amount <= 0) amount = 1;
    amount = CHECKED_INT(amount, 1, MAX_CHECKPOINTS, "amount <= 100000");
    // Computed wide: a series that leaves the range of positions ends where it does.
    for (long long k = 0; k < amount; ++k) {
        // Example: base 0, difference 40, amount 4 gives {0,40,80,120}. A negative difference runs
        // downward, and the set keeps the values sorted either way.
        const long long checkpoint = static_cast<long long>(base) + k * difference;
        if (checkpoint < -MAX_CHECKPOINT || checkpoint > MAX_CHECKPOINT) {
            CHECK_ONCE(false, "-10000000 <= checkpoint && checkpoint <= 10000000");
            break;
        }
        _checkpoints.insert(static_cast<int>(checkpoint));
    }
    // Keeps the set non-empty, so FirstCheckpoint and LastCheckpoint always have an element to
    // read.
    if (_checkpoints.empty()) _checkpoints.insert(0);
    AfterPlayerChange();
}

CommonScrollPanelControl::~CommonScrollPanelControl() { AllowDestructor(); }

// Builds a map from holding time in seconds to speed. Key 0 holds the configured speed, and each
// pair must have a strictly larger time and speed than the pair before it. Any bad pair, or an
// empty template, discards the whole table, and the constant speed is kept. Example: speed 100
// with pairs (0.5,200) and (1.5,400) runs at 100 until 0.5 s, at 200 until 1.5 s, then at 400.
void CommonScrollPanelControl::ReadSpeeds(const std::string& templateName) {
    const ObjectWeakPointer<XmlElement> speeds = TemplateLib::GetTemplate(templateName);
    if (speeds == NULL) return;  // reported by the registry
    speeds->ResetVisitedTree();
    speeds->GetName();
    ObjectWeakPointer<XmlElement> pair = speeds->GetFirstChildElement();
    Assert(pair != NULL);
    std::map<float, int> table;
    table[0.0f] = _speed;
    float prevTime = 0.0f;
    int prevSpeed = _speed;
    bool isValid = pair != NULL;
    for (; pair != NULL; pair = pair->GetNextElement()) {
        const bool isPair = pair->GetName() == "pair";
        Assert(isPair);
        const float time = pair->GetFloatAttribute("time");
        const int speed = pair->GetIntAttribute("speed");
        Assert(time > prevTime);
        Assert(speed > prevSpeed, "speed-above-prev-speed");
        CHECK_ONCE(speed <= MAX_SPEED, "speed <= 1000000");
        if (!isPair || !(time > prevTime) || !(speed > prevSpeed) || speed > MAX_SPEED) isValid = false;
        table[time] = speed;
        prevTime = time;
        prevSpeed = speed;
    }
    speeds->CheckVisited();
    if (isValid) _speeds = table;
}

// The position is stored under the receiver name plus " pos", with the same storage mode as the
// other state. The default must lie within the checkpoints' range.
void CommonScrollPanelControl::CreatePosVariable(int defaultPos) {
    Assert(_posVariable == NULL);
    Assert(*_checkpoints.begin() <= defaultPos && defaultPos <= *_checkpoints.rbegin(),
           "checkpoints-begin-upto-default-pos-and");
    _posVariable = MakeStateVariable<int>(_storageMode == StorageMode::LOCAL, GetReceiverName() + " pos", defaultPos);
}

int CommonScrollPanelControl::GetPos() {
    // Until CreatePosVariable runs, the position reads as the first checkpoint.
    if (_posVariable == NULL) return FirstCheckpoint();
    int pos = _posVariable->GetValue();
    // A list that shrank leaves a stored position above its last checkpoint.
    if (pos > LastCheckpoint()) pos = LastCheckpoint();
    Assert(*_checkpoints.begin() <= pos && pos <= *_checkpoints.rbegin(), "checkpoints-begin-upto-pos-and-pos-upto");
    if (pos < FirstCheckpoint()) pos = FirstCheckpoint();
    return pos;
}

// Clamps to the checkpoints' range, then moves the control before storing the value.
void CommonScrollPanelControl::SetPos(int pos) {
    Assert(*_checkpoints.begin() <= pos && pos <= *_checkpoints.rbegin(), "checkpoints-begin-upto-pos-and-pos-upto");
    pos = std::max(FirstCheckpoint(), std::min(pos, LastCheckpoint()));
    SetPosition(pos);
    if (_posVariable != NULL) _posVariable->SetValue(pos);
}

// Copies the live motion state into its variables so it survives a player change.
void CommonScrollPanelControl::StoreState() {
    _directionVariable->SetValue(_direction);
    _prevDirectionVariable->SetValue(_prevDirection);
    _timeVariable->SetValue(_time);
    _checkpointsToGoVariable->SetValue(_nCheckpointsToGo);
}

void CommonScrollPanelControl::AfterPlayerChange() {
    // Values out of range (an edited profile) are reported and the panel goes on at rest.
    _direction = _directionVariable->GetValue();
    Assert(-1 <= _direction && _direction <= 1, "minus-1-upto-direction-and-direction");
    if (_direction < -1 || _direction > 1) _direction = 0;
    _prevDirection = _prevDirectionVariable->GetValue();
    Assert(-1 <= _prevDirection && _prevDirection <= 1, "minus-1-upto-prev-direction-and-prev");
    if (_prevDirection < -1 || _prevDirection > 1) _prevDirection = 0;
    _time = _timeVariable->GetValue();
    Assert(0.0f <= _time && _time < _speed, "0-0-upto-time-and-time-below-speed");
    if (!(0.0f <= _time && _time < 1.0f)) _time = 0.0f;
    // A glide never owes more checkpoints than there are.
    const int count = static_cast<int>(_checkpoints.size());
    // Example: with 5 checkpoints, a stored 9 becomes 5 and a stored -9 becomes -5.
    _nCheckpointsToGo = std::max(-count, std::min(_checkpointsToGoVariable->GetValue(), count));
}

// A press sets the direction (+1 for min, -1 for max). Unless already moving that way, it restarts
// the leftover time and drops any count owed in the other direction. A release stops the motion
// and owes one more checkpoint in that direction: releasing min while 2 are owed gives 3. Every
// button message restarts _pressTime, so the speed table starts again from its first entry.
void CommonScrollPanelControl::OnMessage(std::string message) {
    const int pos = GetPos();
    if (message == "min pressed") {
        if (_direction != 1) {
            _direction = 1;
            _time = 0.0f;
            if (_nCheckpointsToGo < 0) _nCheckpointsToGo = 0;
        }
        _pressTime = 0.0f;
    } else if (message == "min not pressed") {
        if (_direction == 1) {
            _direction = 0;
            _prevDirection = 1;
            _nCheckpointsToGo = _nCheckpointsToGo > 0 ? _nCheckpointsToGo + 1 : 1;
        }
        _pressTime = 0.0f;
    } else if (message == "max pressed") {
        if (_direction != -1) {
            _direction = -1;
            _time = 0.0f;
            if (_nCheckpointsToGo > 0) _nCheckpointsToGo = 0;
        }
        _pressTime = 0.0f;
    } else if (message == "max not pressed") {
        if (_direction == -1) {
            _prevDirection = -1;
            _direction = 0;
            _nCheckpointsToGo = _nCheckpointsToGo < 0 ? _nCheckpointsToGo - 1 : -1;
        }
        _pressTime = 0.0f;
    } else {
        MessageReceiver::OnMessage(message);
    }
    // Reapplies the position read before the message, clamped, for unknown messages too.
    SetPos(pos);
}

// The wheel acts only when the event is a wheel event that is not captured, was unhandled before
// the children ran and was handled by them, and whose wheel is not yet consumed.
void CommonScrollPanelControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    const bool wasHandled = event->IsMouseHandled();
    FixedChildrenListControl::OnMouseMove(event);
    MouseWheelEvent* wheel = dynamic_cast<MouseWheelEvent*>(event.Get());
    if (wheel == nullptr || event->IsMouseCaptured() || wasHandled || !event->IsMouseHandled() ||
        wheel->IsWheelHandled()) {
        return;
    }
    // A wheel tick is a press followed at once by a release, so no frame sees the direction set,
    // and the glide carries the position one checkpoint onward.
    if (wheel->GetDirection()) {
        OnMessage("max pressed");
        OnMessage("max not pressed");
    } else {
        OnMessage("min pressed");
        OnMessage("min not pressed");
    }
    wheel->SetWheelHandled();
}

void CommonScrollPanelControl::Update(float dt) {
    // Holding time grows only while a button is held.
    if (_direction != 0) _pressTime += dt;
    if (!_speeds.empty()) {
        Assert(_pressTime >= 0.0f);
        // Picks the entry with the largest time not above the holding time. In the table example,
        // 1.0 s finds 1.5 through upper_bound, steps back to 0.5 and runs at 200.
        std::map<float, int>::const_iterator i = _speeds.upper_bound(_pressTime);
        // Before the first entry (a negative holding time) the first entry holds.
        if (i != _speeds.begin()) --i;
        Assert(i->first <= _pressTime);
        _speed = i->second;
    }
    const int oldPos = GetPos();
    // Leftover fractional time is carried over: at speed 100, dt 0.016 and _time 0.005 give t
    // 0.021, 2 steps, and 0.001 left over.
    const float t = dt + _time;
    // A frame of a second at the greatest speed is a million steps; only a broken time step is more.
    const float rawSteps = t * static_cast<float>(_speed);
    // NaN or non-positive time gives no steps, and a huge time is capped.
    const int steps = !(rawSteps > 0.0f) ? 0 : rawSteps < 1.0e9f ? static_cast<int>(rawSteps) : 1000000000;
    _time = std::max(0.0f, t - static_cast<float>(steps) / static_cast<float>(_speed));
    int pos = oldPos + _direction * steps;
    pos = std::max(FirstCheckpoint(), std::min(pos, LastCheckpoint()));

    // While holding toward max, each checkpoint in [oldPos, pos) that is passed lowers the owed
    // count, never below zero.
    if (pos > oldPos) {
        Assert(_direction == 1);
        Assert(_nCheckpointsToGo >= 0);
        for (std::set<int>::const_iterator c = _checkpoints.lower_bound(oldPos); c != _checkpoints.end() && *c < pos;
             ++c) {
            _nCheckpointsToGo = std::max(_nCheckpointsToGo - 1, 0);
        }
    } else if (pos < oldPos) {
        Assert(_direction == -1);
        Assert(_nCheckpointsToGo <= 0);
        // Moving downward counts the checkpoints in (pos, oldPos].
        for (std::set<int>::const_iterator c = _checkpoints.upper_bound(pos); c != _checkpoints.end() && *c <= oldPos;
             ++c) {
            _nCheckpointsToGo = std::min(_nCheckpointsToGo + 1, 0);
        }
    }

    // Gliding up after a release: the position advances by the frame's steps and stops on the
    // checkpoint where the owed count reaches zero. Example: checkpoints {0,40,80}, oldPos 30, 1
    // owed and 20 steps: 50 passes 40, the count hits zero, and the position rests at 40. With 2
    // owed it stays at 50, and the next frame goes on.
    if (_direction == 0 && _prevDirection == 1) {
        if (_nCheckpointsToGo > 0) {
            pos = oldPos + steps;
            for (std::set<int>::const_iterator c = _checkpoints.upper_bound(oldPos); c != _checkpoints.end() && *c <= pos;
                 ++c) {
                --_nCheckpointsToGo;
                if (_nCheckpointsToGo == 0) {
                    pos = *c;
                    break;
                }
            }
            pos = std::min(pos, LastCheckpoint());
        } else {
            Assert(_nCheckpointsToGo == 0);
            Assert(_checkpoints.find(pos) != _checkpoints.end());
        }
    } else if (_direction == 0 && _prevDirection == -1) {
        if (_nCheckpointsToGo < 0) {
            pos = oldPos - steps;
            // Starting the reverse iterator from lower_bound visits the checkpoints strictly below
            // oldPos, in descending order.
            for (std::set<int>::const_reverse_iterator c(_checkpoints.lower_bound(oldPos)); c != _checkpoints.rend() && *c >= pos;
                 ++c) {
                ++_nCheckpointsToGo;
                if (_nCheckpointsToGo == 0) {
                    pos = *c;
                    break;
                }
            }
            pos = std::max(pos, FirstCheckpoint());
        } else {
            Assert(_nCheckpointsToGo == 0);
            Assert(_checkpoints.find(pos) != _checkpoints.end());
        }
    }
    // The end reports come from the final position, before the children update.
    ReportPosition(pos == FirstCheckpoint(), pos == LastCheckpoint());
    SetPos(pos);
    FixedChildrenListControl::Update(dt);
}

// Without a dispatcher, the minimal state goes to the max button and the maximal state to the min
// button. The last texts start empty, so the first call always sends; after that only changes are
// sent. With a dispatcher, one text such as "pos min, not max" is sent on change.
void CommonScrollPanelControl::ReportPosition(bool atMin, bool atMax) {
    if (_dispatcherName.empty()) {
        const std::string text1 = atMin ? "position minimal" : "position not minimal";
        if (text1 != _lastMinReport) {
            _lastMinReport = text1;
            SendMessage(_maxButtonName, text1);
        }
        const std::string text2 = atMax ? "position maximal" : "position not maximal";
        if (text2 != _lastMaxReport) {
            _lastMaxReport = text2;
            SendMessage(_minButtonName, text2);
        }
        return;
    }
    const std::string text = std::string(atMin ? "pos min, " : "pos not min, ") + (atMax ? "max" : "not max");
    if (text != _lastDispatcherReport) {
        _lastDispatcherReport = text;
        SendMessage(_dispatcherName, text);
    }
}
