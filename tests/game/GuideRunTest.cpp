// The campaign explains itself and keeps out of the player's way, in headless runs of the game:
// the second Space or Escape returns to the level, a drag started as a hint box opens still swaps,
// and a new player's first shop visit opens the first-purchase tutorial.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aquarium/StoredValues.h"
#include "match3/StoredValues.h"
#include "shell/StoredValues.h"
#include "tests/game/GameRunSupport.h"
#include "tests/support/ProgramRun.h"

namespace {

using namespace game_run;
using testing_support::Click;
using testing_support::ComparePictures;
using testing_support::StoredInt;
using testing_support::StoredValue;

// Every run needs the game program.
using GuideRunTest = testing_support::ProgramTest;

// Space pauses and Space again plays on; Escape asks before the level is given up and Escape again
// plays on: both come back to the same running level.
TEST_F(GuideRunTest, TheSecondSpaceOrEscapeReturnsToTheLevel) {
    const GameFolder game = OwnGame("resume", ED_AT_LEVEL_TWO, false);
    const std::string play = Click(40, MENU_X, MENU_PLAY_Y);
    // Space pauses as the button does (compared, never rewritten: the button's test owns the picture).
    const std::string paused = RunOwn(game, play + "200 key 32\n", 260);
    EXPECT_TRUE(ComparePictures(paused, FixturePath("game/fixtures/level-paused.png"), 16, 600).matches);
    for (const int key : {32, 27}) {
        // Each from the first profile: the plants behind the board change from level to level.
        std::filesystem::remove(game.Profile() + "Storage.xml");
        const std::string twice = "200 key " + std::to_string(key) + "\n240 key " + std::to_string(key) + "\n";
        ExpectLooksLike(RunOwn(game, play + twice, 300), "level-resumed.png");
    }
}

// A drag started just as a hint box opens swaps its pieces: level 3's box about the move hint opens
// about five seconds into the level, as the star at (314, 386) is dragged onto the triangle to its
// right, which makes a row of three. The box goes, the row counts, and the box was shown.
TEST_F(GuideRunTest, ADragStartedWhileAHintBoxOpensSwapsItsPieces) {
    const GameFolder game = OwnGame("hint-drag",
                                    OnePlayer("Cy", Variable(Values::LEVEL_NUMBER.Name(), "int", "3") +
                                                        Variable("first_hint", "bool", "true") +
                                                        Variable("timer_hint", "bool", "true")),
                                    false);
    // The board of this test's own level and colours, whatever the campaign's are.
    game.Write("PlLevels.xml", "<Levels><Level id=\"Board\" time=\"90\" chips=\"01234\"><Line>AAAAAA</Line>"
                               "<Line>aaaaaa</Line><Line>adddda</Line><Line>adddda</Line><Line>adddda</Line>"
                               "<Line>aaaaaa</Line></Level></Levels>");
    game.Write("ChipSets.xml", "<ChipSets><set chips=\"01234\"/></ChipSets>");
    const std::string drag = "270 move 314 386\n271 move 315 386\n273 down\n275 move 325 386\n277 move 340 386\n"
                             "279 move 358 386\n283 up\n";
    ExpectLooksLike(RunOwn(game, Click(40, MENU_X, MENU_PLAY_Y) + drag, 360), "level-hint-drag.png");
    const std::string stored = game.Stored();
    EXPECT_EQ("true", StoredValue(stored, Values::HINT.For("eye").Name()));
    EXPECT_LT(0, StoredInt(stored, Values::LEVEL_SCORE_AT_REST.Name()));
}

// A new player's first shop visit with money for the weed opens the tutorial at its first step,
// pointing at the weed; leaving the shop ends it.
TEST_F(GuideRunTest, ANewPlayersFirstShopVisitShowsTheTutorial) {
    const GameFolder game = OwnGame("tutorial",
                                    OnePlayer("Eve", Variable(Values::LEVEL_NUMBER.Name(), "int", "2") +
                                                         Variable(Values::MONEY.Name(), "int", "50") +
                                                         Variable(Values::WANT_TUTORIAL.Name(), "bool", "true")),
                                    false);
    const std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    ExpectLooksLike(RunOwn(game, shop, 160), "shop-tutorial.png");
    EXPECT_EQ("false", StoredValue(game.Stored(), Values::WANT_TUTORIAL.Name()));
}

}  // namespace
