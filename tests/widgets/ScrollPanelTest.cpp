// The scroll panels: gliding to checkpoints, a second click during a glide, the end reports to
// buttons and dispatcher, the wheel, speed steps, per-player state and stored positions.
#include <gtest/gtest.h>

#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "tests/core/CheckReports.h"
#include "tests/widgets/ListWidgetTestSupport.h"
#include "widgets/ScrollPanelControls.h"

namespace list_widgets_test {
namespace {

using pictures_test::Listener;
using testing_support::LogCapture;


// Builds the XML of one scroll panel at speed 100 with object storage. For "V" the panel sits at x
// 7 and y `at`; for "H" it sits at x `at` and y 7. The checkpoints run from `base` in `amount`
// steps of `difference`. `extra` is pasted into the opening tag as attributes, and `children` goes
// inside the children element.
std::string Panel(const std::string& kind, int base, int difference, int amount, const std::string& extra = "",
                  const std::string& children = "", int at = 0) {
    const std::string pos = kind == "V" ? Pos(7, at) : Pos(at, 7);
    return "<" + kind + "ScrollPanelControl speed='100' storageMode='object'" + extra + ">" + pos +
           "<messageReceiver name='panel'/><checkpoints base='" + std::to_string(base) + "' difference='" +
           std::to_string(difference) + "' amount='" + std::to_string(amount) + "'/><children>" + children +
           "</children></" + kind + "ScrollPanelControl>";
}

class ScrollPanelTest : public ListWidgetTest {
protected:
    void SetUp() override {
        ListWidgetTest::SetUp();
        for (const char* id : {"n", "a", "p", "d"}) WritePixels(std::string(id) + ".png", 40, 40, [](int, int) { return OPAQUE; });
        LoadTextures({"n", "a", "p", "d"});
    }
    ObjectWeakPointer<CommonScrollPanelControl> P() { return Only<CommonScrollPanelControl>(); }
    // A single short press: "pressed" and then "not pressed" sent to the panel's receiver, so the
    // panel starts a glide rather than a hold.
    void Click(const std::string& side) {
        SendMessage("panel", side + " pressed");
        SendMessage("panel", side + " not pressed");
    }
    // Positions after each of n frames of dt.
    std::vector<int> Run(int n, float dt = 0.1f) {
        std::vector<int> positions;
        for (int k = 0; k < n; ++k) {
            Frame(dt);
            positions.push_back(P()->GetPos());
        }
        return positions;
    }
};

TEST_F(ScrollPanelTest, AClickGlidesToTheNextCheckpointAndRestsThere) {
    // Either sign of the difference gives the checkpoints 0 .. 150.
    for (const std::string& checkpoints : {std::string("0 30"), std::string("150 -30")}) {
        SCOPED_TRACE(checkpoints);
        LogCapture log;
        Listener minButton("panel min button"), maxButton("panel max button");
        // With base 150 and difference -30, the six checkpoints are 150, 120, …, 0, which is the
        // same set as base 0 with difference 30.
        const int base = checkpoints == "0 30" ? 0 : 150;
        BuildOne(Panel("V", base, base == 0 ? 30 : -30, 6));
        EXPECT_EQ((std::set<int>{0, 30, 60, 90, 120, 150}), P()->GetCheckpoints());
        Click("min");
        // The glide runs 10, 20, 30 and then rests on checkpoint 30 instead of going on at 10 per
        // frame.
        EXPECT_EQ((std::vector<int>{10, 20, 30, 30, 30}), Run(5));
        EXPECT_EQ(30, P()->GetInParentPos().y);
        // Leaving 0 sends one report to each button; each receives exactly the message the test
        // names here.
        EXPECT_EQ(std::vector<std::string>{"position not minimal"}, maxButton.messages);
        EXPECT_EQ(std::vector<std::string>{"position not maximal"}, minButton.messages);
        Click("max");
        // A max click from 30 glides back one checkpoint (20, 10, 0), and reaching 0 adds
        // "position minimal" to the max button's list.
        EXPECT_EQ((std::vector<int>{20, 10, 0, 0}), Run(4));
        EXPECT_EQ((std::vector<std::string>{"position not minimal", "position minimal"}), maxButton.messages);
        EXPECT_EQ(0, log.ErrorCount()) << log.Text();
        // Dropping the tree lets the next iteration build a fresh panel, and it ends the
        // listeners' registrations before they are made again.
        container = nullptr;
    }
}

TEST_F(ScrollPanelTest, ASecondClickDuringTheGlideStopsOnTheSecondCheckpoint) {
    Listener minButton("panel min button"), maxButton("panel max button");
    BuildOne(Panel("V", 0, 30, 6));
    Click("min");
    Run(1);
    // The second click lands while the panel is at 10 on its way to 30, so the target moves on by
    // one more checkpoint, to 60.
    Click("min");
    // From 10 the glide goes on without a stop at 30, reaching 60 after five frames, and the sixth
    // frame stays there.
    EXPECT_EQ((std::vector<int>{20, 30, 40, 50, 60, 60}), Run(6));
    EXPECT_EQ(0, P()->GetCheckpointsToGo());
}

TEST_F(ScrollPanelTest, HoldingStopsAtTheEndAndTheButtonsGreyOutAndComeBack) {
    LogCapture log;
    const std::string buttons =
        "<MinScrollButtonControl>" + Pos(0, 0) +
        "<textures normalId='n' activeId='a' pressedId='p' disabledId='d'/><messageReceiver name='panel min button'/>"
        "</MinScrollButtonControl><MaxScrollButtonControl>" + Pos(100, 0) +
        "<textures normalId='n' activeId='a' pressedId='p' disabledId='d'/><messageReceiver name='panel max button'/>"
        "</MaxScrollButtonControl>";
    // With at = 300 the horizontal panel starts at 300, outside its checkpoints 0, 30 and 60.
    Build("<FixedChildrenListControl>" + Pos(0, 0) + "<children>" + Panel("H", 0, 30, 3, "", "", 300) + buttons +
          "</children></FixedChildrenListControl>");
    // The start position lies outside the checkpoints: reported.
    EXPECT_TRUE(log.Failed("checkpoints-begin-upto-default-pos-and"));
    container = nullptr;
    // A second capture, so the error from the first build is not counted against the proper build.
    LogCapture clean;
    Build("<FixedChildrenListControl>" + Pos(0, 0) + "<children>" + Panel("H", 0, 30, 3) + buttons +
          "</children></FixedChildrenListControl>");
    auto list = container->GetRoot().Cast<FixedChildrenListControl>();
    auto panel = list->GetChildren()[0].Cast<CommonScrollPanelControl>();
    auto minButton = list->GetChildren()[1].Cast<ScrollButtonControl>();
    auto maxButton = list->GetChildren()[2].Cast<ScrollButtonControl>();
    // Moves the pointer off both buttons, so their states show only what the panel reports.
    Move(500, 500);
    Frame(0.1f);
    // At position 0 the max button is disabled and the min button stays normal.
    EXPECT_EQ(ButtonControl::DISABLED_STATE, maxButton->GetState());
    EXPECT_EQ(ButtonControl::NORMAL_STATE, minButton->GetState());
    // Holding the min button: the mouse presses it and stays.
    Move(10, 10);
    Down(10, 10);
    EXPECT_EQ(ButtonControl::PRESSED_STATE, minButton->GetState());
    // One second of holding at 10 per frame would give 100, but the hold stops at the last
    // checkpoint, 60.
    for (int k = 0; k < 10; ++k) Frame(0.1f);
    EXPECT_EQ(60, panel->GetPos());
    EXPECT_EQ(60, panel->GetInParentPos().x);
    EXPECT_EQ(ButtonControl::DISABLED_STATE, minButton->GetState());
    EXPECT_EQ(ButtonControl::NORMAL_STATE, maxButton->GetState());
    // Releasing and moving away lets the min button leave its pressed state before the max press
    // below.
    Up(10, 10);
    Move(300, 300);
    Frame(0.1f);
    SendMessage("panel", "max pressed");
    SendMessage("panel", "max not pressed");
    // From 60 one max click glides back to 30 in three frames, and the fourth frame rests there.
    for (int k = 0; k < 4; ++k) Frame(0.1f);
    EXPECT_EQ(30, panel->GetPos());
    EXPECT_EQ(ButtonControl::NORMAL_STATE, minButton->GetState());
    EXPECT_EQ(0, clean.ErrorCount()) << clean.Text();
}

TEST_F(ScrollPanelTest, TheDispatcherShowsTheButtonsOnlyWhileThePanelCanMove) {
    LogCapture log;
    AddTemplate("shown buttons", "<ButtonControl>" + Pos(0, 0) + "<textures normalId='n' activeId='a' pressedId='p'/></ButtonControl>");
    AddTemplate("hidden buttons", "<FixedChildrenListControl>" + Pos(0, 0) + "<children/></FixedChildrenListControl>");
    const std::string dispatcher = "<ScrollDispatcherControl>" + Pos(0, 0) +
                                   "<messageReceiver name='panel button dispatcher'/><templates normal='shown buttons' "
                                   "hidden='hidden buttons'/></ScrollDispatcherControl>";
    // With amount 1 the only checkpoint is 0, so the panel cannot move; with amount 3 it can.
    for (int amount : {1, 3}) {
        SCOPED_TRACE(amount);
        Listener minButton("panel min button"), maxButton("panel max button");
        Build("<FixedChildrenListControl>" + Pos(0, 0) + "<children>" +
              Panel("V", 0, 30, amount, " isButtonDispatcher='true'") + dispatcher +
              "</children></FixedChildrenListControl>");
        auto list = container->GetRoot().Cast<FixedChildrenListControl>();
        auto shown = list->GetChildren()[1].Cast<ScrollDispatcherControl>();
        Click("min");
        Run(1);
        // The dispatcher is shown only when a click could move the panel, which is the case for
        // amount 3 and not for amount 1.
        EXPECT_EQ(amount > 1, shown->IsShown());
        if (amount > 1) {
            EXPECT_EQ(std::vector<std::string>{"position not minimal"}, maxButton.messages);
            EXPECT_EQ(std::vector<std::string>{"position not maximal"}, minButton.messages);
        } else {
            EXPECT_TRUE(maxButton.messages.empty());
        }
        container = nullptr;
    }
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ScrollPanelTest, OneWheelNotchOverTheContentMovesOneCheckpoint) {
    LogCapture log;
    Listener minButton("panel min button"), maxButton("panel max button");
    const std::string content = "<ButtonControl>" + Pos(0, 0) + "<textures normalId='n' activeId='a' pressedId='p'/></ButtonControl>";
    BuildOne(Panel("V", 0, 30, 6, "", content));
    // A wheel notch while the pointer is over no content leaves the panel where it is.
    Move(400, 400);  // over nothing
    Wheel(false);
    EXPECT_EQ((std::vector<int>{0, 0}), Run(2));
    Move(20, 20);
    Wheel(false);
    // One notch over the content glides exactly one checkpoint, from 0 to 30, at 10 per frame.
    EXPECT_EQ((std::vector<int>{10, 20, 30, 30}), Run(4));
    Move(20, 40);
    Wheel(true);
    // The opposite wheel direction glides back one checkpoint, from 30 to 0.
    EXPECT_EQ((std::vector<int>{20, 10, 0}), Run(3));
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ScrollPanelTest, SpeedStepsFollowTheHoldingTimeAndTheGlideRunsAtTheBaseSpeed) {
    LogCapture log;
    Listener minButton("panel min button"), maxButton("panel max button");
    // A single step: after 1.0 second of holding, the speed becomes 200.
    AddTemplate("speeds", "<speeds><pair time='1.0' speed='200'/></speeds>");
    BuildOne(Panel("V", 0, 100, 10, " speedsTemplate='speeds'"));
    SendMessage("panel", "min pressed");
    Run(9);
    // Nine frames of holding at speed 100 give 90 units.
    EXPECT_EQ(90, P()->GetPos());
    // The tenth frame brings the holding time to 1.0 and already runs at 200 (+20, giving 110),
    // and the next frame adds another 20, giving 130.
    EXPECT_EQ((std::vector<int>{110, 130}), Run(2));
    SendMessage("panel", "min not pressed");
    // After the release the panel goes on toward the next checkpoint, 200, at the base speed of 10
    // per frame: 140, 150.
    EXPECT_EQ((std::vector<int>{140, 150}), Run(2));
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ScrollPanelTest, BadSpeedStepsAreReportedAndLeftOut) {
    LogCapture log;
    Listener minButton("panel min button"), maxButton("panel max button");
    // A step to 50 would be slower than the base speed of 100.
    AddTemplate("slower", "<speeds><pair time='1.0' speed='50'/></speeds>");
    BuildOne(Panel("V", 0, 100, 10, " speedsTemplate='slower'"));
    EXPECT_TRUE(log.Failed("speed-above-prev-speed"));
    SendMessage("panel", "min pressed");
    Run(20);
    // Two seconds at the unchanged speed of 100 give 200, so the slower step was left out.
    EXPECT_EQ(200, P()->GetPos());
}

TEST_F(ScrollPanelTest, LocalModeKeepsPositionAndMotionPerPlayer) {
    LogCapture log;
    Listener minButton("panel min button"), maxButton("panel max button");
    // Local storage keeps position, motion and direction under per-player names beginning with
    // "panel".
    const std::string local = "<VScrollPanelControl speed='100' storageMode='local'>" + Pos(7, 0) +
                              "<messageReceiver name='panel'/><checkpoints base='0' difference='30' amount='6'/>"
                              "<children/></VScrollPanelControl>";
    BuildOne(local);
    Click("min");
    Run(4);
    // Once the glide ends, the position is stored under "panel pos" for the active player.
    EXPECT_EQ(30, PermanentStorage::GetLocalInt("panel pos"));
    // Player q leaves mid-glide: the motion goes on when he comes back.
    PermanentStorage::SetActivePlayer("q");
    Run(1);
    // Player q has nothing stored, so the panel shows position 0 and stays at rest.
    EXPECT_EQ(0, P()->GetPos());
    Click("min");
    Run(1);
    EXPECT_EQ(10, P()->GetPos());
    PermanentStorage::SetActivePlayer("p");
    // Player p is back at 30 at rest, while q's glide stands at 10.
    EXPECT_EQ((std::vector<int>{30}), Run(1));
    PermanentStorage::SetActivePlayer("q");
    // q's glide goes on from 10 to 30, where it rests.
    EXPECT_EQ((std::vector<int>{20, 30, 30}), Run(3));
    // q's last move was a min glide, stored as direction 1.
    EXPECT_EQ(1, PermanentStorage::GetLocalInt("panel previous direction"));
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ScrollPanelTest, AStoredPositionOutsideTheCheckpointsIsBroughtBack) {
    Listener minButton("panel min button"), maxButton("panel max button");
    const std::string local = "<VScrollPanelControl speed='100' storageMode='local'>" + Pos(7, 0) +
                              "<messageReceiver name='panel'/><checkpoints base='0' difference='30' amount='3'/>"
                              "<children/></VScrollPanelControl>";
    PermanentStorage::SetLocalInt("panel pos", 150);  // the list shrank
    {
        LogCapture log;
        BuildOne(local);
        // With amount 3 the last checkpoint is 60, so a stored 150 is brought down to 60 without
        // any report.
        EXPECT_EQ((std::vector<int>{60}), Run(1));
        // The corrected position is written back to storage.
        EXPECT_EQ(60, PermanentStorage::GetLocalInt("panel pos"));
        EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    }
    container = nullptr;
    // A stored value below the first checkpoint is brought up to 0, and unlike the value above, it
    // is also reported.
    PermanentStorage::SetLocalInt("panel pos", -40);
    LogCapture log;
    BuildOne(local);
    EXPECT_EQ((std::vector<int>{0}), Run(1));
    EXPECT_TRUE(log.Failed("checkpoints-begin-upto-pos-and-pos-upto"));
}

TEST_F(ScrollPanelTest, TheVerticalPanelAnswersGetYAndSetYMovesOnlyTheControl) {
    Listener minButton("panel min button"), maxButton("panel max button");
    BuildOne(Panel("V", 0, 30, 6));
    Click("min");
    Run(3);
    EXPECT_EQ("30", SendMessageReply("panel", "get Y"));
    // "set Y" moves the control itself and leaves the panel's scroll position unchanged.
    SendMessage("panel", "set Y 31");
    EXPECT_EQ("31", SendMessageReply("panel", "get Y"));
    EXPECT_EQ(30, P()->GetPos());
    Run(1);
    // The next frame places the control by its scroll position again, which gives 30.
    EXPECT_EQ("30", SendMessageReply("panel", "get Y"));
}

TEST_F(ScrollPanelTest, AStoredTimeAtTheSpeedIsReported) {
    LogCapture log;
    Listener minButton("panel min button"), maxButton("panel max button");
    // A stored time of 100 is not below the speed of 100, which is what the report checks.
    PermanentStorage::SetLocalFloat("panel time", 100.0f);
    BuildOne("<VScrollPanelControl speed='100' storageMode='local'>" + Pos(7, 0) +
             "<messageReceiver name='panel'/><checkpoints base='0' difference='30' amount='3'/>"
             "<children/></VScrollPanelControl>");
    EXPECT_TRUE(log.Failed("0-0-upto-time-and-time-below-speed"));
}

}  // namespace
}  // namespace list_widgets_test
