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

// The first line of a failure report: the check's text without its source place.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Records set aside that stay in the player's values beside the tank's own; past this many bytes
// they go to a file beside the profile instead (SetAsideFile), so that no save writes them again.
constexpr std::size_t MAX_ASIDE_IN_PROFILE = 4096;

bool IsScreensaverRun() { return Values::SCREENSAVER_MODE.Peek(); }

// "3 fish and 1 plant", "1 fish".
std::string Counted(int fish, int plants) {
    std::string text;
    if (fish > 0) text = std::to_string(fish) + " fish";
    if (plants > 0) {
        text += (text.empty() ? "" : " and ") + std::to_string(plants) + (plants == 1 ? " plant" : " plants");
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
    // A record not built while the picture file cannot be read: held in a tank that keeps its
    // records, else left out.
    void Unshown(const std::string& file, bool isFloorItem) {
        auto found = std::find_if(_unshown.begin(), _unshown.end(), [&file](const UnshownFile& u) { return u.file == file; });
        if (found == _unshown.end()) found = _unshown.insert(_unshown.end(), UnshownFile{file, 0, 0});
        (isFloorItem ? found->plants : found->fish) += 1;
    }
    // Moves the records out of the source: a few into the player's values (the store), more into a
    // file beside the profile; reports them and tells the player.
    void Finish(const std::function<ObjectWeakPointer<XmlElement>()>& store) {
        TellUnshown();
        if (_records.empty()) return;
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
        std::string file;
        int fish = 0;
        int plants = 0;
    };

    // The picture's own fault is told by its load; the player learns here what became of the goods.
    void TellUnshown() {
        const std::string tank = "Tank '" + _tankName + "': ";
        for (const UnshownFile& u : _unshown) {
            const int count = u.fish + u.plants;
            const std::string records = std::to_string(count) + (count == 1 ? " record" : " records");
            if (!_isKept) {
                HtmlLog::WriteLineColor(tank + records + " left out while the picture " + u.file + " cannot be read",
                                        "DarkOrange");
                continue;
            }
            HtmlLog::WriteLineColor(tank + records + " kept in the tank unseen while the picture " + u.file +
                                        " cannot be read",
                                    "DarkOrange");
            if (IsScreensaverRun()) continue;
            PlayerNotice::TellFileFault(u.file, Counted(u.fish, u.plants) + " of your tank " +
                                                    (count == 1 ? "is" : "are") + " not shown while it cannot be read; " +
                                                    (count == 1 ? "it stays" : "they stay") +
                                                    " in your tank and show" + (count == 1 ? "s" : "") +
                                                    " again once the file is whole");
        }
    }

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
    ObjectWeakPointer<XmlElement> source;
    std::vector<ObjectWeakPointer<XmlElement>> records;
    std::size_t next = 0;
    // Records the current step may still build.
    std::size_t share = 0;
    // A record is being built: a child that has the tank finish loading meanwhile (an entering
    // fish asks for hearts) gets the rest of the step's share built, not every record.
    bool building = false;
    // The load's end (its reports and checks) has run.
    bool done = false;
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
    } catch (const AssertionFailedException& e) {
        child = nullptr;
        failure = "cannot be built: " + FirstLine(e.GetText());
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
    int count = 0;
    for (const HeldRecord& held : _held) count += held.fish;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) {
        if (child->GetKindName() == ZOrderClientControl::WATER_PLANT) continue;
        count += 1;
        if (child.InstanceOf<FishControl>()) count += static_cast<int>(child.Cast<FishControl>()->GetMembers().size());
    }
    return count;
}

int ZOrderControl::CountFloorItems() const {
    int count = 0;
    for (const HeldRecord& held : _held) count += held.isFloorItem;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) {
        count += child->GetKindName() == ZOrderClientControl::WATER_PLANT;
    }
    return count;
}

std::string ZOrderControl::CheckRoomFor(const std::string& elementName) const {
    if (TankItemRecords::IsFloorItem(elementName)) {
        if (CountFloorItems() >= TankLimits::MAX_FLOOR_ITEMS) {
            return std::to_string(TankLimits::MAX_FLOOR_ITEMS) + " floor items";
        }
    } else if (CountFish() >= TankLimits::MAX_FISH) {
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
    std::vector<ObjectSmartPointer<XmlElement>> waiting;
    if (_isGoing) {
        waiting = StopLoading();
    } else {
        FinishLoading();
    }
    ObjectSmartPointer<XmlElement> state(new XmlElement(STATE_ELEMENT));
    for (const ObjectSmartPointer<ZOrderClientControl>& child : _children) {
        const ObjectSmartPointer<XmlElement> saved = child->SaveToXml();
        if (saved != NULL) state->AppendChild(saved);
    }
    for (const ObjectSmartPointer<XmlElement>& record : waiting) state->AppendChild(record);
    for (const HeldRecord& held : _held) state->AppendChild(ObjectSmartPointer<XmlElement>(new XmlElement(held.record)));
    PermanentStorage::SetLocalXml(_stateName, state);
}

std::vector<ObjectSmartPointer<XmlElement>> ZOrderControl::StopLoading() {
    std::vector<ObjectSmartPointer<XmlElement>> waiting;
    const std::shared_ptr<Loading> loading = _loading;
    if (loading == nullptr) return waiting;
    _loading = nullptr;
    loading->done = true;
    for (std::size_t i = loading->next; i < loading->records.size(); ++i) {
        waiting.push_back(ObjectSmartPointer<XmlElement>(new XmlElement(loading->records[i])));
    }
    // Before the save replaces the stored records they point into.
    loading->leftOut.Finish([this]() { return AsideStore(); });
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
        for (ObjectWeakPointer<XmlElement> element = source->GetFirstChildElement(); element != NULL;
             element = element->GetNextElement()) {
            loading->records.push_back(element);
        }
        _loading = loading;
        LoadRecords(RECORDS_PER_FRAME);
    }
    RebuildPlantPoints();
}

void ZOrderControl::FinishLoading() {
    if (_loading == nullptr) return;
    LoadRecords(_loading->building ? _loading->share : _loading->records.size());
    RebuildPlantPoints();
}

void ZOrderControl::LoadRecords(std::size_t count) {
    // Kept: a child built here may reach the tank's lists, never this load.
    const std::shared_ptr<Loading> loading = _loading;
    if (loading == nullptr) return;
    loading->share = count;
    // Only a record that builds a child counts: records left out cost little, and a record of
    // thousands left out is read in one frame.
    while (loading->share > 0 && loading->next < loading->records.size()) {
        const std::size_t i = loading->next++;
        const ObjectWeakPointer<XmlElement>& element = loading->records[i];
        const int index = static_cast<int>(i) + 1;
        std::string problem = TankItemRecords::Check(element);
        if (!problem.empty()) {
            loading->leftOut.Broken(index, element, problem);
            continue;
        }
        std::string limit = CheckRoomFor(element->NameRef());
        if (!limit.empty()) {
            loading->leftOut.OverLimit(index, element, limit);
            continue;
        }
        // Goods whose picture cannot be read are not built: the fault lies with the game's file.
        const TankItemRecords::Goods goods = TankItemRecords::GoodsOf(*element.Get());
        std::string unreadable = TankItemRecords::UnreadablePicture(goods);
        if (!unreadable.empty()) {
            Hold(*loading, element, goods.id, unreadable);
            continue;
        }
        --loading->share;
        const bool building = loading->building;
        loading->building = true;
        const ObjectSmartPointer<ZOrderClientControl> child = BuildChild(element, true, problem);
        loading->building = building;
        // A picture found unreadable only as the item was built.
        unreadable = TankItemRecords::UnreadablePicture(goods);
        if (!unreadable.empty()) {
            Hold(*loading, element, goods.id, unreadable);
            continue;
        }
        if (child == NULL) {
            loading->leftOut.Broken(index, element, problem);
            continue;
        }
        limit = CheckRoomFor(child);
        if (!limit.empty()) {
            loading->leftOut.OverLimit(index, element, limit);
            continue;
        }
        _children.push_back(child);
        const std::string kind = child->GetKindName();
        if (kind != ZOrderClientControl::WATER_PLANT) {
            _fishMap[kind].push_back(child);
            ++_fishCount;
        }
        ++loading->goods[goods.id];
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

void ZOrderControl::Hold(Loading& loading, const ObjectWeakPointer<XmlElement>& record, const std::string& goods,
                         const std::string& file) {
    const bool isFloorItem = TankItemRecords::IsFloorItem(record->NameRef());
    loading.leftOut.Unshown(file, isFloorItem);
    record->MarkVisitedTree();
    if (GetGoodsTankId().empty()) return;
    HeldRecord held;
    held.record = ObjectSmartPointer<XmlElement>(new XmlElement(record));
    held.record->MarkVisitedTree();
    held.goods = goods;
    held.isFloorItem = isFloorItem;
    held.fish = TankItemRecords::FishOf(*record.Get());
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
