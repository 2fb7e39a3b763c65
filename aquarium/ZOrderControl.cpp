/*
 * Builds the tank from its screen element (bounds, an optional safe x range, invisible bounds,
 * wish timing) and loads its stored state, then passes mouse events, drawing and per-frame updates
 * to its children. Each child sits in _children and, by kind, in _fishMap, and EraseChild takes it
 * out of both. Removal waits: fish ask through RemoveFish and are erased after the update loop,
 * while a child handling an event raises a flag that HandOut acts on once the child returns. Draw
 * re-sorts _children by depth every frame, so input walks them nearest first. Update also drives
 * the wishes.
 */
#include "aquarium/ZOrderControl.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "aquarium/StoredValues.h"
#include "content/MotionFlare.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/PermanentStorage.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"

namespace {

// At most this many fish keep the tank in its safe x range.
constexpr int SAFE_FISH_COUNT = 5;
// A fish this high never wishes.
constexpr float WISH_MAX_Y = 450.0f;
// Starting best distance for the wish search, so the first fish above WISH_MAX_Y is taken.
constexpr float NO_DISTANCE = 1e8f;

}  // namespace

ObjectWeakPointer<ZOrderControl> FindTank(const Control& control) {
    ObjectWeakPointer<Control> parent = control.GetParent();
    for (;;) {
        // Running out of parents before a tank is reported, and the empty pointer is returned.
        Assert(parent != NULL);
        if (parent == NULL) return ObjectWeakPointer<ZOrderControl>();
        if (parent.InstanceOf<ZOrderControl>()) return parent.Cast<ZOrderControl>();
        parent = parent->GetParent();
    }
}

ZOrderControl::ZOrderControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml), MessageReceiver(xml) {
    _stateName = GetReceiverName();
    _useStorage = xml->GetBoolAttributeOrDef("useStorage", true);
    if (!_useStorage) {
        // A copy: the screen's document is gone once the tree is built, and every load reads it again.
        const ObjectWeakPointer<XmlElement> layout = xml->GetFirstChildElement("defaultLayout");
        if (layout != NULL) {
            _defaultLayout = ObjectSmartPointer<XmlElement>(new XmlElement(layout));
            layout->MarkVisitedTree();
        }
    }
    _buyHintServer = xml->GetStringAttributeOrDef("buyHintServer", "");
    _minZ = xml->GetFloatAttribute("minZ");
    // The y and x bounds are read as integers; only minZ is read as a float.
    _minY = static_cast<float>(xml->GetIntAttribute("minY"));
    _maxY = static_cast<float>(xml->GetIntAttribute("maxY"));
    _minX = static_cast<float>(xml->GetIntAttribute("minX"));
    _maxX = static_cast<float>(xml->GetIntAttribute("maxX"));
    // With a safe child, GetMinX and GetMaxX use its range while the tank holds at most
    // SAFE_FISH_COUNT fish.
    const ObjectWeakPointer<XmlElement> safe = xml->GetFirstChildElement("safe");
    if (safe != NULL) {
        _hasSafeRange = true;
        _safeMinX = static_cast<float>(safe->GetIntAttribute("minX"));
        _safeMaxX = static_cast<float>(safe->GetIntAttribute("maxX"));
    }
    _showShadow = xml->GetBoolAttributeOrDef("showShadow", true);
    // A tank without both bounds never hides a fish.
    for (const char* name : {"invisibleMinX", "invisibleMaxX"}) {
        if (xml->HasAttribute(name)) _invisibleX.push_back(xml->GetIntAttribute(name));
    }
    // A tank in game mode never shows wishes, though UpdateWishes still advances its timer.
    _wishesEnabled = !xml->GetBoolAttributeOrDef("gameMode", false);

    const float nextWishTime =
        GetRootFloatAttributeOrDef(LoadXmlDocument("ini.xml"), "NEXT_WISH_TIME", DEFAULT_NEXT_WISH_TIME);
    _wishTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(nextWishTime, false, 1.0f, 1.0f, 0.0f));

    // Loading runs last, after every bound and flag above is set, since the children it builds may
    // ask the tank for them.
    LoadState();
}

ZOrderControl::~ZOrderControl() {
    // Set first, so a save reached while the tank is going stores its waiting records as they are
    // instead of building them.
    _isGoing = true;
    AllowDestructor();
    _children.clear();
    _fishMap.clear();
}

// Example: safe range 100 to 700, full range 0 to 800: with 5 fish this gives 700, with 6 it gives
// 800.
float ZOrderControl::GetMaxX() { return _hasSafeRange && _fishCount <= SAFE_FISH_COUNT ? _safeMaxX : _maxX; }

float ZOrderControl::GetMinX() { return _hasSafeRange && _fishCount <= SAFE_FISH_COUNT ? _safeMinX : _minX; }

float ZOrderControl::GetMinZ() { return _minZ; }

float ZOrderControl::GetMinY(bool isAbsolute) const {
    // Example: minY 400 and maxY 600 give 500 while the shop is open and the position is not
    // absolute.
    if (!isAbsolute && _isInShop) return (_minY + _maxY) / 2.0f;
    return _minY;
}

bool ZOrderControl::IsInInvisibleZone(float x) const {
    // Example: bounds 50 and 750 hide x 50 and x 760 but not x 400; only the first two bounds
    // count.
    if (_invisibleX.size() < 2) return false;
    return x <= static_cast<float>(_invisibleX[0]) || x >= static_cast<float>(_invisibleX[1]);
}

void ZOrderControl::DeleteAfterMouseUp() {
    // A child raises the flag at most once per hand-out; HandOut lowers it after erasing that
    // child.
    Assert(!_doDeleteAfterMouseUp);
    _doDeleteAfterMouseUp = true;
}

void ZOrderControl::DeleteAfterMouseMove() {
    Assert(!_doDeleteAfterMouseMove);
    _doDeleteAfterMouseMove = true;
}

void ZOrderControl::MakeThisSelling() {
    Assert(!_doMakeThisSelling);
    _doMakeThisSelling = true;
}

void ZOrderControl::RemoveFish(ZOrderClientControl* fishControl) {
    // Several fish may ask in one update; none is erased while the tank walks its children.
    if (fishControl == nullptr) return;
    // Duplicates are dropped, so ErasePendingRemovals erases each fish once.
    if (std::find(_fishToRemove.begin(), _fishToRemove.end(), fishControl) == _fishToRemove.end()) {
        _fishToRemove.push_back(fishControl);
    }
}

void ZOrderControl::ErasePendingRemovals() {
    std::vector<ZOrderClientControl*> pending;
    // The swap empties the member list first, so a removal asked during the erasing waits for the
    // next round.
    pending.swap(_fishToRemove);
    for (ZOrderClientControl* fish : pending) EraseChild(fish);
}

void ZOrderControl::EraseChild(const ZOrderClientControl* child) {
    const auto same = [child](const ObjectSmartPointer<ZOrderClientControl>& c) { return c.Get() == child; };
    // The object may live only through these lists: keep it until it is out of all of them.
    ChildList keep;
    const auto i = std::find_if(_children.begin(), _children.end(), same);
    if (i != _children.end()) {
        keep.push_back(*i);
        _children.erase(i);
    }
    for (auto& kind : _fishMap) {
        const auto j = std::find_if(kind.second.begin(), kind.second.end(), same);
        if (j != kind.second.end()) {
            keep.push_back(*j);
            kind.second.erase(j);
        }
    }
}

// Input.

void ZOrderControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    FinishLoading();
    // Handed out from a copy, so a child that changes _children does not break the loops.
    const ChildList children = _children;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : children) child->OnMouseDown(event);
    bool isPlantUnderMouse = false;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : children) {
        if (child->GetKindName() == ZOrderClientControl::WATER_PLANT && child->IsUnderMouse()) {
            isPlantUnderMouse = true;
            break;
        }
    }
    // A press on a plant makes every child stop studying, after all of them have seen the press.
    if (isPlantUnderMouse) {
        for (const ObjectSmartPointer<ZOrderClientControl>& child : children) child->StopStudy();
    }
    // Rebuilt on mouse up by RebuildPlantPoints.
    _plantPoints.clear();
}

void ZOrderControl::HandOut(const std::function<void(ZOrderClientControl&)>& handler, bool& doDelete,
                            const char* deleteFlagCheck) {
    std::size_t i = 0;
    while (i < _children.size()) {
        // A delete flag still raised before the next child is handed the event is reported with
        // the caller's check text.
        if (doDelete) ReportFailure("Assertion failed", deleteFlagCheck, __FILE__, __LINE__);
        Assert(!_doMakeThisSelling);
        const ObjectSmartPointer<ZOrderClientControl> child = _children[i];
        handler(*child);
        // The child that just returned asked to be sold: it becomes the selling control, and only
        // one may be pending.
        if (_doMakeThisSelling) {
            Assert(_sellingControl == NULL);
            _sellingControl = ObjectWeakPointer<ZOrderClientControl>(child);
            _doMakeThisSelling = false;
        }
        // Example: children A, B, C; B raises the flag at i 1, is erased, and C, now at 1, is
        // handed the event next.
        if (doDelete) {
            // The next child now stands at this place.
            Assert(_sellingControl == NULL);
            doDelete = false;
            EraseChild(child.Get());
        } else {
            ++i;
        }
    }
}

void ZOrderControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    HandOut([&event](ZOrderClientControl& child) { child.OnMouseMove(event); }, _doDeleteAfterMouseMove,
            "!_doDeleteAfterMouseMove");
}

void ZOrderControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    // Every waiting record is built first, so each item gets the release.
    FinishLoading();
    HandOut([&event](ZOrderClientControl& child) { child.OnMouseUp(event); }, _doDeleteAfterMouseUp,
            "!_doDeleteAfterMouseUp");
    RebuildPlantPoints();
}

// Frames.

void ZOrderControl::Draw() {
    // The first records of a load that waited for pixels are built here, before the empty check.
    BuildFirstRecords();
    if (_children.empty()) return;
    // Nearest first; equal depths keep their order. The order stays for input and saving.
    std::vector<std::pair<float, ObjectSmartPointer<ZOrderClientControl>>> byDepth;
    byDepth.reserve(_children.size());
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) byDepth.emplace_back(child->GetZ(), child);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Example: depths 0.2, 0.9, 0.5 become 0.9, 0.5, 0.2; reverse drawing then puts 0.2 first and
    // 0.9 on top.
    for (std::size_t i = 0; i < byDepth.size(); ++i) _children[i] = byDepth[i].second;
    const ChildList children = _children;
    for (auto i = children.rbegin(); i != children.rend(); ++i) (*i)->Draw();
}

void ZOrderControl::Update(float dt) {
    if (_loading != nullptr) {
        // While a load is pending, RECORDS_PER_FRAME records are built each update and plant
        // points rebuilt to take in new plants.
        LoadRecords(RECORDS_PER_FRAME);
        RebuildPlantPoints();
    }
    if (_newFishTimer != NULL) _newFishTimer->Update(dt);
    // Copies: a school start may reach the lists, and a child may leave during its own update.
    const FishMap kinds = _fishMap;
    for (const auto& kind : kinds) {
        // Only the first fish of each kind tries to start a school, once per kind per update.
        if (!kind.second.empty()) kind.second.front()->TryStartSchool();
    }
    const ChildList children = _children;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : children) child->Update(dt);
    // Fish that asked to leave during the updates above are erased only now.
    ErasePendingRemovals();
    UpdateWishes(dt);
}

float ZOrderControl::FrontCentreDistance(const ObjectSmartPointer<ZOrderClientControl>& child) {
    const float cx = (GetMinX() + GetMaxX()) / 2.0f;
    // The x offset is from the middle of the active range, y from the floor line, and depth scaled
    // by 300 so depth 1 counts as the front. Example: centre 400, a fish at x 500 on the floor
    // line at depth 1 lies 100 away.
    return FVector3(child->GetX() - cx, child->GetY() - _minY, 300.0f * child->GetZ() - 300.0f).Length();
}

void ZOrderControl::UpdateWishes(float dt) {
    // Read before the update, so only the moment the timer starts flaring counts as a timer wish.
    const bool wasFlaring = _wishTimer->IsFlaring();
    _wishTimer->Update(dt);
    if (!_wishesEnabled) return;
    const bool isTimerWish = !wasFlaring && _wishTimer->IsFlaring();
    // Set by a successful add; a wish is due once its progress reaches 1.
    const bool isNewFishWish = _newFishTimer != NULL && _newFishTimer->GetProgress() == 1.0f;
    if (!isTimerWish && !isNewFishWish) return;
    // No new wish while one is shown or when the tank holds nothing.
    if (_children.empty() || Values::FISH_WISH_VISIBLE.Get()) return;

    ObjectSmartPointer<ZOrderClientControl> wisher;
    float best = NO_DISTANCE;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) {
        if (child->GetKindName() == ZOrderClientControl::WATER_PLANT) continue;
        const float d = FrontCentreDistance(child);
        // Plants are skipped; ties keep the earlier child, and a fish at or below WISH_MAX_Y never
        // wins.
        if (d < best && child->GetY() < WISH_MAX_Y) {
            best = d;
            wisher = child;
        }
    }
    if (wisher == NULL) {
        // With no candidate the add's timer is dropped, so it does not retry every frame.
        _newFishTimer = nullptr;
        return;
    }
    // The first wish in a player's life always shows a hint; later an "add" alone brings none.
    const bool isFirst = !Values::FIRST_FISH_WISH.IsDefined();
    if (isFirst) {
        Values::FIRST_FISH_WISH.Set(true);
    } else if (_newFishTimer != NULL) {
        _newFishTimer = nullptr;
        return;
    }
    const bool isWishing = wisher->MakeWish();
    // While this stays true, later cycles stop at the visibility check above.
    Values::FISH_WISH_VISIBLE.Set(isWishing);
    // A fish that could not wish (still entering, in a school) leaves the first wish to come.
    if (isFirst && !isWishing) {
        Values::FIRST_FISH_WISH.Undef();
    } else {
        // Set to false rather than left undefined, so isFirst stays false from now on.
        Values::FIRST_FISH_WISH.Set(false);
    }
    // The add's timer is spent whichever way the cycle ended.
    _newFishTimer = nullptr;
}
