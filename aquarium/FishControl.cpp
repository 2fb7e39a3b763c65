// The fish's construction roads, its saved element, its answers to the tank, mouse input, selling
// and its texts.
#include "aquarium/FishControl.h"

#include <algorithm>
#include <cmath>

#include "aquarium/SceneryDrawing.h"
#include "aquarium/StoredValues.h"
#include "aquarium/TankRecords.h"
#include "aquarium/ZOrderControl.h"
#include "content/ResourceManager.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/Math.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "core/String.h"
#include "core/VolumeObject.h"
#include "core/XmlElement.h"
#include "shell/Texture.h"

namespace {

// An entering fish starts at this y and sinks to its position along _entryYCurve.
constexpr float ENTRY_TOP = 600.0f;
// A fish of a background tank starts this far behind its first destination.
constexpr float IN_PLACE_SHIFT = 20.0f;
// This is the speed a fish starts with when it has no saved state.
constexpr float START_SPEED = 50.0f;
// An entering fish starts 20..100 pixels back from its position, on the side away from its first
// destination.
constexpr int ENTRY_MIN_SHIFT = 20;
constexpr int ENTRY_MAX_SHIFT = 100;
// School members entering with the leader wait an extra random 0.125..0.5 seconds, so they do not
// drop in together.
constexpr float MEMBER_MIN_DELAY = 0.125f;
constexpr float MEMBER_MAX_DELAY = 0.5f;

// Reports an assertion failure with "false" as its expression, at the caller's file and line.
void ReportFalse(const char* file, int line) { ReportFailure("Assertion failed", "false", file, line); }

// Writes a trajectory point as float x and y and an integer depth under "z". ReadPoint reads the
// same three attributes back.
ObjectSmartPointer<XmlElement> PointElement(const char* name, const TrajectoryPoint& p) {
    ObjectSmartPointer<XmlElement> element(new XmlElement(name));
    element->SetFloatAttribute("x", p.x);
    element->SetFloatAttribute("y", p.y);
    element->SetIntAttribute("z", p.depth);
    return element;
}

// Reads a saved point. CheckRecord requires the three points ReadState asks for and keeps their z
// in 0..200.
TrajectoryPoint ReadPoint(const ObjectWeakPointer<XmlElement>& state, const char* name) {
    const ObjectWeakPointer<XmlElement> element = scenery::Child(state, name);
    TrajectoryPoint p;
    p.depth = element->GetIntAttribute("z");
    p.y = element->GetFloatAttribute("y");
    p.x = element->GetFloatAttribute("x");
    return p;
}

// A null timer leaves the element without timer attributes.
ObjectSmartPointer<XmlElement> TimerElement(const char* name, const ObjectSmartPointer<FlarePosition>& timer) {
    ObjectSmartPointer<XmlElement> element(new XmlElement(name));
    if (timer != NULL) timer->SaveTo(element);
    return element;
}

}  // namespace

FishControl::FishControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : ZOrderClientControl(parent, xml), FishTrajectory(FindTank(*this)) {
    const ObjectWeakPointer<XmlElement> animations = scenery::Child(xml, "animations");
    const ObjectWeakPointer<XmlElement> info = scenery::Child(xml, "fishInfo");
    _sideId = animations->GetStringAttribute("side");
    _frontId = animations->GetStringAttribute("front");
    _backId = animations->GetStringAttribute("back");
    _templateId = info->GetStringAttribute("templateId");
    _isHippocampus = info->GetBoolAttributeOrDef("hippocampus", false);
    // A hippocampus rises from a pitch of -PI/4 to level over the whole entry. Other fish start at
    // PI/2, are level by 85% of the entry and stay level after that.
    if (_isHippocampus) {
        _entryPitchCurve.addKey(0.0f, -Math::PI / 4.0f);
        _entryPitchCurve.addKey(1.0f, 0.0f);
        _jumpId = animations->GetStringAttribute("jump");
        _jump = ResourceManager::UseAnimation(_jumpId);
    } else {
        _entryPitchCurve.addKey(0.0f, Math::PI / 2.0f);
        _entryPitchCurve.addKey(0.85f, 0.0f);
        _entryPitchCurve.addKey(1.0f, 0.0f);
    }
    _entryPitchCurve.CalculateGradient(false);
    // The jump curve peaks at 1 a quarter of the way through and falls back to 0, so a jump rises
    // fast and sinks slowly.
    _jumpCurve.addKey(0.0f, 0.0f);
    _jumpCurve.addKey(0.25f, 1.0f);
    _jumpCurve.addKey(1.0f, 0.0f);
    _jumpCurve.CalculateGradient(false);

    _acceleration = info->GetFloatAttribute("acceleration");
    _accTime = info->GetFloatAttributeOrDef("accTime", 1.0f);
    _maxAngle = info->GetFloatAttribute("maxAngle");
    _maxPause = info->GetFloatAttribute("maxPause");
    _minPause = info->GetFloatAttribute("minPause");
    _minAction = info->GetIntAttribute("minAction");
    _minSpeed = info->GetFloatAttribute("minSpeed");
    _school = info->GetFloatAttribute("school");
    _race = info->GetFloatAttribute("race");
    _curiosity = info->GetFloatAttribute("curiosity");
    _isStudy = info->GetBoolAttributeOrDef("study", false);
    _side = ResourceManager::UseAnimation(_sideId);
    _front = ResourceManager::UseAnimation(_frontId);
    _back = ResourceManager::UseAnimation(_backId);
    _shadowId = animations->GetStringAttribute("shadow");
    _shadow = ResourceManager::GetTextureOrFrame(_shadowId);
    _bubbleBlue = ResourceManager::GetTextureOrFrame("bubble_blue");

    _pauseTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(_accTime, false, _minPause, _maxPause, 0.0f));

    // A saved state is restored as it was. Otherwise, a tank that does not take wishes gets the
    // fish already swimming in place, and any other tank sees it enter from the top.
    const ObjectWeakPointer<XmlElement> state = xml->GetFirstChildElement("state");
    if (state != NULL) {
        ReadState(state);
    } else if (_tank != NULL && !_tank->AreWishesEnabled()) {
        StartInPlace();
    } else {
        StartEntering();
    }
    // Pitch, speed, animation and frame are set here only for a new fish, because ReadState
    // restores them from the saved state.
    if (state == NULL) {
        _pitch = 0.0f;
        _speed = START_SPEED;
        _current = &_side;
        _frameIndex = 0;
    }
    _isObject = false;
    SetFrame(*_current, _frameIndex);
    _isCycleWrapped = false;
    _raceIndex = 0;
    Update(0.0f);
    xml->MarkVisitedTree();
    // Members are built from the same element once the leader is complete. Each member's
    // constructor also calls MakeSchool, but its parent is a FishControl, not a ZOrderControl. So
    // a member only sets SCHOOL, and schools do not nest.
    MakeSchool(xml);
}

FishControl::~FishControl() { _members.clear(); }

// Counts the fish a record makes. A school value of exactly 1 brings SCHOOL_SIZE members besides
// the leader; anything else makes one fish. The compare is done in float, as the constructor reads
// school.
int FishControl::RecordFish(const XmlElement& record) {
    const XmlElement* info = RecordChild(record, "fishInfo");
    double school = 0.0;
    return info != nullptr && RecordNumber(*info, "school", school) && static_cast<float>(school) == 1.0f ? 1 + SCHOOL_SIZE
                                                                                                        : 1;
}

TankItemRecords::Goods FishControl::RecordGoods(const XmlElement& record) {
    TankItemRecords::Goods goods;
    if (const XmlElement* info = RecordChild(record, "fishInfo")) RecordText(*info, "templateId", goods.id);
    if (const XmlElement* animations = RecordChild(record, "animations")) {
        // The shadow, which every fish shares, draws no fish.
        for (const char* name : {"side", "front", "back", "jump"}) {
            std::string id;
            if (RecordText(*animations, name, id)) goods.pictures.push_back({id, 0});
        }
    }
    return goods;
}

// Checks a fish record without building it and returns the first problem as text. The state
// element is optional; when present, its flags, times, points and timers must be in range.
std::string FishControl::CheckRecord(const ObjectWeakPointer<XmlElement>& record, bool) {
    const XmlElement& fish = *record.Get();
    const XmlElement* info = RecordChild(fish, "fishInfo");
    if (info == nullptr) return "<fishInfo> is missing";
    if (RecordChild(fish, "animations") == nullptr) return "<animations> is missing";
    const double most = TankLimits::MAX_NUMBER;
    const std::pair<const char*, std::pair<double, double>> ranges[] = {
        {"acceleration", {0.0, most}}, {"maxAngle", {0.0, most}},    {"minPause", {0.0, most}},
        {"maxPause", {0.0, most}},     {"minAction", {0.0, most}},
        {"school", {0.0, 1.0}},        {"race", {0.0, 1.0}},         {"curiosity", {0.0, 1.0}}};
    for (const auto& range : ranges) {
        const bool asFloat = std::string(range.first) != "minAction";  // read as an integer
        const std::string problem =
            CheckRecordRange(*info, range.first, range.second.first, range.second.second, asFloat);
        if (!problem.empty()) return problem;
    }
    const std::string infoFloats = CheckRecordFloats(*info, {"minSpeed", "accTime"});
    if (!infoFloats.empty()) return infoFloats;
    double accTime = 0.0;
    // accTime, when given, must be above 0. The negated test also refuses values that compare
    // false, such as NaN.
    if (RecordNumber(*info, "accTime", accTime) && !(accTime > 0.0)) return "'accTime' of <fishInfo> is out of range";
    const XmlElement* state = RecordChild(fish, "state");
    if (state == nullptr) return std::string();
    const std::string stateFloats = CheckRecordFloats(
        *state, {"angle", "turnTime", "studyStartSpeed", "studyStartDist", "studyX", "studyY", "studyAngle", "hippoSpeed"});
    if (!stateFloats.empty()) return stateFloats;
    double stateId = 0.0;
    // The upper bound is the four flags a stored fish may hold, OR'd together, and anything
    // outside 0..that bound is refused.
    if (RecordNumber(*state, "stateId", stateId) && !(stateId >= 0.0 && stateId <= (SWIM | TURN | SCHOOL | STUDY))) {
        std::string text;
        RecordText(*state, "stateId", text);
        return "'stateId' " + text + " holds a state no stored fish has (16 entering, 64 sold)";
    }
    for (const char* name : {"turnTime", "nFrame"}) {
        double value = 0.0;
        if (RecordNumber(*state, name, value) && value < 0.0) return std::string("'") + name + "' of <state> is below 0";
    }
    for (const char* name : {"position", "currentDest", "oldDest"}) {
        const XmlElement* point = RecordChild(*state, name);
        if (point == nullptr) return std::string("<") + name + "> of <state> is missing";
        // Each point needs a z in 0..200 and float x and y.
        std::string problem = CheckRecordRange(*point, "z", 0.0, 200.0);
        if (problem.empty()) problem = CheckRecordFloats(*point, {"x", "y"});
        if (!problem.empty()) return problem;
    }
    for (const char* name : {"studyAction", "jumpAction"}) {
        const XmlElement* timer = RecordChild(*state, name);
        // Timers are optional, but one that is present must pass CheckRecordTimer.
        if (timer == nullptr) continue;
        const std::string problem = CheckRecordTimer(*timer);
        if (!problem.empty()) return problem;
    }
    return std::string();
}

// Restores a saved fish. Study and jump fields are read only when the saved flags show they were
// written, matching SaveToXml.
void FishControl::ReadState(const ObjectWeakPointer<XmlElement>& state) {
    _stateId = state->GetIntAttribute("stateId");
    if (Is(STUDY)) {
        _studyStartSpeed = state->GetFloatAttribute("studyStartSpeed");
        _studyStartDistance = state->GetFloatAttribute("studyStartDist");
        _isWaiting = state->GetBoolAttribute("waiting");
        if (_isWaiting) {
            _studyTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(scenery::Child(state, "studyAction")));
            _studyPoint.x = state->GetFloatAttribute("studyX");
            _studyPoint.y = state->GetFloatAttribute("studyY");
            _studyAngle = state->GetFloatAttribute("studyAngle");
        }
    }
    if (state->GetBoolAttributeOrDef("hippocampusJump", false)) {
        _isJumping = true;
        _jumpSpeed = state->GetFloatAttribute("hippoSpeed");
        _pauseTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(scenery::Child(state, "jumpAction")));
    }
    _pos = ReadPoint(state, "position");
    HoldDepth(_pos.depth);
    _currentDest = ReadPoint(state, "currentDest");
    // A destination above the tank's top limit is reported but still kept.
    if (_tank != NULL && !(_currentDest.y >= _tank->GetMinY(true))) {
        ReportFailure("Assertion failed", "_currentDest.y >= GetZOrder()->GetMinY(true)", __FILE__, __LINE__);
    }
    _isObject = state->GetBoolAttributeOrDef("isObject", false);
    _oldDest = ReadPoint(state, "oldDest");
    // Speed is not saved, so a restored fish starts at its minimum speed.
    _speed = _minSpeed;
    _pitch = state->GetFloatAttribute("angle");
    _frameIndex = state->GetIntAttribute("nFrame");
    // The frame clock stands where the saved frame was drawn, so the fish keeps its frame.
    _frameClock = static_cast<float>(_frameIndex);
    _turnTime = state->GetFloatAttribute("turnTime");
    // A race route is not saved: a fish of the tank comes back free.
    if (!IsMember()) Clear(SCHOOL);
    if (Is(TURN)) {
        // A turning fish gets its turn duration from its destination depth; depth 100 gives 0.001
        // * 100 + 0.8 = 0.9. It shows its back when the old depth is at least the new one, else
        // its front.
        _turnDuration = TurnDuration(0.001f * static_cast<float>(_currentDest.depth) + 0.8f);
        _current = _oldDest.depth >= _currentDest.depth ? &_back : &_front;
    } else {
        _current = &_side;
    }
}

// Places the fish at its current destination and picks the next one, then moves it 20 pixels away
// from that destination so it starts behind it. At x 300 heading to x 200, it starts at 320. The
// depth is kept so it swims without a turn.
void FishControl::StartInPlace() {
    _stateId = SWIM;
    _pos = _currentDest;
    _currentDest = NextDestination(_pos, false);
    _pos.x += _currentDest.x <= _pos.x ? IN_PLACE_SHIFT : -IN_PLACE_SHIFT;
    _oldDest = _pos;
    _currentDest.depth = _pos.depth;
    _isCycleWrapped = true;
}

// The start x is pushed 20..100 pixels back against the direction of travel. At x 300 heading to x
// 500 with a shift of 50, the fish enters at x 250.
void FishControl::StartEntering() {
    _stateId = SWIM | ENTER;
    _entryStartX = _pos.x - static_cast<float>(Math::sign(_currentDest.x - _pos.x) *
                                               RandomIntRange(ENTRY_MIN_SHIFT, ENTRY_MAX_SHIFT));
    _entryTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(ENTRY_TIME, true, 0.0f, 0.0f, 0.0f));
    _entryX = _entryStartX;
    _entryY = ENTRY_TOP;
    // y drops from ENTRY_TOP to the fish's position in the first half of the entry and stays there
    // for the rest.
    _entryYCurve.addKey(0.0f, ENTRY_TOP);
    _entryYCurve.addKey(0.5f, _pos.y);
    _entryYCurve.addKey(1.0f, _pos.y);
    _entryYCurve.CalculateGradient(false);
    _bubbleTrail = _bubbleTrailOwner.StartEffect("BubblesFishPath");
    if (_bubbleTrail) {
        _bubbleTrail->x = _entryStartX;
        _bubbleTrail->y = ENTRY_TOP;
        _bubbleTrail->Reset();
    }
    _frameClock = 0.0f;
    if (_tank != NULL) {
        // The tank is told where the entry starts, as "comfort x,600".
        _tank->OnMessage("comfort " + Int::ToString(static_cast<int>(_entryStartX)) + "," +
                         Int::ToString(static_cast<int>(ENTRY_TOP)));
    }
}

// Only a fish whose school is exactly 1 makes members. While the leader enters, each member gets
// its own entry delay. Otherwise each member starts and aims up to half the leader's width behind
// it, and up to half its height further along y.
void FishControl::MakeSchool(const ObjectWeakPointer<XmlElement>& xml) {
    if (_school != 1.0f) return;
    if (!GetParent().InstanceOf<ZOrderControl>()) {
        Set(SCHOOL);
        return;
    }
    for (int i = 0; i < SCHOOL_SIZE; ++i) {
        ObjectSmartPointer<FishControl> member(new FishControl(ObjectWeakPointer<Control>(this), xml));
        if (Is(ENTER)) {
            member->_entryTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(
                ENTRY_TIME, true, 0.0f, 0.0f, RandomFloatRange(MEMBER_MIN_DELAY, MEMBER_MAX_DELAY)));
        } else {
            // sign(pos - dest) points against travel. At x 300 heading to 500 it is -1, so members
            // shift left.
            const float behind = static_cast<float>(Math::sign(_pos.x - _currentDest.x));
            const float w = GetWidth() / 2.0f;
            const float h = GetHeight() / 2.0f;
            member->_currentDest.x += behind * RandomFloatRange(0.0f, w);
            member->_pos.x += behind * RandomFloatRange(0.0f, w);
            member->_currentDest.y += RandomFloatRange(0.0f, h);
            member->_pos.y += RandomFloatRange(0.0f, h);
        }
        _members.push_back(member);
    }
}

bool FishControl::IsMember() const { return GetParent().InstanceOf<FishControl>(); }

// Pictures.

int FishControl::FrameCount(const UsingPointer<Animation>& animation) const {
    return animation != NULL ? animation->size() : 0;
}

// The index is wrapped into 0..n-1, negatives included: -1 with 8 frames gives 7. A missing or
// empty animation leaves no frame, and GetWidth and GetHeight then answer 0.
void FishControl::SetFrame(const UsingPointer<Animation>& animation, int index) {
    const int n = FrameCount(animation);
    if (n <= 0) {
        _frame = UsingPointer<Texture>();
        return;
    }
    _frame = animation->GetFrame(((index % n) + n) % n);
}

// Any animation other than side, front or back is taken to be the jump.
bool FishControl::IsCurrentAnimation(const std::string& id) const {
    if (_current == &_side) return id == _sideId;
    if (_current == &_front) return id == _frontId;
    if (_current == &_back) return id == _backId;
    return id == _jumpId;
}

// The tank's questions.

float FishControl::GetZ() { return DepthToZ(_currentDest.depth); }

// X is centred on the fish's position.
float FishControl::GetX() { return _pos.x - GetWidth() / 2.0f; }

float FishControl::GetY() { return Project(_pos.y, GetZ()); }

float FishControl::GetWidth() { return _frame != NULL ? static_cast<float>(_frame->GetRectangle().width) : 0.0f; }

float FishControl::GetHeight() { return _frame != NULL ? static_cast<float>(_frame->GetRectangle().height) : 0.0f; }

// Maps y into the tank's height, leaving a band (1 - z) * 200 pixels deep above. With minY 100,
// maxY 500, z 0.5 and y 300, the band is 100 and t is 0.5, so the result is 100 + 100 + 0.5 * 300
// = 350. A zero range gives t 0.
float FishControl::Project(float y, float z) {
    if (_tank == NULL) return y;
    const float minY = _tank->GetMinY(true);
    const float range = _tank->GetMaxY() - minY;
    const float band = (1.0f - z) * 200.0f;
    const float t = range != 0.0f ? (y - minY) / range : 0.0f;
    return minY + band + t * (range - band);
}

// Members add their own volumes after the leader's.
void FishControl::AddVolume(VolumeObjectList& list) {
    ZOrderClientControl::AddVolume(list);
    for (const ObjectSmartPointer<FishControl>& member : _members) member->AddVolume(list);
}

// Both of these report an assertion failure whenever they are called.
void FishControl::OnSellingCancelled() { ReportFalse(__FILE__, __LINE__); }

void FishControl::OnSellingDone() { ReportFalse(__FILE__, __LINE__); }

// Saving.

ObjectSmartPointer<XmlElement> FishControl::SaveToXml() {
    // A sold fish saves nothing.
    if (Is(SOLD)) return ObjectSmartPointer<XmlElement>();
    // An entering fish is saved as arrived, level; it keeps entering here (a shop save comes
    // while it drops in).
    const bool isEntering = Is(ENTER);
    // Members are not written. A reload with school 1 builds them again through MakeSchool.
    ObjectSmartPointer<XmlElement> fish(new XmlElement("FishControl"));
    ObjectSmartPointer<XmlElement> position(new XmlElement("position"));
    position->SetIntAttribute("x", _position.x);
    position->SetIntAttribute("y", _position.y);
    fish->AppendChild(position);

    ObjectSmartPointer<XmlElement> animations(new XmlElement("animations"));
    animations->SetStringAttribute("side", _sideId);
    animations->SetStringAttribute("front", _frontId);
    animations->SetStringAttribute("back", _backId);
    animations->SetStringAttribute("shadow", _shadowId);
    if (_isHippocampus) animations->SetStringAttribute("jump", _jumpId);
    fish->AppendChild(animations);

    ObjectSmartPointer<XmlElement> info(new XmlElement("fishInfo"));
    info->SetStringAttribute("templateId", _templateId);
    info->SetFloatAttribute("acceleration", _acceleration);
    info->SetFloatAttribute("accTime", _accTime);
    info->SetFloatAttribute("maxAngle", _maxAngle);
    info->SetFloatAttribute("minPause", _minPause);
    info->SetFloatAttribute("maxPause", _maxPause);
    info->SetFloatAttribute("minSpeed", _minSpeed);
    info->SetIntAttribute("minAction", _minAction);
    info->SetBoolAttribute("hippocampus", _isHippocampus);
    info->SetBoolAttribute("study", _isStudy);
    info->SetFloatAttribute("school", _school);
    info->SetFloatAttribute("race", _race);
    info->SetFloatAttribute("curiosity", _curiosity);
    fish->AppendChild(info);

    ObjectSmartPointer<XmlElement> state(new XmlElement("state"));
    state->SetBoolAttribute("isObject", _isObject);
    state->SetIntAttribute("stateId", isEntering ? _stateId & ~ENTER : _stateId);
    // Study and jump fields are written only under the same conditions that ReadState reads them.
    if (Is(STUDY)) {
        state->SetFloatAttribute("studyStartSpeed", _studyStartSpeed);
        state->SetFloatAttribute("studyStartDist", _studyStartDistance);
        state->SetBoolAttribute("waiting", _isWaiting);
        if (_isWaiting) {
            state->SetFloatAttribute("studyX", _studyPoint.x);
            state->SetFloatAttribute("studyY", _studyPoint.y);
            state->AppendChild(TimerElement("studyAction", _studyTimer));
            state->SetFloatAttribute("studyAngle", _studyAngle);
        }
    }
    if (_isJumping) {
        state->SetBoolAttribute("hippocampusJump", true);
        state->SetFloatAttribute("hippoSpeed", _jumpSpeed);
        state->AppendChild(TimerElement("jumpAction", _pauseTimer));
    }
    state->AppendChild(PointElement("position", _pos));
    state->AppendChild(PointElement("currentDest", _currentDest));
    state->AppendChild(PointElement("oldDest", _oldDest));
    state->SetFloatAttribute("angle", isEntering ? 0.0f : _pitch);
    state->SetFloatAttribute("turnTime", _turnTime);
    state->SetIntAttribute("nFrame", _frameIndex);
    fish->AppendChild(state);
    return fish;
}

// Input.

void FishControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // The hit test works in the frame's own pixels. The offset from the fish is scaled by 2 / (z +
    // 1), which is 1 at z 1 and 2 at z 0. It is mirrored when the fish swims right, turned back by
    // its pitch and shifted by half the frame width.
    bool isHit = false;
    // No hit is tried until a mouse move has given a position.
    if (_hasMousePos && _frame != NULL) {
        const float z = GetZ();
        const Point m = GetMousePos();
        const Point a = GetAbsolutePos();
        FPoint v(static_cast<float>(m.x - a.x) - _pos.x, static_cast<float>(m.y - a.y) - Project(_pos.y, z));
        const float k = 2.0f / (z + 1.0f);
        v = FPoint(v._x * k, v._y * k);
        if (_currentDest.x > _pos.x) v._x = -v._x;
        v = v.Rotate(-_pitch);
        const float w = static_cast<float>(_frame->GetRectangle().width);
        isHit = _frame->IsPointOpaque(Point(static_cast<int>(v._x + w / 2.0f), static_cast<int>(v._y)));
    }
    if (!isHit) {
        // Members get the event in turn, and a member counts as hit when its speed changed. So a
        // member already at MAX_SPEED is not counted.
        for (const ObjectSmartPointer<FishControl>& member : _members) {
            const float before = member->_speed;
            member->OnMouseDown(event);
            if (member->_speed != before) {
                isHit = true;
                break;
            }
        }
    }
    if (!isHit) return;
    // A hit raises speed by acceleration up to MAX_SPEED, ends any study and takes the mouse.
    _speed = std::min(_speed + _acceleration, MAX_SPEED);
    StopStudy();
    if (!event->IsMouseCaptured()) event->CaptureMouse();
}

void FishControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent>) {}

void FishControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    _hasMousePos = true;
    // Members get every move, so each has a position for its own hit test.
    for (const ObjectSmartPointer<FishControl>& member : _members) member->OnMouseMove(event);
}

// Leaving and texts.

void FishControl::Sell() {
    // Members are sold first, and each leaves with its own timer.
    for (const ObjectSmartPointer<FishControl>& member : _members) member->Sell();
    Set(SOLD);
    _soldTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(SOLD_TIME, true, 0.0f, 0.0f, 0.0f));
    _templateId += "Sold";
    // A leaving fish takes its wish and its love along, so the tank may wish again.
    if (_wishes != NULL) {
        _wishes = nullptr;
        Values::FISH_WISH_VISIBLE.Set(false);
    }
    StopLove();
}

void FishControl::OnText(const std::string& text) {
    // Only the exact text "show harts" starts the hearts effect, at the fish's origin.
    if (text != "show harts") return;
    EffectHandle hearts = _heartsOwner.StartEffect("FastHearts");
    if (hearts) {
        hearts->x = 0.0f;
        hearts->y = 0.0f;
        hearts->Reset();
    }
}

bool FishControl::MakeWish() {
    // No wish is made while entering, when sold, during a hippocampus pause or for a schooling
    // fish. Study stops before the tank is asked, so it ends even when no hint comes back.
    if (Is(ENTER) || Is(SOLD)) return false;
    if (_isHippocampus && _pauseTimer->IsFlaring()) return false;
    if (_school == 1.0f) return false;
    StopStudy();
    if (_tank == NULL) return false;
    const std::string server = _tank->GetBuyHintServer();
    if (server.empty()) return false;
    std::string reply = SendMessageReply(server, "get hint icon");
    if (reply.empty()) return false;
    std::string kind;
    // The prefix picks the wish kind. An unknown reply reports a failure and still makes a wish
    // with an empty kind.
    if (String::IsHeadCut(reply, "fish ")) {
        kind = "Fish";
    } else if (String::IsHeadCut(reply, "beauty ")) {
        kind = "WaterPlant";
    } else if (String::IsHeadCut(reply, "comfort ")) {
        kind = "Comfort";
    } else {
        ReportFalse(__FILE__, __LINE__);
    }
    // The reply, as IsHeadCut leaves it, names the icon texture. A player who wants the tutorial
    // gets the tutorial display time.
    _wishes = ObjectSmartPointer<FishWishes>(new FishWishes(ResourceManager::GetTextureOrFrame(reply), kind,
                                                            IsTutorialWanted() ? FishWishes::TUTORIAL_TIME
                                                                               : FishWishes::TIME));
    return true;
}
