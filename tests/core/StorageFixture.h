#pragma once
// A fresh data folder per test for the persistent storage, and the store left empty afterwards.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/DataFolder.h"
#include "core/PermanentStorage.h"
#include "core/PlayerChangeListener.h"
#include "tests/support/TestSupport.h"

// A profile of one player, Ann, with her 9 coins.
inline const std::string ANN_PROFILE =
    "<Storage><Globals/><Player name=\"Ann\"><Variable name=\"Coins\" type=\"int\" value=\"9\"/></Player>"
    "<ActivePlayer name=\"Ann\"/></Storage>";

// A profile beside a backup that cannot be read (bytes that are no XML, or Ann's whole profile of mode
// 000, read by a user other than root) or that holds players the profile lacks.
struct BackupCase {
    const char* what;
    std::string file;
    std::string backup;
    bool isBackupLocked = false;  // mode 000
    // The one notice, after "Your profile {F} " ({F}: the profile's path, {B}: its backup's).
    std::string told;
    // The odd file, kept aside; Ann's coins after the load and the saves ("-" when she has none).
    const char* kept = "";
    const char* coins = "";
};

inline std::vector<BackupCase> BackupCases() {
    const std::string noPlayer = "<Storage><Globals><Variable name=\"Music Volume\" type=\"float\" "
                                 "value=\"5.000000e-001/0x3F000000\"/></Globals><ActivePlayer name=\"Ann\"/></Storage>";
    // "<" and a digit begin what looks like an element but is none.
    std::mt19937 random(125);
    std::string bytes = "<1>";
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(random() & 0xFF);
    const std::string unreadable = ", and its backup {B} from an earlier save could not be read; the game ";
    const std::string backupKept = " The backup is kept as {B}.unreadable-1.";
    const char* const keptBackup = "Storage.xml.bak.unreadable-1";
    return {
        {"another root beside bytes", "<Other/>", bytes, false,
         "holds nothing of a profile (its root element is \"Other\")" + unreadable + "starts with an empty one." +
             backupKept,
         keptBackup, "-"},
        {"an empty profile beside a locked one", "<Storage/>", ANN_PROFILE, true,
         "holds nothing of a profile" + unreadable + "starts with an empty one." + backupKept, keptBackup, "-"},
        {"no player beside a good backup", noPlayer, ANN_PROFILE, false,
         "holds no player, so the game goes on with its backup {B} from an earlier save. The file is kept as "
         "{F}.unreadable-1.",
         "Storage.xml.unreadable-1", "9"},
        {"no player beside a locked profile", noPlayer, ANN_PROFILE, true,
         "holds no player" + unreadable + "goes on with it as it is." + backupKept, keptBackup, "-"},
        {"a good profile beside bytes", ANN_PROFILE, bytes, false,
         "was read, but its backup {B} from an earlier save could not be read." + backupKept, keptBackup, "9"},
        {"a good profile beside a locked one", ANN_PROFILE, ANN_PROFILE, true,
         "was read, but its backup {B} from an earlier save could not be read." + backupKept, keptBackup, "9"},
    };
}

class StorageFixture : public testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        _savedFolder = dataFolder;
        dataFolder = _savedFolder + "storage-" + std::to_string(++counter) + "/";
        ::mkdir(dataFolder.c_str(), 0755);
    }

    void TearDown() override {
        if (PermanentStorage::IsLoaded()) PermanentStorage::Discard();
        EXPECT_EQ(PlayerChangeServer::GetListenerCount(), 0u);
        dataFolder = _savedFolder;
    }

    static std::string StoragePath() { return dataFolder + "Storage.xml"; }

    static void Seed(const std::string& text) { testing_support::WriteFile(StoragePath(), text); }

    // Loads a store with no values whose active player is the given name (a player without values).
    static void LoadEmpty(const std::string& activePlayer = "p") {
        Seed("<Storage><Globals/><Player name=\"" + activePlayer + "\"/><ActivePlayer name=\"" + activePlayer +
             "\"/></Storage>");
        PermanentStorage::Load();
    }

    // Writes the store and loads it back.
    static void Reload() {
        PermanentStorage::Unload();
        PermanentStorage::Load();
    }

    // A data folder of its own again, holding the profile and, when one is given, its backup.
    static void SeedAnew(const std::string& file, const std::string& backup) {
        std::filesystem::remove_all(dataFolder);
        ::mkdir(dataFolder.c_str(), 0755);
        Seed(file);
        if (!backup.empty()) testing_support::WriteFile(StoragePath() + ".bak", backup);
    }

    static std::string StorageText() { return testing_support::ReadFile(StoragePath()); }

    // A data folder holding the case's profile and backup, and GameInfo.xml naming "Player" active,
    // as the game seeds it.
    static void SeedBackupCase(const BackupCase& c) {
        std::filesystem::remove_all(dataFolder);
        ::mkdir(dataFolder.c_str(), 0755);
        Seed(c.file);
        testing_support::WriteFile(StoragePath() + ".bak", c.backup);
        testing_support::WriteFile(dataFolder + "GameInfo.xml", "<GameInfo><ActivePlayer name=\"Player\"/></GameInfo>");
        if (c.isBackupLocked) ::chmod((StoragePath() + ".bak").c_str(), 0);
    }

    // The case's notice as told, with the data folder's own path (the working folder of a run that
    // names the files from it).
    static std::string BackupNotice(const BackupCase& c) {
        const std::string folder = std::filesystem::canonical(dataFolder).string() + "/";
        std::string told = "Your profile {F} " + c.told;
        for (const auto& name : {std::make_pair("{F}", "Storage.xml"), std::make_pair("{B}", "Storage.xml.bak")}) {
            while (told.find(name.first) != std::string::npos) {
                told = testing_support::Replaced(told, name.first, folder + name.second);
            }
        }
        return told;
    }

    // After the case's load and saves: the odd file is kept whole, and the profile holds Ann's coins.
    static void ExpectBackupCaseKept(const BackupCase& c) {
        const std::string kept = dataFolder + c.kept;
        ::chmod(kept.c_str(), 0644);
        const bool isBackupKept = std::string(c.kept).compare(0, 16, "Storage.xml.bak.") == 0;
        EXPECT_EQ(testing_support::ReadFile(kept), isBackupKept ? c.backup : c.file);
        PermanentStorage::Load();
        const PermanentVariableSet* ann = PermanentStorage::FindPlayer("Ann");
        const bool hasCoins = ann != nullptr && ann->IsDefined("Coins");
        EXPECT_EQ(c.coins, hasCoins ? std::to_string(ann->GetValues().at("Coins").GetInt()) : std::string("-"));
        PermanentStorage::Discard();
    }

private:
    std::string _savedFolder;
};
