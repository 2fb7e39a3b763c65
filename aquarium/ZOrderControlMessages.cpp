// The tank's text commands: items added from templates, fish sold, the basket's verdict, its save
// into the store, the shop flag and the hearts of comfort.
#include <algorithm>

#include "aquarium/TankRecords.h"
#include "aquarium/ZOrderControl.h"
#include "content/MotionFlare.h"
#include "content/TemplateLib.h"
#include "core/Assert.h"
#include "core/Bool.h"
#include "core/HtmlLog.h"
#include "core/Int.h"
#include "core/String.h"
#include "core/XmlElement.h"

namespace {
const char* const SHOW_HEARTS = "show harts";
// What the buyer reads of goods refused for any other reason.
const char* const CANNOT_GO_IN = "This cannot go into the tank.";
// Fish this close to the point show hearts; at least this many fish show them.
constexpr float COMFORT_RADIUS = 250.0f;
constexpr int COMFORT_MIN_COUNT = 4;
}  // namespace

void ZOrderControl::OnMessage(std::string message) {
    // Only the shop panel's place leaves a tank still loading as it is.
    if (message != "entered shop" && message != "leaved shop") FinishLoading();
    if (String::IsHeadCut(message, "add ")) {
        AddChildFromTemplate(message);
    } else if (String::IsHeadCut(message, "sub ")) {
        SellNearest(message);
    } else if (message == "remove the chosen one") {
        FinishSelling(true);
    } else if (message == "restore the chosen one") {
        FinishSelling(false);
    } else if (message == "save state") {
        SaveState();
    } else if (message == "entered shop") {
        _isInShop = true;
    } else if (message == "leaved shop") {
        _isInShop = false;
    } else if (String::IsHeadCut(message, "comfort ")) {
        ShowComfort(message);
    } else {
        MessageReceiver::OnMessage(message);
    }
}

std::string ZOrderControl::OnMessageReply(std::string message) {
    FinishLoading();
    if (String::IsHeadCut(message, "add ")) return Bool::ToString(AddChildFromTemplate(message));
    if (message == "refusal") return _refusal;
    if (String::IsHeadCut(message, "room for ")) {
        // Asked while the shop offers its goods: no template is reported missing, no picture read.
        if (!TemplateLib::HasTemplate(message)) return Bool::ToString(false);
        std::string problem;
        return Bool::ToString(RefusalOf(TemplateLib::GetTemplate(message), false, problem).empty());
    }
    return MessageReceiver::OnMessageReply(message);
}

std::string ZOrderControl::RefusalOf(const ObjectWeakPointer<XmlElement>& element, bool readPixels,
                                     std::string& problem) const {
    if (!TankItemRecords::IsRegistered(element->NameRef())) {
        problem = "<" + TankItemRecords::ShownName(*element) + "> is no tank item";
        return CANNOT_GO_IN;
    }
    // No picture is read for goods that do not fit.
    problem = CheckRoomFor(*element.Get());
    const TankItemRecords::Readiness readiness =
        TankItemRecords::ReadinessOf(element, false, readPixels && problem.empty());
    if (!readiness.problem.empty()) {
        problem = readiness.problem;
        return CANNOT_GO_IN;
    }
    if (!problem.empty()) {
        // Goods taken out of the tank earlier keep their room until they are back.
        const bool isFloorItem = TankItemRecords::IsFloorItem(element->NameRef());
        const int waiting = isFloorItem ? _asideFloorItems : _asideFish;
        const std::string set = waiting == 0 ? std::string() : ", " + std::to_string(waiting) + " of them set aside";
        if (isFloorItem) {
            problem = "it holds " + problem + " already" + set;
            if (waiting == 0) return "The tank's sand is full.";
            return "The tank's sand is full: " + std::to_string(waiting) + " of its goods wait to come back.";
        }
        const int room = TankLimits::MAX_FISH - CountFish();
        if (room <= 0) {
            problem = "it holds " + problem + " already" + set;
            return "The tank is full: " + std::to_string(TankLimits::MAX_FISH) + " fish" + set + ".";
        }
        problem = "it has room for " + std::to_string(room) + " more of its " + problem + set;
        return "The tank has room for " + std::to_string(room) + " fish" +
               (waiting == 0 ? std::string() : ": " + std::to_string(waiting) + " wait to come back") + ".";
    }
    if (!readiness.fault.IsNone()) {
        problem = readiness.fault.file + " " + readiness.fault.why;
        return "A file it needs is broken.";
    }
    return std::string();
}

bool ZOrderControl::AddChildFromTemplate(const std::string& templateName) {
    _refusal = CANNOT_GO_IN;
    const ObjectWeakPointer<XmlElement> element = TemplateLib::GetTemplate(templateName);
    if (element == NULL) return false;  // reported by the registry
    const std::string refusal = "Tank '" + _stateName + "' cannot add '" + templateName + "': ";
    // The pixels of goods bought are read before they are made, as those of the goods the tank holds.
    std::string problem;
    _refusal = RefusalOf(element, !GetGoodsTankId().empty(), problem);
    if (_refusal == CANNOT_GO_IN) {
        ReportError(refusal + problem);
        return false;
    }
    if (!_refusal.empty()) {
        // A full tank or a broken game file, which its reader has told: the buyer is told why.
        HtmlLog::WriteLineColor(refusal + problem, "DarkOrange");
        return false;
    }
    _refusal = CANNOT_GO_IN;
    TemplateLib::CheckFullyInstantiated(element);
    element->ResetVisitedTree();
    const ObjectSmartPointer<ZOrderClientControl> child = BuildChild(element, false, problem);
    element->CheckVisited();
    element->MarkVisitedTree();
    if (child == NULL) {
        ReportError(refusal + "the item " + problem);
        return false;
    }
    problem = CheckRoomFor(child);
    if (!problem.empty()) {
        ReportError(refusal + "it would hold more than " + problem);
        return false;
    }
    _refusal.clear();
    _children.push_back(child);
    const std::string kind = child->GetKindName();
    if (kind != ZOrderClientControl::WATER_PLANT && kind != templateName) {
        // A reload files the fish under its kind, so the school lists would part.
        ReportError("Fish template '" + templateName + "' makes a fish of kind '" + kind + "'");
    }
    _fishMap[templateName].push_back(child);
    _newFishTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(1.0f, true, 0.0f, 0.0f, 0.0f));
    ++_fishCount;
    return true;
}

void ZOrderControl::SellNearest(const std::string& kindName) {
    float best = GetMaxX() - GetMinX();
    ObjectSmartPointer<ZOrderClientControl> chosen;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) {
        if (child->GetKindName() != kindName) continue;
        const float d = FrontCentreDistance(child);
        if (d < best) {
            best = d;
            chosen = child;
        }
    }
    if (chosen == NULL) {
        // A fish held unseen (its picture cannot be read) is sold as it is.
        const auto held = std::find_if(_held.begin(), _held.end(), [&kindName](const HeldRecord& h) {
            return !h.isFloorItem && h.goods == kindName;
        });
        if (held != _held.end()) _held.erase(held);
        return;
    }
    const FishMap::iterator kind = _fishMap.find(kindName);
    const auto isChosen = [&chosen](const ObjectSmartPointer<ZOrderClientControl>& c) { return c.Get() == chosen.Get(); };
    ChildList::iterator r;
    const bool isListed = kind != _fishMap.end() &&
                          (r = std::find_if(kind->second.begin(), kind->second.end(), isChosen)) != kind->second.end();
    if (!isListed) {
        // A fish that its kind list does not hold is not sold.
        ReportFailure("Assertion failed", "r != _fishMap[message].end()", __FILE__, __LINE__);
        return;
    }
    kind->second.erase(r);
    chosen->Sell();
}

void ZOrderControl::FinishSelling(bool isSold) {
    Assert(_sellingControl != NULL, "selling-control-not-null");
    if (_sellingControl == NULL) return;
    const ZOrderClientControl* selling = _sellingControl.Get();
    bool found = false;
    const ChildList children = _children;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : children) {
        if (child.Get() != selling) continue;
        Assert(!found);
        found = true;
        if (isSold) {
            child->OnSellingDone();
            EraseChild(selling);
        } else {
            child->OnSellingCancelled();
        }
    }
    Assert(found);
    _sellingControl = nullptr;
}

void ZOrderControl::ShowComfort(std::string point) {
    const std::size_t comma = point.find(',');
    const float x = static_cast<float>(Int::Parse(point.substr(0, comma)));
    const float y = static_cast<float>(Int::Parse(comma == std::string::npos ? std::string() : point.substr(comma + 1)));
    int count = 0;
    const ChildList children = _children;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : children) {
        if (child->GetKindName() == ZOrderClientControl::WATER_PLANT) continue;
        if (FVector3(child->GetX() - x, child->GetY() - y, 0.0f).Length() < COMFORT_RADIUS) {
            child->OnText(SHOW_HEARTS);
            ++count;
        }
    }
    for (const ObjectSmartPointer<ZOrderClientControl>& child : children) {
        if (count >= COMFORT_MIN_COUNT) break;
        if (child->GetKindName() == ZOrderClientControl::WATER_PLANT) continue;
        child->OnText(SHOW_HEARTS);
        ++count;
    }
}
