/*
 * Tests the player operations of PermanentStorage against PlayerChangeListener objects. A
 * ScoreKeeper writes its in-memory score to the active player in BeforePlayerChange and reads it
 * back in AfterPlayerChange. It records each call with the active player's name in the shared
 * changes list, so the tests compare that trace to see which operations notify and in what order.
 * Each test starts from Ann (score 10 and a temp:hint flag) and Bob (score 20), with Ann active.
 * Listeners must be released before TearDown, which expects none still registered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/ActivePlayerNameString.h"
#include "core/PermanentStorage.h"
#include "core/PlayerChangeListener.h"
#include "tests/core/StorageFixture.h"

using testing_support::LogCapture;

namespace {

// Shared by every ScoreKeeper across tests; SetUp empties it so each test sees only its own calls.
std::vector<std::string> changes;

// Keeps a per-player counter like the game's objects: saves it before a change, reads it after.
struct ScoreKeeper : public PlayerChangeListener {
    explicit ScoreKeeper(std::string tag) : _tag(std::move(tag)) {}
    // AllowDestructor leads to one last BeforePlayerChange, as the trace after releasing r in
    // EachOperationNotifiesItsListeners shows; a listener that skips it is reported.
    ~ScoreKeeper() override { AllowDestructor(); }

    void BeforePlayerChange() override {
        changes.push_back(_tag + " before " + PermanentStorage::GetActivePlayerName());
        // Skips the save when no store is loaded, as when r is released after Unload in
        // ListenerMisuseIsReported.
        if (PermanentStorage::IsLoaded()) PermanentStorage::SetLocalInt("score", score);
        if (onBefore) onBefore();
    }
    void AfterPlayerChange() override {
        changes.push_back(_tag + " after " + PermanentStorage::GetActivePlayerName());
        // A player without a score, such as one just created, gives 0.
        score = PermanentStorage::GetLocalIntOrDef("score", 0);
    }

    std::string _tag;
    int score = 0;
    // Set by a test to act in the middle of a notification, e.g. to release another listener.
    std::function<void()> onBefore;
};

using Trace = std::vector<std::string>;

class PlayerTest : public StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        // changes outlives each test, so it is emptied before the seeded store loads.
        changes.clear();
        Seed("<Storage><Globals/>"
             "<Player name=\"Ann\"><Variable name=\"score\" type=\"int\" value=\"10\"/>"
             "<Variable name=\"temp:hint\" type=\"bool\" value=\"true\"/></Player>"
             "<Player name=\"Bob\"><Variable name=\"score\" type=\"int\" value=\"20\"/></Player>"
             "<ActivePlayer name=\"Ann\"/></Storage>");
        PermanentStorage::Load();
    }
};

TEST_F(PlayerTest, EachOperationNotifiesItsListeners) {
    ObjectSmartPointer<ScoreKeeper> r(new ScoreKeeper("r"));
    // The switch to Bob saves this 11 over Ann's stored 10, which is why Anna later reads back 11.
    r->score = 11;  // Ann's progress in memory
    LogCapture log;

    PermanentStorage::SetActivePlayer("Bob");
    EXPECT_EQ(changes, (Trace{"r before Ann", "r after Bob"}));
    EXPECT_EQ(r->score, 20);
    changes.clear();

    // CreatePlayer makes the new player active and notifies as a switch from Bob to Cid.
    PermanentStorage::CreatePlayer("Cid");
    EXPECT_EQ(changes, (Trace{"r before Bob", "r after Cid"}));
    EXPECT_EQ(r->score, 0);  // defaults for the empty player
    changes.clear();

    PermanentStorage::RenamePlayer("Ann", "Anna");  // inactive: no notification
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Cid");
    PermanentStorage::RenamePlayer("Cid", "Cyd");  // active: stays active under the new name
    EXPECT_EQ(changes, (Trace{"r before Cid", "r after Cyd"}));
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Cyd");
    changes.clear();

    PermanentStorage::SetActivePlayer("Anna");
    EXPECT_EQ(r->score, 11);
    changes.clear();
    // A backup saves the listeners' values before copying and reloads them after, on the same
    // active player.
    PermanentStorage::BackupActivePlayer("-copy");
    EXPECT_EQ(changes, (Trace{"r before Anna", "r after Anna"}));
    changes.clear();

    // Deleting inactive players, one by name or all at once, sends no notification.
    PermanentStorage::DeletePlayer("Bob");
    PermanentStorage::DeleteInactivePlayers();
    EXPECT_TRUE(changes.empty());
    // Bob was deleted, and DeleteInactivePlayers removed Cyd and the backup Anna-copy.
    EXPECT_EQ(PermanentStorage::GetPlayerNames(), (std::set<std::string>{"Anna"}));
    PermanentStorage::DeleteInactivePlayers();  // only the active one left: nothing to do
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();

    r = nullptr;  // the last save, through AllowDestructor
    EXPECT_EQ(changes, (Trace{"r before Anna"}));
}

TEST_F(PlayerTest, CommitSavesWhatTheListenersHoldAndKeepsTheActivePlayer) {
    ObjectSmartPointer<ScoreKeeper> r(new ScoreKeeper("r"));
    r->score = 15;  // in memory only so far
    // Commit runs a before and after pair on the unchanged active player, so the score held only
    // in memory reaches the file.
    PermanentStorage::Commit();
    EXPECT_EQ(changes, (Trace{"r before Ann", "r after Ann"}));
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Ann");
    EXPECT_NE(StorageText().find("<Variable name=\"score\" type=\"int\" value=\"15\"/>"), std::string::npos)
        << StorageText();
    r = nullptr;

    PermanentStorage::Discard();
    const std::string before = StorageText();
    LogCapture log;
    PermanentStorage::Commit();  // a store never loaded is not written
    EXPECT_TRUE(log.Contains("_isLoaded"));
    EXPECT_EQ(StorageText(), before);
}

TEST_F(PlayerTest, BackupCopiesAllButTemporaryValuesAndKeepsTheActivePlayer) {
    PermanentStorage::SetLocalString("tank", "blue");
    ObjectSmartPointer<XmlElement> shelf(new XmlElement("Shelf"));
    PermanentStorage::SetLocalXml("shelf", shelf);
    // The backup Ann.bak1 gets copies of her values but not temp:hint, and Ann stays active.
    PermanentStorage::BackupActivePlayer(".bak1");
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Ann");
    PermanentStorage::SetActivePlayer("Ann.bak1");
    EXPECT_EQ(PermanentStorage::GetLocalInt("score"), 10);
    EXPECT_EQ(PermanentStorage::GetLocalString("tank"), "blue");
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("temp:hint"));
    const ObjectWeakPointer<XmlElement> copy = PermanentStorage::GetLocalXml("shelf");
    ASSERT_TRUE(copy != NULL);
    // The XML value is copied, so the backup holds an element distinct from the one stored for
    // Ann.
    EXPECT_NE(copy.Get(), shelf.Get());
    EXPECT_EQ(copy->GetName(), "Shelf");
}

TEST_F(PlayerTest, RefusedOperationsChangeNothing) {
    LogCapture log;
    PermanentStorage::RenamePlayer("Bob", "Ann");  // would wipe Ann
    EXPECT_TRUE(log.Failed("not-does-player-exist-new-name"));
    PermanentStorage::RenamePlayer("Nobody", "Zed");
    EXPECT_TRUE(log.Failed("does-player-exist-old-name"));
    PermanentStorage::DeletePlayer("Ann");
    EXPECT_TRUE(log.Failed("player-name-not-get-active-player-name"));
    PermanentStorage::DeletePlayer("Nobody");
    EXPECT_TRUE(log.Failed("does-player-exist-player-name"));
    PermanentStorage::CreatePlayer("Bob");  // makes Bob active and keeps his values
    EXPECT_TRUE(log.Failed("not-does-player-exist-player-name"));
    PermanentStorage::BackupActivePlayer("");  // onto itself
    EXPECT_TRUE(log.Failed("not-does-player-exist-new-name"));
    // Each of the six refused calls logs exactly one failure.
    EXPECT_EQ(log.ErrorCount(), 6);

    // No player was added, removed or renamed, and each kept its score; only the refused
    // CreatePlayer changed the active player.
    EXPECT_EQ(PermanentStorage::GetPlayerNames(), (std::set<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Bob");
    EXPECT_EQ(PermanentStorage::GetLocalInt("score"), 20);
    PermanentStorage::SetActivePlayer("Ann");
    EXPECT_EQ(PermanentStorage::GetLocalInt("score"), 10);
}

TEST_F(PlayerTest, SetActivePlayerOfAnUnknownNameGoesOnWithAnEmptySet) {
    LogCapture log;
    // The failure is logged, yet Eve becomes active with no values, so defaults apply and she
    // exists from then on.
    PermanentStorage::SetActivePlayer("Eve");
    EXPECT_TRUE(log.Failed("does-player-exist-player-name"));
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Eve");
    EXPECT_EQ(PermanentStorage::GetLocalIntOrDef("score", 3), 3);
    EXPECT_TRUE(PermanentStorage::DoesPlayerExist("Eve"));
}

TEST_F(PlayerTest, ListenersRemovedOrAddedDuringANotification) {
    ObjectSmartPointer<ScoreKeeper> a(new ScoreKeeper("a"));
    ObjectSmartPointer<ScoreKeeper> b(new ScoreKeeper("b"));
    ObjectSmartPointer<ScoreKeeper> late;
    // Lets only the first listener notified run its rebuild.
    bool rebuilt = false;
    // Whichever comes first destroys the other and builds a new listener, as a rebuilt screen does.
    auto rebuild = [&](ObjectSmartPointer<ScoreKeeper>& other) {
        // Captures other by reference, so nulling it releases the test's own a or b.
        return [&rebuilt, &late, &other] {
            if (rebuilt) return;
            rebuilt = true;
            other = nullptr;
            late = ObjectSmartPointer<ScoreKeeper>(new ScoreKeeper("late"));
        };
    };
    a->onBefore = rebuild(b);
    b->onBefore = rebuild(a);
    // The test expects the listener at the lower address to be notified first and picks the
    // expected names by that.
    const bool aFirst = a.Get() < b.Get();
    const std::string first = aFirst ? "a" : "b";
    const std::string second = aFirst ? "b" : "a";
    LogCapture log;
    PermanentStorage::SetActivePlayer("Bob");
    // The destroyed listener saves once through AllowDestructor and is then skipped; the newcomer
    // was not there before the change, but hears its end.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(Trace(changes.begin(), changes.begin() + 2), (Trace{first + " before Ann", second + " before Ann"}));
    // The after calls are compared as a set, leaving their order open.
    const std::set<std::string> after(changes.begin() + 2, changes.end());
    EXPECT_EQ(after, (std::set<std::string>{first + " after Bob", "late after Bob"}));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    changes.clear();
    PermanentStorage::SetActivePlayer("Ann");
    // With first and late left, each gets one before and one after call.
    EXPECT_EQ(changes.size(), 4u);
    a = nullptr;
    b = nullptr;
    late = nullptr;
}

TEST_F(PlayerTest, ListenerMisuseIsReported) {
    struct Careless : public PlayerChangeListener {
        void BeforePlayerChange() override {}
        void AfterPlayerChange() override {}
    };
    LogCapture log;
    { ObjectSmartPointer<Careless> c(new Careless); }
    EXPECT_TRUE(log.Failed("is-destructor-allowed"));

    ObjectSmartPointer<ScoreKeeper> r(new ScoreKeeper("r"));
    PermanentStorage::Unload();
    // Unloading while r is still registered is reported; r is then released so that TearDown finds
    // no listener.
    EXPECT_TRUE(log.Failed("listeners-size-is-0"));
    r = nullptr;
}

TEST_F(PlayerTest, ActivePlayerNameStringFollowsTheActivePlayer) {
    ObjectSmartPointer<ActivePlayerNameString> name(new ActivePlayerNameString);
    LogCapture log;
    // A new name string reports a change before its first read, then none until the active player
    // changes.
    EXPECT_TRUE(name->IsChanged());
    EXPECT_EQ(name->GetValue(), "Ann");
    EXPECT_FALSE(name->IsChanged());
    PermanentStorage::SetActivePlayer("Bob");
    EXPECT_TRUE(name->IsChanged());
    EXPECT_EQ(name->GetValue(), "Bob");
    // A change back and forth ends where it began: nothing to redraw.
    PermanentStorage::SetActivePlayer("Ann");
    PermanentStorage::SetActivePlayer("Bob");
    EXPECT_FALSE(name->IsChanged());
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    name = nullptr;
}

}  // namespace
