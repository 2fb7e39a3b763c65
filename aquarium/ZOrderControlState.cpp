// The tank's contents in the active player's storage: saved before a player change or a commit and
// as the tank goes, rebuilt after a change of the player (or from the default layout) record by
// record, and the fish destinations near plants.
#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "aquarium/BottomControl.h"
#include "aquarium/FishControl.h"
#include "aquarium/StoredValues.h"
#include "aquarium/TankRecords.h"
#include "aquarium/ZOrderControl.h"
#include "controls/ControlFactory.h"
#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/SetAsideFile.h"
#include "core/StoredValues.h"
#include "core/XmlElement.h"
#include "shell/StoredValues.h"

namespace {
const char* const STATE_ELEMENT = "ZOrderControlState";
const char* const ASIDE_ELEMENT = "BrokenTankRecords";
// Broken records named one by one in the log at one load; the rest are counted in one line.
constexpr int NAMED_REPORTS = 20;

// Records set aside that stay in the player's values beside the tank's own; past this many bytes
// they go to a file beside the profile instead (SetAsideFile), so that no save writes them again.
constexpr std::size_t MAX_ASIDE_IN_PROFILE = 4096;

bool IsScreensaverRun() { return Values::SCREENSAVER_MODE.Peek(); }

// "3 fish and 1 plant or decoration", "1 fish": a floor item's record does not say which it is.
std::string Counted(int fish, int floorItems) {
    std::string text;
    if (fish > 0) text = std::to_string(fish) + " fish";
    if (floorItems > 0) {
        text += (text.empty() ? "" : " and ") + std::to_string(floorItems) +
                (floorItems == 1 ? " plant or decoration" : " plants or decorations");
    }
    return text;
}

}  // namespace

// The records a load leaves out, reported together when it ends.
class ZOrderControl::LeftOut {
public:
    LeftOut(const std::string& tankName, bool isKept) : _tankName(tankName), _isKept(isKept) {}

    void Broken(int index, const ObjectWeakPointer<XmlElement>& record, const std::string& problem) {
        if (static_cast<int>(_named.size()) < NAMED_REPORTS) {
            _named.push_back("record " + std::to_string(index) + " <" + TankItemRecords::ShownName(*record) + ">");
            _namedProblems.push_back(problem);
        }
        ++_broken;
        _records.push_back({record, index, problem});
    }
    void OverLimit(int index, const ObjectWeakPointer<XmlElement>& record, const std::string& limit) {
        if (_limits.empty() || _limits.back() != limit) _limits.push_back(limit);
        ++_overLimit;
        _records.push_back({record, index, "is past the tank's limit of " + limit});
    }
    // A record not built while a game file keeps its goods from being drawn: held in a tank that
    // keeps its records, else left out.
    void Unshown(const DrawingFault& fault, bool isFloorItem) {
        auto found = std::find_if(_unshown.begin(), _unshown.end(),
                                  [&fault](const UnshownFile& u) { return u.fault.file == fault.file; });
        if (found == _unshown.end()) found = _unshown.insert(_unshown.end(), UnshownFile{fault, 0, 0});
        (isFloorItem ? found->plants : found->fish) += 1;
    }
    // The game file's own fault is told where it was read; the player learns here what became of
    // the goods, once a run for each file of a player's tank, whatever the number of loads.
    void TellUnshown() {
        const std::string tank = "Tank '" + _tankName + "': ";
        for (const UnshownFile& u : _unshown) {
            if (!PlayerNotice::IsFirst("unshown goods\n" + PermanentStorage::GetActivePlayerName() + "\n" + _tankName +
                                       "\n" + u.fault.file)) {
                continue;
            }
            const int count = u.fish + u.plants;
            const std::string records = std::to_string(count) + (count == 1 ? " record" : " records");
            const std::string cause = " while " + u.fault.file + " " + u.fault.why;
            if (!_isKept) {
                HtmlLog::WriteLineColor(tank + records + " left out" + cause, "DarkOrange");
                continue;
            }
            HtmlLog::WriteLineColor(tank + records + " kept in the tank unseen" + cause, "DarkOrange");
            if (IsScreensaverRun()) continue;
            PlayerNotice::TellFileFault(u.fault.file, Counted(u.fish, u.plants) + " of your tank " +
                                                          (count == 1 ? "is" : "are") + " not shown while it " +
                                                          u.fault.why + "; " + (count == 1 ? "it stays" : "they stay") +
                                                          " in your tank and show" + (count == 1 ? "s" : "") +
                                                          " again once the file is whole");
        }
        _unshown.clear();
    }
    // Moves the records out of the source: a few into the player's values (the store), more into a
    // file beside the profile, in the order they were read; reports them and tells the player.
    void Finish(const std::function<ObjectWeakPointer<XmlElement>()>& store) {
        TellUnshown();
        if (_records.empty()) return;
        std::stable_sort(_records.begin(), _records.end(),
                         [](const Record& a, const Record& b) { return a.index < b.index; });
        ObjectWeakPointer<XmlElement> aside;
        bool besideProfile = false;
        int fish = 0;
        int plants = 0;
        if (_isKept) {
            std::size_t size = 0;
            for (const Record& r : _records) {
                size += SetAsideFile::TextSize(*r.element.Get());
                (TankItemRecords::IsFloorItem(r.element->NameRef()) ? plants : fish) += 1;
            }
            aside = store();
            // Nothing of a screensaver run is saved: its records wait in memory for the game.
            besideProfile = !IsScreensaverRun() && size + SetAsideFile::TextSize(*aside.Get()) > MAX_ASIDE_IN_PROFILE;
        }
        const std::string verb = !_isKept       ? "left out of the tank"
                                 : besideProfile ? "set aside beside the profile"
                                                 : "set aside under '" + Values::SET_ASIDE.For(_tankName).Name() + "'";
        const std::string tank = "Tank '" + _tankName + "': ";
        for (std::size_t i = 0; i < _named.size(); ++i) ReportError(tank + _named[i] + " " + verb + ": " + _namedProblems[i]);
        if (_broken > NAMED_REPORTS) {
            ReportError(tank + std::to_string(_broken - NAMED_REPORTS) + " more broken records " + verb);
        }
        if (_overLimit > 0) {
            std::string limits;
            for (const std::string& limit : _limits) limits += (limits.empty() ? "" : ", ") + limit;
            ReportError(tank + std::to_string(_overLimit) + " records past its limits (" + limits + ") " + verb);
        }
        if (!_isKept) return;
        SetAsideFile::Result kept;
        if (besideProfile) {
            kept = KeepBesideProfile(aside);
        } else {
            for (const Record& r : _records) {
                r.element->MarkVisitedTree();
                aside->AppendChild(r.element->Remove());
            }
        }
        std::string where = "kept in your profile under '" + Values::SET_ASIDE.For(_tankName).Name() + "'";
        if (!kept.file.empty()) {
            where = "kept in " + kept.file;
            if (kept.dropped > 0) where += " as far as it holds them (" + std::to_string(kept.dropped) + " dropped)";
            // Nothing is left for the profile to hold.
            Values::SET_ASIDE.For(_tankName).Undef();
        }
        if (IsScreensaverRun()) return;
        PlayerNotice::Tell(Counted(fish, plants) + " of your tank could not be shown and " +
                           (fish + plants == 1 ? "was" : "were") + " taken out of it; " +
                           (fish + plants == 1 ? "it is " : "they are ") + where + ".");
    }

private:
    struct Record {
        ObjectWeakPointer<XmlElement> element;
        int index = 0;
        std::string reason;
    };
    struct UnshownFile {
        DrawingFault fault;
        int fish = 0;
        int plants = 0;
    };

    // The records set aside earlier (the store's) and now go, as they are, into a file beside the
    // profile. Without a file, every one of them is back in the store.
    SetAsideFile::Result KeepBesideProfile(const ObjectWeakPointer<XmlElement>& aside) {
        const std::string player = "Player \"" + PermanentStorage::GetActivePlayerName() + "\" / Variable \"";
        std::vector<SetAsideFile::Part> parts;
        int earlier = 0;
        while (aside->GetFirstChildElement() != NULL) {
            SetAsideFile::Part part;
            part.element = player + Values::SET_ASIDE.For(_tankName).Name() + "\" / record " + std::to_string(++earlier) + " <" +
                           TankItemRecords::ShownName(*aside->GetFirstChildElement().Get()) + ">";
            part.reason = "was set aside from the tank earlier";
            part.copy = aside->GetFirstChildElement()->Remove().Cast<XmlElement>();
            parts.push_back(part);
        }
        for (const Record& r : _records) {
            SetAsideFile::Part part;
            part.element = player + _tankName + "\" / record " + std::to_string(r.index) + " <" +
                           TankItemRecords::ShownName(*r.element.Get()) + ">";
            part.reason = r.reason;
            r.element->MarkVisitedTree();
            part.copy = r.element->Remove().Cast<XmlElement>();
            parts.push_back(part);
        }
        const SetAsideFile::Result result = SetAsideFile::Keep(PermanentStorage::GetFileName(), parts);
        if (result.file.empty()) {
            ReportError("Tank '" + _tankName + "': the records set aside cannot be written beside the profile (" +
                        result.failure + "); they stay under '" + Values::SET_ASIDE.For(_tankName).Name() + "'");
            for (const SetAsideFile::Part& part : parts) aside->AppendChild(part.copy);
            return result;
        }
        const std::string kept = "Tank '" + _tankName + "': " + std::to_string(result.kept) +
                                 " records set aside are kept in " + result.file;
        if (result.dropped > 0) {
            ReportError(kept + "; " + SetAsideFile::DroppedNote(result));
        } else {
            HtmlLog::WriteLineColor(kept, "DarkOrange");
        }
        return result;
    }

    std::string _tankName;
    bool _isKept = false;
    int _broken = 0;
    int _overLimit = 0;
    std::vector<Record> _records;
    std::vector<UnshownFile> _unshown;
    std::vector<std::string> _named;
    std::vector<std::string> _namedProblems;
    std::vector<std::string> _limits;
};

struct ZOrderControl::Loading {
    Loading(const std::string& tankName, bool isKept) : leftOut(tankName, isKept) {}
    // A record to be built: its place in the source (from 1), its goods, and the tank's items read
    // before it.
    struct Record {
        ObjectWeakPointer<XmlElement> element;
        int index = 0;
        TankItemRecords::Goods goods;
        std::size_t place = 0;
    };
    ObjectWeakPointer<XmlElement> source;
    std::vector<Record> records;
    std::size_t next = 0;
    // A record is being built: what it asks of the tank meanwhile (an entering fish its hearts)
    // builds nothing more and ends nothing; the step that builds it goes on and ends the load.
    bool building = false;
    // The load's end (its reports and checks) has run.
    bool done = false;
    // Pixels of the goods' pictures are decoded on the side: no record is built before they are read.
    bool pixelsAsked = false;
    LeftOut leftOut;
    // The records in the tank (built or held) of each kind of goods.
    std::map<std::string, int> goods;
};

ObjectSmartPointer<ZOrderClientControl> ZOrderControl::CreateChild(const ObjectWeakPointer<XmlElement>& element) {
    const ObjectSmartPointer<Control> control = ControlFactory::CreateControl(ObjectWeakPointer<Control>(this), element);
    if (control == NULL) return ObjectSmartPointer<ZOrderClientControl>();
    // Another class is reported by the cast and left out.
    return control.Cast<ZOrderClientControl>();
}

ObjectSmartPointer<ZOrderClientControl> ZOrderControl::BuildChild(const ObjectWeakPointer<XmlElement>& element,
                                                                  bool isStored, std::string& failure) {
    ObjectSmartPointer<ZOrderClientControl> child;
    try {
        std::unique_ptr<AssertThrowGuard> guard(isStored ? new AssertThrowGuard() : nullptr);
        child = CreateChild(element);
    } catch (const AssertionFailedException&) {
        // The failed check is in the log; the reason, which a kept-aside file shows the player, in words.
        child = nullptr;
        failure = "cannot be built";
    } catch (const std::exception& e) {
        child = nullptr;
        failure = std::string("cannot be built: ") + e.what();
    }
    if (child == NULL && failure.empty()) failure = "cannot be built";
    return child;
}

std::string ZOrderControl::GetGoodsTankId() const {
    const std::string suffix = GOODS_TANK_SUFFIX;
    if (!_useStorage || _stateName.size() <= suffix.size() ||
        _stateName.compare(_stateName.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::string();
    }
    return _stateName.substr(0, _stateName.size() - suffix.size());
}

int ZOrderControl::CountFish() const {
    int count = _asideFish;
    for (const HeldRecord& held : _held) count += held.fish;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) {
        if (child->GetKindName() == ZOrderClientControl::WATER_PLANT) continue;
        count += 1;
        if (child.InstanceOf<FishControl>()) count += static_cast<int>(child.Cast<FishControl>()->GetMembers().size());
    }
    return count;
}

int ZOrderControl::CountFloorItems() const {
    int count = _asideFloorItems;
    for (const HeldRecord& held : _held) count += held.isFloorItem;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) {
        count += child->GetKindName() == ZOrderClientControl::WATER_PLANT;
    }
    return count;
}

std::string ZOrderControl::CheckRoomFor(const XmlElement& element) const {
    if (TankItemRecords::IsFloorItem(element.NameRef())) {
        if (CountFloorItems() + 1 > TankLimits::MAX_FLOOR_ITEMS) {
            return std::to_string(TankLimits::MAX_FLOOR_ITEMS) + " floor items";
        }
    } else if (CountFish() + TankItemRecords::FishOf(element) > TankLimits::MAX_FISH) {
        return std::to_string(TankLimits::MAX_FISH) + " fish";
    }
    return std::string();
}

std::string ZOrderControl::CheckRoomFor(const ObjectSmartPointer<ZOrderClientControl>& child) const {
    if (child->GetKindName() == ZOrderClientControl::WATER_PLANT) {
        if (CountFloorItems() + 1 > TankLimits::MAX_FLOOR_ITEMS) return std::to_string(TankLimits::MAX_FLOOR_ITEMS) + " floor items";
        return std::string();
    }
    int fish = 1;
    if (child.InstanceOf<FishControl>()) fish += static_cast<int>(child.Cast<FishControl>()->GetMembers().size());
    if (CountFish() + fish > TankLimits::MAX_FISH) return std::to_string(TankLimits::MAX_FISH) + " fish";
    return std::string();
}

ObjectWeakPointer<XmlElement> ZOrderControl::AsideStore() {
    const std::string name = Values::SET_ASIDE.For(_stateName).Name();
    ObjectSmartPointer<XmlElement> fresh(new XmlElement(ASIDE_ELEMENT));
    const PermanentVariableSet* values = PermanentStorage::FindPlayer(PermanentStorage::GetActivePlayerName());
    if (values != nullptr) {
        const auto found = values->GetValues().find(name);
        if (found != values->GetValues().end() && found->second.GetType() != PermanentValue::XML_TYPE) {
            // A value of another type under the name stays, inside the store.
            ObjectSmartPointer<XmlElement> old(new XmlElement("Variable"));
            old->SetStringAttribute("name", name);
            found->second.WriteToXml(old);
            fresh->AppendChild(old);
            PermanentStorage::UndefLocalName(name);
        }
    }
    const ObjectWeakPointer<XmlElement> store = PermanentStorage::GetLocalXmlOrDef(name, fresh);
    store->MarkVisitedTree();
    return store;
}

void ZOrderControl::SetAsideValueOfOtherType() {
    const PermanentVariableSet* values = PermanentStorage::FindPlayer(PermanentStorage::GetActivePlayerName());
    if (values == nullptr) return;
    const auto found = values->GetValues().find(_stateName);
    if (found == values->GetValues().end() || found->second.GetType() == PermanentValue::XML_TYPE) return;
    ObjectSmartPointer<XmlElement> old(new XmlElement("Variable"));
    old->SetStringAttribute("name", _stateName);
    found->second.WriteToXml(old);
    old->MarkVisitedTree();
    const PermanentValue::Type type = found->second.GetType();
    PermanentStorage::UndefLocalName(_stateName);
    AsideStore()->AppendChild(old);
    // Told in the words of a value the load keeps aside.
    PermanentStorage::SetAsideReport report;
    report.Add(_stateName, "player " + PermanentStorage::GetActivePlayerName(),
               PermanentStorage::SetAsideReport::OfAnotherType(type, PermanentValue::XML_TYPE),
               Values::SET_ASIDE.For(_stateName).Name());
    report.Tell(!IsScreensaverRun());
}

void ZOrderControl::SaveState() {
    if (!_useStorage) return;
    // Records not built (held, or still waiting as the tank goes) go back to their places among the
    // items, as they were read.
    std::vector<HeldRecord> waiting;
    if (_isGoing) {
        waiting = StopLoading();
    } else {
        FinishLoading();
    }
    std::vector<const HeldRecord*> unbuilt;
    for (const HeldRecord& h : _held) unbuilt.push_back(&h);
    for (const HeldRecord& w : waiting) unbuilt.push_back(&w);
    std::stable_sort(unbuilt.begin(), unbuilt.end(),
                     [](const HeldRecord* a, const HeldRecord* b) { return a->place < b->place; });
    ObjectSmartPointer<XmlElement> state(new XmlElement(STATE_ELEMENT));
    // Items of the tank passed, whether they save themselves or not (a fish sold, a plant in the hand).
    std::size_t passed = 0;
    auto next = unbuilt.begin();
    const auto writeUnbuilt = [&](bool all) {
        for (; next != unbuilt.end() && (all || (*next)->place <= passed); ++next, ++passed) {
            state->AppendChild(ObjectSmartPointer<XmlElement>(new XmlElement((*next)->record)));
        }
    };
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) {
        writeUnbuilt(false);
        ++passed;
        const ObjectSmartPointer<XmlElement> saved = child->SaveToXml();
        if (saved != NULL) state->AppendChild(saved);
    }
    writeUnbuilt(true);
    PermanentStorage::SetLocalXml(_stateName, state);
}

std::vector<ZOrderControl::HeldRecord> ZOrderControl::StopLoading() {
    std::vector<HeldRecord> waiting;
    const std::shared_ptr<Loading> loading = _loading;
    if (loading == nullptr) return waiting;
    _loading = nullptr;
    loading->done = true;
    for (std::size_t i = loading->next; i < loading->records.size(); ++i) {
        HeldRecord record;
        record.record = ObjectSmartPointer<XmlElement>(new XmlElement(loading->records[i].element));
        record.place = loading->records[i].place;
        waiting.push_back(record);
        ++loading->goods[loading->records[i].goods.id];
    }
    // Before the save replaces the stored records they point into.
    loading->leftOut.Finish([this]() { return AsideStore(); });
    CountGoods(loading->goods);
    return waiting;
}

void ZOrderControl::AfterPlayerChange() {
    if (!PermanentStorage::IsCommitting()) LoadState();
}

void ZOrderControl::LoadState() {
    Values::IN_LOVE.Set(!_wishesEnabled);
    Values::FISH_WISH_VISIBLE.Set(false);

    ObjectWeakPointer<XmlElement> source;
    if (_useStorage) {
        SetAsideValueOfOtherType();
        source = PermanentStorage::GetLocalXmlOrDef(_stateName,
                                                    ObjectSmartPointer<XmlElement>(new XmlElement(STATE_ELEMENT)));
    } else {
        Assert(_defaultLayout != NULL);
        source = _defaultLayout;
    }

    // The old contents go; an item still under the mouse ends its drag first.
    ChildList old;
    old.swap(_children);
    _fishMap.clear();
    _fishToRemove.clear();
    _fishCount = 0;
    _held.clear();
    _asideFish = 0;
    _asideFloorItems = 0;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : old) {
        if (child.InstanceOf<BottomControl>()) child.Cast<BottomControl>()->AbandonDrag();
    }
    old.clear();

    _loading = nullptr;
    if (source != NULL) {
        source->ResetVisitedTree();
        source->MarkVisited();
        auto loading = std::make_shared<Loading>(_stateName, !GetGoodsTankId().empty());
        loading->source = source;
        _loading = loading;
        PlanRecords(*loading);
        // Each load told, so that a load made for nothing shows in the log.
        HtmlLog::WriteLine("Tank '" + _stateName + "' loads " + std::to_string(loading->records.size()) +
                           " records to build");
        // While pixels are decoded on the side the screen goes on being built; the tank's first
        // drawing builds its first records.
        if (!loading->pixelsAsked) LoadRecords(RECORDS_PER_FRAME);
    }
    RebuildPlantPoints();
}

void ZOrderControl::PlanRecords(Loading& loading) {
    int fish = 0;
    int floorItems = 0;
    std::size_t place = 0;
    int index = 0;
    for (ObjectWeakPointer<XmlElement> element = loading.source->GetFirstChildElement(); element != NULL;
         element = element->GetNextElement()) {
        ++index;
        TankItemRecords::Readiness readiness = TankItemRecords::ReadinessOf(element, true, false);
        if (!readiness.problem.empty()) {
            loading.leftOut.Broken(index, element, readiness.problem);
            continue;
        }
        // The limits counted in order, as the profile's reader counts them.
        const bool isFloorItem = TankItemRecords::IsFloorItem(element->NameRef());
        const int recordFish = TankItemRecords::FishOf(*element.Get());
        if (isFloorItem ? floorItems + 1 > TankLimits::MAX_FLOOR_ITEMS : fish + recordFish > TankLimits::MAX_FISH) {
            loading.leftOut.OverLimit(index, element,
                                      isFloorItem ? std::to_string(TankLimits::MAX_FLOOR_ITEMS) + " floor items"
                                                  : std::to_string(TankLimits::MAX_FISH) + " fish");
            continue;
        }
        floorItems += isFloorItem ? 1 : 0;
        fish += recordFish;
        if (!readiness.fault.IsNone()) {
            Hold(loading, element, readiness.goods.id, readiness.fault, place++);
            continue;
        }
        loading.records.push_back(Loading::Record{element, index, std::move(readiness.goods), place++});
    }
    // The pixels of the player's goods are read before any is built: none is built of a picture found
    // broken later. A tank that keeps nothing builds what it may and draws what it can.
    if (!GetGoodsTankId().empty()) {
        for (const Loading::Record& record : loading.records) {
            loading.pixelsAsked = TankItemRecords::AskPixels(record.goods) || loading.pixelsAsked;
        }
    }
    // With the screen that shows the tank.
    if (!loading.pixelsAsked) loading.leftOut.TellUnshown();
}

void ZOrderControl::ReadPixels(Loading& loading) {
    loading.pixelsAsked = false;
    std::vector<Loading::Record> shown;
    for (Loading::Record& record : loading.records) {
        const DrawingFault fault = TankItemRecords::FilesFault(record.goods, true);
        if (fault.IsNone()) {
            shown.push_back(std::move(record));
        } else {
            Hold(loading, record.element, record.goods.id, fault, record.place);
        }
    }
    loading.records.swap(shown);
    loading.leftOut.TellUnshown();
}

void ZOrderControl::BuildFirstRecords() {
    if (_loading == nullptr || !_loading->pixelsAsked) return;
    LoadRecords(RECORDS_PER_FRAME);
    RebuildPlantPoints();
}

void ZOrderControl::FinishLoading() {
    if (_loading == nullptr || _loading->building) return;
    LoadRecords(_loading->records.size());
    RebuildPlantPoints();
}

void ZOrderControl::LoadRecords(std::size_t count) {
    // Kept: a child built here may reach the tank's lists, never this load.
    const std::shared_ptr<Loading> loading = _loading;
    if (loading == nullptr || loading->building) return;
    if (loading->pixelsAsked) ReadPixels(*loading);
    for (std::size_t built = 0; built < count && loading->next < loading->records.size(); ++built) {
        const Loading::Record& record = loading->records[loading->next++];
        std::string problem;
        loading->building = true;
        const ObjectSmartPointer<ZOrderClientControl> child = BuildChild(record.element, true, problem);
        loading->building = false;
        // A picture found broken only as the goods were built (one read on query).
        const DrawingFault fault = TankItemRecords::FilesFault(record.goods, false);
        if (!fault.IsNone()) {
            Hold(*loading, record.element, record.goods.id, fault, record.place);
            continue;
        }
        if (child == NULL) {
            loading->leftOut.Broken(record.index, record.element, problem);
            Unplace(*loading, record.place);
            continue;
        }
        const std::string limit = CheckRoomFor(child);
        if (!limit.empty()) {
            loading->leftOut.OverLimit(record.index, record.element, limit);
            Unplace(*loading, record.place);
            continue;
        }
        _children.push_back(child);
        const std::string kind = child->GetKindName();
        if (kind != ZOrderClientControl::WATER_PLANT) {
            _fishMap[kind].push_back(child);
            ++_fishCount;
        }
        ++loading->goods[record.goods.id];
    }
    if (loading->next < loading->records.size() || loading->done) return;
    loading->done = true;
    if (_loading == loading) _loading = nullptr;
    ReturnSetAside(loading->source, loading->goods);
    loading->leftOut.Finish([this]() { return AsideStore(); });
    loading->source->CheckVisited();
    // Reported once; the stored value is not reported again when it is replaced.
    loading->source->MarkVisitedTree();
    CountGoods(loading->goods);
}

void ZOrderControl::Unplace(Loading& loading, std::size_t place) {
    for (HeldRecord& held : _held) held.place -= held.place > place ? 1 : 0;
    for (std::size_t i = loading.next; i < loading.records.size(); ++i) {
        loading.records[i].place -= loading.records[i].place > place ? 1 : 0;
    }
}

void ZOrderControl::Hold(Loading& loading, const ObjectWeakPointer<XmlElement>& record, const std::string& goods,
                         const DrawingFault& fault, std::size_t place) {
    const bool isFloorItem = TankItemRecords::IsFloorItem(record->NameRef());
    loading.leftOut.Unshown(fault, isFloorItem);
    record->MarkVisitedTree();
    if (GetGoodsTankId().empty()) return;
    HeldRecord held;
    held.record = ObjectSmartPointer<XmlElement>(new XmlElement(record));
    held.record->MarkVisitedTree();
    held.goods = goods;
    held.isFloorItem = isFloorItem;
    held.fish = TankItemRecords::FishOf(*record.Get());
    held.place = place;
    _held.push_back(held);
    ++loading.goods[held.goods];
}

void ZOrderControl::CountGoods(std::map<std::string, int> counts) {
    const std::string tank = GetGoodsTankId();
    if (tank.empty()) return;
    counts.erase(std::string());
    // Every count the player has of this tank's goods, and every kind the tank holds.
    const PermanentVariableSet* values = PermanentStorage::FindPlayer(PermanentStorage::GetActivePlayerName());
    if (values != nullptr) {
        const std::string head = tank + " ";
        for (const auto& value : values->GetValues()) {
            const std::string& name = value.first;
            if (name.compare(0, head.size(), head) != 0 || !Values::AMOUNT.Fits(name)) continue;
            const std::string goods = name.substr(head.size(), name.size() - head.size() - Values::AMOUNT.For("").Name().size());
            counts.emplace(goods, 0);
        }
    }
    for (const auto& count : counts) {
        const DeclaredValue<Local, int> amount = Values::AMOUNT.For(tank + " " + count.first);
        const int was = amount.Peek();
        if (amount.IsDefined() ? was == count.second : count.second == 0) continue;
        HtmlLog::WriteLineColor("Tank '" + _stateName + "': '" + amount.Name() + "' was " + std::to_string(was) +
                                    " where the tank holds " + std::to_string(count.second) + "; it is " +
                                    std::to_string(count.second) + " now",
                                "DarkOrange");
        amount.Set(count.second);
    }
}

void ZOrderControl::RebuildPlantPoints() {
    _plantPoints.clear();
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) {
        if (child->GetKindName() != ZOrderClientControl::WATER_PLANT) continue;
        _plantPoints.emplace_back(child->GetX() + child->GetWidth() / 2.0f, _minY, child->GetZ());
    }
    if (Values::FISH_FEEDER_BOUGHT.IsDefined() &&
        Values::FISH_FEEDER_BOUGHT.Get()) {
        _plantPoints.emplace_back(-70.0f, 300.0f, 15.0f);
    }
}
