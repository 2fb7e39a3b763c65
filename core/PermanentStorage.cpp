#include "core/PermanentStorage.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/Assert.h"
#include "core/DataFolder.h"
#include "core/DeclaredValue.h"
#include "core/HtmlLog.h"
#include "core/PlayerChangeListener.h"
#include "core/PlayerName.h"
#include "core/PlayerNotice.h"
#include "core/SetAsideFile.h"
#include "core/SetAsideReturns.h"
#include "core/StoredValues.h"
#include "core/XmlDocument.h"
#include "core/XmlFileOps.h"
#include "core/XmlRead.h"
#include "platform/FilePort.h"

bool PermanentStorage::_isLoaded = false;
bool PermanentStorage::_isCommitting = false;
std::string PermanentStorage::_saveBlockedBy;
bool PermanentStorage::_isSalvageUnsaved = false;
bool PermanentStorage::_isBackupSalvaged = false;
bool PermanentStorage::_isSaveFailureTold = false;
std::string PermanentStorage::_saveFailure;
bool PermanentStorage::_isReadOnly = false;
std::string PermanentStorage::_readFault;
std::unique_ptr<PermanentStorageReader> PermanentStorage::_reader;
PermanentVariableSet PermanentStorage::_globals;
std::map<std::string, PermanentVariableSet> PermanentStorage::_players;
std::string PermanentStorage::_activePlayerName;

std::string PermanentStorage::GetFileName() { return dataFolder + "Storage.xml"; }

void PermanentStorage::CheckLoaded() { Assert(_isLoaded, "is-loaded"); }

PermanentVariableSet& PermanentStorage::GetLocalSet() { return _players[_activePlayerName]; }

const PermanentVariableSet* PermanentStorage::FindPlayer(const std::string& playerName) {
    const auto i = _players.find(playerName);
    return i == _players.end() ? nullptr : &i->second;
}

// Values.

void PermanentStorage::SetGlobalInt(const std::string& name, int value) { Set<Global>(name, value); }
void PermanentStorage::SetGlobalBool(const std::string& name, bool value) { Set<Global>(name, value); }
void PermanentStorage::SetGlobalFloat(const std::string& name, float value) { Set<Global>(name, value); }
void PermanentStorage::SetGlobalString(const std::string& name, const std::string& value) {
    Set<Global>(name, value);
}
void PermanentStorage::SetLocalInt(const std::string& name, int value) { Set<Local>(name, value); }
void PermanentStorage::SetLocalBool(const std::string& name, bool value) { Set<Local>(name, value); }
void PermanentStorage::SetLocalFloat(const std::string& name, float value) { Set<Local>(name, value); }
void PermanentStorage::SetLocalString(const std::string& name, const std::string& value) {
    Set<Local>(name, value);
}

int PermanentStorage::GetGlobalInt(const std::string& name) { return Get<Global, int>(name); }
bool PermanentStorage::GetGlobalBool(const std::string& name) { return Get<Global, bool>(name); }
float PermanentStorage::GetGlobalFloat(const std::string& name) { return Get<Global, float>(name); }
std::string PermanentStorage::GetGlobalString(const std::string& name) { return Get<Global, std::string>(name); }
int PermanentStorage::GetLocalInt(const std::string& name) { return Get<Local, int>(name); }
bool PermanentStorage::GetLocalBool(const std::string& name) { return Get<Local, bool>(name); }
float PermanentStorage::GetLocalFloat(const std::string& name) { return Get<Local, float>(name); }
std::string PermanentStorage::GetLocalString(const std::string& name) { return Get<Local, std::string>(name); }

int PermanentStorage::GetGlobalIntOrDef(const std::string& name, int defaultValue) {
    return GetOrDef<Global>(name, defaultValue);
}
bool PermanentStorage::GetGlobalBoolOrDef(const std::string& name, bool defaultValue) {
    return GetOrDef<Global>(name, defaultValue);
}
float PermanentStorage::GetGlobalFloatOrDef(const std::string& name, float defaultValue) {
    return GetOrDef<Global>(name, defaultValue);
}
std::string PermanentStorage::GetGlobalStringOrDef(const std::string& name, const std::string& defaultValue) {
    return GetOrDef<Global>(name, defaultValue);
}
int PermanentStorage::GetLocalIntOrDef(const std::string& name, int defaultValue) {
    return GetOrDef<Local>(name, defaultValue);
}
bool PermanentStorage::GetLocalBoolOrDef(const std::string& name, bool defaultValue) {
    return GetOrDef<Local>(name, defaultValue);
}
float PermanentStorage::GetLocalFloatOrDef(const std::string& name, float defaultValue) {
    return GetOrDef<Local>(name, defaultValue);
}
std::string PermanentStorage::GetLocalStringOrDef(const std::string& name, const std::string& defaultValue) {
    return GetOrDef<Local>(name, defaultValue);
}

bool PermanentStorage::IsGlobalNameDefined(const std::string& name) {
    CheckLoaded();
    return _globals.IsDefined(name);
}

bool PermanentStorage::IsLocalNameDefined(const std::string& name) {
    CheckLoaded();
    return GetLocalSet().IsDefined(name);
}

void PermanentStorage::UndefGlobalName(const std::string& name) {
    CheckLoaded();
    _globals.Undef(name);
}

void PermanentStorage::UndefLocalName(const std::string& name) {
    CheckLoaded();
    GetLocalSet().Undef(name);
}

void PermanentStorage::SetLocalXml(const std::string& name, const ObjectSmartPointer<XmlElement>& value) {
    CheckLoaded();
    GetLocalSet().SetXml(name, value);
}

ObjectWeakPointer<XmlElement> PermanentStorage::GetLocalXml(const std::string& name) {
    CheckLoaded();
    return GetLocalSet().GetXml(name);
}

ObjectWeakPointer<XmlElement> PermanentStorage::GetLocalXmlOrDef(const std::string& name,
                                                                 const ObjectSmartPointer<XmlElement>& defaultValue) {
    CheckLoaded();
    return GetLocalSet().GetXmlOrDef(name, defaultValue);
}

// Loading and saving.

void PermanentStorage::ReadActivePlayerFromGameInfo() {
    const std::string fileName = dataFolder + "GameInfo.xml";
    ObjectSmartPointer<XmlDocument> gameInfo(new XmlDocumentRead(fileName));
    const ObjectWeakPointer<XmlElement> root = gameInfo->GetRoot();
    if (root == NULL) {
        ReportError("No active player: " + fileName + " could not be read");
        return;
    }
    root->MarkVisitedTree();
    const ObjectWeakPointer<XmlElement> activePlayer = root->GetFirstChildElement("ActivePlayer");
    if (activePlayer == NULL) {
        ReportError("No active player: " + fileName + " has no element ActivePlayer");
        return;
    }
    _activePlayerName = activePlayer->GetStringAttribute("name");
}

namespace {

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return path;
    return std::string(buffer) + "/" + (path.compare(0, 2, "./") == 0 ? path.substr(2) : path);
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::FILE* f = FilePort::Open(path, "rb");
    if (f == nullptr) return false;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return true;
}

using PlayerNotice::Tell;

// Past this many, the values kept aside and the players renamed at load are counted, not named (to
// the player; the log names each).
constexpr int NAMED_VALUES = 10;

// A stored name as a notice names it: the characters the game shows, cut as the screens cut it.
std::string NoticedName(const std::string& stored) {
    if (stored.empty()) return "a player without a name";
    std::string shown;
    for (const char c : stored) {
        if (IsShownCharacter(static_cast<unsigned char>(c))) shown += c;
    }
    return "\"" + ShownPlayerName(shown) + "\"";
}

}  // namespace

void PermanentStorage::LoadForReading() {
    XmlFileOps::SetReadOnly(true);
    _isReadOnly = true;
    Load();
    XmlFileOps::SetReadOnly(false);
}

namespace {

// How much of a profile a reading holds: one that holds more takes the place of one that holds less.
enum class Holds { NOTHING, NO_PLAYER, PLAYERS };

Holds HoldsOf(const PermanentStorageReader::Profile& profile) {
    if (!profile.players.empty()) return Holds::PLAYERS;
    return profile.IsEmpty() ? Holds::NOTHING : Holds::NO_PLAYER;
}

// A text that may be the profile (the file or its backup), read whole or salvaged, by a reader of the
// profile's name. Nothing is reported while it is read: the reading taken is told.
struct Reading {
    // Null when nothing of it could be read.
    std::unique_ptr<PermanentStorageReader> reader;
    PermanentStorageReader::Profile profile;
    Holds holds = Holds::NOTHING;
    // Why it could not be read whole ("line 3: the file cannot be read as XML: ..."), and the same
    // with the file's name in front; empty when it was.
    std::string fault;
    std::string faultText;
    bool IsRead() const { return reader != nullptr; }
};

// The text at path read whole: as it streams, else as a whole document (never from a backup of its own).
Reading ReadWhole(const std::string& fileName, const std::string& path) {
    Reading reading;
    reading.reader = std::make_unique<PermanentStorageReader>(fileName);
    if (!reading.reader->ReadFile(reading.profile, path == fileName ? std::string() : path)) {
        reading.reader = std::make_unique<PermanentStorageReader>(fileName);
        reading.profile = PermanentStorageReader::Profile();
        XmlDocumentRead* const read =
            new XmlDocumentRead(path, XmlDocumentRead::Telling::QUIET, XmlDocumentRead::Fallback::NONE);
        ObjectSmartPointer<XmlDocument> document(read);
        const ObjectWeakPointer<XmlElement> root = document->GetRoot();
        if (root == NULL) {
            reading.reader.reset();
            reading.fault = read->GetFaultWords();
            reading.faultText = read->GetFaultText(path);
            return reading;
        }
        reading.reader->Read(root, reading.profile);
    }
    reading.holds = HoldsOf(reading.profile);
    return reading;
}

// What can be read of the text at path: a reading only when it holds a player, a value or an active
// player (a Globals cut short before its first value is nothing).
Reading Salvage(const std::string& fileName, const std::string& path) {
    Reading reading;
    std::string text;
    if (!ReadWholeFile(path, text)) return reading;
    auto reader = std::make_unique<PermanentStorageReader>(fileName);
    const ObjectSmartPointer<XmlElement> salvaged = reader->Salvage(text);
    if (salvaged.Get() == nullptr) return reading;
    PermanentStorageReader::Profile profile;
    reader->Read(salvaged, profile);
    if (profile.players.empty() && profile.globals.GetValues().empty() && !profile.hasActivePlayer) return reading;
    reading.reader = std::move(reader);
    reading.profile = std::move(profile);
    reading.holds = HoldsOf(reading.profile);
    return reading;
}

// Which text is the profile, and what became of the file and its backup.
struct ProfileChoice {
    enum Source { FILE, BACKUP, FILE_SALVAGED, BACKUP_SALVAGED, NONE };
    Source source = NONE;
    Reading chosen;
    // Where the file's text was read: its own name, or in a read-only look a save cut short.
    std::string fileText;
    // The file and its backup read whole.
    bool isFileRead = false;
    Holds fileHolds = Holds::NOTHING;
    std::string fileFault;
    std::string fileFaultText;
    std::string fileRoot;  // a root of another name than Storage
    bool hasBackup = false;
    bool isBackupRead = false;
    std::string backupFault;
    // Where each was kept aside (empty when it was not moved), and the whole text of a salvage.
    std::string keptFile;
    std::string keptBackup;
    std::string salvagedFrom;
    // The active player each names, where it names one.
    std::string fileActive;
    std::string backupActive;

    bool IsBackupUnreadable() const { return hasBackup && !isBackupRead; }
    // What the file is when it did not give the profile or gave an odd one, in the player's words:
    // with the reader's fault in the log's.
    std::string FileIs(bool withFault) const {
        if (!isFileRead) return "could not be read" + (withFault ? " (" + fileFault + ")" : std::string());
        if (fileHolds == Holds::NO_PLAYER) return "holds no player";
        return "holds nothing of a profile" +
               (fileRoot.empty() ? std::string() : " (its root element is \"" + fileRoot + "\")");
    }
};

// The file read whole is the profile, unless a reading that holds more is found: the backup read
// whole, what can be read of the file, what can be read of the backup (the first of them where they
// hold alike). Nothing is moved or reported.
ProfileChoice ChooseProfile(const std::string& fileName, bool isReadOnly) {
    const std::string backup = fileName + ".bak";
    ProfileChoice choice;
    choice.fileText = isReadOnly ? InterruptedSaveText(fileName) : fileName;
    Reading file = ReadWhole(fileName, choice.fileText);
    choice.isFileRead = file.IsRead();
    choice.fileHolds = file.holds;
    choice.fileFault = file.fault;
    choice.fileFaultText = file.faultText;
    if (file.IsRead()) choice.fileRoot = file.reader->WrongRoot();
    choice.hasBackup = FilePort::Exists(backup);
    Reading whole;
    if (choice.hasBackup) whole = ReadWhole(fileName, backup);
    choice.isBackupRead = whole.IsRead();
    choice.backupFault = whole.fault;

    Reading* best = nullptr;
    if (file.IsRead()) {
        best = &file;
        choice.source = ProfileChoice::FILE;
    }
    const auto offer = [&](Reading& reading, ProfileChoice::Source source) {
        if (!reading.IsRead() || reading.holds == Holds::NOTHING) return;
        if (best != nullptr && reading.holds <= best->holds) return;
        best = &reading;
        choice.source = source;
    };
    const auto isBettered = [&best] { return best != nullptr && best->holds == Holds::PLAYERS; };
    offer(whole, ProfileChoice::BACKUP);
    Reading salvagedFile;
    if (!file.IsRead() && !isBettered()) {
        salvagedFile = Salvage(fileName, choice.fileText);
        offer(salvagedFile, ProfileChoice::FILE_SALVAGED);
    }
    Reading salvagedBackup;
    if (choice.IsBackupUnreadable() && !isBettered()) {
        salvagedBackup = Salvage(fileName, backup);
        offer(salvagedBackup, ProfileChoice::BACKUP_SALVAGED);
    }
    const auto activeOf = [](const Reading& reading) {
        return reading.IsRead() && reading.profile.hasActivePlayer ? reading.profile.activePlayerName : std::string();
    };
    choice.fileActive = file.IsRead() ? activeOf(file) : activeOf(salvagedFile);
    choice.backupActive = whole.IsRead() ? activeOf(whole) : activeOf(salvagedBackup);
    if (best != nullptr) choice.chosen = std::move(*best);
    return choice;
}

// The name it is kept under; "" when it is not there or (blockedBy names it then) could not be kept.
std::string KeepAsideIfPresent(const std::string& path, const std::string& why, XmlFileOps::KeptHow how,
                               std::string& blockedBy) {
    if (!FilePort::Exists(path)) return std::string();
    const std::string kept = XmlFileOps::KeepAside(path, why, XmlFileOps::KeptTelling::CALLER, how);
    if (kept.empty() && blockedBy.empty()) blockedBy = path;
    return kept;
}

// No file that may hold a profile stays where a save would replace it unless its profile is the one
// read: a file that gave way and a backup that cannot be read are kept aside, and a backup read in the
// file's place takes the file's name. The text salvaged stays in its place beside its kept name until
// a save has written what was read of it. The file that could not be kept aside; empty when all were.
std::string MoveAside(ProfileChoice& choice, const std::string& fileName) {
    const std::string backup = fileName + ".bak";
    using XmlFileOps::KeptHow;
    std::string blockedBy;
    if (choice.source != ProfileChoice::FILE) {
        const KeptHow how = choice.source == ProfileChoice::FILE_SALVAGED ? KeptHow::ADDED : KeptHow::MOVED;
        choice.keptFile = KeepAsideIfPresent(fileName, choice.isFileRead ? choice.FileIs(false) : "", how, blockedBy);
    }
    if (choice.IsBackupUnreadable()) {
        const KeptHow how = choice.source == ProfileChoice::BACKUP_SALVAGED ? KeptHow::ADDED : KeptHow::MOVED;
        choice.keptBackup = KeepAsideIfPresent(backup, "", how, blockedBy);
    }
    if (choice.source == ProfileChoice::BACKUP && blockedBy.empty()) XmlFileOps::MoveNoReplace(backup, fileName);
    return blockedBy;
}

// The line of the log that says which text is the profile, and why; empty when it is the file and
// the file is whole.
std::string ChoiceReport(const ProfileChoice& choice, const std::string& fileName, bool isReadOnly) {
    const std::string backup = fileName + ".bak";
    const std::string storage = "Storage " + fileName + " ";
    std::string backupIs;
    if (choice.IsBackupUnreadable()) {
        backupIs = "its backup " + backup + " cannot be read (" + choice.backupFault + ")";
        if (!choice.keptBackup.empty()) {
            backupIs += "; the backup is kept as " + choice.keptBackup;
        } else if (isReadOnly) {
            backupIs += "; it stays where it is (nothing is moved in a read-only look)";
        }
    }
    switch (choice.source) {
        case ProfileChoice::FILE:
            if (backupIs.empty()) return std::string();
            if (choice.fileHolds == Holds::PLAYERS) return storage + "is read; " + backupIs;
            return storage + choice.FileIs(true) + ", and " + backupIs;
        case ProfileChoice::BACKUP:
            return storage + choice.FileIs(true) + "; its backup " + backup + " is read in its place" +
                   (choice.keptFile.empty() ? std::string() : " (the file is kept as " + choice.keptFile + ")");
        case ProfileChoice::BACKUP_SALVAGED:
            return storage + choice.FileIs(true) + ", and its backup " + backup + " could not be read whole (" +
                   choice.backupFault + "); every player and value that can be read of the backup is kept (the "
                   "whole backup is in " + choice.salvagedFrom + ")";
        case ProfileChoice::FILE_SALVAGED:
            return storage + "could not be read whole (" + choice.fileFault + "); every player and value that can "
                   "be read of it is kept (the whole file is in " + choice.salvagedFrom + ")" +
                   (backupIs.empty() ? std::string() : "; " + backupIs);
        case ProfileChoice::NONE:
            break;
    }
    std::string report = storage + "could not be read; starting with an empty store (" + choice.fileFault + ")";
    if (!backupIs.empty()) report += "; " + backupIs;
    if (choice.hasBackup && choice.isBackupRead) report += "; its backup " + backup + " holds nothing of a profile";
    return report;
}

// The notice that tells the player which text is the profile and where the others were kept; empty
// when the file is the profile and nothing else needs telling. more: what was set aside of the
// profile, told with a salvage.
std::string ChoiceNotice(const ProfileChoice& choice, const std::string& fileName, const std::string& more) {
    const std::string file = AbsolutePath(fileName);
    const std::string backup = AbsolutePath(fileName + ".bak");
    const auto keptAs = [](const std::string& what, const std::string& kept) {
        return kept.empty() ? std::string() : " The " + what + " is kept as " + AbsolutePath(kept) + ".";
    };
    const std::string keptFile = keptAs("file", choice.keptFile);
    const std::string keptBackup = keptAs("backup", choice.keptBackup);
    switch (choice.source) {
        case ProfileChoice::FILE:
            if (!choice.IsBackupUnreadable()) return std::string();
            if (choice.fileHolds == Holds::PLAYERS) {
                return "Your profile " + file + " was read, but its backup " + backup +
                       " from an earlier save could not be read." + keptBackup;
            }
            return "Your profile " + file + " " + choice.FileIs(false) + ", and its backup " + backup +
                   " from an earlier save could not be read; the game " +
                   (choice.fileHolds == Holds::NOTHING ? "starts with an empty one." : "goes on with it as it is.") +
                   keptBackup;
        case ProfileChoice::BACKUP:
            return "Your profile " + file + " " + choice.FileIs(false) + ", so the game goes on with its backup " +
                   backup + " from an earlier save." + keptFile;
        case ProfileChoice::BACKUP_SALVAGED:
            return "Your profile " + file + " " + choice.FileIs(false) + ", and its backup " + backup +
                   " could not be read whole; everything that could be read of the backup was loaded. The whole "
                   "backup is kept as " + AbsolutePath(choice.salvagedFrom) + "." + keptFile + more;
        case ProfileChoice::FILE_SALVAGED:
            return "Your profile could not be read whole; everything that could be read was loaded. The whole file "
                   "is kept as " + AbsolutePath(choice.salvagedFrom) + "." +
                   (choice.keptBackup.empty() ? std::string() : " Its backup " + backup + " could not be read "
                   "either; it is kept as " + AbsolutePath(choice.keptBackup) + ".") + more;
        case ProfileChoice::NONE:
            break;
    }
    if (choice.keptFile.empty() && choice.keptBackup.empty()) return std::string();
    std::string notice = "Your profile could not be read; the game starts with an empty one.";
    if (!choice.keptFile.empty()) notice += " The unreadable file is kept as " + AbsolutePath(choice.keptFile) + ".";
    if (!choice.keptBackup.empty()) {
        notice += " Its backup " + backup + " from an earlier save could not be read either; it is kept as " +
                  AbsolutePath(choice.keptBackup) + ".";
    }
    return notice;
}

}  // namespace

void PermanentStorage::Load() {
    Assert(!_isLoaded, "not-is-loaded");
    const std::string fileName = GetFileName();
    const std::string backup = fileName + ".bak";
    _readFault.clear();

    // 1. Which text is the profile: the file, its backup, or what can be read of either; then the
    // files that did not give it, or cannot be read, are moved out of a save's way.
    RestoreInterruptedSave(fileName);
    ProfileChoice choice = ChooseProfile(fileName, _isReadOnly);
    _isSalvageUnsaved = false;
    if (!_isReadOnly) _saveBlockedBy = MoveAside(choice, fileName);
    if (choice.source == ProfileChoice::FILE_SALVAGED) {
        choice.salvagedFrom = choice.keptFile.empty() ? choice.fileText : choice.keptFile;
    } else if (choice.source == ProfileChoice::BACKUP_SALVAGED) {
        choice.salvagedFrom = choice.keptBackup.empty() ? backup : choice.keptBackup;
    }
    const bool isSalvaged = !choice.salvagedFrom.empty();
    _reader = choice.chosen.IsRead() ? std::move(choice.chosen.reader)
                                     : std::make_unique<PermanentStorageReader>(fileName);
    PermanentStorageReader::Profile profile = std::move(choice.chosen.profile);

    // 2. What to tell: one line in the log, and at the end one notice, of the choice; a profile that
    // holds nothing, and is told nothing else, as the reader reports it. What a notice tells the
    // player is no error of the log's.
    _reader->ReportWhole();
    const std::string report = ChoiceReport(choice, fileName, _isReadOnly);
    if (!report.empty() && !_isReadOnly && !ChoiceNotice(choice, fileName, std::string()).empty()) {
        HtmlLog::WriteLineColor(report, "DarkOrange");
    } else if (!report.empty()) {
        ReportError(report);
    }
    const bool isFileEmpty = choice.source == ProfileChoice::FILE && profile.IsEmpty();
    if (isFileEmpty && report.empty()) _reader->ReportNoProfile();
    if (choice.source == ProfileChoice::NONE) {
        _readFault = choice.fileFaultText;
    } else if (isFileEmpty) {
        _readFault = _reader->NoProfileFault(profile);
    }
    if (!_readFault.empty() && choice.hasBackup) {
        _readFault += "; its backup " + backup + (choice.isBackupRead ? " holds nothing of a profile either"
                                                                      : " cannot be read either");
    }
    _globals = std::move(profile.globals);
    _players = std::move(profile.players);
    if (profile.hasActivePlayer) {
        _activePlayerName = profile.activePlayerName;
    } else if (!_players.empty()) {
        // Its name was lost (a save cut short): the player the other text names, else the one the
        // game's information names, else the player the file names last; never a new one beside them.
        const bool isFile = choice.source == ProfileChoice::FILE || choice.source == ProfileChoice::FILE_SALVAGED;
        _activePlayerName = isFile ? choice.backupActive : choice.fileActive;
        if (_players.count(_activePlayerName) == 0) ReadActivePlayerFromGameInfo();
        if (_players.count(_activePlayerName) == 0) {
            _activePlayerName = profile.lastPlayerName;
            HtmlLog::WriteLineColor("Storage " + fileName + " names no active player; its player " +
                                        _activePlayerName + " is played", "DarkOrange");
        }
    } else {
        ReadActivePlayerFromGameInfo();
    }
    MendLoadedValues(profile.markedNames);
    _isLoaded = true;

    if (_isReadOnly) {
        _reader->ReportPending();
        return;
    }
    SetAsideUnusableValues();
    // Parts taken back out of set-aside files go from their files once the profile holds them.
    if (isSalvaged) {
        SetAsideReturns::Forget();
    } else {
        SetAsideReturns::Finish();
    }
    const std::string keptIn = _reader->KeepPending();
    const SetAsideFile::Result& kept = _reader->LastKept();
    std::string setAside;
    if (_reader->PartCount() > 0) {
        setAside = " What was set aside is kept in " + AbsolutePath(keptIn.empty() ? fileName : keptIn) +
                   " (the log beside it names each part).";
    }
    if (kept.dropped > 0) {
        setAside += " " + std::to_string(kept.dropped) + " of the parts set aside (about " +
                    std::to_string((kept.droppedBytes + 1023) / 1024) + " KB) did not fit into that file, which holds " +
                    std::to_string(SetAsideFile::MAX_BYTES / 1024) + " KB at most: they are lost for good.";
    }
    const int items = _reader->ItemsRefused();
    std::string taken;
    if (items > 0) {
        taken = " " + std::to_string(items) + (items == 1 ? " item" : " items") + " past ";
        const std::vector<std::string>& limits = _reader->RefusedLimits();
        for (std::size_t i = 0; i < limits.size(); ++i) taken += (i == 0 ? "" : " or ") + limits[i];
        taken += items == 1 ? " was taken out of it." : " were taken out of it.";
    }
    if (!_reader->WrongRoot().empty() && !isFileEmpty) {
        Tell("Your profile " + AbsolutePath(fileName) + " begins with the element \"" + _reader->WrongRoot() +
             "\" where Storage belongs; it was read all the same, and the next save writes it as Storage.");
    }
    const std::string notice = ChoiceNotice(choice, fileName, taken + setAside);
    if (!notice.empty()) Tell(notice);
    // What was salvaged is saved before anything else: from now on the profile's own name holds it.
    if (isSalvaged && _saveBlockedBy.empty()) {
        _isSalvageUnsaved = true;
        _isBackupSalvaged = choice.source == ProfileChoice::BACKUP_SALVAGED;
        Save();
    }
    // A salvage's notice told what was set aside.
    if (!isSalvaged && items > 0 && items == _reader->PartCount()) {
        Tell("Your profile holds more than the game can show:" + taken + setAside);
    } else if (!isSalvaged && !setAside.empty()) {
        Tell("Part of your profile could not be read; everything else was loaded." + taken + setAside);
    }
}

namespace {

// How many players show as each look (PlayerNameLook), and the number to try next for a look: a
// profile of thousands of names that show alike renames each in one step.
class PlayerLooks {
public:
    explicit PlayerLooks(const std::set<std::string>& names) {
        for (const std::string& name : names) ++_count[PlayerNameLook(name)];
    }
    // The wanted name, or (empty, or shown as another player's) the first numbered one after it
    // ("Player" for an empty one) that shows as no other player's; the player named `renamed`
    // moves to it.
    std::string Rename(const std::string& renamed, const std::string& wanted) {
        --_count[PlayerNameLook(renamed)];
        const std::string base = wanted.empty() ? "Player" : wanted;
        std::string name = base;
        if (!IsFree(name)) {
            int& next = _next[PlayerNameLook(base)];
            for (next = std::max(next, 2); !IsFree(name = NumberedPlayerName(base, next)); ++next) {
            }
        }
        ++_count[PlayerNameLook(name)];
        return name;
    }

private:
    bool IsFree(const std::string& name) const {
        const auto i = _count.find(PlayerNameLook(name));
        return i == _count.end() || i->second == 0;
    }
    std::map<std::string, int> _count;
    std::map<std::string, int> _next;
};

}  // namespace

void PermanentStorage::MendLoadedValues(const std::set<std::string>& markedNames) {
    // A name the game did not write (written by hand in UTF-8, or with characters the game does
    // not show) is written in the game's characters (MendedPlayerName). A player left without a
    // name, or with one that shows as an earlier player's (byte order, as the game writes them:
    // "Bo\xA0x" saved beside "Bo x" before such names were refused), gets a free one ("Bo x 2").
    // The values stay with the player. A name partly in UTF-8 that is not UTF-8 is read in the
    // game's letters, and the player is told. So is a player renamed, with his new name: the save
    // marks it, so that he is told once. A read-only look renames as the game would, and reports it.
    std::string notUtf8;
    std::string renamed;
    int renamedCount = 0;
    bool isReadOtherwise = false;
    bool isShownAlike = false;
    const std::set<std::string> storedNames = GetPlayerNames();
    PlayerLooks looks(storedNames);
    std::set<std::string> earlierLooks;
    for (const std::string& stored : storedNames) {
        const bool isMarked = markedNames.count(stored) > 0 && !stored.empty();
        const std::string fault = isMarked ? std::string() : StoredNameUtf8Fault(stored);
        if (!fault.empty()) {
            ReportError("The player name " + stored + " in " + GetFileName() + " is partly UTF-8 but holds " + fault +
                        "; it is read in the game's letters");
            notUtf8 += std::string(notUtf8.empty() ? "" : "; ") + "\"" + ShownPlayerName(stored) + "\" holds " + fault;
        }
        const std::string mended = isMarked ? stored : MendedPlayerName(stored);
        const bool isAlike = earlierLooks.count(PlayerNameLook(mended)) > 0 && !mended.empty();
        if (!mended.empty() && mended == stored && !isAlike) {
            earlierLooks.insert(PlayerNameLook(stored));
            continue;
        }
        const std::string name = looks.Rename(stored, mended);
        earlierLooks.insert(PlayerNameLook(name));
        if (stored.empty()) {
            ReportError("A player without a name is renamed " + name);
        } else if (mended == stored) {
            HtmlLog::WriteLineColor("The player name " + stored + " in " + GetFileName() +
                                        " shows as an earlier player's; it is renamed " + name,
                                    "DarkOrange");
        } else {
            HtmlLog::WriteLineColor("The player name " + stored + " in " + GetFileName() + " is written " + name +
                                        " in the game's letters",
                                    "DarkOrange");
        }
        (mended == stored ? isShownAlike : isReadOtherwise) = true;
        if (++renamedCount <= NAMED_VALUES) {
            renamed += std::string(renamed.empty() ? "" : "; ") + NoticedName(stored) + " is now \"" +
                       ShownPlayerName(name) + "\"";
        }
        _players[name] = std::move(_players[stored]);
        _players.erase(stored);
        if (_activePlayerName == stored) _activePlayerName = name;
    }
    if (!notUtf8.empty() && !_isReadOnly) {
        Tell("Your profile " + AbsolutePath(GetFileName()) + " holds player names that are partly UTF-8 but not UTF-8 "
             "text: " + notUtf8 + ". Each is read in the game's letters as it stands; the Players dialog renames it.");
    }
    if (renamedCount > 0) {
        if (renamedCount > NAMED_VALUES) renamed += "; and " + std::to_string(renamedCount - NAMED_VALUES) + " more";
        const std::string why = isReadOtherwise && isShownAlike ? "that the game reads otherwise now or that show as "
                                                                  "another player's"
                                : isReadOtherwise ? "that the game reads otherwise now"
                                                  : "that show as another player's";
        if (_isReadOnly) {
            ReportError("Storage " + GetFileName() + " holds player names " + why + ", so the game renames them as it "
                        "loads the profile: " + renamed + ". They are listed so; the file keeps the old names until "
                        "then (nothing is renamed in a read-only look)");
        } else {
            // The lines logged above name the file; the player mends a name in the Players dialog.
            Tell("Your profile holds player names " + why + ", so they are renamed: " + renamed + ". Money, levels "
                 "and tanks stay with each player; the Players dialog renames a player.");
        }
    }
    // The active player's name is mended as the player's was; one without values is mended alone,
    // and names the player it shows as.
    if (!DoesPlayerExist(_activePlayerName)) {
        const std::string mendedActive = MendedPlayerName(_activePlayerName);
        if (!mendedActive.empty()) _activePlayerName = mendedActive;
        const std::string alike = LookAlikePlayer(_activePlayerName, GetPlayerNames());
        if (!_activePlayerName.empty() && !alike.empty()) _activePlayerName = alike;
    }
    // An active name without values is allowed (the first access of the player's values makes
    // them); they are made now, so that the player list shows the active player from the start.
    if (!_activePlayerName.empty() && !DoesPlayerExist(_activePlayerName)) {
        HtmlLog::WriteLineColor("The active player " + _activePlayerName + " has no values in " + GetFileName() +
                                    "; it starts with none",
                                "DarkOrange");
        _players.emplace(_activePlayerName, PermanentVariableSet());
    }
}

namespace {

// The kind of value a type holds, in the player's words.
const char* KindOf(PermanentValue::Type type) {
    switch (type) {
        case PermanentValue::INT_TYPE:
            return "a whole number";
        case PermanentValue::BOOL_TYPE:
            return "a yes or no";
        case PermanentValue::FLOAT_TYPE:
            return "a number";
        case PermanentValue::STRING_TYPE:
            return "a text";
        default:
            return "a record";
    }
}

PermanentValue::Type DeclaredType(const ValueDeclaration& declaration) {
    const PermanentValue::Type types[] = {PermanentValue::INT_TYPE, PermanentValue::BOOL_TYPE,
                                          PermanentValue::FLOAT_TYPE, PermanentValue::STRING_TYPE,
                                          PermanentValue::XML_TYPE};
    return types[declaration.defaultValue.index()];
}

// A stored value of its declared type, as the declaration's test reads it.
DeclaredValueOf DeclaredValueOfStored(const PermanentValue& value) {
    switch (value.GetType()) {
        case PermanentValue::INT_TYPE:
            return value.GetInt();
        case PermanentValue::BOOL_TYPE:
            return value.GetBool();
        case PermanentValue::FLOAT_TYPE:
            return value.GetFloat();
        case PermanentValue::STRING_TYPE:
            return value.GetString();
        default:
            return std::monostate();
    }
}

// What makes the value unusable under its declaration, in the player's words; "" when it is usable.
std::string ProblemOf(const PermanentValue& value, const ValueDeclaration& declaration) {
    const PermanentValue::Type declared = DeclaredType(declaration);
    if (value.GetType() != declared) return PermanentStorage::SetAsideReport::OfAnotherType(value.GetType(), declared);
    if (declaration.isUsable && !declaration.isUsable(DeclaredValueOfStored(value))) return declaration.unusable;
    return std::string();
}

}  // namespace

std::string PermanentStorage::SetAsideReport::OfAnotherType(PermanentValue::Type stored, PermanentValue::Type declared) {
    return std::string(KindOf(stored)) + " where " + KindOf(declared) + " belongs";
}

void PermanentStorage::SetAsideReport::Add(const std::string& name, const std::string& owner, const std::string& problem,
                                           const std::string& keptAs) {
    if (keptAs != Values::SET_ASIDE.For(name).Name()) _isNumbered = true;
    if (++_count > NAMED_VALUES) return;
    ReportError("Stored value '" + name + "' of " + owner + " is " + problem + ": kept as '" + keptAs +
                "', its default applies");
    _told += std::string(_told.empty() ? "" : "; ") + "'" + name + "' holds " + problem;
}

void PermanentStorage::SetAsideReport::Tell(bool toPlayer) {
    if (_count == 0) return;
    std::string told = _told;
    if (_count > NAMED_VALUES) {
        const std::string more = std::to_string(_count - NAMED_VALUES) + " more";
        ReportError(more + " stored values of the wrong kind, each kept aside in the same way; their defaults apply");
        told += "; and " + more;
    }
    if (!toPlayer) return;
    PlayerNotice::Tell("Your profile " + AbsolutePath(GetFileName()) + " holds values of the wrong kind: " + told +
                       ". Each is kept in the profile under its name followed by \" broken\"" +
                       (_isNumbered ? " (and a number where an earlier value holds that name)" : "") +
                       ", and the game goes on with its usual value.");
}

namespace {

// Whether a value of the name was kept aside: the name is SET_ASIDE's, or that followed by a number.
bool IsSetAsideName(const std::string& name) {
    const std::size_t digits = name.find_last_not_of("0123456789");
    if (digits != std::string::npos && digits + 1 < name.size() && name[digits] == ' ' && name[digits + 1] != '0') {
        return Values::SET_ASIDE.Fits(name.substr(0, digits));
    }
    return Values::SET_ASIDE.Fits(name);
}

// The name a value of the name is kept aside under: SET_ASIDE's, or where an earlier value holds
// that one, the first free of it followed by 2, 3...
std::string FreeSetAsideName(const PermanentVariableSet& values, const std::string& name) {
    const std::string aside = Values::SET_ASIDE.For(name).Name();
    std::string free = aside;
    for (int n = 2; values.IsDefined(free); ++n) free = aside + " " + std::to_string(n);
    return free;
}

}  // namespace

void PermanentStorage::SetAsideUnusableValues() {
    SetAsideReport report;
    const auto setAside = [&report](PermanentVariableSet& values, bool global, const std::string& owner) {
        std::vector<std::pair<std::string, std::string>> unusable;
        for (const auto& entry : values.GetValues()) {
            // What was kept aside stays as it was read.
            if (IsSetAsideName(entry.first)) continue;
            const ValueDeclaration* declaration = DeclaredValues::Find(entry.first);
            if (declaration == nullptr || !(global ? declaration->isGlobal : declaration->isLocal)) continue;
            std::string problem = ProblemOf(entry.second, *declaration);
            if (!problem.empty()) unusable.emplace_back(entry.first, std::move(problem));
        }
        for (const auto& value : unusable) {
            const std::string aside = FreeSetAsideName(values, value.first);
            values.Rename(value.first, aside);
            report.Add(value.first, owner, value.second, aside);
        }
    };
    setAside(_globals, true, "the game");
    for (auto& player : _players) setAside(player.second, false, "player " + player.first);
    report.Tell();
}

void PermanentStorage::TellSaveFailed(const std::string& why) {
    _saveFailure = why;
    if (_isSaveFailureTold) return;
    _isSaveFailureTold = true;
    Tell("Your progress could not be saved (" + why + "). Your profile is " + AbsolutePath(GetFileName()) +
         "; the game tries again at its next save and keeps everything until then.");
}

bool PermanentStorage::Save() {
    Assert(_isLoaded, "is-loaded");
    if (!_isLoaded) {
        return false;  // an empty store must never replace the file
    }
    if (_isReadOnly) {
        ReportError("Storage " + GetFileName() + " is not saved: it was loaded for reading only");
        return false;
    }
    if (!_saveBlockedBy.empty()) {
        ReportError("Storage " + GetFileName() + " is not saved: " + _saveBlockedBy +
                    ", which cannot be read, is still in its place");
        TellSaveFailed(AbsolutePath(_saveBlockedBy) + ", which cannot be read, could not be moved aside");
        return false;
    }
    // What the reader set aside goes beside the profile before a save can drop it.
    std::string failure;
    if (_reader != nullptr && _reader->HasPending() && _reader->KeepPending(&failure).empty()) {
        TellSaveFailed(failure);
        return false;
    }
    ObjectSmartPointer<XmlElement> root(new XmlElement("Storage"));
    ObjectSmartPointer<XmlElement> globals(new XmlElement("Globals"));
    _globals.WriteToXml(globals);
    root->AppendChild(globals);
    for (const auto& player : _players) {
        ObjectSmartPointer<XmlElement> playerXml(new XmlElement("Player"));
        playerXml->SetStringAttribute("name", player.first);
        playerXml->SetStringAttribute("mark", PlayerNameMark(player.first));
        player.second.WriteToXml(playerXml);
        root->AppendChild(playerXml);
    }
    ObjectSmartPointer<XmlElement> activePlayer(new XmlElement("ActivePlayer"));
    activePlayer->SetStringAttribute("name", GetActivePlayerName());
    root->AppendChild(activePlayer);
    ObjectSmartPointer<XmlDocument> document(new XmlDocument(root));
    // A salvaged text is kept under its other name already: no backup of it, and a backup that
    // gave it goes once the profile holds what was read of it.
    if (!document->Save(GetFileName(), &failure,
                        _isSalvageUnsaved ? XmlDocument::Backup::NONE : XmlDocument::Backup::MADE)) {
        TellSaveFailed(failure);
        return false;
    }
    if (_isSalvageUnsaved && _isBackupSalvaged) XmlFileOps::Delete(GetFileName() + ".bak");
    _isSalvageUnsaved = false;
    if (_isSaveFailureTold) HtmlLog::WriteLineColor("Storage " + GetFileName() + " is saved again", "Green");
    _isSaveFailureTold = false;
    SetAsideReturns::Finish();
    return true;
}

bool PermanentStorage::Commit() {
    if (!_isLoaded) {
        // Saving a store that was never loaded would replace the file with an empty one.
        ReportFailure("Assertion failed", "_isLoaded", __FILE__, __LINE__);
        return false;
    }
    const bool wasCommitting = _isCommitting;
    _isCommitting = true;
    PlayerChangeServer::NotifyBeforeChange();
    const bool saved = Save();
    PlayerChangeServer::NotifyAfterChange();
    _isCommitting = wasCommitting;
    return saved;
}

bool PermanentStorage::Unload() {
    Assert(_isLoaded, "is-loaded");
    PlayerChangeServer::CheckNoListeners();
    const bool saved = Save();
    Discard();
    return saved;
}

void PermanentStorage::Discard() {
    _players.clear();
    _globals.Clear();
    _activePlayerName.clear();
    _isLoaded = false;
    _saveBlockedBy.clear();
    _isSalvageUnsaved = false;
    _isSaveFailureTold = false;
    _isReadOnly = false;
    _reader.reset();
}

// Players.

bool PermanentStorage::DoesPlayerExist(const std::string& playerName) {
    return _players.find(playerName) != _players.end();
}

std::string PermanentStorage::GetActivePlayerName() { return _activePlayerName; }

std::set<std::string> PermanentStorage::GetPlayerNames() {
    std::set<std::string> names;
    for (const auto& player : _players) names.insert(player.first);
    return names;
}

void PermanentStorage::DropActivePlayerListeners() { GetLocalSet().ClearListeners(); }

void PermanentStorage::SetActivePlayer(const std::string& playerName) {
    PlayerChangeServer::NotifyBeforeChange();
    DropActivePlayerListeners();
    Assert(DoesPlayerExist(playerName), "does-player-exist-player-name");
    _activePlayerName = playerName;
    PlayerChangeServer::NotifyAfterChange();
}

void PermanentStorage::CreatePlayer(const std::string& playerName) {
    PlayerChangeServer::NotifyBeforeChange();
    DropActivePlayerListeners();
    Assert(!DoesPlayerExist(playerName), "not-does-player-exist-player-name");
    _activePlayerName = playerName;
    _players.emplace(playerName, PermanentVariableSet());  // an existing player keeps its values
    Assert(GetActivePlayerName() == playerName);
    PlayerChangeServer::NotifyAfterChange();
}

void PermanentStorage::RenamePlayer(const std::string& oldName, const std::string& newName) {
    Assert(DoesPlayerExist(oldName), "does-player-exist-old-name");
    Assert(!DoesPlayerExist(newName), "not-does-player-exist-new-name");
    // Renaming onto an existing player would wipe it; a missing player has nothing to rename.
    if (!DoesPlayerExist(oldName) || DoesPlayerExist(newName)) {
        return;
    }
    const std::string rememberedName = _activePlayerName;
    const bool wasActive = oldName == rememberedName;
    if (wasActive) {
        PlayerChangeServer::NotifyBeforeChange();
        DropActivePlayerListeners();
    }
    _activePlayerName = newName;
    PermanentVariableSet& renamed = _players[newName];
    Assert(GetActivePlayerName() == newName);
    renamed = _players[oldName];
    // The old name is no longer active, so it can go.
    DeletePlayer(oldName);
    if (wasActive) {
        PlayerChangeServer::NotifyAfterChange();
    } else {
        _activePlayerName = rememberedName;
    }
}

void PermanentStorage::DeletePlayer(const std::string& playerName) {
    Assert(DoesPlayerExist(playerName), "does-player-exist-player-name");
    Assert(playerName != GetActivePlayerName(), "player-name-not-get-active-player-name");
    const auto i = _players.find(playerName);
    if (i == _players.end() || playerName == GetActivePlayerName()) {
        return;
    }
    for (const auto& value : i->second.GetValues()) {
        if (value.second.GetType() == PermanentValue::XML_TYPE) {
            const ObjectWeakPointer<XmlElement> xml = value.second.GetXml();
            if (xml != NULL) xml->MarkVisitedTree();
        }
    }
    _players.erase(i);
}

void PermanentStorage::DeleteInactivePlayers() {
    const std::set<std::string> allPlayerNames = GetPlayerNames();
    Assert(allPlayerNames.size() > 0);
    for (const std::string& name : allPlayerNames) {
        if (name != GetActivePlayerName()) {
            DeletePlayer(name);
        }
    }
}

void PermanentStorage::BackupActivePlayer(const std::string& suffix) {
    const std::string oldName = GetActivePlayerName();
    const std::string newName = oldName + suffix;
    Assert(!DoesPlayerExist(newName), "not-does-player-exist-new-name");
    if (DoesPlayerExist(newName)) {
        return;  // an existing player is never overwritten
    }
    PlayerChangeServer::NotifyBeforeChange();
    ObjectSmartPointer<XmlElement> playerXml(new XmlElement("Player"));
    GetLocalSet().WriteToXml(playerXml);
    _activePlayerName = newName;
    PermanentVariableSet& backup = _players[newName];
    Assert(GetActivePlayerName() == newName);
    backup.ReadFromXml(playerXml);
    _activePlayerName = oldName;
    PlayerChangeServer::NotifyAfterChange();
}
