// The campaign explains itself and keeps out of the player's way, in headless runs of the game:
// the second Space or Escape returns to the level, a drag started as a hint box opens or right
// after the pause still swaps, a new player's first shop visit opens the first-purchase tutorial,
// whose steps follow his hand and over which the shop's help shows, a level left with a box up
// comes back with its panel, a level's card shows alone and level 8's keeps off the top bar, and a
// cup won in the shop tells why the meters fell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aquarium/StoredValues.h"
#include "match3/StoredValues.h"
#include "shell/StoredValues.h"
#include "tests/game/GameRunSupport.h"
#include "tests/support/ProgramRun.h"
#include "widgets/StoredValues.h"

namespace {

using namespace game_run;
using testing_support::Click;
using testing_support::ComparePictures;
using testing_support::StoredInt;
using testing_support::StoredValue;

// Every run needs the game program.
using GuideRunTest = testing_support::ProgramTest;

// Space pauses and Space again plays on; Escape asks before the level is given up and Escape again
// plays on: both come back to the same running level. The level's clock waits for the first press
// on the board, so only the dialog of the first press tells a pressed key from none.
TEST_F(GuideRunTest, TheSecondSpaceOrEscapeReturnsToTheLevel) {
    const GameFolder game = OwnGame("resume", ED_AT_LEVEL_TWO, false);
    const std::string play = Click(40, MENU_X, MENU_PLAY_Y);
    const struct {
        int key;
        const char* dialog;
    } keys[] = {{32, "level-paused.png"}, {27, "level-give-up.png"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.dialog);
        const std::string press = "200 key " + std::to_string(k.key) + "\n";
        // The dialog the level's own button or question shows (compared, never rewritten: their test
        // owns the pictures).
        const std::string once = RunOwn(game, play + press, 260);
        EXPECT_TRUE(ComparePictures(once, FixturePath(std::string("game/fixtures/") + k.dialog), 16, 600).matches);
        const std::string again = "240 key " + std::to_string(k.key) + "\n";
        ExpectLooksLike(RunOwn(game, play + press + again, 300), "level-resumed.png");
    }
}

// A drag started just as a hint box opens swaps its pieces: level 3's box about the move hint opens
// once a press beside the board has sent the level's card away, as the star is dragged. The box
// goes, the row counts, and the box was shown.
TEST_F(GuideRunTest, ADragStartedWhileAHintBoxOpensSwapsItsPieces) {
    const GameFolder game = OwnGame("hint-drag",
                                    OnePlayer("Cy", Variable(Values::LEVEL_NUMBER.Name(), "int", "3") +
                                                        Variable("first_hint", "bool", "true") +
                                                        Variable("timer_hint", "bool", "true")),
                                    false);
    WriteStarBoard(game);
    ExpectLooksLike(RunOwn(game, Click(40, MENU_X, MENU_PLAY_Y) + Click(250, 15, 585) + DragTheStar(320), 410),
                    "level-hint-drag.png");
    const std::string stored = game.Stored();
    EXPECT_EQ("true", StoredValue(stored, Values::HINT.For("eye").Name()));
    EXPECT_LT(0, StoredInt(stored, Values::LEVEL_SCORE_AT_REST.Name()));
}

// The steps the tutorial showed, in order, and its end, as the log tells them.
std::vector<std::string> TutorialSteps(const std::string& log) {
    std::vector<std::string> steps;
    for (std::size_t at = log.find("Shop tutorial "); at != std::string::npos; at = log.find("Shop tutorial ", at + 1)) {
        const std::size_t end = log.find('<', at);
        steps.push_back(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return steps;
}

// A new player's first shop visit with money for the weed opens the tutorial at its first step,
// pointing at the weed; leaving the shop ends it. Each step follows the player's hand: a press on
// the weed says to carry it, the sand under it to let go, a press let go on the shelf goes back to
// the first step, and the weed let go on the sand ends the tutorial.
TEST_F(GuideRunTest, ANewPlayersFirstShopVisitShowsTheTutorialStepByStep) {
    const std::string eve = OnePlayer("Eve", Variable(Values::LEVEL_NUMBER.Name(), "int", "2") +
                                                 Variable(Values::MONEY.Name(), "int", "50") +
                                                 Variable(Values::WANT_TUTORIAL.Name(), "bool", "true"));
    const std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    const GameFolder game = OwnGame("tutorial", eve, false);
    ExpectLooksLike(RunOwn(game, shop, 160), "shop-tutorial.png");
    EXPECT_EQ("false", StoredValue(game.Stored(), Values::WANT_TUTORIAL.Name()));

    const GameFolder steps = OwnGame("tutorial-steps", eve, false);
    // The weed picked up and let go again on the shelf, then carried straight onto the sand where
    // the shop showed it, under the tutorial's arrow.
    RunOwn(steps, shop + Carry(150, WEED_X, WEED_Y, WEED_X + 40, WEED_Y) + Carry(180, WEED_X, WEED_Y, 400, 300), 230);
    EXPECT_EQ((std::vector<std::string>{"Shop tutorial step: Press", "Shop tutorial step: Carry",
                                        "Shop tutorial step: Press", "Shop tutorial step: Carry",
                                        "Shop tutorial step: Drop", "Shop tutorial done: the plant is placed"}),
              TutorialSteps(steps.Log()));
    EXPECT_EQ(1, StoredInt(steps.Stored(), "1 Weed amount"));
}

// On that first visit the top bar's "?" tells how the shelves sell over the tutorial's box: the
// help lies on top of it, its text whole.
TEST_F(GuideRunTest, TheShopsHelpShowsOverTheTutorial) {
    const GameFolder game =
        OwnGame("tutorial-help",
                OnePlayer("Eve", Variable(Values::LEVEL_NUMBER.Name(), "int", "2") +
                                     Variable(Values::MONEY.Name(), "int", "50") +
                                     Variable(Values::WANT_TUTORIAL.Name(), "bool", "true")),
                false);
    const std::string rest = "150 move 196 23\n151 move 197 23\n";
    const std::string shot =
        RunOwn(game, Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y) + rest, 200);
    ExpectLooksLike(shot, "shop-tutorial-help.png");
    const testing_support::PixelRegion help = {200, 55, 510, 115};
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/shop-tutorial-help.png"), 8, 20, help));
}

// Space pauses and Space again plays on; the pause's panel goes at once, so a drag begun three
// frames later reaches the board and swaps: the row counts.
TEST_F(GuideRunTest, ADragRightAfterResumingSwaps) {
    const GameFolder game = OwnGame("resume-drag",
                                    OnePlayer("Cy", Variable(Values::LEVEL_NUMBER.Name(), "int", "3") +
                                                        Variable(Values::SHOW_GAME_FIELD_HINTS.Name(), "bool", "false")),
                                    false);
    WriteStarBoard(game);
    RunOwn(game, Click(40, MENU_X, MENU_PLAY_Y) + "200 key 32\n240 key 32\n" + DragTheStar(240), 280);
    EXPECT_LT(0, StoredInt(game.Stored(), Values::LEVEL_SCORE_AT_REST.Name()));
}

// A level left with a box up comes back from the aquarium's Play at once, its box over its board
// and its panel (level, score, money, tiles) in sight: the box, back at the level's first drawing,
// holds the field until a click, and the panel does not wait for it. (Level 7 opens with no card.)
TEST_F(GuideRunTest, ALevelLeftWithItsBoxUpComesBackWithItsPanel) {
    const GameFolder game = OwnGame(
        "played-on-box", testing_support::ReadFile(FixturePath("game/fixtures/played-on-box-storage.xml")), false);
    const std::string play = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_PLAY_X, PANEL_Y);
    const std::string shot = RunOwn(game, play, 160);
    ExpectLooksLike(shot, "level-played-on-box.png");
    const testing_support::PixelRegion panel = {0, 0, 800, 40};
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/level-played-on-box.png"), 8, 20, panel));
}

// On slow frames (a tenth of a second each) the aquarium's fade before the level lasts five frames,
// too few to bring the level's pictures in steps: a level played on asks them at once, and its
// first frame shows the board and the time bar under its box.
TEST_F(GuideRunTest, ALevelPlayedOnShowsItsBoardInItsFirstFrame) {
    const GameFolder game = OwnGame(
        "played-on-slow", testing_support::ReadFile(FixturePath("game/fixtures/played-on-box-storage.xml")), false);
    const std::string play = Click(8, MENU_X, MENU_AQUARIUM_Y) + Click(16, PANEL_PLAY_X, PANEL_Y);
    const std::string shot = game.RunShot("first", play, RunOptions().Step(100).Seed(5).Frames(24));
    EXPECT_TRUE(game.LogIsClean());
    ExpectLooksLike(shot, "level-played-on-first-frame.png");
    const testing_support::PixelRegion board = {240, 180, 560, 280};
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/level-played-on-first-frame.png"), 8, 20, board));
}

// Level 2's card comes once its board has appeared and stays with it until the player presses:
// eight seconds after the level opened it is still there, alone (the time bar's box waits for it).
TEST_F(GuideRunTest, LevelTwosCardStaysWithTheBoardUntilAPress) {
    const GameFolder game = OwnGame("card-2", OnePlayer("Di", Variable(Values::LEVEL_NUMBER.Name(), "int", "2")), false);
    ExpectLooksLike(RunOwn(game, Click(40, MENU_X, MENU_PLAY_Y), 440), "level2-card.png");
}

// The cards of levels 3, 4 and 5 tell their lessons alone: some seconds after each has come, it is
// still up and no hint box lies over the board (level 3's about the move hint's arrows, level 4's
// about gold, level 5's about locks, which wait until the card has gone); level 5's card shows its
// lesson in words and a picture (a locked painted cell, its lock broken by a first line, its paint
// washed by a second), all inside the card.
TEST_F(GuideRunTest, ALevelsCardShowsAloneOverItsBoard) {
    const struct {
        int level;
        const char* hint;
        const char* picture;
    } levels[] = {{3, "eye", "level3-card.png"}, {4, "double", "level4-card.png"}, {5, "lock", "level-locks-card.png"}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.picture);
        const std::string number = std::to_string(l.level);
        const GameFolder game = OwnGame(
            "card-" + number,
            OnePlayer("Di", Variable(Values::LEVEL_NUMBER.Name(), "int", number) +
                                "<Variable name=\"Game field\" type=\"xml\"><Field><level name=\"Level0" + number +
                                "\"/></Field></Variable>"),
            false);
        ExpectLooksLike(RunOwn(game, Click(40, MENU_X, MENU_PLAY_Y), 290), l.picture);
        EXPECT_NE("true", StoredValue(game.Stored(), Values::HINT.For(l.hint).Name())) << "the box was shown";
    }
}

// Level 8, the tallest board of the first levels, opens with its card at the bottom under the board:
// the top bar (level, score, money) stays in sight.
TEST_F(GuideRunTest, LevelEightsCardLeavesTheTopBarVisible) {
    const GameFolder game =
        OwnGame("card-8",
                OnePlayer("Di", Variable(Values::LEVEL_NUMBER.Name(), "int", "8") +
                                    "<Variable name=\"Game field\" type=\"xml\"><Field><level name=\"Level08\"/></Field></Variable>"),
                false);
    ExpectLooksLike(RunOwn(game, Click(40, MENU_X, MENU_PLAY_Y), 290), "level8-card.png");
}

// The weed bought by a tank one beauty point short of its bronze cup wins the cup; the meters fall
// back to the start of the silver range, and a notice over them says why.
TEST_F(GuideRunTest, ACupWonInTheShopTellsWhyTheMetersFell) {
    const GameFolder game = OwnGame("cup-won",
                                    OnePlayer("Dee", Variable(Values::LEVEL_NUMBER.Name(), "int", "3") +
                                                         Variable(Values::MONEY.Name(), "int", "100") +
                                                         Variable("1 fish level", "int", "120") +
                                                         Variable("1 beauty level", "int", "40") +
                                                         Variable("1 comfort level", "int", "50")),
                                    false);
    const std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    ExpectLooksLike(RunOwn(game, shop + Carry(150, WEED_X, WEED_Y, 300, WEED_SAND_Y), 230), "shop-cup-won.png");
    EXPECT_EQ("Bronze", StoredValue(game.Stored(), Values::CUP.For("1").Name()));
}

// The window closed while the weed's icon is carried over the shop's tank: the game ends with a
// clean log (the meter's preview goes with the screen) and nothing bought.
TEST_F(GuideRunTest, TheWindowClosedWhileAnIconIsCarriedEndsCleanly) {
    const GameFolder game = OwnGame("carry-close",
                                    OnePlayer("Dee", Variable(Values::LEVEL_NUMBER.Name(), "int", "3") +
                                                         Variable(Values::MONEY.Name(), "int", "100")),
                                    false);
    std::string events = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    const std::string carry = Carry(150, WEED_X, WEED_Y, 300, WEED_SAND_Y);
    events += carry.substr(0, carry.rfind('\n', carry.rfind("move")) + 1);  // held, never let go
    events += "175 close\n";
    RunOwn(game, events, 230);
    EXPECT_EQ(100, StoredInt(game.Stored(), Values::MONEY.Name()));
}

}  // namespace
