// The game panel: which items each kind of level shows, and text or picture by the player's value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ResourceManager.h"
#include "core/PermanentStorage.h"
#include "match3/GamePanelControl.h"
#include "match3/StoredValues.h"
#include "tests/match3/EffectTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using effects_test::Quad;
using effects_test::ParseElement;
using effects_test::WriteTestPicture;
using testing_support::LogCapture;

// Item 0 the score (int), 1 a plain picture, 2 the golden tiles (string), 3 the silver tiles.
const char* const PANEL = R"(<GamePanelControl><position x="100" y="500"/><messageReceiver name="Game panel"/>
  <items>
    <item x="50" y="20" variable="Score" type="int" font="demo" textureId="coin"/>
    <item x="150" y="20" textureId="coin"/>
    <item x="250" y="20" variable="goldenCount" type="string" font="demo" textureId="coin" effectX="3" effectY="4"/>
    <item x="350" y="20" variable="silverCount" type="string" font="demo"/>
  </items>
  <modes silverOnly="[silver]" both="[both]"/>
</GamePanelControl>)";

class GamePanelTest : public effects_test::EffectTest {
protected:
    void SetUp() override {
        // The base fixture's setup runs first; the coin picture is 20 x 10, so a drawn quad of
        // width 20 or height 10 later marks the picture rather than a text.
        EffectTest::SetUp();
        WriteTestPicture(dir + "coin.png", 20, 10);
        ResourceManager::LoadResources(ParseElement(R"(<Resources><Textures upload="refcount" storage="memory-keeping">
          <texture id="coin" path="coin.png"/></Textures></Resources>)"));
    }
    void TearDown() override {
        // The panel is dropped before the base fixture's teardown runs.
        panel = ObjectSmartPointer<GamePanelControl>();
        EffectTest::TearDown();
    }
    void Make(const std::string& silverOnly, const std::string& both) {
        std::string xml = PANEL;
        // "[silver]" has 8 characters and "[both]" has 6, so each replace swaps exactly its
        // placeholder; PANEL must hold each placeholder once, since find returning npos would make
        // replace throw std::out_of_range.
        xml.replace(xml.find("[silver]"), 8, silverOnly);
        xml.replace(xml.find("[both]"), 6, both);
        // The panel is built with no parent.
        panel = ObjectSmartPointer<GamePanelControl>(new GamePanelControl(ObjectWeakPointer<Control>(), ParseElement(xml)));
    }
    // The shown flags come back in item order, so index i of the result is item i of PANEL.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const GamePanelControl::Item& item : panel->GetItems()) shown.push_back(item.shown);
        return shown;
    }

    ObjectSmartPointer<GamePanelControl> panel;
};

TEST_F(GamePanelTest, EachKindOfLevelShowsItsItems) {
    LogCapture log;
    // Before any mode message every item is hidden; the trailing comma in "1," is accepted without
    // an error.
    Make("1,", "0,2,3");
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), Shown());
    // The "Both" list "0,2,3" shows the score, golden and silver items, and "Silver only" then
    // shows item 1 alone, so each mode replaces the previous selection.
    panel->OnMessage("Both");
    EXPECT_EQ((std::vector<bool>{true, false, true, true}), Shown());
    panel->OnMessage("Silver only");
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), Shown());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    EXPECT_EQ(3, panel->GetItems()[2].effectX);

    // An unknown mode name logs one error and hides all four items.
    panel->OnMessage("Neither");  // reported; everything hidden
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), Shown());
    EXPECT_EQ(1, log.ErrorCount());
}

TEST_F(GamePanelTest, EmptyAndBadListsShowNothingWrong) {
    LogCapture log;
    // An empty list shows nothing without an error; in "1,7,x,3" item 7 is past the four items and
    // "x" is no number, so each is logged once and only items 1 and 3 show.
    Make("", "1,7,x,3");
    panel->OnMessage("Silver only");
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), Shown());
    panel->OnMessage("Both");
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), Shown());
    EXPECT_EQ(2, log.ErrorCount()) << log.Text();  // item 7 and "x"
}

TEST_F(GamePanelTest, EmptyLookingValuesShowThePictureOthersTheirText) {
    Make("", "0,2,3");
    panel->OnMessage("Both");
    // "x0" looks empty and so shows the item's picture, while "x3" shows as text; the score is
    // unset, so its int default "0" also counts as empty.
    Values::GOLDEN_COUNT.Set("x0");
    Values::SILVER_COUNT.Set("x3");
    panel->Update(0.1f);
    EXPECT_EQ("0", panel->GetItems()[0].text);  // the default of a missing int
    std::vector<Quad> quads = Draw(*panel);
    // The score's and the golden tiles' pictures centred on their items, then the silver text.
    ASSERT_EQ(3u, quads.size());
    // Item 0 sits at (50, 20) in a panel at (100, 500), so its coin centres on (150, 520) with the
    // picture's width of 20; item 1 is hidden in this mode and draws nothing.
    EXPECT_FLOAT_EQ(150.0f, quads[0].CentreX());
    EXPECT_FLOAT_EQ(520.0f, quads[0].CentreY());
    EXPECT_FLOAT_EQ(20.0f, quads[0].Width());
    EXPECT_FLOAT_EQ(350.0f, quads[1].CentreX());
    // The silver item has no picture, so its text is drawn at 100 + 350 = 450.
    EXPECT_NEAR(450.0f, quads[2].CentreX(), 1.0f);
    EXPECT_NEAR(520.0f, quads[2].CentreY(), 1.0f);

    PermanentStorage::SetLocalInt("Score", 5);
    Values::GOLDEN_COUNT.Set("x3");
    panel->Update(0.1f);
    quads = Draw(*panel);
    ASSERT_EQ(3u, quads.size());
    // With a score of 5 and golden "x3", all three items draw text, so no quad has the picture's
    // height of 10.
    for (const Quad& q : quads) EXPECT_NE(10.0f, q.Height());  // texts only
    EXPECT_NEAR(150.0f, quads[0].CentreX(), 1.0f);
    EXPECT_EQ("5", panel->GetItems()[0].text);
}

}  // namespace
