/*
 * Tests the cached permanent variables against PermanentStorage. Each variable caches the stored
 * value it read and holds a listener on that value while its cache is valid. The cache turns stale
 * when the value is written, the player changes or the store unloads. IsChanged polls the store
 * and re-caches without a read when it finds the value equal, while GetValue reads and re-caches.
 * State names the four conditions and RecordsOn counts the listeners a stored value holds, so each
 * test checks both values and registrations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Bool.h"
#include "core/PermanentVariable.h"
#include "tests/core/StorageFixture.h"

using testing_support::LogCapture;

namespace {

// Maps a variable to one of four labels: gone for a null pointer, New before any read, then Cached
// or Stale by whether its cache is still valid.
template <class Scope, class T>
std::string State(const ObjectSmartPointer<CommonPermanentVariable<Scope, T>>& v) {
    if (v == NULL) return "gone";
    if (!v->HasCachedValue()) return "New";
    return v->IsCachedValueValid() ? "Cached" : "Stale";
}

// Gives 0 both for a missing set and for an undefined name, so a player without the value and a
// value without listeners count alike.
std::size_t RecordsOn(const PermanentVariableSet* set, const std::string& name) {
    if (set == nullptr) return 0;
    const auto i = set->GetValues().find(name);
    return i == set->GetValues().end() ? 0 : i->second.GetListenerCount();
}

class PermanentVariableTest : public StorageFixture {};

TEST_F(PermanentVariableTest, CacheTransitionsOfTwoVariablesOfOneNameAcrossAPlayerChange) {
    Seed("<Storage><Globals/>"
         "<Player name=\"Ann\"><Variable name=\"n\" type=\"int\" value=\"1\"/></Player>"
         "<Player name=\"Bob\"><Variable name=\"n\" type=\"int\" value=\"2\"/></Player>"
         "<ActivePlayer name=\"Ann\"/></Storage>");
    PermanentStorage::Load();
    using Var = CommonPermanentVariable<Local, int>;
    // Both share the local name n with default 7, so one write reaches both while each re-caches
    // on its own.
    ObjectSmartPointer<Var> a(new PermanentVariableOrDef<Local, int>("n", 7));
    ObjectSmartPointer<Var> b(new PermanentVariableOrDef<Local, int>("n", 7));
    auto number = [](int n) { return std::to_string(n); };

    struct Step {
        const char* what;
        std::function<std::string()> act;
        std::string result, stateA, stateB;
    };
    // Each row runs its action, then expects its result text and the states of a and b after it;
    // an empty result marks an action that returns nothing. A write of 5 leaves even the writer a
    // Stale. A poll re-caches only when it finds the stored value equal: Bob's 2 against Ann's 5
    // reports a change yet leaves a Stale.
    const std::vector<Step> steps = {
        {"a polls while new", [&] { return Bool::ToString(a->IsChanged()); }, "true", "New", "New"},
        {"a reads", [&] { return number(a->GetValue()); }, "1", "Cached", "New"},
        {"a polls", [&] { return Bool::ToString(a->IsChanged()); }, "false", "Cached", "New"},
        {"b reads", [&] { return number(b->GetValue()); }, "1", "Cached", "Cached"},
        {"a writes what it holds", [&] { a->SetValue(1); return std::string(); }, "", "Cached", "Cached"},
        {"a writes 5", [&] { a->SetValue(5); return std::string(); }, "", "Stale", "Stale"},
        {"b polls", [&] { return Bool::ToString(b->IsChanged()); }, "true", "Stale", "Stale"},
        {"b reads", [&] { return number(b->GetValue()); }, "5", "Stale", "Cached"},
        {"a reads its own write", [&] { return number(a->GetValue()); }, "5", "Cached", "Cached"},
        {"the same value written from outside",
         [&] { PermanentStorage::SetLocalInt("n", 5); return std::string(); }, "", "Stale", "Stale"},
        {"a polls and finds it equal", [&] { return Bool::ToString(a->IsChanged()); }, "false", "Cached", "Stale"},
        {"b polls and finds it equal", [&] { return Bool::ToString(b->IsChanged()); }, "false", "Cached", "Cached"},
        {"player change", [&] { PermanentStorage::SetActivePlayer("Bob"); return std::string(); }, "", "Stale",
         "Stale"},
        {"a polls: Bob's 2 against Ann's 5", [&] { return Bool::ToString(a->IsChanged()); }, "true", "Stale", "Stale"},
        {"b reads Bob's value", [&] { return number(b->GetValue()); }, "2", "Stale", "Cached"},
        {"the name is undefined", [&] { PermanentStorage::UndefLocalName("n"); return std::string(); }, "",
         "Stale", "Stale"},
        {"b polls: the default 7 is stored", [&] { return Bool::ToString(b->IsChanged()); }, "true", "Stale", "Stale"},
        {"b reads", [&] { return number(b->GetValue()); }, "7", "Stale", "Cached"},
        {"a goes while stale", [&] { a = nullptr; return std::string(); }, "", "gone", "Cached"},
    };
    LogCapture log;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.act(), step.result);
        EXPECT_EQ(State(a), step.stateA);
        EXPECT_EQ(State(b), step.stateB);
        // Every Cached variable and no other holds one listener on the active player's n, e.g. 1 +
        // 1 = 2 with both cached and 0 right after the player change.
        const std::size_t cached = (State(a) == "Cached") + (State(b) == "Cached");
        EXPECT_EQ(RecordsOn(PermanentStorage::FindPlayer(PermanentStorage::GetActivePlayerName()), "n"), cached);
    }
    // b's poll stored the default 7 on Bob after the undefine, before any read.
    EXPECT_EQ(PermanentStorage::GetLocalInt("n"), 7);
    b = nullptr;  // unregisters
    // Bob is still active, and with both variables released his n holds no listeners.
    EXPECT_EQ(RecordsOn(PermanentStorage::FindPlayer("Bob"), "n"), 0u);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(PermanentVariableTest, DefaultIsStoredOnTheFirstReadOnly) {
    LoadEmpty();
    ObjectSmartPointer<Variable<int>> n(new PermanentVariableOrDef<Global, int>("n", 7));
    // A poll while New reports a change but stores nothing; only the read below stores the
    // default.
    EXPECT_TRUE(n->IsChanged());
    EXPECT_FALSE(PermanentStorage::IsGlobalNameDefined("n"));
    EXPECT_EQ(n->GetValue(), 7);
    EXPECT_EQ(PermanentStorage::GetGlobalInt("n"), 7);
    // Undefined again: the next poll stores the default, equal to what was read.
    PermanentStorage::UndefGlobalName("n");
    EXPECT_FALSE(n->IsChanged());
    EXPECT_TRUE(PermanentStorage::IsGlobalNameDefined("n"));
    // Save writes the default that the poll restored, checked by its exact element text.
    PermanentStorage::Save();
    EXPECT_NE(StorageText().find("<Variable name=\"n\" type=\"int\" value=\"7\"/>"), std::string::npos);
}

TEST_F(PermanentVariableTest, MissingNameIsReportedOnceAndNeverRegistered) {
    LoadEmpty();
    ObjectSmartPointer<CommonPermanentVariable<Global, bool>> flag(new PermanentVariable<Global, bool>("flag"));
    LogCapture log;
    // Without a default the read yields false and logs the missing name once, leaving the variable
    // Stale and so without a listener.
    EXPECT_FALSE(flag->GetValue());
    EXPECT_TRUE(log.Contains("Bool variable flag does not exist"));
    EXPECT_EQ(State(flag), "Stale");
    // Polling the still undefined name reports no change and logs nothing more, which keeps the
    // error count at one.
    EXPECT_FALSE(flag->IsChanged());
    EXPECT_EQ(log.ErrorCount(), 1);
    // Defining the name lets the next poll see a change and the read cache it.
    PermanentStorage::SetGlobalBool("flag", true);
    EXPECT_TRUE(flag->IsChanged());
    EXPECT_TRUE(flag->GetValue());
    EXPECT_EQ(State(flag), "Cached");
}

TEST_F(PermanentVariableTest, GlobalLocalVariableFollowsThePlayer) {
    Seed("<Storage><Globals><Variable name=\"vol\" type=\"float\" value=\"0.5\"/></Globals>"
         "<Player name=\"Ann\"><Variable name=\"vol\" type=\"float\" value=\"0.8\"/></Player>"
         "<Player name=\"Bob\"/><ActivePlayer name=\"Ann\"/></Storage>");
    PermanentStorage::Load();
    LogCapture log;
    ObjectSmartPointer<Variable<float>> vol(new PermanentGlobalLocalVariable<float>("vol"));
    EXPECT_TRUE(vol->IsChanged());
    // The player's 0.8 overrides the global 0.5 on the first read and is copied into the global
    // value.
    EXPECT_FLOAT_EQ(vol->GetValue(), 0.8f);  // the player's value wins
    EXPECT_FLOAT_EQ(PermanentStorage::GetGlobalFloat("vol"), 0.8f);
    EXPECT_FALSE(vol->IsChanged());

    // Bob has no value: he inherits the last global value, and nothing changed.
    PermanentStorage::SetActivePlayer("Bob");
    // Bob's missing value is filled from the global 0.8, equal to the cache, so no change is seen.
    EXPECT_FALSE(vol->IsChanged());
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("vol"), 0.8f);

    // Cid becomes active with no values; the local write below is a change the poll sees and the
    // read copies to the global.
    PermanentStorage::CreatePlayer("Cid");
    PermanentStorage::SetLocalFloat("vol", 0.25f);
    EXPECT_TRUE(vol->IsChanged());
    EXPECT_FLOAT_EQ(vol->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(PermanentStorage::GetGlobalFloat("vol"), 0.25f);

    vol->SetValue(0.25f);  // its current value: nothing written
    // A cached global-local variable holds one listener on the global value and one on the active
    // player's.
    EXPECT_EQ(RecordsOn(&PermanentStorage::GetGlobals(), "vol"), 1u);
    EXPECT_EQ(RecordsOn(PermanentStorage::FindPlayer("Cid"), "vol"), 1u);
    EXPECT_FALSE(vol->IsChanged());

    vol->SetValue(0.75f);
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("vol"), 0.75f);
    EXPECT_FLOAT_EQ(PermanentStorage::GetGlobalFloat("vol"), 0.75f);
    EXPECT_TRUE(vol->IsChanged());
    EXPECT_FLOAT_EQ(vol->GetValue(), 0.75f);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    vol = nullptr;
    // Releasing it removes its listener from the global value as well.
    EXPECT_EQ(RecordsOn(&PermanentStorage::GetGlobals(), "vol"), 0u);
}

TEST_F(PermanentVariableTest, UnloadingMakesCachedVariablesStale) {
    LoadEmpty();
    ObjectSmartPointer<CommonPermanentVariable<Global, std::string>> s(
        new PermanentVariableOrDef<Global, std::string>("s", "x"));
    EXPECT_EQ(s->GetValue(), "x");
    // Unload makes the cached variable Stale; after reloading the same x, the poll finds it equal
    // and re-caches without a read.
    PermanentStorage::Unload();
    EXPECT_EQ(State(s), "Stale");
    PermanentStorage::Load();
    EXPECT_FALSE(s->IsChanged());
    EXPECT_EQ(State(s), "Cached");
}

}  // namespace
