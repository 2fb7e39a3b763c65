/*
 * Tests the controller manager's life cycle and the effect observer, which is run as a controller.
 * Probe controllers write each update, each finish question and their deletion into one shared
 * journal, so every test checks the exact order of calls. An added controller waits until
 * MergeNewControllers, which updates it by 0; each Update asks a running controller IsFinished
 * before updating it. The effect tests fill the particle library with one effect built in code,
 * "burst", start it through EffectOwner, and check the observer's time step, pausing, the owner's
 * end and a missing effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/ControllerManager.h"
#include "content/EffectObserver.h"
#include "content/ParticleLibrary.h"
#include "tests/core/CheckReports.h"
#include "tests/support/TestSupport.h"

namespace {

// Records every call into one shared journal.
class Probe : public IController {
public:
    Probe(const std::string& name, std::vector<std::string>& journal) : IController(name), _journal(journal) {}
    ~Probe() override { _journal.push_back(GetName() + " deleted"); }

    void Update(float dt) override {
        // The step is written in whole milliseconds, truncated: 0.5 s gives "update 500" and 0
        // gives "update 0".
        _journal.push_back(GetName() + " update " + std::to_string(static_cast<int>(dt * 1000)));
        ++updates;
        if (onUpdate) onUpdate();
    }
    bool IsFinished() override {
        _journal.push_back(GetName() + " asked");
        // With the default of -1 the probe never finishes; with 0 it is finished at the first
        // question, before any update.
        return finishAfter >= 0 && updates >= finishAfter;
    }

    int updates = 0;
    int finishAfter = -1;
    std::function<void()> onUpdate;

private:
    std::vector<std::string>& _journal;
};

using Journal = std::vector<std::string>;

TEST(ControllerManagerTest, LifeCycleFromAddingToDeletion) {
    Core::ControllerManager manager;
    Journal journal;
    auto* a = new Probe("a", journal);
    a->finishAfter = 2;
    manager.addController(a);
    EXPECT_TRUE(manager.IsPending());
    // Adding only queues the controller: no update and no question happen until the merge.
    EXPECT_TRUE(journal.empty());  // nothing before the merge

    manager.MergeNewControllers();
    EXPECT_FALSE(manager.IsPending());
    EXPECT_EQ((Journal{"a update 0"}), journal);
    ASSERT_EQ(1u, manager.GetRunning().size());

    journal.clear();
    manager.Update(0.5f);  // a has one update: not finished
    EXPECT_EQ((Journal{"a asked", "a update 500"}), journal);

    journal.clear();
    manager.Update(0.5f);  // two updates now: finished and deleted in the same call
    // After two updates the count reaches finishAfter 2, so the question returns true and the
    // controller is deleted without a third update.
    EXPECT_EQ((Journal{"a asked", "a deleted"}), journal);
    EXPECT_TRUE(manager.GetRunning().empty());
}

TEST(ControllerManagerTest, FinishedOnFirstAskNeverUpdatedAndNewComeLast) {
    Core::ControllerManager manager;
    Journal journal;
    auto* first = new Probe("first", journal);
    auto* quick = new Probe("quick", journal);
    quick->finishAfter = 0;
    manager.addController(first);
    manager.addController(quick);
    manager.MergeNewControllers();
    journal.clear();

    // One added during the frame's update: Update(0) at the merge, behind the others.
    bool added = false;
    // The flag makes only the first update add a controller, so later updates of "first" add
    // nothing.
    first->onUpdate = [&]() {
        if (added) return;
        added = true;
        manager.addController(new Probe("late", journal));
    };
    manager.Update(0.1f);
    // "quick" is finished at its first question and is deleted without ever being updated, while
    // "late" only waits in the pending list.
    EXPECT_EQ((Journal{"first asked", "first update 100", "quick asked", "quick deleted"}), journal);
    EXPECT_TRUE(manager.IsPending());
    journal.clear();
    manager.MergeNewControllers();
    EXPECT_EQ((Journal{"late update 0"}), journal);
    journal.clear();
    manager.Update(0.1f);
    // "late" runs after "first", and "quick" no longer appears.
    EXPECT_EQ((Journal{"first asked", "first update 100", "late asked", "late update 100"}), journal);

    // Controllers still held at the manager's end are not deleted by it.
    for (IController* c : manager.GetRunning()) delete c;
}

TEST(ControllerManagerTest, PurgeFromInsideAnUpdateDefersDeletionToTheEndOfTheWalk) {
    Core::ControllerManager manager;
    Journal journal;
    auto* purger = new Probe("purger", journal);
    auto* other = new Probe("other", journal);
    auto* done = new Probe("done", journal);
    manager.addController(purger);
    manager.addController(done);
    manager.addController(other);
    manager.MergeNewControllers();
    journal.clear();

    // The purger finishes itself and another, then purges with Update(0), as a script message can.
    purger->onUpdate = [&]() {
        purger->finishAfter = 0;
        done->finishAfter = 0;
        manager.Update(0.0f);
        journal.push_back("purge returned");
    };
    manager.Update(0.2f);
    const Journal expected = {
        "purger asked", "purger update 200",
        // nested walk: the purger itself is skipped, "done" is marked, nothing is deleted
        "done asked", "other asked", "other update 0", "purge returned",
        // the outer walk goes on: "done" was marked by the nested walk and is not asked again
        "other asked", "other update 200",
        "done deleted"};
    EXPECT_EQ(expected, journal);
    // "purger" is still running because it had been asked before it set its own finishAfter;
    // "done" alone was deleted.
    ASSERT_EQ(2u, manager.GetRunning().size());

    journal.clear();
    manager.Update(0.1f);
    // "purger" is finished at this question, with updates 1 >= 0, so it is deleted at the end of
    // the walk and never updated again.
    EXPECT_EQ((Journal{"purger asked", "other asked", "other update 100", "purger deleted"}), journal);
    for (IController* c : manager.GetRunning()) delete c;
}

// Effects for the observer: systems written in code, no texture.
class EffectRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::GetEffectObserver().Clear();
        GetParticleLibrary().Clear();
        ParticleEffect& effect = GetParticleLibrary().GetEffect("burst");  // reported, then filled
        auto definition = std::make_shared<ParticleSystemDefinition>();
        definition->count = 4;
        definition->lifeInitial = 1.0f;
        ParticleSystem system(definition);
        // Per the test below, the system stops emitting at 0.5 s of its own time, and each of its
        // 4 particles lives 1 s.
        system.needStartDeadCounter = true;
        system.deadCountTime = 0.5f;
        effect.systems.push_back(system);
    }
    void TearDown() override {
        Core::GetEffectObserver().Clear();
        GetParticleLibrary().Clear();
    }
};

TEST_F(EffectRunTest, ObserverStepIsLimitedAndFinishedEffectsGoAway) {
    EffectOwner owner;
    EffectHandle handle = owner.StartEffect("burst");
    ASSERT_FALSE(handle.IsGone());
    Core::GetEffectObserver().Update(0.25f);
    // The observer advances an effect by at most 0.1 s per update, so a step of 0.25 s moves the
    // time to 0.1.
    EXPECT_FLOAT_EQ(0.1f, handle->time);
    Core::GetEffectObserver().Update(0.0f);
    EXPECT_FLOAT_EQ(0.1f, handle->time);
    // Stops emitting at 0.5 s of its own time; every particle ends at 1 s of its life.
    for (int i = 0; i < 30 && !handle.IsGone(); ++i) Core::GetEffectObserver().Update(0.1f);
    EXPECT_TRUE(handle.IsGone());
    EXPECT_EQ(0u, owner.GetEffectCount());
    EXPECT_EQ(0u, Core::GetEffectObserver().GetEffectCount());
    // Finish and Stop on a gone handle are called to show that they do nothing.
    handle.Finish();  // gone: nothing happens
    handle.Stop();
}

TEST_F(EffectRunTest, OwnerEndAndFinishAllDeleteAtOnceOthersStay) {
    EffectOwner keeper;
    EffectHandle kept = keeper.StartEffect("burst");
    std::vector<EffectHandle> handles;
    {
        EffectOwner owner;
        for (int i = 0; i < 3; ++i) handles.push_back(owner.StartEffect("burst"));
        // The count of 4 is the kept effect plus the three started in this scope.
        EXPECT_EQ(4u, Core::GetEffectObserver().GetEffectCount());
    }
    // The owner's end removes its effects at once, without waiting for an update of the observer.
    for (const EffectHandle& h : handles) EXPECT_TRUE(h.IsGone());
    ASSERT_FALSE(kept.IsGone());
    EXPECT_FLOAT_EQ(0.0f, kept->time);  // advanced by 0 s

    keeper.PauseAll();
    Core::GetEffectObserver().Update(0.05f);
    // A paused effect keeps its time through the update.
    EXPECT_FLOAT_EQ(0.0f, kept->time);
    keeper.ResumeAll();
    Core::GetEffectObserver().Update(0.05f);
    EXPECT_FLOAT_EQ(0.05f, kept->time);

    keeper.FinishAll();
    Core::ControllerManager manager;
    // Merging the observer updates it by 0, as any merge does, and that update removes the effect
    // that FinishAll finished.
    manager.addController(&Core::GetEffectObserver());
    manager.MergeNewControllers();
    EXPECT_TRUE(kept.IsGone());
    EXPECT_EQ(0u, keeper.GetEffectCount());
}

TEST_F(EffectRunTest, MissingEffectIsReportedOnceAndEndsAtTheNextUpdate) {
    testing_support::LogCapture capture;
    EffectOwner owner;
    EffectHandle first = owner.StartEffect("nothing");
    EffectHandle second = owner.StartEffect("nothing");
    // Both starts miss, but the error is logged only once.
    EXPECT_EQ(1, capture.ErrorCount());
    EXPECT_TRUE(capture.Contains("Effect nothing not found!"));
    ASSERT_FALSE(first.IsGone());
    Core::GetEffectObserver().Update(0.01f);
    // One update ends both handles of the missing effect, however small the step.
    EXPECT_TRUE(first.IsGone());
    EXPECT_TRUE(second.IsGone());
}

}  // namespace
