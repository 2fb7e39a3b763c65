// How a fish moves: entering, swimming a leg, turning back, studying a plant point, its speed,
// schools led by a leader and races along a shared route.
#include <algorithm>
#include <cmath>

#include "aquarium/FishControl.h"
#include "aquarium/StoredValues.h"
#include "aquarium/ZOrderControl.h"
#include "content/ControllerManager.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/Math.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "core/VolumeObject.h"

namespace {

// Update clamps dt to this value, so a long frame (for example 0.5 s) moves every timer and
// position by at most 0.1 s.
constexpr float LONGEST_STEP = 0.1f;
// The largest change in pitch per second that Move allows; with dt = 0.1 the pitch moves by at
// most 0.075 per step.
constexpr float PITCH_RATE = 0.75f;
// TurnDuration clamps its result to the range MIN_TURN..MAX_TURN seconds.
constexpr float MIN_TURN = 0.25f;
constexpr float MAX_TURN = 2.0f;
// The speed a studying fish has slowed to by the time it reaches the study radius.
constexpr float STUDY_END_SPEED = 9.0f;
// Each step of a sea horse's jump raises y by the jump curve's value times this amount.
constexpr float JUMP_RISE = 25.0f;
// The time budget for the first race leg; the later legs get distance divided by _minSpeed.
constexpr float RACE_FIRST_TIME = 2.0f;

// a / b, or 0 where b is 0.
float Ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// Accepts times in 0 <= t < Int::MAX_VALUE. The -1 that TryStartSchool stores when _minSpeed is
// not positive fails this check.
bool IsTimeInRange(float t) { return 0.0f <= t && t < static_cast<float>(Int::MAX_VALUE); }

}  // namespace

// Faster fish and larger depth factors give shorter turns: t = TURN_CONSTANT / (speed·0.02) /
// depthFactor. At speed 50 the divisor speed·0.02 is 1, so t is TURN_CONSTANT / depthFactor before
// the clamp.
float FishControl::TurnDuration(float depthFactor) const {
    // A fish standing still (or pushed backwards) takes the longest turn.
    if (!(_speed > 0.0f)) return MAX_TURN;
    const float t = TURN_CONSTANT / (_speed * 0.02f) / depthFactor;
    return std::min(std::max(t, MIN_TURN), MAX_TURN);
}

// Gives the sign of the leg from _oldDest to _currentDest; Move multiplies each step's dx by it.
float FishControl::SignedDirection() const { return static_cast<float>(Math::sign(_currentDest.x - _oldDest.x)); }

// Runs at most one behaviour each frame, chosen in the order enter, swim, turn, study; UpdateEnd
// runs every frame. With no tank nothing runs, not even the school members.
void FishControl::Update(float dt) {
    dt = std::min(dt, LONGEST_STEP);
    if (_tank == NULL) return;
    if (Is(ENTER)) {
        UpdateEntering(dt);
    } else if (Is(SWIM)) {
        UpdateSwimming(dt);
    } else if (Is(TURN)) {
        UpdateTurning(dt);
    } else if (Is(STUDY)) {
        UpdateStudying(dt);
    }
    UpdateEnd(dt);
}

// Follows the entry curves by the timer's progress p, which runs from 0 to 1. x eases from
// _entryStartX to _pos.x: with a start of -100, _pos.x = 300 and p = 0.5 it gives 100. The frame
// clock speeds up as p grows.
void FishControl::UpdateEntering(float dt) {
    _entryTimer->Update(dt);
    const float p = _entryTimer->GetProgress();
    _entryY = _entryYCurve.getValueAt(p);
    _entryX = _pos.x + (_entryStartX - _pos.x) * (1.0f - p);
    _pitch = _entryPitchCurve.getValueAt(p);
    _frameClock += 1.25f * p + 100.0f * dt;
    _current = &_side;
    const int n = FrameCount(_side);
    // The n > 0 guard avoids a modulo by zero when the side animation has no frames.
    _frameIndex = n > 0 ? Math::round(_distancePhase + _frameClock) % n : 0;
    SetFrame(_side, _frameIndex);
    // When entry ends, ENTER is cleared and the bubble trail is finished; its handle is then reset
    // so it is not finished twice.
    if (_entryTimer->_done) {
        Clear(ENTER);
        _bubbleTrail.Finish();
        _bubbleTrail = EffectHandle();
    }
}

void FishControl::UpdateSwimming(float dt) {
    // A positive product means the fish has passed its destination in the leg's direction. For
    // example, old 0, destination 100 and position 105 give 100·5 > 0, so the position is snapped
    // back to 100.
    if ((_currentDest.x - _oldDest.x) * (_pos.x - _currentDest.x) > 0.0f) {
        _pos.x = _currentDest.x;
        _isCycleWrapped = true;
    }
    // A new leg starts only once the fish is within ARRIVAL_RADIUS and its swim cycle has wrapped,
    // so legs change at the end of a stroke.
    if (std::fabs(_pos.x - _currentDest.x) < ARRIVAL_RADIUS && _isCycleWrapped) {
        NextLeg();
    } else {
        Move(dt);
        ApplySpeedRules(dt);
    }
}

void FishControl::UpdateTurning(float dt) {
    _turnTime += dt;
    const UsingPointer<Animation>& animation = *_current;
    if (_turnTime <= _turnDuration) {
        const int n = FrameCount(animation);
        // Spreads the turn frames over _turnDuration: frame = round((n-1)·t/duration). For
        // example, n = 9, duration 1 and t = 0.5 give frame 4.
        SetFrame(animation, Math::round(static_cast<float>(n - 1) / _turnDuration * _turnTime));
        return;
    }
    Clear(TURN);
    Set(SWIM);
    // If the new leg ends at a plant point, the fish goes straight from turning into study, and
    // the approach starts from its current speed and distance.
    if (_isStudy && _isObject) {
        Clear(SWIM);
        Set(STUDY);
        _studyStartSpeed = _speed;
        _studyStartDistance = std::fabs(_pos.x - _currentDest.x);
    }
    _frameIndex = 0;
    _turnTime = 0.0f;
    _distancePhase = 0.0f;
    _current = &_side;
    SetFrame(_side, 0);
    // The fish takes on the new depth only when the turn ends, and it claims that depth in the
    // shared table at the same moment.
    _pos.depth = _currentDest.depth;
    HoldDepth(_pos.depth);
    // Rebases the start of the leg's height and depth; _oldDest.x keeps the value NextLeg gave it,
    // so Move's leg length is unchanged.
    _oldDest.y = _pos.y;
    _oldDest.depth = _pos.depth;
    // The pitch is mirrored because the fish now faces the other way.
    _pitch = -_pitch;
}

void FishControl::UpdateStudying(float dt) {
    const float d = std::fabs(_pos.x - _currentDest.x);
    // The study radius grows with Z: r = (Z + 1)·STUDY_RADIUS / 2.
    const float r = (GetZ() + 1.0f) * STUDY_RADIUS / 2.0f;
    if (!_isWaiting) {
        if (d >= r) {
            Move(dt);
            // Speed falls linearly from the start speed at the start distance to STUDY_END_SPEED
            // at the radius. With a start speed of 30, a start distance of 300, r = 50 and d =
            // 175, the speed is 125·21/250 + 9 = 19.5. Ratio gives 0 when the start distance
            // equals r.
            _speed = Ratio((d - r) * (_studyStartSpeed - STUDY_END_SPEED), _studyStartDistance - r) + STUDY_END_SPEED;
            return;
        }
        // Inside the radius the fish starts the study loop once. It records where and at what
        // pitch the loop began, and _isWaiting keeps the approach from running again.
        _studyTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(STUDY_TIME, true, 0.0f, 0.0f, 0.0f));
        _studyPoint = _pos;
        _studyAngle = _pitch;
        _isWaiting = true;
        // One fish at a time shows its love.
        if (!Values::IN_LOVE.GetOrDef()) {
            Values::IN_LOVE.Set(true);
            _love = _loveOwner.StartEffect("LoveIsEffect");
            if (_love) {
                _love->x = _headAnchor._x;
                _love->y = _headAnchor._y;
                _love->Reset();
            }
        }
    }
    _studyTimer->Update(dt);
    _frameClock += static_cast<float>(_minAction) * dt;
    _current = &_side;
    const int n = FrameCount(_side);
    _frameIndex = n > 0 ? Math::round(_distancePhase + _frameClock) % n : 0;
    SetFrame(_side, _frameIndex);
    const float p = _studyTimer->GetProgress();
    const float x0 = _pos.x;
    const float y0 = _pos.y;
    // loop = cos((2p+1)π) + 1 rises from 0 at p = 0 to 2 at p = 0.5 and back to 0 at p = 1. The
    // fish therefore rises by up to STUDY_LOOP and returns to the height it started from.
    const float loop = std::cos((2.0f * p + 1.0f) * Math::PI) + 1.0f;
    // x swings by up to STUDY_LOOP/2 toward and away from the destination, and is back at the
    // study point at p = 0.5 and p = 1.
    _pos.x = _studyPoint.x + static_cast<float>(Math::sign(_currentDest.x - _pos.x)) * STUDY_LOOP *
                                 std::sin(2.0f * Math::PI * p) / 2.0f;
    // The loop never takes the fish below the tank's lowest y.
    _pos.y = std::max(_studyPoint.y + loop * STUDY_LOOP / 2.0f, _tank->GetMinY(true));
    // Swim frames advance with distance only when the step moves toward the destination.
    if ((_pos.x - x0) * (_currentDest.x - _pos.x) > 0.0f) {
        _distancePhase += std::hypot(_pos.x - x0, _pos.y - y0);
    }
    _pitch = _studyAngle + loop * 0.1f;
    // The study ends only when the timer's progress is exactly 1; after that the fish swims on
    // with no plant target.
    if (p != 1.0f) return;
    Clear(STUDY);
    Set(SWIM);
    _isObject = false;
    _isWaiting = false;
    StopLove();
    Core::GetControllerManager().Update(0.0f);
}

void FishControl::StopLove() {
    // Only the fish that owns a love effect clears IN_LOVE, which lets another fish start one.
    if (!_love) return;
    _love.Finish();
    _love = EffectHandle();
    if (Values::IN_LOVE.GetOrDef()) Values::IN_LOVE.Set(false);
}

void FishControl::StopStudy() {
    if (!Is(STUDY)) return;
    // Rebasing _oldDest to the current position makes Move's height easing start from here rather
    // than from the old leg.
    _oldDest = _pos;
    Clear(STUDY);
    Set(SWIM);
    _isObject = false;
    _isWaiting = false;
    StopLove();
}

void FishControl::UpdateEnd(float dt) {
    // _timeLeft counts down only while the fish is in a school; outside a school NextLeg sets it
    // but nothing spends it.
    if (Is(SCHOOL)) _timeLeft -= dt;
    if (Is(SOLD)) {
        _soldTimer->Update(dt);
        // A sold fish is removed once its timer is done, but only if it is not a school member.
        if (_soldTimer->_done && !IsMember()) _tank->RemoveFish(this);
    }
    if (_wishes != NULL) {
        _wishes->Update(dt);
        // When the wish bubble reports no clouds left, it is dropped and the shared visibility
        // flag is cleared.
        if (!_wishes->HasClouds()) {
            _wishes = nullptr;
            Values::FISH_WISH_VISIBLE.Set(false);
        }
    }
    // Each member is stepped here with the same dt, after the leader's own step, so a leg the
    // leader chose this frame is already queued for them.
    for (const ObjectSmartPointer<FishControl>& member : _members) member->Update(dt);
}

// One step along the leg.

void FishControl::Move(float dt) {
    // Depth scales the step: k = (Z + 1)/2, so Z = 0 moves at half speed and Z = 1 at full speed.
    // _distanceLeft counts down only while it is positive.
    const float k = (GetZ() + 1.0f) * 0.5f;
    const float dx = SignedDirection() * k * dt * _speed;
    _pos.x += dx;
    if (_distanceLeft > 0.0f) _distanceLeft -= std::fabs(dx);

    const float legX = std::fabs(_currentDest.x - _oldDest.x);
    const float toGo = std::fabs(_currentDest.x - _pos.x);
    // phi runs from π at the start of the leg to 0 within ARRIVAL_RADIUS of the end. With the
    // cosine below, y is old.y at the start, current.y at the end and their midpoint at phi = π/2.
    const float phi = toGo < ARRIVAL_RADIUS ? 0.0f : Math::PI * Ratio(toGo - ARRIVAL_RADIUS, legX - ARRIVAL_RADIUS);
    const float y0 = _pos.y;
    _pos.y = _oldDest.y + (_currentDest.y - _oldDest.y) * (std::cos(phi) + 1.0f) / 2.0f;
    if (!(_tank->GetMinY(true) <= _pos.y)) {
        ReportFailure("Assertion failed", "GetZOrder()->GetMinY(true) <= _pos.y", __FILE__, __LINE__);
    }

    // The target pitch follows the leg's slope scaled by sin(phi), so it is zero at both ends of
    // the leg and strongest in the middle.
    const float target = -0.5f * std::atan(Ratio(_currentDest.y - _oldDest.y, legX)) * std::sin(phi);
    // Pitch moves halfway toward the target each step, but by no more than PITCH_RATE·dt.
    float a = (_pitch + target) / 2.0f;
    if (std::fabs(a - _pitch) > PITCH_RATE * dt) a = _pitch + static_cast<float>(Math::sign(a - _pitch)) * PITCH_RATE * dt;
    _pitch = a;

    // While a sea horse jumps, the jump animation is driven by the pause flare's progress instead
    // of by the swim cycle.
    if (_pauseTimer->IsFlaring() && _isJumping) {
        _current = &_jump;
        SetFrame(_jump, Math::round(static_cast<float>(FrameCount(_jump) - 1) * _pauseTimer->GetProgress()));
    } else {
        _frameClock += static_cast<float>(_minAction) * dt;
        _distancePhase += std::hypot(dx, _pos.y - y0);
        _current = &_side;
        const int previous = _frameIndex;
        const int n = FrameCount(_side);
        // The swim frame comes from elapsed time plus the distance travelled. When the index
        // drops, for example from n-1 to 0, _isCycleWrapped marks the end of a stroke for
        // UpdateSwimming and ApplySpeedRules.
        _frameIndex = n > 0 ? Math::round(_frameClock + _distancePhase) % n : 0;
        _isCycleWrapped = previous > _frameIndex;
        SetFrame(_side, _frameIndex);
    }
    // Fish in a school get their speed from ApplyFollowerSpeed; ApplySpeedRules returns early for
    // them.
    if (Is(SCHOOL)) ApplyFollowerSpeed(dt);
}

void FishControl::ApplyFollowerSpeed(float dt) {
    if (IsMember()) {
        if (_leaderDests.empty()) {
            // Slows down within one width of its destination, to wait for the leader.
            const float w = GetWidth();
            const float gap = std::fabs(_pos.x - _currentDest.x);
            // share = clamp((gap - w)/w, 0, 1). With w = 80, a gap of 160 or more gives full
            // leader speed, 120 gives half, and 80 or less stops the member. With zero width, any
            // gap gives full speed.
            const float share = w > 0.0f ? std::clamp((gap - w) / w, 0.0f, 1.0f) : (gap > 0.0f ? 1.0f : 0.0f);
            _speed = share * GetParent().Cast<FishControl>()->_speed;
        } else {
            _speed = std::min(_speed + dt * _acceleration, MAX_SPEED);
        }
        return;
    }
    // The leader speeds up when its current speed cannot cover _distanceLeft in _timeLeft. For
    // example, speed 50 over 2 s covers 100, so 150 left means it accelerates.
    if (_timeLeft * _speed < _distanceLeft) {
        _speed = std::min(_speed + dt * _acceleration, MAX_SPEED);
        return;
    }
    // Otherwise it eases toward _minSpeed, or, when already at or below _minSpeed, slows by a
    // quarter of the acceleration, never going below 0.
    const float v = _speed > _minSpeed ? _speed - (_speed - _minSpeed) * dt : _speed - 0.25f * dt * _acceleration;
    _speed = std::max(v, 0.0f);
}

void FishControl::ApplySpeedRules(float dt) {
    // A sea horse's flare waits for its jump.
    if (!(_isHippocampus && _pauseTimer->IsFlaring() && !_isJumping)) _pauseTimer->Update(dt);
    bool isBurst = _pauseTimer->IsFlaring() && _wishes == NULL;
    // A solitary sea horse that is not jumping yet waits for its swim cycle to wrap before the
    // burst starts.
    if (isBurst && !Is(SCHOOL) && _isHippocampus && !_isJumping && !_isCycleWrapped) isBurst = false;
    if (isBurst) {
        // School speed belongs to ApplyFollowerSpeed, so both the burst and the calm branch return
        // here.
        if (Is(SCHOOL)) return;
        if (_isHippocampus) {
            // A jump starts only if the fish is farther from its destination than (acceleration +
            // speed)·_accTime. The speed before the jump is kept so it can be restored afterwards.
            if (!_isJumping && std::fabs(_pos.x - _currentDest.x) > (_acceleration + _speed) * _accTime) {
                _isJumping = true;
                _jumpSpeed = _speed;
                _isCycleWrapped = false;
            }
            const float lift = _jumpCurve.getValueAt(_pauseTimer->GetProgress());
            // Both the speed and the rise follow the jump curve; y gains lift·JUMP_RISE on every
            // step of the flare.
            _speed = lift * _acceleration + _jumpSpeed;
            _pos.y += lift * JUMP_RISE;
        } else {
            _speed = std::min(_speed + dt * _acceleration, MAX_SPEED);
        }
        return;
    }
    if (Is(SCHOOL)) return;
    // Once the flare is over, a jumping sea horse gets its speed back and counts as having
    // finished a stroke.
    if (_isHippocampus && _isJumping) {
        _isJumping = false;
        _speed = _jumpSpeed;
        _isCycleWrapped = true;
    }
    if (_speed > _minSpeed) {
        // Eases toward _minSpeed by (speed - min)·dt; for example 60 with min 20 and dt 0.1 gives
        // 56. A speed below the minimum snaps up to it.
        _speed = std::max(_minSpeed, _speed - (_speed - _minSpeed) * dt);
    } else {
        _speed = _minSpeed;
    }
}

// Legs.

bool FishControl::IsDepthChangeBlocked(int from, int to) {
    // Collects the volumes of the other tank children whose Z lies between the two depths, both
    // ends included, and reports whether this fish's own box meets any of them.
    const float a = DepthToZ(from);
    const float b = DepthToZ(to);
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    VolumeObjectList volumes;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _tank->GetChildren()) {
        if (child.Get() == this) continue;
        const float z = child->GetZ();
        if (lo <= z && z <= hi) child->AddVolume(volumes);
    }
    // The default volume already starts half a width left of the position; this shifts it again.
    const float w = GetWidth();
    const VolumeObject own(GetX() - w / 2.0f, GetY(), 0.0f, w, GetHeight());
    return volumes.Intersects(own);
}

// The next destination comes from one of three sources. A solitary fish draws it, a school member
// takes the leader's queued leg, and a leader pops its race route.
void FishControl::NextLeg() {
    TrajectoryPoint next;
    bool isStop = false;
    bool isFollowing = Is(SCHOOL);
    // A leader with an empty route reports the failure and drops out of the school, so it draws a
    // leg of its own instead.
    if (isFollowing && !IsMember() && _schoolWay.empty()) {
        ReportFailure("Assertion failed", "_schoolWay.begin() != _schoolWay.end()", __FILE__, __LINE__);
        Clear(SCHOOL);
        isFollowing = false;
    }
    if (!isFollowing) {
        if (IsMember()) ReportFailure("Assertion failed", "!GetParent().InstanceOf<FishControl>()", __FILE__, __LINE__);
        const float r = RandomFloatRange(0.0f, 1.0f);
        // A study is chosen when r² < curiosity; for example, a curiosity of 0.25 gives a 50%
        // chance.
        _isStudy = r * r < _curiosity;
        next = NextDestination(_pos, _isStudy, &_isObject);
        _distanceLeft = std::fabs(_pos.x - next.x);
        // A solitary leg gets a time budget of distance / _minSpeed, or 0 when _minSpeed is not
        // positive.
        _timeLeft = _minSpeed > 0.0f ? _distanceLeft / _minSpeed : 0.0f;
    } else if (IsMember()) {
        if (!_leaderDests.empty()) {
            next = _leaderDests.front();
            _leaderDests.pop_front();
            // The member jitters the leader's point by up to half its width in x, with the sign
            // taken from its position relative to its current destination, and by up to half its
            // height in y.
            next.x += static_cast<float>(Math::sign(_pos.x - _currentDest.x)) * RandomFloatRange(0.0f, GetWidth() / 2.0f);
            next.y += RandomFloatRange(0.0f, GetHeight() / 2.0f);
        } else {
            _speed = 0.0f;
            isStop = true;
            // It idles until its next swim cycle.
            _isCycleWrapped = false;
        }
    } else {
        const std::pair<TrajectoryPoint, float> first = _schoolWay.front();
        next = first.first;
        // A full-length route means this is the first point, whose time and distance JoinSchool
        // already set. Only the later points reset the budget.
        if (_schoolWay.size() != static_cast<std::size_t>(RACE_LENGTH)) {
            if (!IsTimeInRange(first.second)) {
                ReportFailure("Assertion failed",
                              "0 <= _schoolWay.begin()->second && _schoolWay.begin()->second < Int::MAX_VALUE",
                              __FILE__, __LINE__);
            }
            _timeLeft = first.second;
            _distanceLeft = std::fabs(_pos.x - next.x);
        }
        _schoolWay.pop_front();
        if (_schoolWay.empty()) Clear(SCHOOL);
    }

    // A member whose queue ran dry keeps its leg and waits for the leader.
    if (!isStop) {
        // The fish turns when the next point lies on the other side of it from the current
        // destination (a negative product). A zero product, for example when the fish sits exactly
        // on its destination, counts as no turn.
        if ((next.x - _pos.x) * (_currentDest.x - _pos.x) < 0.0f) {
            Clear(SWIM);
            Set(TURN);
            _turnDuration = TurnDuration(GetZ() * 0.2f + 0.8f);
            _turnTime = 0.0f;
            // Moving toward a smaller depth number (farther away, as the depth table counts them)
            // plays the back animation; any other turn plays the front one.
            _current = _pos.depth > next.depth ? &_back : &_front;
            SetFrame(*_current, 0);
            // The depth change is dropped if other bodies between the two depths block it, unless
            // the fish is in the tank's invisible zone.
            if (next.depth != _pos.depth && !_tank->IsInInvisibleZone(_pos.x) &&
                IsDepthChangeBlocked(_pos.depth, next.depth)) {
                next.depth = _pos.depth;
            }
        } else {
            // Without a turn the depth never changes, since depth is only taken on when a turn
            // ends.
            next.depth = _pos.depth;
            if (_isStudy && _isObject) {
                Clear(SWIM);
                Set(STUDY);
                _studyStartSpeed = _speed;
                _studyStartDistance = std::fabs(_pos.x - next.x);
            }
        }
        _oldDest = _pos;
        _currentDest = next;
    }
    if (!(_currentDest.y >= _tank->GetMinY(true))) {
        ReportFailure("Assertion failed", "_currentDest.y >= GetZOrder()->GetMinY(true)", __FILE__, __LINE__);
    }
    // Every leg this fish takes is queued for each member, so the members follow its route one leg
    // behind.
    for (const ObjectSmartPointer<FishControl>& member : _members) member->_leaderDests.push_back(_currentDest);
}

// Races.

void FishControl::TryStartSchool() {
    // Starts only with probability _school, and only when the tank has at least SCHOOL_SIZE fish
    // of this kind.
    if (_tank == NULL) return;
    if (RandomFloatRange(0.0f, 1.0f) >= _school) return;
    const ZOrderControl::FishMap& kinds = _tank->GetFishMap();
    const ZOrderControl::FishMap::const_iterator kind = kinds.find(GetKindName());
    if (kind == kinds.end() || kind->second.size() < static_cast<std::size_t>(SCHOOL_SIZE)) return;
    // A copy: joining changes no list, but the fish stay alive through it.
    const ZOrderControl::ChildList group = kind->second;

    TrajectoryPoint start;
    // The start depth is drawn between the tank's minimum Z·200 and 200, and the start x lies in
    // the left half of the tank.
    start.depth = RandomIntRange(Math::round(_tank->GetMinZ() * 200.0f), Math::round(1.0f * 200.0f));
    start.y = RandomFloatRange(_tank->GetMinY(false), _tank->GetMaxY());
    start.x = RandomFloatRange(_tank->GetMinX(), (_tank->GetMinX() + _tank->GetMaxX()) / 2.0f);
    std::vector<TrajectoryPoint> points = {NextDestination(start, false)};
    std::vector<float> times = {RACE_FIRST_TIME};
    for (int i = 1; i < RACE_LENGTH; ++i) {
        const TrajectoryPoint p = NextDestination(points[static_cast<std::size_t>(i - 1)], false);
        points.push_back(p);
        // Each later leg's time is its distance / _minSpeed, or -1 when _minSpeed is not positive,
        // which the time range checks then report.
        float time = _minSpeed > 0.0f ? std::fabs(p.x - points[static_cast<std::size_t>(i - 1)].x) / _minSpeed : -1.0f;
        // With probability _race, the second leg gets half the time, which makes the leader hurry
        // on it.
        if (i == 1 && RandomFloatRange(0.0f, 1.0f) < _race) time /= 2.0f;
        times.push_back(time);
    }

    std::vector<ObjectSmartPointer<ZOrderClientControl>> joined;
    for (const ObjectSmartPointer<ZOrderClientControl>& fish : group) {
        // Each fish that joins gets as its member index the number that joined before it; that
        // index sets its offset in the formation.
        if (fish->JoinSchool(static_cast<int>(joined.size()), times, points)) joined.push_back(fish);
    }
    // If too few fish join, all who did join leave again, so no partial school remains.
    if (joined.size() < static_cast<std::size_t>(SCHOOL_SIZE)) {
        for (const ObjectSmartPointer<ZOrderClientControl>& fish : joined) fish->LeaveSchool();
    }
}

bool FishControl::JoinSchool(int memberIndex, const std::vector<float>& times,
                             const std::vector<TrajectoryPoint>& points) {
    // Refuses a fish that already has a route, is turning or studying, cannot reach the first
    // point by a steep leg, or would have to turn back to reach it.
    if (points.empty() || times.size() < points.size()) return false;
    if (!_schoolWay.empty() || Is(TURN) || Is(STUDY)) return false;
    if (!IsSteepTarget(_currentDest, points[0])) return false;
    if ((_currentDest.x - _oldDest.x) * (points[0].x - _currentDest.x) < 0.0f) return false;
    Set(SCHOOL);
    _raceIndex = memberIndex;
    const float w = GetWidth() * 0.25f;
    // The offsets go round in quarter turns with w = width/4: index 0 gives (w, w), 1 gives (0,
    // 2w), 2 gives (-w, w), 3 gives (0, 0), and then they repeat.
    const float angle = static_cast<float>(memberIndex) * Math::PI / 2.0f;
    const float offsetX = std::cos(angle) * w;
    const float offsetY = (std::sin(angle) + 1.0f) * w;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!IsTimeInRange(times[i])) {
            ReportFailure("Assertion failed", i == 0 ? "0 <= time[0] && time[0] < Int::MAX_VALUE"
                                                     : "0 <= time[i] && time[i] < Int::MAX_VALUE",
                          __FILE__, __LINE__);
        }
        TrajectoryPoint p = points[i];
        p.x += offsetX;
        p.y += offsetY;
        _schoolWay.emplace_back(p, times[i]);
    }
    StopStudy();
    _timeLeft = times[0];
    // The first budget covers the rest of the current leg plus the stretch from its end to the
    // first race point.
    _distanceLeft = std::fabs(_currentDest.x - points[0].x) + std::fabs(_currentDest.x - _pos.x);
    return true;
}

void FishControl::LeaveSchool() {
    Clear(SCHOOL);
    // Only the route and the distance are reset; _timeLeft and queued leader legs are left as they
    // are.
    _schoolWay.clear();
    _distanceLeft = 0.0f;
}
