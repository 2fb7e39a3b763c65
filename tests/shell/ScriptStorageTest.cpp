/*
 * Tests the PermanentStorage functions that scripts call, against a real Storage.xml in a
 * temporary data folder made for each test. Scripts read and write values, commit them, and read
 * values with defaults taken from the DeclaredValue declarations below. Commit's order is tracked
 * in the shared events list: the listener records the moments before and after the player change,
 * and a runPaused lambda installed in ScriptServices records the pause and resume around the work.
 * SetUp points dataFolder at the fresh folder. TearDown drops the listener, discards the store,
 * resets the services and restores the old folder, so no test sees another's store or callbacks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/DataFolder.h"
#include "core/DeclaredValue.h"
#include "core/PermanentStorage.h"
#include "core/PlayerChangeListener.h"
#include "shell/ScriptServices.h"
#include "tests/shell/ScriptTestSupport.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

namespace {

// Filled by RecordingListener and the runPaused lambda, and cleared in SetUp so each test checks
// only its own order.
std::vector<std::string> events;

// One-argument reads find their default by name, scope and type: a local int, a global string, and
// a GlobalLocal float that fits both global and local reads.
const DeclaredValue<Local, int> SCRIPT_LAPS{"Script laps", 3};
const DeclaredValue<Global, std::string> SCRIPT_GREETING{"Script greeting", "hello"};
const DeclaredValue<GlobalLocal, float> SCRIPT_LOUDNESS{"Script loudness", 0.5f};
// A pattern with an empty prefix: the name "Reef script seen" fits it, and For("Reef") reads that
// same value.
const DeclaredValuePattern<Local, bool> SCRIPT_SEEN{"", " script seen", true};

// Writes a counter into the active player's values before each change and looks at the saved
// file after it.
class RecordingListener : public PlayerChangeListener {
public:
    ~RecordingListener() override { AllowDestructor(); }

    // The counter is set only on a loaded store, so the save that follows carries it; an unloaded
    // store is left untouched.
    void BeforePlayerChange() override {
        ++_saves;
        if (PermanentStorage::IsLoaded()) PermanentStorage::SetLocalInt("Listener saves", _saves);
        events.push_back("before");
    }
    void AfterPlayerChange() override {
        // Reads the file right after the change; "after, saved" proves the value set before the
        // save reached the disk.
        const std::string file = testing_support::ReadFile(PermanentStorage::GetFileName());
        events.push_back(file.find("Listener saves") != std::string::npos ? "after, saved" : "after");
    }

private:
    int _saves = 0;
};

// Each test gets a data folder of its own with a Storage.xml written and read back by the store.
class ScriptStorageTest : public testing::Test {
protected:
    void SetUp() override {
        script_test::State();
        _oldDataFolder = dataFolder;
        dataFolder = testing_support::MakeTempDir("storage");
        events.clear();
    }

    void TearDown() override {
        _listener = nullptr;
        PermanentStorage::Discard();
        GetScriptServices() = ScriptServices();
        dataFolder = _oldDataFolder;
    }

    // Discarding at the end makes each test's own Load read the values back from disk rather than
    // from memory.
    static void WriteStorageFile() {
        PermanentStorage::Load();  // no file yet: an empty store
        PermanentStorage::SetGlobalInt("Preset", 5);
        // Anna becomes the active player, so the local title belongs to her.
        PermanentStorage::CreatePlayer("Anna");
        PermanentStorage::SetLocalString("Title", "Diver");
        PermanentStorage::Save();
        PermanentStorage::Discard();
    }

    ObjectSmartPointer<RecordingListener> _listener;
    std::string _oldDataFolder;
};

TEST_F(ScriptStorageTest, ScriptUsesTheWholeTableAgainstARealStorageFile) {
    WriteStorageFile();
    ASSERT_TRUE(testing_support::FileExists(dataFolder + "Storage.xml"));
    PermanentStorage::Load();
    LogCapture log;
    ScriptMap::RunScript(script_test::Fixture("storage.lua"));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    EXPECT_EQ(script_test::Eval("storageScriptDone"), "true");

    // "Commit" wrote what the script set; a fresh load sees it.
    PermanentStorage::Discard();
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetGlobalInt("Count"), 2);
    EXPECT_EQ(PermanentStorage::GetGlobalString("Greeting"), "hello");
    // The global "Negative" and the player "Bert" must not be in the saved file after the script
    // has run.
    EXPECT_FALSE(PermanentStorage::IsGlobalNameDefined("Negative"));
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Anna");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Level"), 3);
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Savings"), 12.5f);
    EXPECT_FALSE(PermanentStorage::DoesPlayerExist("Bert"));
}

TEST_F(ScriptStorageTest, CommitTellsListenersAroundTheSaveWithTheTimerPaused) {
    WriteStorageFile();
    PermanentStorage::Load();
    _listener = ObjectSmartPointer<RecordingListener>(new RecordingListener);
    // The work runs inside the pause, so "pause" and "resume" must bracket the listener's two
    // entries.
    GetScriptServices().runPaused = [](const std::function<void()>& work) {
        events.push_back("pause");
        work();
        events.push_back("resume");
    };
    LogCapture log;
    EXPECT_EQ(script_test::RunLua("PermanentStorage.Commit()"), "");
    const std::vector<std::string> expected = {"pause", "before", "after, saved", "resume"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Anna");
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    events.clear();
    _listener = nullptr;  // its last save
}

TEST_F(ScriptStorageTest, CommitOfAStoreNeverLoadedWritesNothing) {
    _listener = ObjectSmartPointer<RecordingListener>(new RecordingListener);
    LogCapture log;
    // The failed assertion is logged rather than raised into Lua, so RunLua still returns the
    // empty text.
    EXPECT_EQ(script_test::RunLua("PermanentStorage.Commit()"), "");
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("Assertion failed: _isLoaded"));
    // No listener entries and no file show that the commit stopped before the player change and
    // the save.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(testing_support::FileExists(dataFolder + "Storage.xml"));
    _listener = nullptr;
}

TEST_F(ScriptStorageTest, OneArgumentReadsStoreTheDeclaredDefault) {
    PermanentStorage::Load();
    PermanentStorage::CreatePlayer("Anna");
    LogCapture log;
    // Each read returns the declared default and also stores it, which the Get calls below
    // confirm.
    EXPECT_EQ(script_test::Eval("PermanentStorage.GetLocalIntOrDef('Script laps')"), "3");
    EXPECT_EQ(script_test::Eval("PermanentStorage.GetGlobalStringOrDef('Script greeting')"), "hello");
    EXPECT_EQ(script_test::Eval("PermanentStorage.GetGlobalFloatOrDef('Script loudness')"), "0.5");
    EXPECT_EQ(script_test::Eval("PermanentStorage.GetLocalFloatOrDef('Script loudness')"), "0.5");
    EXPECT_EQ(script_test::Eval("PermanentStorage.GetLocalBoolOrDef('Reef script seen')"), "true");
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    EXPECT_EQ(SCRIPT_LAPS.Get(), 3);
    EXPECT_EQ(SCRIPT_GREETING.Get(), "hello");
    EXPECT_EQ(SCRIPT_SEEN.For("Reef").Get(), true);
    // A stored value wins over the default; a script's own default still works.
    SCRIPT_LAPS.Set(9);
    EXPECT_EQ(script_test::Eval("PermanentStorage.GetLocalIntOrDef('Script laps')"), "9");
    // A stored 9 wins over both the declaration's 3 and the script's own default of 1.
    EXPECT_EQ(script_test::Eval("PermanentStorage.GetLocalIntOrDef('Script laps', 1)"), "9");
    // A name with no declaration works when the script gives its own default, and logs no error.
    EXPECT_EQ(script_test::Eval("PermanentStorage.GetLocalIntOrDef('Own laps', 1)"), "1");
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(ScriptStorageTest, OneArgumentReadWithoutAFittingDeclarationIsReportedAndStoresNothing) {
    PermanentStorage::Load();
    PermanentStorage::CreatePlayer("Anna");
    const struct {
        const char* call;
        const char* name;
        const char* result;
    } cases[] = {
        {"GetLocalIntOrDef('Nobody declared')", "Nobody declared", "0"},
        {"GetLocalStringOrDef('Script laps')", "Script laps", ""},  // another type
        {"GetGlobalIntOrDef('Script laps')", "Script laps", "0"},   // another scope
        {"GetLocalStringOrDef('Script greeting')", "Script greeting", ""},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // Without a fitting default the result is the type's zero or empty value, with one error
        // logged.
        EXPECT_EQ(script_test::Eval(std::string("PermanentStorage.") + c.call), c.result) << c.call;
        EXPECT_EQ(log.ErrorCount(), 1) << c.call;
        EXPECT_TRUE(log.Contains(std::string("Script reads '") + c.name + "' with no default")) << log.Text();
        // Nothing is stored in either scope, unlike the fitting reads above.
        EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(c.name)) << c.call;
        EXPECT_FALSE(PermanentStorage::IsGlobalNameDefined(c.name)) << c.call;
    }
}

}  // namespace
