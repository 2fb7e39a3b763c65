// Level and chip-set files: loading a level from "PlLevels.xml" with colours from the player's
// chip-set cycle, the level ids, deleting a level and the level that follows another. A level is
// checked whole before anything of the field or the player's values changes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Assert.h"
#include "core/Math.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "match3/ZovGameFieldControl.h"
#include "match3/board/BoardFiles.h"
#include "match3/board/LevelLines.h"
#include "shell/ScriptMap.h"
#include "shell/StoredValues.h"

namespace {

// Read afresh on each cycle start by PendingChipSets when the stored sets have run out.
const char* const CHIP_SETS_FILE = "ChipSets.xml";
// The captions go before the text in ReportError and also into _loadFailure.
const char* const LEVELS_CAPTION = "File PlLevels.xml error!";
const char* const CHIP_SETS_CAPTION = "File ChipSets.xml error!";
// The longest level time a file may give, in seconds.
constexpr double MAX_LEVEL_TIME = 1000000.0;

// Read afresh every time; the editor's "chips" and anything else unread are content, not faults.
ObjectSmartPointer<XmlDocumentRead> ReadLevels() {
    ObjectSmartPointer<XmlDocumentRead> doc(
        new XmlDocumentRead(ZovGameFieldControl::LEVELS_FILE, XmlDocumentRead::Telling::CALLER));
    if (doc->GetRoot() != NULL) doc->GetRoot()->MarkVisitedTree();
    return doc;
}

// The first "Level" with that id (the first level for an empty id) and its 1-based position.
ObjectWeakPointer<XmlElement> FindLevel(const ObjectWeakPointer<XmlDocument>& doc, const std::string& id, int& order) {
    // Counts only "Level" elements, so order is the level's place among levels. When no level
    // matches, order ends as the number of levels and the result is null; an empty id finds the
    // first level at order 1.
    order = 0;
    if (doc->GetRoot() == NULL) return ObjectWeakPointer<XmlElement>();
    for (ObjectWeakPointer<XmlElement> level = doc->GetRoot()->GetFirstChildElement("Level"); level != NULL;
         level = level->GetNextElement("Level")) {
        ++order;
        if (id.empty() || level->GetStringAttributeOrDef("id", "") == id) return level;
    }
    return ObjectWeakPointer<XmlElement>();
}

// "PlLevels.xml, line N" for the level at that position (1-based) and one of its lines (0-based).
std::string LevelPlace(int order, int line) {
    std::vector<std::pair<std::string, int>> path{{"Level", order - 1}};
    if (line >= 0) path.emplace_back("Line", line);
    const int at = ContentLine(ZovGameFieldControl::LEVELS_FILE, path);
    return std::string(ZovGameFieldControl::LEVELS_FILE) + (at > 0 ? ", line " + std::to_string(at) : std::string());
}

// The level's "time" in seconds: a number past the longest level time is held there and told once.
// A time that is missing, no number or below one second makes the level unplayable: false, with
// what is wrong.
bool ReadLevelTime(const ObjectWeakPointer<XmlElement>& level, const std::string& place, int& time,
                   std::string& problem) {
    if (!level->HasAttribute("time")) {
        problem = "it has no time";
        return false;
    }
    const std::string text = level->GetStringAttribute("time");
    char* end = nullptr;
    // strtod must use up the whole text, so "30s" is rejected. Leading spaces are skipped by
    // strtod, and NaN is caught below.
    const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    // Long texts are cut to 40 characters in the message.
    const std::string shown = "\"" + (text.size() > 40 ? text.substr(0, 40) + "..." : text) + "\"";
    if (text.empty() || end == nullptr || *end != '\0' || std::isnan(value)) {
        problem = "its time " + shown + " is no number of seconds";
        return false;
    }
    if (value < 1.0) {
        problem = "its time " + shown + " is less than one second";
        return false;
    }
    if (value > MAX_LEVEL_TIME) {
        const std::string name = place + ": the time";
        // "inf" and huge numbers reach here. min with 1e15 keeps the double within long long
        // before Clamped holds it at MAX_LEVEL_TIME and reports it under the given name. For
        // example, "2e6" becomes 1000000.
        time = static_cast<int>(Math::Clamped(static_cast<long long>(std::min(value, 1.0e15)), 0,
                                              static_cast<long long>(MAX_LEVEL_TIME), name.c_str()));
        return true;
    }
    // Fractions are truncated: "90.7" gives 90.
    time = static_cast<int>(value);
    return true;
}

// The player's chip sets as stored, without making the value.
ObjectWeakPointer<XmlElement> StoredChipSets() {
    std::string problem;
    ObjectWeakPointer<XmlElement> x = ZovGameFieldControl::StoredPlayerXml(Values::CHIP_SETS.Name(), problem);
    // Only a stored element named "Sets" counts; anything else reads as no stored sets.
    return x != NULL && x->GetName() == "Sets" ? x : ObjectWeakPointer<XmlElement>();
}

}  // namespace

// Uses the stored sets while any are left; otherwise it starts a new cycle from ChipSets.xml with
// fromFile set. It returns false, with failure filled in, only when that file cannot supply sets.
bool ZovGameFieldControl::PendingChipSets(std::vector<std::string>& sets, bool& fromFile, std::string& failure) {
    sets.clear();
    fromFile = false;
    const ObjectWeakPointer<XmlElement> stored = StoredChipSets();
    if (stored != NULL) {
        // Sets stored before they were cut to what a level uses are taken as cut.
        sets = CollectChipSets(stored).sets;
        if (!sets.empty()) return true;
    }
    fromFile = true;
    return LoadChipSetsFile(CHIP_SETS_FILE, sets, &failure);
}

void ZovGameFieldControl::CommitChipSets(const std::vector<std::string>& sets, bool fromFile, const std::string& taken) {
    ObjectWeakPointer<XmlElement> x = StoredChipSets();
    // Creates an empty "Sets" value and reads it back from storage, so x refers to the stored
    // element that the changes below go into.
    if (x == NULL) {
        PermanentStorage::SetLocalXml(Values::CHIP_SETS.Name(), ObjectSmartPointer<XmlElement>(new XmlElement("Sets")));
        x = PermanentStorage::GetLocalXml(Values::CHIP_SETS.Name());
    }
    if (fromFile) {
        // A new cycle: every set of the file comes back.
        for (const std::string& chips : sets) {
            ObjectSmartPointer<XmlElement> set(new XmlElement("set"));
            set->SetStringAttribute("chips", chips);
            x->AppendChild(set);
        }
    }
    _chipSets = sets;
    // With no set taken, the cycle is only read into _chipSets and nothing is used up.
    if (taken.empty()) return;
    // Removes the first stored set whose usable form equals the taken one, and one copy from
    // _chipSets. For example, stored {A,B} with A taken leaves {B}. The next load takes B, and the
    // one after it refills the cycle from the file.
    for (ObjectWeakPointer<XmlElement> set = x->GetFirstChildElement("set"); set != NULL; set = set->GetNextElement("set")) {
        std::string usable;
        std::string note;
        if (UsableChipSet(set->GetStringAttributeOrDef("chips", ""), usable, note) && usable == taken) {
            set->Remove();
            break;
        }
    }
    const auto found = std::find(_chipSets.begin(), _chipSets.end(), taken);
    if (found != _chipSets.end()) _chipSets.erase(found);
}

void ZovGameFieldControl::LoadChipSets() {
    std::vector<std::string> sets;
    bool fromFile = false;
    std::string failure;
    // A failure here is not reported; _chipSets may end up empty.
    PendingChipSets(sets, fromFile, failure);
    CommitChipSets(sets, fromFile, std::string());
}

// NotFound and Broken both give false; _loadFailure tells them apart.
bool ZovGameFieldControl::LoadLevel(std::string& name) { return TryLoadLevel(name) == LevelLoad::Loaded; }

// Every check (file, level, shape, time, chip sets) runs before anything changes, so a failed load
// leaves the current field and the stored values as they were.
ZovGameFieldControl::LevelLoad ZovGameFieldControl::TryLoadLevel(std::string& name) {
    _loadFailure = LoadFailure();
    auto broken = [this](const char* caption, const std::string& text) {
        _loadFailure = LoadFailure{caption, text};
        ReportError(std::string(caption) + " " + text);
        return LevelLoad::Broken;
    };
    ObjectSmartPointer<XmlDocumentRead> doc = ReadLevels();
    if (doc->GetRoot() == NULL) {
        const int line = doc->GetFailedLine();
        return broken(LEVELS_CAPTION, std::string(LEVELS_FILE) + (line > 0 ? ", line " + std::to_string(line) +
                                                                                  ": the file is broken."
                                                                            : ": the file cannot be read."));
    }
    int order = 0;
    ObjectWeakPointer<XmlElement> levelXml = FindLevel(doc, name, order);
    if (levelXml == NULL) {
        // A missing named level is recorded but not sent to ReportError, unlike the broken cases.
        if (!name.empty()) {
            Assert(levelXml != NULL);
            _loadFailure = LoadFailure{LEVELS_CAPTION, std::string(LEVELS_FILE) + ": level \"" + name + "\" not found."};
            return LevelLoad::NotFound;
        }
        return broken(LEVELS_CAPTION, std::string(LEVELS_FILE) + ": the file holds no level.");
    }
    const std::string id = levelXml->GetStringAttributeOrDef("id", "");
    LevelShape shape;
    LevelProblem problem;
    if (!ReadLevelShape(levelXml, shape, problem)) {
        return broken(LEVELS_CAPTION, LevelPlace(order, problem.line) + ": level \"" + id + "\": " + problem.text + ".");
    }
    int fileTime = 0;
    std::string timeProblem;
    if (!ReadLevelTime(levelXml, LevelPlace(order, -1) + ": level \"" + id + "\"", fileTime, timeProblem)) {
        return broken(LEVELS_CAPTION, LevelPlace(order, -1) + ": level \"" + id + "\": " + timeProblem + ".");
    }
    std::vector<std::string> sets;
    bool fromFile = false;
    std::string failure;
    if (!PendingChipSets(sets, fromFile, failure)) return broken(CHIP_SETS_CAPTION, failure + ".");
    // Unknown letters do not stop the load; they are reported and shown to the player, and those
    // cells play as plain ones.
    if (shape.unknownLetters > 0) {
        const std::string place = LevelPlace(order, shape.firstUnknown.line);
        const std::string what = "level \"" + id + "\": " + shape.firstUnknown.text + "; " +
                                 std::to_string(shape.unknownLetters) +
                                 " letter(s) outside the cell table play as plain cells";
        ::ReportFailure("Assertion failed", "false\n" + place + ": " + what, __FILE__, __LINE__);
        PlayerNotice::TellFileFault(place, what);
    }

    // The level is usable: from here on the field and the player's values change.
    const int i = _random.RandomIntRange(0, static_cast<int>(sets.size()));
    const std::string s = sets[static_cast<std::size_t>(std::min(i, static_cast<int>(sets.size()) - 1))];
    std::vector<int> chips;
    ParseChipSet(s, chips);
    // The chosen set is taken out of the stored cycle, so the next level gets a different set
    // until the cycle refills.
    CommitChipSets(sets, fromFile, s);
    ResetHintReports();

    // An empty name becomes the loaded level's id, which the caller gets back through the
    // reference.
    if (name.empty()) name = id;
    _levelName = name;
    const int levelNumber = Values::LEVEL_NUMBER.GetOrDef();
    // Resets the stored level, score and money strings in the same forms DeveloperKey writes.
    if (!_levelId.empty()) PermanentStorage::SetLocalString(_levelId, _levelPrefix + std::to_string(levelNumber));
    if (!_scoreId.empty()) PermanentStorage::SetLocalString(_scoreId, "0");
    if (!_moneyId.empty()) PermanentStorage::SetLocalString(_moneyId, _moneyPrefix + "0" + _moneySuffix);
    _timerRising = 0.0f;
    _waitFirstClick = true;
    _firstHintDue = false;
    _fieldShown = false;
    _isBoardShownTold = false;
    Values::LEVEL_FILE_ORDER.Set(order);
    Values::LEVEL_FILE_TIME.Set(fileTime);
    if (IsEditing()) {
        // The editor shows the board at once and keeps the file's time.
        _levelTime = fileTime;
        _fieldShown = true;
    } else {
        const float scripted = ScriptMap::CallFloatFunction("LevelTime", static_cast<float>(fileTime));
        // A failed script call or a useless result falls back to the file's time; a time past the
        // longest is held there.
        _levelTime = scripted >= 1.0f ? static_cast<int>(Math::Clamped(static_cast<long long>(std::min(scripted, 1.0e15f)),
                                                                        1, static_cast<long long>(MAX_LEVEL_TIME),
                                                                        "The level time of the script function LevelTime"))
                                      : fileTime;
    }
    _timeLeft = static_cast<float>(_levelTime);
    StopTimerShine();
    // The bar rises from empty when the level starts; until then the level has not begun.
    if (_timer.Get() != nullptr) _timer->SetProgress(0.0f);
    _board.LevelScore().Reset();
    _board.LevelMoney().Reset();
    _fewPaintsFlare = ObjectSmartPointer<FlarePosition>();
    _matchCounter = 0;
    _timedOut = false;
    _restoredRunning = false;
    _delayedMessages.Clear();
    _paused = false;
    _playerPaused = false;
    _board.SetDetonations(0);
    _board.Selection().clear();
    _idleWaveIndex = -1;
    _combo = 0;
    _hurryShown = false;
    _afterWinTimer = ObjectSmartPointer<FlarePosition>();
    // The board is first placed at the home point. Once LoadLevelShape has set its size, the
    // control is centred on that point and the board follows it.
    _board.SetAbsolutePos({_homePos.x, _homePos.y});
    _levelBroken = false;
    _board.LoadLevelShape(shape, chips);
    if (_editor.Get() != nullptr) {
        _editor->_levelName = name;
        _editor->_levelTime = _levelTime;
        _editor->_chips = s;
    }

    // Both costs come from script functions: the time bonus from the level time, and the score
    // multiplier called with 0.
    _board.Costs()["timeBonus"] = ScriptMap::CallFloatFunction("TimeBonusK", static_cast<float>(_levelTime));
    _board.Costs()["levelScoreBonusMul"] = ScriptMap::CallFloatFunction("ScoreBonusK", 0.0f);
    if (_board.GetGoldenCount() > 0 && !Values::HINT.For("double").GetOrDef()) {
        _delayedMessages.Add("GameField", "double_hint", 4.0f);
    }
    const int highestLock = _board.GetHighestLock();
    // Only highest locks of 1 or 2 get a hint, and only one of them.
    if (highestLock == 1 && !Values::HINT.For("lock").GetOrDef()) {
        _delayedMessages.Add("GameField", "lock_hint", 4.0f);
    } else if (highestLock == 2 && !Values::HINT.For("double_lock").GetOrDef()) {
        _delayedMessages.Add("GameField", "double_lock_hint", 4.0f);
    }
    _moveHintShown = false;
    // Level 1 starts the idle time at 8.5 instead of 0; ShowFirstHint does nothing while it is 0.
    _idleTime = levelNumber == 1 ? 8.5f : 0.0f;
    if (levelNumber == 2 && !Values::HINT.For("timer").GetOrDef()) {
        _delayedMessages.Add("GameField", "timer_hint", 4.5f);
    } else if (levelNumber == 3 && !Values::HINT.For("eye").GetOrDef()) {
        _delayedMessages.Add("GameField", "eye_hint", 4.5f);
    }
    const int size = _board.GetCellSize();
    // For example, home (400,300) and 8 by 8 cells of 50 put the control at (200,100).
    SetAbsolutePos(Point(_homePos.x - _board.GetSizeX() * size / 2, _homePos.y - _board.GetSizeY() * size / 2));
    _board.SetAbsolutePos({GetAbsolutePos().x, GetAbsolutePos().y});
    StartShine();
    // A starting board with no move is reshuffled at once.
    if (!_board.HasMove()) _board.NoMovesReshuffle(false, true);
    if (!_hidePanelId.empty()) {
        // Sent without delay; the panel is told whether golden pieces are present.
        _delayedMessages.Add(_hidePanelId, _board.GetGoldenCount() > 0 ? "Both" : "Silver only", 0.0f);
    }
    BuildDecor();
    return LevelLoad::Loaded;
}

std::vector<std::string> ZovGameFieldControl::LevelIds() {
    std::vector<std::string> ids;
    ObjectSmartPointer<XmlDocumentRead> doc = ReadLevels();
    if (doc->GetRoot() == NULL) return ids;
    // Visits every child element, not only "Level" ones, and asserts each name. Ids may be empty,
    // and an unreadable file gives an empty list.
    for (ObjectWeakPointer<XmlElement> level = doc->GetRoot()->GetFirstChildElement(); level != NULL;
         level = level->GetNextElement()) {
        Assert(level->GetName() == "Level");
        ids.push_back(level->GetStringAttributeOrDef("id", ""));
    }
    return ids;
}

void ZovGameFieldControl::DeleteLevel(const std::string& id) {
    ObjectSmartPointer<XmlDocumentRead> doc = ReadLevels();
    int order = 0;
    // An empty id counts as not found, because FindLevel would otherwise return the first level.
    ObjectWeakPointer<XmlElement> level = id.empty() ? ObjectWeakPointer<XmlElement>() : FindLevel(doc, id, order);
    if (level == NULL) {
        ReportError(std::string(LEVELS_CAPTION) + " Level not found!");
        PlayerNotice::PostErrorBox(LEVELS_CAPTION, "Level not found!");
        return;
    }
    level->Remove();
    // Saves the whole document, with all the other levels, over the levels file.
    doc->Save(LEVELS_FILE);
}

std::string ZovGameFieldControl::NextLevelName(const std::string& current) {
    ObjectSmartPointer<XmlDocumentRead> doc = ReadLevels();
    std::vector<std::string> ids;
    if (doc->GetRoot() != NULL) {
        for (ObjectWeakPointer<XmlElement> level = doc->GetRoot()->GetFirstChildElement("Level"); level != NULL;
             level = level->GetNextElement("Level")) {
            ids.push_back(level->GetStringAttributeOrDef("id", ""));
        }
    }
    if (ids.empty()) return std::string();
    // With duplicate ids, the first occurrence decides.
    const auto found = std::find(ids.begin(), ids.end(), current);
    // An unknown level continues at the first one, without a lap.
    if (found == ids.end()) return ids.front();
    if (found + 1 != ids.end()) return *(found + 1);
    // After the last level the lap count rises, clamped against overflow, and play goes on at
    // CYCLE_LEVEL (1-based), held within the list. For example, with 10 levels, CYCLE_LEVEL 4
    // gives ids[3], 0 gives the first and 20 the last.
    Values::LAP_NUMBER.Set(Math::AddClamped(Values::LAP_NUMBER.GetOrDef(), 1));
    const int cycle = std::min(std::max(_tuning.CYCLE_LEVEL, 1), static_cast<int>(ids.size()));
    return ids[static_cast<std::size_t>(cycle - 1)];
}
