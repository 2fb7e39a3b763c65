// Records an earlier load took out of a tank of the player's goods come back to it once they can be
// built and the tank has room: those kept aside in the player's values under the tank's name
// (Values::SET_ASIDE), and those of this player's tank in the set-aside files beside the profile.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "aquarium/TankRecords.h"
#include "aquarium/ZOrderControl.h"
#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/SetAsideFile.h"
#include "core/SetAsideReturns.h"
#include "core/StoredValues.h"
#include "core/XmlElement.h"
#include "shell/StoredValues.h"

namespace {

// How a set-aside file names a record of the player's tank: the tank's own and those it had set
// aside before ("... / record N <...>"), and those the profile's reader took past the limits
// ("... / item N <...>").
bool IsRecordOf(const std::string& element, const std::string& player, const std::string& tank) {
    const std::string own = "Player \"" + player + "\" / Variable \"";
    const std::string read = "Player " + PermanentStorageReader::QuotedName(player) + " / Variable " +
                             PermanentStorageReader::QuotedName(tank) + " / item ";
    for (const std::string& head : {own + tank + "\" / record ", own + Values::SET_ASIDE.For(tank).Name() + "\" / record ", read}) {
        if (element.compare(0, head.size(), head) == 0) return true;
    }
    return false;
}

// Whether the goods built can be drawn: a picture may be found broken only as they are built.
bool IsDrawn(const TankItemRecords::Goods& goods) { return TankItemRecords::FilesFault(goods, false).IsNone(); }

bool IsXmlValue(const std::string& player, const std::string& name) {
    const PermanentVariableSet* values = PermanentStorage::FindPlayer(player);
    if (values == nullptr) return false;
    const auto found = values->GetValues().find(name);
    return found != values->GetValues().end() && found->second.GetType() == PermanentValue::XML_TYPE;
}

// The files that hold no record of a player's tank, by "digest player tank": never read again.
std::set<std::string>& FilesWithout() {
    static std::set<std::string> files;
    return files;
}

}  // namespace

// What one load brought back and what stays.
struct ZOrderControl::Returned {
    // Records back in the tank by the kind of their goods.
    std::map<std::string, int> kinds;
    int back = 0;
    // Records that stay for want of room, and those that cannot be built now.
    int noRoom = 0;
    int unbuilt = 0;
};

bool ZOrderControl::BringBack(const ObjectWeakPointer<XmlElement>& record, std::map<std::string, int>& goods,
                              Returned& returned) {
    // A kind the tank is full of takes no more; the load's own checks and build decide the rest: a
    // record the load would not build now stays. Goods that stay for want of room or for a game
    // file keep their room in the tank; a record whose own text or build fails keeps none.
    const bool isFloorItem = TankItemRecords::IsFloorItem(record->NameRef());
    const auto keepRoom = [&]() {
        if (!TankItemRecords::IsRegistered(record->NameRef())) return;
        (isFloorItem ? _asideFloorItems : _asideFish) += isFloorItem ? 1 : TankItemRecords::FishOf(*record.Get());
    };
    if (isFloorItem ? CountFloorItems() >= TankLimits::MAX_FLOOR_ITEMS : CountFish() >= TankLimits::MAX_FISH) {
        ++returned.noRoom;
        // Its own text decides whether it waits for room at all; no picture is read for it.
        if (TankItemRecords::ReadinessOf(record, true, false).problem.empty()) keepRoom();
        return false;
    }
    // The load's judgement, the pixels of its pictures read.
    const TankItemRecords::Readiness readiness = TankItemRecords::ReadinessOf(record, true, true);
    ObjectSmartPointer<ZOrderClientControl> child;
    std::string problem;
    bool isForAFile = readiness.problem.empty() && !readiness.fault.IsNone();
    if (readiness.CanBuild()) {
        record->ResetVisitedTree();
        {
            // A record that still cannot be built was told of as it went aside: not told again.
            AssertThrowGuard guard;
            QuietChecks quiet;
            child = BuildChild(record, true, problem);
        }
        if (!IsDrawn(readiness.goods)) {
            child = nullptr;
            isForAFile = true;
        }
    }
    if (child == NULL || !CheckRoomFor(child).empty()) {
        record->MarkVisitedTree();
        (child == NULL ? returned.unbuilt : returned.noRoom) += 1;
        if (child != NULL || isForAFile) keepRoom();
        return false;
    }
    const TankItemRecords::Goods& kind = readiness.goods;
    _children.push_back(child);
    const std::string kindName = child->GetKindName();
    if (kindName != ZOrderClientControl::WATER_PLANT) {
        _fishMap[kindName].push_back(child);
        ++_fishCount;
    }
    ++goods[kind.id];
    ++returned.kinds[kind.id.empty() ? kindName : kind.id];
    ++returned.back;
    return true;
}

void ZOrderControl::ReturnSetAside(const ObjectWeakPointer<XmlElement>& source, std::map<std::string, int>& goods) {
    // Nothing of a screensaver run is saved: the records wait for the game.
    if (GetGoodsTankId().empty() || Values::SCREENSAVER_MODE.Peek()) return;
    Returned returned;
    const std::string player = PermanentStorage::GetActivePlayerName();

    // Those in the player's values move into the tank's record: both are saved in one step.
    const std::string asideName = Values::SET_ASIDE.For(_stateName).Name();
    if (IsXmlValue(player, asideName)) {
        const ObjectWeakPointer<XmlElement> aside = PermanentStorage::GetLocalXml(asideName);
        std::vector<ObjectWeakPointer<XmlElement>> records;
        for (ObjectWeakPointer<XmlElement> r = aside->GetFirstChildElement(); r != NULL; r = r->GetNextElement()) {
            records.push_back(r);
        }
        for (const ObjectWeakPointer<XmlElement>& record : records) {
            if (BringBack(record, goods, returned)) source->AppendChild(record->Remove());
        }
        if (aside->GetFirstChildElement() == NULL) PermanentStorage::UndefLocalName(asideName);
    }

    // Those in files beside the profile join the tank's record, noted as back, and stay in their
    // files until the profile holding them is saved (SetAsideReturns).
    for (const std::string& file : SetAsideFile::FilesBeside(PermanentStorage::GetFileName())) {
        // Read even when the tank is full: the goods in it keep their room.
        const std::string key = SetAsideFile::DigestOf(file) + " " + player + " " + _stateName;
        if (FilesWithout().count(key) != 0) continue;
        std::string digest;
        std::vector<SetAsideFile::Part> parts;
        if (!SetAsideFile::Read(file, digest, parts)) continue;
        bool isAny = false;
        for (std::size_t place = 0; place < parts.size(); ++place) {
            SetAsideFile::Part& part = parts[place];
            if (part.copy.Get() == nullptr || part.isMended || !IsRecordOf(part.element, player, _stateName)) continue;
            isAny = true;
            if (SetAsideReturns::IsNoted(file, digest, place) || !BringBack(part.copy, goods, returned)) continue;
            source->AppendChild(part.copy);
            SetAsideReturns::Note(file, digest, place);
        }
        if (!isAny) FilesWithout().insert(key);
    }
    if (returned.back == 0) return;

    // "6 Goldfish, 1 Neon and 2 Red weed".
    std::string kinds;
    std::size_t listed = 0;
    for (const auto& kind : returned.kinds) {
        if (listed > 0) kinds += listed + 1 == returned.kinds.size() ? " and " : ", ";
        kinds += std::to_string(kind.second) + " " + kind.first;
        ++listed;
    }
    HtmlLog::WriteLineColor("Tank '" + _stateName + "': " + std::to_string(returned.back) +
                                " records set aside earlier are back (" + kinds + "); " + std::to_string(returned.noRoom) +
                                " stay for want of room, " + std::to_string(returned.unbuilt) + " as they cannot be built",
                            "DarkOrange");
    std::string told = kinds + " that had been taken out of your tank " + (returned.back == 1 ? "is" : "are") + " back in it.";
    if (returned.noRoom > 0) {
        told += " " + std::to_string(returned.noRoom) + (returned.noRoom == 1 ? " more stays" : " more stay") +
                " set aside: the tank holds at most " +
                std::to_string(TankLimits::MAX_FISH) + " fish and " + std::to_string(TankLimits::MAX_FLOOR_ITEMS) +
                " floor items.";
    }
    PlayerNotice::Tell(told);
}
