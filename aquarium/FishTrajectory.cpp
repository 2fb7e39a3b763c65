/*
 * Picks where a fish starts and where each leg of its swim ends, and keeps a count of fish per
 * depth that is shared by every trajectory. The constructor draws a start point, takes a depth
 * that is nearly free and holds it, then draws the first destination at that same depth.
 * NextDestination either picks a raised plant point, when one is asked for and steep enough, or a
 * random leg that keeps the travel, slope and depth rules below. HoldDepth and the destructor keep
 * the table honest: a depth counts as taken while at least one trajectory holds it.
 */
#include "aquarium/FishTrajectory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "aquarium/StoredValues.h"
#include "aquarium/ZOrderControl.h"
#include "core/Math.h"
#include "core/PermanentStorage.h"
#include "core/PermanentVariable.h"
#include "core/Random.h"

namespace {

// Number of holders for each depth index, at file scope, so all trajectories in all tanks count
// into the same array.
int holders[FishDepthTable::DEPTH_COUNT] = {};

// Take, Release and HolderCount ignore any depth outside 0..DEPTH_COUNT-1, so the initial held
// depth of -1 is never counted.
bool IsInTable(int depth) { return 0 <= depth && depth < FishDepthTable::DEPTH_COUNT; }

// The x range of the first shop tutorial.
constexpr float TUTORIAL_MIN_X = 100.0f;
// The tutorial range applies only to the first random draw in NextDestination; the MIN_TRAVEL wrap
// below still uses the full tank bounds.
constexpr float TUTORIAL_MAX_X = 700.0f;
// A plant point lies up to this much above the plant.
constexpr float PLANT_POINT_RISE = 60.0f;
// Depths this close to the start count as the start.
constexpr int DEPTH_NEAR = 2;

}  // namespace

namespace FishDepthTable {

bool IsTaken(int depth) { return IsInTable(depth) && holders[depth] > 0; }

void Take(int depth) {
    if (IsInTable(depth)) ++holders[depth];
}

void Release(int depth) {
    // The count never goes below zero, even if a depth is released more often than it was taken.
    if (IsInTable(depth) && holders[depth] > 0) --holders[depth];
}

int HolderCount(int depth) { return IsInTable(depth) ? holders[depth] : 0; }

}  // namespace FishDepthTable

FishTrajectory::FishTrajectory(const ObjectWeakPointer<ZOrderControl>& tank) : _tank(tank) {
    _wantTutorial = ObjectSmartPointer<Variable<bool>>(new PermanentVariable<Local, bool>(Values::WANT_TUTORIAL));
    if (_tank == NULL) return;
    ZOrderControl& t = *_tank;
    const float minY = t.GetMinY(true);
    const float maxY = t.GetMaxY();
    // The start x is always drawn from 200 to 600, whatever the tank's own x bounds are.
    _pos.x = RandomFloatRange(200.0f, 600.0f);
    const float mid = (maxY + minY) / 2.0f;
    if (IsShopTutorial()) {
        // During the shop tutorial the fish starts a quarter of the way from minY to maxY, rather
        // than at a random height.
        _pos.y = minY + (maxY - minY) * 0.25f;
    } else {
        _pos.y = RandomFloatRange((minY + mid) / 2.0f, mid + 0.3f * (maxY + mid));
    }
    // The upper bound above lies beyond maxY in most tanks.
    _pos.y = std::min(std::max(_pos.y, minY), maxY);
    // Draws a depth starting from (minZ + 1) * 100 (for example 150 when minZ is 0.5), then walks
    // toward 0 until it finds a depth no fish holds.
    int z = RandomIntRange(static_cast<int>((t.GetMinZ() + 1.0f) * 100.0f), FishDepthTable::DEPTH_COUNT);
    while (z > 0 && FishDepthTable::IsTaken(z)) --z;
    // A full band would push the fish behind the tank's farthest depth.
    _pos.depth = std::max(z, Math::round(t.GetMinZ() * 200.0f));
    _oldDest = _pos;
    // The first destination keeps the start depth, so the first leg never changes depth.
    _currentDest = NextDestination(_oldDest, false);
    _currentDest.depth = _pos.depth;
    HoldDepth(_pos.depth);
}

FishTrajectory::~FishTrajectory() { FishDepthTable::Release(_heldDepth); }

void FishTrajectory::HoldDepth(int depth) {
    // Releases before taking, so holding the depth already held leaves its count unchanged.
    FishDepthTable::Release(_heldDepth);
    _heldDepth = depth;
    FishDepthTable::Take(depth);
}

bool FishTrajectory::IsTutorialWanted() {
    // The value is read only when the stored variable is defined, so an undefined setting counts
    // as false.
    return Values::WANT_TUTORIAL.IsDefined() && _wantTutorial->GetValue();
}

bool FishTrajectory::IsShopTutorial() {
    return _tank != NULL && _tank->IsInShop() && IsTutorialWanted() &&
           Values::FIRST_SHOP_TUTORIAL_STARTED.GetOrDef() &&
           !Values::FIRST_SHOP_TUTORIAL_COMPLETE.GetOrDef();
}

bool FishTrajectory::IsSteepTarget(const TrajectoryPoint& a, const TrajectoryPoint& b) const {
    // Worked example with tan(_maxAngle) = 1: dx = 300 passes MIN_TRAVEL, dy must exceed 300, and
    // the depths must differ by less than 25.
    const float dx = std::fabs(a.x - b.x);
    return dx >= MIN_TRAVEL && std::fabs(a.y - b.y) > dx * std::tan(_maxAngle) &&
           std::abs(a.depth - b.depth) < STEEP_DEPTH_RANGE;
}

TrajectoryPoint FishTrajectory::NextDestination(const TrajectoryPoint& from, bool tryPlant, bool* isObject) {
    if (_tank == NULL) return from;
    ZOrderControl& t = *_tank;
    const std::vector<FVector3>& plants = t.GetPlantPoints();
    if (tryPlant && !plants.empty()) {
        // The plant index comes from RandomIntRange(0, size). The chosen point is then lifted by
        // up to PLANT_POINT_RISE, and it is used only if it is steep from `from`; otherwise a
        // random leg is drawn instead.
        const FVector3& plant = plants[static_cast<std::size_t>(RandomIntRange(0, static_cast<int>(plants.size())))];
        TrajectoryPoint p(plant.x, plant.y, plant.z);
        p.y += RandomFloatRange(0.0f, PLANT_POINT_RISE);
        if (IsSteepTarget(from, p)) {
            if (isObject != nullptr) *isObject = true;
            return p;
        }
    }
    const bool isTutorial = IsShopTutorial();
    const float minX = t.GetMinX();
    const float maxX = t.GetMaxX();
    float x = RandomFloatRange(isTutorial ? TUTORIAL_MIN_X : minX, isTutorial ? TUTORIAL_MAX_X : maxX);
    // Pushes a leg that is too short out to exactly MIN_TRAVEL, and wraps it to the other side of
    // the tank if it leaves the bounds. For example, with bounds 0..800, from.x = 100 and x = 50,
    // x becomes -100 and then wraps to 700.
    if (std::fabs(x - from.x) < MIN_TRAVEL) {
        x = x >= from.x ? from.x + MIN_TRAVEL : from.x - MIN_TRAVEL;
        if (x < minX) {
            x = maxX - (minX - x);
        } else if (x > maxX) {
            x = minX + (x - maxX);
        }
    }
    // The height change is limited to ±dx·tan(_maxAngle), so the slope of the leg stays within
    // _maxAngle, apart from the clamp to the tank's y range.
    const float a = std::fabs(x - from.x) * std::tan(_maxAngle);
    float y = from.y + RandomFloatRange(-a, a);
    if (y < t.GetMinY(false)) {
        y = t.GetMinY(false);
    } else if (y > t.GetMaxY()) {
        y = t.GetMaxY();
    }
    int z = from.depth + RandomIntRange(-MAX_DEPTH_STEP, MAX_DEPTH_STEP);
    const int lo = Math::round(t.GetMinZ() * 200.0f);
    const int hi = Math::round(MAX_DEPTH * 200.0f);
    if (z < lo) {
        z = lo;
    } else if (z > hi) {
        z = hi;
    }
    bool isFree = false;
    // Halves the depth step toward the start until it finds a depth that is not taken or comes
    // within DEPTH_NEAR of the start. For example, from 100 a taken 120 tries 110, then 105, then
    // 102, and stops there.
    while (std::abs(z - from.depth) > DEPTH_NEAR) {
        if (!FishDepthTable::IsTaken(z)) {
            isFree = true;
            break;
        }
        z = (from.depth + z) / 2;
    }
    // If the last depth tried is also taken, the fish keeps its current depth.
    if (!isFree && FishDepthTable::IsTaken(z)) z = from.depth;
    if (isObject != nullptr) *isObject = false;
    TrajectoryPoint next;
    next.x = x;
    next.y = y;
    next.depth = z;
    return next;
}
