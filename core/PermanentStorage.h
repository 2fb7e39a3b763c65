#pragma once
// The persistent store: global values and each player's values, with the active player,
// read from and written to "Storage.xml" in the data folder.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/PermanentStorageReader.h"
#include "core/PermanentVariableSet.h"

// Scope tags.
class Global {};
class Local {};

class PermanentStorage {
public:
    // Every player and value that can be read is loaded (PermanentStorageReader): what cannot be
    // read is set aside beside the file and the player is told once. The file is the profile unless
    // its backup, or what can be read of either, holds more (players where it holds none, anything
    // where it holds nothing); a file that gives way and a backup that cannot be read are kept aside
    // whole (XmlFileOps::KeepAside), so that no save replaces them. The player is told once which
    // text is the profile and where the others are.
    static void Load();
    // Load for a look that changes nothing: no file is moved, kept aside or written (the parts that
    // cannot be read are only reported), and Save refuses.
    static void LoadForReading();
    // False when the file was not written (reported; the player is told once until a save succeeds).
    static bool Save();
    // Every player-change listener writes its state into the store (told "before"), the store is
    // saved, and the listeners read their state back ("after"); the active player stays. False
    // when the file was not written.
    static bool Commit();
    // True while Commit tells the listeners: no player changes.
    static bool IsCommitting() { return _isCommitting; }
    // Saves, then empties the store; false when the save failed.
    static bool Unload();
    // Empties the store without writing it (a read-only look at a profile).
    static void Discard();
    static bool IsLoaded() { return _isLoaded; }
    // The last save failed (why, in a few words); cleared by the next save that succeeds.
    static bool IsSaveFailing() { return _isSaveFailureTold; }
    static const std::string& GetSaveFailure() { return _saveFailure; }
    static std::string GetFileName();
    // Why nothing of the file could be read at the last load ("<file>: the file does not exist", its
    // line and the XML reader's words, or a root of another name holding nothing of a profile); empty
    // when it was read, whole or in part.
    static const std::string& GetReadFault() { return _readFault; }

    static void SetGlobalInt(const std::string& name, int value);
    static void SetGlobalBool(const std::string& name, bool value);
    static void SetGlobalFloat(const std::string& name, float value);
    static void SetGlobalString(const std::string& name, const std::string& value);
    static void SetLocalInt(const std::string& name, int value);
    static void SetLocalBool(const std::string& name, bool value);
    static void SetLocalFloat(const std::string& name, float value);
    static void SetLocalString(const std::string& name, const std::string& value);

    static int GetGlobalInt(const std::string& name);
    static bool GetGlobalBool(const std::string& name);
    static float GetGlobalFloat(const std::string& name);
    static std::string GetGlobalString(const std::string& name);
    static int GetLocalInt(const std::string& name);
    static bool GetLocalBool(const std::string& name);
    static float GetLocalFloat(const std::string& name);
    static std::string GetLocalString(const std::string& name);

    static int GetGlobalIntOrDef(const std::string& name, int defaultValue);
    static bool GetGlobalBoolOrDef(const std::string& name, bool defaultValue);
    static float GetGlobalFloatOrDef(const std::string& name, float defaultValue);
    static std::string GetGlobalStringOrDef(const std::string& name, const std::string& defaultValue);
    static int GetLocalIntOrDef(const std::string& name, int defaultValue);
    static bool GetLocalBoolOrDef(const std::string& name, bool defaultValue);
    static float GetLocalFloatOrDef(const std::string& name, float defaultValue);
    static std::string GetLocalStringOrDef(const std::string& name, const std::string& defaultValue);

    static bool IsGlobalNameDefined(const std::string& name);
    static bool IsLocalNameDefined(const std::string& name);
    static void UndefGlobalName(const std::string& name);
    static void UndefLocalName(const std::string& name);

    static void SetLocalXml(const std::string& name, const ObjectSmartPointer<XmlElement>& value);
    static ObjectWeakPointer<XmlElement> GetLocalXml(const std::string& name);
    static ObjectWeakPointer<XmlElement> GetLocalXmlOrDef(const std::string& name,
                                                          const ObjectSmartPointer<XmlElement>& defaultValue);

    // The generic forms the persistent variables use.
    template <class Scope, class T>
    static T Get(const std::string& name) {
        CheckLoaded();
        return GetSet(Scope()).template Get<T>(name);
    }
    template <class Scope, class T>
    static T GetOrDef(const std::string& name, const T& defaultValue) {
        CheckLoaded();
        return GetSet(Scope()).template GetOrDef<T>(name, defaultValue);
    }
    template <class Scope, class T>
    static void Set(const std::string& name, const T& value) {
        CheckLoaded();
        GetSet(Scope()).template Set<T>(name, value);
    }
    template <class Scope>
    static bool IsDefined(const std::string& name) {
        CheckLoaded();
        return GetSet(Scope()).IsDefined(name);
    }
    template <class Scope>
    static void Undef(const std::string& name) {
        CheckLoaded();
        GetSet(Scope()).Undef(name);
    }
    template <class Scope>
    static void AddListener(const std::string& name, const ObjectWeakPointer<PermanentValueListener>& listener) {
        CheckLoaded();
        GetSet(Scope()).AddListener(name, listener);
    }
    template <class Scope>
    static void RemoveListener(const std::string& name, const ObjectWeakPointer<PermanentValueListener>& listener) {
        CheckLoaded();
        GetSet(Scope()).RemoveListener(name, listener);
    }

    // Players.
    static bool DoesPlayerExist(const std::string& playerName);
    static std::string GetActivePlayerName();
    static std::set<std::string> GetPlayerNames();
    static void SetActivePlayer(const std::string& playerName);
    static void CreatePlayer(const std::string& playerName);
    static void RenamePlayer(const std::string& oldName, const std::string& newName);
    static void DeletePlayer(const std::string& playerName);
    static void DeleteInactivePlayers();
    static void BackupActivePlayer(const std::string& suffix);

    // Values the game cannot use, each kept aside by the caller (Values::SET_ASIDE): named in the
    // log, and to the player in one notice; past ten they are counted.
    class SetAsideReport {
    public:
        // "a whole number where a text belongs".
        static std::string OfAnotherType(PermanentValue::Type stored, PermanentValue::Type declared);
        // The owner is "the game" or "player NAME"; the problem says what the value holds, in the
        // player's words; keptAs is the name it is kept under.
        void Add(const std::string& name, const std::string& owner, const std::string& problem,
                 const std::string& keptAs);
        // The count past ten in the log, and the notice when the player is to be told.
        void Tell(bool toPlayer = true);

    private:
        std::string _told;
        int _count = 0;
        // A value is kept under a numbered name: an earlier value holds its set-aside name.
        bool _isNumbered = false;
    };

    // Read-only views for tools and tests.
    static const PermanentVariableSet& GetGlobals() { return _globals; }
    static const PermanentVariableSet* FindPlayer(const std::string& playerName);

private:
    static void CheckLoaded();
    static PermanentVariableSet& GetSet(Global) { return _globals; }
    static PermanentVariableSet& GetSet(Local) { return GetLocalSet(); }
    // The active player's set, created when missing.
    static PermanentVariableSet& GetLocalSet();
    static void DropActivePlayerListeners();
    static void ReadActivePlayerFromGameInfo();
    // Mends the players' names that the game did not write (the names of markedNames it did), and
    // tells apart a name that shows as an earlier one's (written before such names were refused).
    static void MendLoadedValues(const std::set<std::string>& markedNames);
    // A value stored under a declared name, or a name built from a declared pattern ("1 Cup"), in
    // another type than the declared one or one its declaration finds unusable ("Platinum" for a
    // cup) moves to that name and "broken" (Values::SET_ASIDE), or where an earlier value holds
    // that name to it and the first free number ("Money broken 2"), so the declared default
    // applies; reported, and the player is told once. What was kept aside so stays as it is.
    // Nothing moves in a read-only look.
    static void SetAsideUnusableValues();
    static void TellSaveFailed(const std::string& why);

    static bool _isLoaded;
    static bool _isCommitting;
    // A file that gave way, or an unreadable backup, that could not be kept aside must not be
    // replaced by a save: its name.
    static std::string _saveBlockedBy;
    // What a salvage read is not saved yet (its text kept under another name, the backup that gave it
    // still in place).
    static bool _isSalvageUnsaved;
    static bool _isBackupSalvaged;
    // The player was told that a save failed; cleared by the next save that succeeds.
    static bool _isSaveFailureTold;
    static std::string _saveFailure;
    // Loaded for reading only: nothing may be written.
    static bool _isReadOnly;
    // Why nothing of the file could be read at the last load (GetReadFault).
    static std::string _readFault;
    // The reader of the last load, holding what it set aside until that is kept.
    static std::unique_ptr<PermanentStorageReader> _reader;
    static PermanentVariableSet _globals;
    static std::map<std::string, PermanentVariableSet> _players;
    static std::string _activePlayerName;
};
