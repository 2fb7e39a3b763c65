// Fish motion: a long seeded simulation against the leg, slope, depth and bound rules; turn
// lengths; studying and love; schools waiting on their leader; races; long frames.
#include <gtest/gtest.h>

#include <cmath>

#include "aquarium/FishControl.h"
#include "aquarium/StoredValues.h"
#include "aquarium/TankRecords.h"
#include "controls/ControlFactory.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "core/XmlElement.h"
#include "tests/aquarium/FishTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace aquarium_test;
using testing_support::LogCapture;

// A tank item of the tests that answers the race call as told and records it.
class JoiningItem : public TestTankItem {
public:
    // Reads the "joins" attribute once, so every race call to this item gets the same answer.
    JoiningItem(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
        : TestTankItem(parent, xml) {
        joins = xml->GetBoolAttribute("joins");
    }
    // Logs "<name> join <index> of <count>", with " times?" added when the times and points differ
    // in length. A length mismatch therefore breaks the expected traces below. The result is
    // whatever the XML set.
    bool JoinSchool(int memberIndex, const std::vector<float>& times,
                    const std::vector<TrajectoryPoint>& points) override {
        Trace().push_back(name + " join " + std::to_string(memberIndex) + " of " + std::to_string(points.size()) +
                          (times.size() == points.size() ? "" : " times?"));
        return joins;
    }
    // Logging the release lets a test see which items that had joined were sent away again.
    void LeaveSchool() override { Trace().push_back(name + " leave"); }

    bool joins = false;
};

// Builds the XML of a Racer tank item but renames its element to JoiningItem and puts the joins
// flag first. For example, "<TestTankItem name=..." becomes "<JoiningItem joins=\"true\"
// name=...". This relies on TankItemXml's text starting with "<TestTankItem" and ending with its
// closing tag, which rfind locates.
std::string JoiningItemXml(const std::string& name, bool joins) {
    std::string text = TankItemXml(name, "Racer", 300, 50, 0.5f);
    text.replace(0, std::string("<TestTankItem").size(), "<JoiningItem joins=\"" + std::string(joins ? "true" : "false") + "\"");
    text.replace(text.rfind("</TestTankItem>"), std::string("</TestTankItem>").size(), "</JoiningItem>");
    return text;
}

class FishMotionTest : public FishTest {
protected:
    // The registry check lets each test's SetUp run without registering JoiningItem a second time.
    void SetUp() override {
        FishTest::SetUp();
        if (!ControlFactory::IsControlRegistered("JoiningItem")) {
            ControlFactory::RegisterControl("JoiningItem", ControlFactory::Make<JoiningItem>());
            TankItemRecords::Register("JoiningItem", false);
        }
    }
};

// The per-fish state compared between consecutive frames: position, current and previous leg end,
// and the raw state bits.
struct Snapshot {
    TrajectoryPoint pos, dest, old;
    int state = 0;
};

// Reads the state bits straight from _stateId, so single flags like TURN or SCHOOL can be masked
// out.
Snapshot Take(FishControl& fish) { return Snapshot{fish.GetPosition(), fish.GetCurrentDest(), fish.GetOldDest(), fish._stateId}; }

// The fixed seed makes the 10000 frames of 0.02 s (200 simulated seconds) repeat exactly on each
// run.
TEST_F(FishMotionTest, TenThousandFramesKeepEveryLegSlopeDepthAndBoundRule) {
    Random::Seed(1234);
    LogCapture log;
    AddScreenReceivers(false);
    const Attributes curious = {{"curiosity", "0.6"}, {"study", "true"}};
    // Eight fish elements, three of them curious studiers, plus two floor items. Schooling fish
    // bring members, which the count of 11 below includes.
    BuildTank(FishElementXml("Guppy", curious) + FishElementXml("Guppy", curious) + FishElementXml("Guppy") +
                  FishElementXml("Racer", {{"school", "0.05"}}) + FishElementXml("Racer", {{"school", "0.05"}}) +
                  FishElementXml("Racer", {{"school", "0.05"}}) + FishElementXml("Neon", {{"school", "1.0"}}) +
                  FishElementXml("Horse", {{"hippocampus", "true"}, {"acceleration", "60.0"}}) +
                  FloorItemXml("fern", 100, 30) + FloorItemXml("moss", 600, 25));
    // Loading is finished before the fish are collected, and before any frame runs.
    tank->FinishLoading();
    const float tanMax = std::tan(0.3f);
    // Leaders and their school members go into one flat list. Each member is then checked like any
    // free fish.
    std::vector<ObjectWeakPointer<FishControl>> fish;
    for (const ObjectWeakPointer<FishControl>& f : Fish()) {
        fish.push_back(f);
        for (const ObjectSmartPointer<FishControl>& m : f->GetMembers()) fish.push_back(ObjectWeakPointer<FishControl>(m));
    }
    ASSERT_EQ(11u, fish.size());
    std::vector<Snapshot> before;
    // before[i] always holds the previous frame's snapshot of fish[i]. It is refreshed at the end
    // of each inner pass.
    for (const auto& f : fish) before.push_back(Take(*f));
    int legs = 0;
    int turns = 0;
    int depthChanges = 0;
    int studies = 0;
    for (int frame = 0; frame < 10000; ++frame) {
        tank->Update(0.02f);
        for (std::size_t i = 0; i < fish.size(); ++i) {
            FishControl& f = *fish[i];
            const Snapshot now = Take(f);
            const Snapshot& was = before[i];
            const TrajectoryPoint& p = now.pos;
            ASSERT_GE(p.y, 0.0f) << frame;
            ASSERT_LE(p.y, 470.0f) << frame;
            ASSERT_GE(p.x, -100.0f) << frame;
            ASSERT_LE(p.x, 900.0f) << frame;
            ASSERT_GE(p.depth, 60) << frame;
            ASSERT_LE(p.depth, 200) << frame;
            ASSERT_GE(now.dest.y, 0.0f) << frame;
            // Any depth change must coincide with the frame where TURN goes from set to clear.
            if (p.depth != was.pos.depth) {
                // Only the end of a turn moves the fish to another depth.
                ASSERT_TRUE((was.state & FishStates::TURN) != 0 && (now.state & FishStates::TURN) == 0) << frame;
                ++depthChanges;
            }
            if ((now.state & FishStates::TURN) != 0 && (was.state & FishStates::TURN) == 0) ++turns;
            if ((now.state & FishStates::STUDY) != 0 && (was.state & FishStates::STUDY) == 0) ++studies;
            // A new leg is detected by a change in the destination's x or y. A depth-only change
            // does not count.
            const bool isNewLeg = now.dest.x != was.dest.x || now.dest.y != was.dest.y;
            // Legs are checked only when the fish was out of a school on both frames, and never
            // for items that report IsObject. School routes follow other rules.
            const bool isFree = (was.state & FishStates::SCHOOL) == 0 && (now.state & FishStates::SCHOOL) == 0;
            if (isNewLeg && isFree && !f.IsObject()) {
                ++legs;
                const float dx = std::fabs(now.dest.x - now.old.x);
                // A leg may be shorter than 200 only when it starts near a side, with old.x below
                // 200 or above 600.
                const bool nearEdge = now.old.x < 200.0f || now.old.x > 600.0f;
                ASSERT_TRUE(dx >= 200.0f - 1e-3f || nearEdge) << frame << " dx " << dx;
                // Slope rule: for dx = 200, |dy| may reach about 200 · tan(0.3) ≈ 61.9. Legs
                // clamped to y 0 or 400 are exempt.
                const bool clamped = now.dest.y == 0.0f || now.dest.y == 400.0f;
                ASSERT_TRUE(std::fabs(now.dest.y - now.old.y) <= dx * tanMax + 1e-2f || clamped) << frame;
                ASSERT_LE(std::abs(now.dest.depth - now.old.depth), FishTrajectory::MAX_DEPTH_STEP) << frame;
            }
            before[i] = now;
        }
    }
    // These minimum counts make sure each rule above was actually exercised, not vacuously passed.
    EXPECT_GT(legs, 100);
    EXPECT_GT(turns, 50);
    EXPECT_GT(depthChanges, 5);
    EXPECT_GT(studies, 0);
    // Any error logged during the 200 seconds fails the run.
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

// A fish that starts in TURN while heading left. Minimum speeds of 0 and -5 both give 2 s, 60
// gives 1.75 / 0.95 ≈ 1.842 s, and 1000 gives 0.25 s.
TEST_F(FishMotionTest, ATurnTakesLongerTheSlowerTheFishAndTwoSecondsWhenItStandsStill) {
    const struct {
        const char* minSpeed;
        float duration;
    } cases[] = {{"0.0", 2.0f}, {"-5.0", 2.0f}, {"60.0", 1.75f / 0.95f}, {"1000.0", 0.25f}};
    for (const auto& c : cases) {
        BuildTank(FishElementXml("Guppy", {{"minSpeed", c.minSpeed}},
                                 FishStateXml(At(300, 100, 150), At(100, 120, 150), At(300, 100, 150), 0.0f,
                                              FishStates::TURN)),
                  true);
        EXPECT_NEAR(c.duration, FirstFish()->GetTurnDuration(), 1e-4f) << c.minSpeed;
        // The leftward turn plays the fish_back animation.
        EXPECT_TRUE(FirstFish()->IsCurrentAnimation("fish_back")) << c.minSpeed;
        // Dropping the container and tank lets the next case's BuildTank start from an empty tank.
        container = nullptr;
        tank = nullptr;
    }
}

// Two fish already studying from saved state, plus a fern to click.
TEST_F(FishMotionTest, StudyShowsLoveForOneFishAtATimeAndAPlantClickEndsIt) {
    AddScreenReceivers(false);
    const std::string studying = " studyStartSpeed=\"60.0\" studyStartDist=\"300.0\" waiting=\"false\"";
    BuildTank(FishElementXml("Guppy", {},
                             FishStateXml(At(300, 100, 150), At(320, 100, 150), At(0, 100, 150), 0.0f,
                                          FishStates::STUDY, studying)) +
                  FishElementXml("Guppy", {},
                                 FishStateXml(At(500, 200, 140), At(520, 200, 140), At(0, 200, 140), 0.0f,
                                              FishStates::STUDY, studying)) +
                  FloorItemXml("fern", 100, 50));
    const std::vector<ObjectWeakPointer<FishControl>> fish = Fish();
    ASSERT_EQ(2u, fish.size());
    // Both are within the study radius: they loop; only the first shows its love.
    EXPECT_TRUE(fish[0]->IsWaiting());
    EXPECT_TRUE(fish[1]->IsWaiting());
    EXPECT_TRUE(fish[0]->IsLoveShown());
    EXPECT_FALSE(fish[1]->IsLoveShown());
    EXPECT_TRUE(Values::IN_LOVE.Get());
    // Only the second fish advances, for 50 × 0.02 = 1 s. Its saved XML must still say waiting and
    // keep a studyAction child, so a reload resumes the loop.
    for (int i = 0; i < 50; ++i) fish[1]->Update(0.02f);
    // The saved study goes on where it was.
    const ObjectSmartPointer<XmlElement> saved = fish[1]->SaveToXml();
    const ObjectWeakPointer<XmlElement> state = saved->GetFirstChildElement("state");
    EXPECT_TRUE(state->GetBoolAttribute("waiting"));
    EXPECT_TRUE(state->GetFirstChildElement("studyAction") != NULL);

    // Clicking the fern clears IN_LOVE and sends every fish back to SWIM. This includes the one
    // whose love was not shown.
    Move(110, 160);
    Down(110, 160);  // on the fern
    Up(110, 160);
    EXPECT_FALSE(Values::IN_LOVE.Get());
    for (const ObjectWeakPointer<FishControl>& f : fish) {
        EXPECT_TRUE(f->Is(FishStates::SWIM));
        EXPECT_FALSE(f->Is(FishStates::STUDY));
        EXPECT_FALSE(f->IsLoveShown());
        EXPECT_FALSE(f->IsWaiting());
    }
}

// A single studying fish; IN_LOVE tracks its love.
TEST_F(FishMotionTest, AStudyLoopLastsFifteenSecondsAndThenLetsTheLoveGo) {
    const std::string studying = " studyStartSpeed=\"60.0\" studyStartDist=\"300.0\" waiting=\"false\"";
    BuildTank(FishElementXml("Guppy", {},
                             FishStateXml(At(300, 100, 150), At(320, 100, 150), At(0, 100, 150), 0.0f,
                                          FishStates::STUDY, studying)));
    const ObjectWeakPointer<FishControl> fish = FirstFish();
    // 149 steps of 0.1 s reach 14.9 s, still inside the loop.
    for (int i = 0; i < 149; ++i) fish->Update(0.1f);
    EXPECT_TRUE(fish->Is(FishStates::STUDY));
    EXPECT_TRUE(Values::IN_LOVE.Get());
    // Two more steps carry it past 15 s, after which it swims and the love is released.
    fish->Update(0.1f);
    fish->Update(0.1f);
    EXPECT_TRUE(fish->Is(FishStates::SWIM));
    EXPECT_FALSE(fish->IsLoveShown());
    EXPECT_FALSE(Values::IN_LOVE.Get());
}

// A school with one saved leg. The seed fixes how members are placed.
TEST_F(FishMotionTest, AMemberWithAnEmptyQueueWaitsOnItsLeg) {
    Random::Seed(2);
    LogCapture log;
    BuildTank(FishElementXml("Neon", {{"school", "1.0"}},
                             FishStateXml(At(300, 200, 150), At(340, 200, 150), At(100, 200, 150))),
              true);
    const ObjectSmartPointer<FishControl> member = FirstFish()->GetMembers().front();
    const TrajectoryPoint dest = member->GetCurrentDest();
    const TrajectoryPoint old = member->GetOldDest();
    // With nothing queued from the leader, the member has no next leg.
    ASSERT_EQ(0u, member->GetLeaderQueueLength());
    // For 200 frames (4 s), the member must not turn or take a new leg. It stays on the leg it has
    // and ends within 60 of that leg's end x.
    for (int i = 0; i < 200; ++i) {
        member->Update(0.02f);
        ASSERT_FALSE(member->Is(FishStates::TURN)) << i;
        ASSERT_EQ(dest.x, member->GetCurrentDest().x) << i;
        ASSERT_EQ(old.x, member->GetOldDest().x) << i;
    }
    EXPECT_NEAR(dest.x, member->GetPosition().x, 60.0f);
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

// Each case adds one JoiningItem per entry, named a, b and c, beside a turning Racer that starts
// the race.
TEST_F(FishMotionTest, ARaceStartsOnlyWithThreeOrMoreFishThatJoin) {
    const std::string turning =
        FishStateXml(At(300, 100, 150), At(100, 120, 150), At(300, 100, 150), 0.0f, FishStates::TURN);
    const struct {
        std::vector<bool> joins;
        std::vector<std::string> trace;
    } cases[] = {
        {{true}, {}},  // two fish of the kind: too few to ask
        {{true, true}, {"a join 0 of 20", "b join 1 of 20", "a leave", "b leave"}},
        {{true, false, true}, {"a join 0 of 20", "b join 1 of 20", "c join 1 of 20", "a leave", "c leave"}},
        {{true, true, true}, {"a join 0 of 20", "b join 1 of 20", "c join 2 of 20"}},
    };
    for (const auto& c : cases) {
        // Reseeding per case gives every case the same random draws.
        Random::Seed(4);
        std::string layout = FishElementXml("Racer", {{"school", "0.999"}}, turning);
        const char* names[] = {"a", "b", "c"};
        for (std::size_t i = 0; i < c.joins.size(); ++i) layout += JoiningItemXml(names[i], c.joins[i]);
        BuildTank(layout, true);
        // The trace is cleared after loading, so only entries made by TryStartSchool remain. They
        // are then filtered to joins and leaves.
        Trace().clear();
        // The turning fish refuses to join itself.
        FirstFish()->TryStartSchool();
        std::vector<std::string> trace;
        for (const std::string& entry : Trace()) {
            if (entry.find(" join ") != std::string::npos || entry.find(" leave") != std::string::npos) {
                trace.push_back(entry);
            }
        }
        EXPECT_EQ(c.trace, trace) << c.joins.size();
        // In every case the starter itself stays out of SCHOOL.
        EXPECT_FALSE(FirstFish()->Is(FishStates::SCHOOL));
        container = nullptr;
        tank = nullptr;
    }
}

// Three identical Racers on the same leg; the second is turning and the third studying.
TEST_F(FishMotionTest, AFishJoinsARaceOnlyTowardsASteepPointAheadAndRunsTheRouteToItsEnd) {
    Random::Seed(8);
    LogCapture log;
    const std::string studying = " studyStartSpeed=\"60.0\" studyStartDist=\"300.0\" waiting=\"false\"";
    // Swimming right from 100 to 400 at y 200.
    const TrajectoryPoint pos = At(250, 200, 150);
    const TrajectoryPoint dest = At(400, 200, 150);
    const TrajectoryPoint old = At(100, 200, 150);
    BuildTank(FishElementXml("Racer", {}, FishStateXml(pos, dest, old)) +
                  FishElementXml("Racer", {}, FishStateXml(pos, dest, old, 0.0f, FishStates::TURN)) +
                  FishElementXml("Racer", {}, FishStateXml(pos, dest, old, 0.0f, FishStates::STUDY, studying)),
              true);
    const std::vector<ObjectWeakPointer<FishControl>> fish = Fish();
    ASSERT_EQ(3u, fish.size());
    // A route that zigzags through the tank; its first point lies ahead, 300 right and 150 up.
    std::vector<TrajectoryPoint> points;
    std::vector<float> times;
    // The route alternates between (700,350) and (150,150). The first point is due in 2 s, each
    // later one in 550 / 60 ≈ 9.17 s.
    for (int i = 0; i < FishControl::RACE_LENGTH; ++i) {
        points.push_back(At(i % 2 == 0 ? 700.0f : 150.0f, i % 2 == 0 ? 350.0f : 150.0f, 150));
        times.push_back(i == 0 ? 2.0f : 550.0f / 60.0f);
    }
    const struct {
        TrajectoryPoint first;
        bool joins;
    } firsts[] = {
        {At(700, 240, 150), false},  // not steep
        {At(450, 350, 150), false},  // too near
        {At(700, 350, 180), false},  // too deep
        {At(100, 350, 150), false},  // behind the leg
    };
    for (const auto& f : firsts) {
        std::vector<TrajectoryPoint> route = points;
        route[0] = f.first;
        EXPECT_EQ(f.joins, fish[0]->JoinSchool(1, times, route)) << f.first.x << " " << f.first.y;
    }
    // Only the free swimmer may join. A turning or studying fish refuses, and so does one already
    // on a route.
    EXPECT_FALSE(fish[1]->JoinSchool(0, times, points));  // turning
    EXPECT_FALSE(fish[2]->JoinSchool(0, times, points));  // studying
    ASSERT_TRUE(fish[0]->JoinSchool(1, times, points));
    EXPECT_FALSE(fish[0]->JoinSchool(1, times, points));  // on a route already
    EXPECT_TRUE(fish[0]->Is(FishStates::SCHOOL));
    EXPECT_EQ(20u, fish[0]->GetRouteLength());
    EXPECT_FLOAT_EQ(2.0f, fish[0]->GetTimeLeft());
    // The remaining distance is 300 + 150: the x and y gaps from the leg end (400,200) to the
    // first point (700,350).
    EXPECT_FLOAT_EQ(300.0f + 150.0f, fish[0]->GetDistanceLeft());

    // Member 1 runs a quarter width (16) above the route; it hurries to keep the times.
    bool wasFast = false;
    int frames = 0;
    // The 20000-frame cap (400 s) keeps a stuck route from hanging the test. The full route needs
    // about 2 + 19 × 9.17 ≈ 176 s.
    while (fish[0]->Is(FishStates::SCHOOL) && frames < 20000) {
        fish[0]->Update(0.02f);
        // Records whether the fish ever exceeded 100 to meet a deadline.
        wasFast = wasFast || fish[0]->GetSpeed() > 100.0f;
        ++frames;
    }
    EXPECT_LT(frames, 20000);
    EXPECT_EQ(0u, fish[0]->GetRouteLength());
    EXPECT_TRUE(wasFast);
    // The last point (index 19 is the left one) plus the member's offset.
    EXPECT_NEAR(150.0f, fish[0]->GetCurrentDest().x, 1e-3f);
    EXPECT_NEAR(150.0f + 32.0f, fish[0]->GetCurrentDest().y, 1e-3f);
    // Leaving explicitly clears SCHOOL once the route is used up.
    fish[0]->LeaveSchool();
    EXPECT_FALSE(fish[0]->Is(FishStates::SCHOOL));
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

// Runs the same seeded tank twice, 80 frames of 0.1 s and then 0.2 s. Identical saved XML shows
// that a 0.2 s frame advances the fish exactly as a 0.1 s one does.
TEST_F(FishMotionTest, AFrameLongerThanATenthCountsAsATenth) {
    std::string texts[2];
    const float steps[2] = {0.1f, 0.2f};
    for (int run = 0; run < 2; ++run) {
        Random::Seed(99);
        BuildTank(FishElementXml("Guppy") + FishElementXml("Horse", {{"hippocampus", "true"}}), true);
        for (int i = 0; i < 80; ++i) {
            for (const ObjectWeakPointer<FishControl>& f : Fish()) f->Update(steps[run]);
        }
        // Each fish's saved XML is concatenated in list order, so the comparison covers every
        // fish.
        for (const ObjectWeakPointer<FishControl>& f : Fish()) texts[run] += ElementText(f->SaveToXml());
        container = nullptr;
        tank = nullptr;
    }
    EXPECT_EQ(texts[0], texts[1]);
}

}  // namespace
