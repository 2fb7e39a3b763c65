// The tab set: clicks bring rear tabs to the front, the order kept per player in its stored
// form, bad stored orders, the one-shot change report and the tabs' looks.
#include <gtest/gtest.h>

#include "controls/ControlFactory.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/core/CheckReports.h"
#include "tests/widgets/ListWidgetTestSupport.h"
#include "widgets/TabSetControl.h"

namespace list_widgets_test {
namespace {

using pictures_test::Listener;
using testing_support::LogCapture;


// Tab k is placed 50 units to the right of tab k−1, with 40-unit textures, so inside a set at
// (100, 100) tab k covers x from 100 + 50k to 140 + 50k.
std::string Tabs(int count) {
    std::string tabs;
    for (int k = 0; k < count; ++k) {
        tabs += "<OneTabControl>" + Pos(50 * k, 0) + "<textures frontId='tf' rearId='tr' activeId='ta'/></OneTabControl>";
    }
    return "<TabSetControl>" + Pos(100, 100) + "<messageReceiver name='tabs'/><tabs>" + tabs + "</tabs></TabSetControl>";
}

class TabSetTest : public ListWidgetTest {
protected:
    void SetUp() override {
        ListWidgetTest::SetUp();
        for (const char* id : {"tf", "tr", "ta"}) WritePixels(std::string(id) + ".png", 40, 20, [](int, int) { return OPAQUE; });
        LoadTextures({"tf", "tr", "ta"});
        Played();
    }
    ObjectWeakPointer<TabSetControl> T() { return Only<TabSetControl>(); }
    // Clicks 10 units inside tab `index`, then moves the pointer to (700, 500), off every tab, so
    // no tab stays lit after the click.
    void ClickTab(int index) {
        Move(100 + 50 * index + 10, 110);
        Click(100 + 50 * index + 10, 110);
        Move(700, 500);
    }
    // In the expectations below, 0 is the front look, 1 the rear look and 2 a lit rear tab.
    std::vector<int> States() {
        std::vector<int> states;
        for (int k = 0; k < T()->GetTabCount(); ++k) states.push_back(T()->GetTab(k)->GetState());
        return states;
    }
};

TEST_F(TabSetTest, ClicksBringRearTabsForwardAndTheOrderIsStoredAtThePlayerChange) {
    LogCapture log;
    BuildOne(Tabs(3));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), T()->GetOrder());
    EXPECT_EQ((std::vector<int>{0, 1, 1}), States());
    ClickTab(2);
    // The clicked tab goes to the front, and the other tabs keep their relative order: 0 1 2
    // becomes 2 0 1.
    EXPECT_EQ((std::vector<int>{2, 0, 1}), T()->GetOrder());
    EXPECT_EQ((std::vector<int>{1, 1, 0}), States());
    EXPECT_EQ(std::vector<std::string>{"tab_change"}, Played());
    // A click does not write the order to storage.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("tabs tab order"));
    PermanentStorage::SetActivePlayer("q");
    PermanentStorage::SetActivePlayer("p");
    // Switching away from the player stores that player's order as space-separated indices.
    EXPECT_EQ("2 0 1", PermanentStorage::GetLocalString("tabs tab order"));
    ClickTab(1);
    EXPECT_EQ((std::vector<int>{1, 2, 0}), T()->GetOrder());
    container = nullptr;
    // Destroying the tree also stores the current order: 2 0 1 with tab 1 clicked becomes 1 2 0.
    EXPECT_EQ("1 2 0", PermanentStorage::GetLocalString("tabs tab order"));
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(TabSetTest, ClickingTheFrontTabChangesNothing) {
    LogCapture log;
    BuildOne(Tabs(3));
    ClickTab(0);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), T()->GetOrder());
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(TabSetTest, AStoredOrderThatIsNoPermutationGivesTheDefault) {
    // Each of these texts is rejected: a repeated index, a wrong count, an index out of range,
    // text that is not a number, an empty string, or a double space.
    const std::string stored[] = {"0 0 1", "0 1", "0 1 2 0", "1 2 3", "x y z", "", "2  0 1"};
    for (const std::string& text : stored) {
        SCOPED_TRACE(text);
        PermanentStorage::SetLocalString("tabs tab order", text);
        BuildOne(Tabs(3));
        EXPECT_EQ((std::vector<int>{0, 1, 2}), T()->GetOrder());
        EXPECT_EQ((std::vector<int>{0, 1, 1}), States());
        container = nullptr;
    }
    LogCapture log;
    PermanentStorage::SetLocalString("tabs tab order", "2 1 0");
    BuildOne(Tabs(3));
    EXPECT_EQ((std::vector<int>{2, 1, 0}), T()->GetOrder());
    // The stored order 2 1 0 puts tab 2 in front, so only tab 2 shows the front look.
    EXPECT_EQ((std::vector<int>{1, 1, 0}), States());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(TabSetTest, TwoPlayersKeepTheirOwnOrderAndLooks) {
    LogCapture log;
    BuildOne(Tabs(3));
    ClickTab(2);
    PermanentStorage::SetActivePlayer("q");
    EXPECT_EQ((std::vector<int>{0, 1, 2}), T()->GetOrder());
    // Player q has no stored order and starts with the default.
    EXPECT_EQ((std::vector<int>{0, 1, 1}), States());
    ClickTab(1);
    PermanentStorage::SetActivePlayer("p");
    // Player p gets back the order from its own click, 2 0 1.
    EXPECT_EQ((std::vector<int>{2, 0, 1}), T()->GetOrder());
    // The tab that was in front for q shows its rear look at once.
    EXPECT_EQ((std::vector<int>{1, 1, 0}), States());
    PermanentStorage::SetActivePlayer("q");
    // q's click on tab 1 gave 1 0 2.
    EXPECT_EQ((std::vector<int>{1, 0, 2}), T()->GetOrder());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(TabSetTest, TheChangeReportIsSentOnce) {
    LogCapture log;
    Listener owner("owner");
    BuildOne(Tabs(3));
    SendMessage("tabs", "report tab change to owner");
    SendMessage("tabs", "set change message tabs changed");
    ClickTab(1);
    ClickTab(2);
    // After the first click sends the message, the report is used up, so the second click sends
    // nothing.
    EXPECT_EQ(std::vector<std::string>{"tabs changed"}, owner.messages);
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    SendMessage("tabs", "set change message again");
    // Once the report has been sent it has no target, and setting a new message is then reported.
    EXPECT_TRUE(log.Failed("not-report-to-empty"));
}

TEST_F(TabSetTest, TheOrderChecks) {
    LogCapture log;
    BuildOne(Tabs(3));
    T()->SetDefaultOrder();
    EXPECT_TRUE(T()->IsOrderValid());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), T()->GetOrder());
    container = nullptr;
    // A set with no tabs fails both the check for a tab element and the tab-count check, and its
    // order is never valid.
    BuildOne("<TabSetControl>" + Pos(0, 0) + "<messageReceiver name='tabs'/><tabs/></TabSetControl>");
    EXPECT_TRUE(log.Failed("one-tab-xml-not-null"));
    EXPECT_TRUE(log.Failed("tab-count-above-0"));
    EXPECT_FALSE(T()->IsOrderValid());
}

TEST_F(TabSetTest, ARearTabLightsUnderTheMouse) {
    BuildOne(Tabs(2));
    // x 160 lies inside tab 1 (150 to 190), which lights up while tab 0 stays in front.
    Move(160, 110);
    EXPECT_EQ((std::vector<int>{0, 2}), States());
    Move(300, 300);
    EXPECT_EQ((std::vector<int>{0, 1}), States());
}

TEST_F(TabSetTest, ATabsChildrenAreUpdatedDrawnAndSeeInputFirst) {
    LogCapture log;
    if (!ControlFactory::IsControlRegistered("Recorder")) {
        ControlFactory::RegisterControl("Recorder", ControlFactory::Make<controls_test::Recorder>());
    }
    // The second tab holds a recorder child at (5, 5) of size 10, which is x 155 to 165 and y 105
    // to 115 in the window.
    const std::string tab = "<OneTabControl>" + Pos(50, 0) + "<textures frontId='tf' rearId='tr' activeId='ta'/><children>" +
                            controls_test::RecorderXml("label", 5, 5, 10, 10) + "</children></OneTabControl>";
    BuildOne("<TabSetControl>" + Pos(100, 100) + "<messageReceiver name='tabs'/><tabs><OneTabControl>" + Pos(0, 0) +
             "<textures frontId='tf' rearId='tr' activeId='ta'/></OneTabControl>" + tab + "</tabs></TabSetControl>");
    controls_test::Trace().clear();
    Frame(0.1f);
    // The label inside a rear tab is still updated and drawn every frame, and it sees the move
    // event.
    EXPECT_EQ((std::vector<std::string>{"label update 0.100000", "label move 0,0 --", "label draw"}),
              controls_test::Trace());
    // Over the rear tab beside the label: the label sees the move first, the tab lights up.
    controls_test::Trace().clear();
    Move(165, 115);
    ASSERT_FALSE(controls_test::Trace().empty());
    EXPECT_EQ(0u, controls_test::Trace()[0].find("label move 165,115"));
    EXPECT_EQ((std::vector<int>{0, 2}), States());
    ClickTab(1);
    // The label does not stop the click from bringing tab 1 to the front.
    EXPECT_EQ((std::vector<int>{1, 0}), T()->GetOrder());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    // Unregistering lets other tests register the recorder again.
    ControlFactory::UnregisterControl("Recorder");
}

}  // namespace
}  // namespace list_widgets_test
