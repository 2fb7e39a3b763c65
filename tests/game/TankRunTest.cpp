// The three tanks of the game in headless runs. A player whose home tank holds the silver cup is
// told of the reef in the shop, goes there, buys a fish in the reef's shop, which wins the reef its
// first cup, and finds the home tank as it was; a restart keeps both. The same for the lagoon once
// the reef holds silver, and the screensaver shows the lagoon. The level shows the player's own
// fish behind its board, and none to a player who has none. A tank opens on the silver cup of the
// one before, not before; the reef's screens keep their ways, names and equipment apart and their
// meters true; a won level's stars show the cup of the tank on show; cups won one after another in
// the shop are each told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aquarium/StoredValues.h"
#include "controls/StoredValues.h"
#include "match3/StoredValues.h"
#include "shell/StoredValues.h"
#include "tests/game/GameRunSupport.h"
#include "tests/support/ProgramRun.h"
#include "widgets/StoredValues.h"

namespace {

using namespace game_run;
using testing_support::Click;
using testing_support::CountOf;
using testing_support::StoredInt;
using testing_support::StoredValue;

// The ways to the tank on the left and on the right of the aquarium, and the first fish's buy
// arrow on a shop's fish shelf.
constexpr int WAY_Y = 168;
constexpr int LEFT_WAY_X = 28;
constexpr int RIGHT_WAY_X = 772;
constexpr int FIRST_FISH_BUY_X = NEON_BUY_X - 92;

std::string Int(const std::string& name, int value) { return Variable(name, "int", std::to_string(value)); }
std::string Text(const std::string& name, const std::string& value) { return Variable(name, "string", value); }

// A tank's meters at the levels given (fish, beauty, comfort) and its cup.
std::string Meters(const std::string& tank, int fish, int beauty, int comfort, const std::string& cup) {
    return Int(Values::FISH_LEVEL.For(tank).Name(), fish) + Int(Values::BEAUTY_LEVEL.For(tank).Name(), beauty) +
           Int(Values::COMFORT_LEVEL.For(tank).Name(), comfort) + Text(Values::CUP.For(tank).Name(), cup);
}

// The cups of a tank that the player has already seen lit.
std::string CupsSeen(const std::string& tank, bool bronze, bool silver) {
    return Variable(Values::CUP_DARK.For(tank + " Bronze").Name(), "bool", bronze ? "false" : "true") +
           Variable(Values::CUP_DARK.For(tank + " Silver").Name(), "bool", silver ? "false" : "true");
}

// A tank's record holding one decoration (its kind, and its picture, also its icon), at x.
std::string TankWithDecoration(const std::string& tank, const std::string& kind, const std::string& picture, int x) {
    return "<Variable name=\"" + tank + " Aquarium bottom\" type=\"xml\"><ZOrderControlState>"
           "<ExtendedWaterPlantControl canBeMirrored=\"true\" mirror=\"false\"><position x=\"" + std::to_string(x) +
           "\" y=\"60\"/><shopItem tankItemId=\"" + kind + "\"/><fog enabled=\"true\"/><ground groundLine=\"0\"/>"
           "<icon textureId=\"" + picture + "\"/><layers><static textureId=\"" + picture +
           "\" x=\"-25\" y=\"0\"/></layers><disallowed centerX=\"0\" centerY=\"30\"/></ExtendedWaterPlantControl>"
           "</ZOrderControlState></Variable>";
}

// The stored XML value of that name (a tank's record), empty when there is none.
std::string XmlValue(const std::string& stored, const std::string& name) {
    const std::size_t at = stored.find("<Variable name=\"" + name + "\" type=\"xml\">");
    if (at == std::string::npos) return "";
    return stored.substr(at, stored.find("</Variable>", at) - at);
}

std::string Record(const std::string& stored, const std::string& tank) {
    return XmlValue(stored, tank + " Aquarium bottom");
}

// Every run needs the game program.
using TankRunTest = testing_support::ProgramTest;

TEST_F(TankRunTest, TheSilverCupOpensTheReefWhoseFishWinsItsFirstCupAndBothTanksStay) {
    // The home tank holds silver (both cups seen) and an amphora; the reef is a damselfish short of
    // its bronze cup. A won level has asked for the shop's next tip.
    const GameFolder game =
        OwnGame("reef",
                OnePlayer("Di", Int(Values::LEVEL_NUMBER.Name(), 6) + Int(Values::MONEY.Name(), 400) +
                                    Variable(Values::SHOW_NEXT_SHOP_TIP.Name(), "bool", "true") +
                                    Meters("1", 520, 160, 160, "Silver") + CupsSeen("1", true, true) +
                                    TankWithDecoration("1", "Amphora", "home_deco_amphora", 400) +
                                    Meters("2", 160, 150, 120, "None")),
                false);
    // The home tank's shop: the guide tells of the reef. Back in the aquarium, the way on the right
    // leads to the reef, whose shop sells a damselfish; the reef's aquarium then lights its bronze
    // cup.
    const std::string events = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y) + "170 key 27\n" +
                               Click(210, RIGHT_WAY_X, WAY_Y) + Click(250, PANEL_SHOP_X, PANEL_Y) +
                               Click(320, FIRST_FISH_BUY_X, NEON_BUY_Y) + "360 key 27\n";
    ExpectLooksLike(RunOn(game, "reef", events, 520, {}), "tank2-cup.png");
    std::string stored = game.Stored();
    EXPECT_EQ("true", StoredValue(stored, Values::TIP_TWO_CUP.Name()));
    EXPECT_EQ("2", StoredValue(stored, Values::CURRENT_TANK.Name()));
    EXPECT_EQ(400 - 150, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(1, StoredInt(stored, Values::AMOUNT.For("2 Damselfish").Name()));
    EXPECT_EQ("Bronze", StoredValue(stored, Values::CUP.For("2").Name()));
    EXPECT_EQ(1, CountOf(Record(stored, "2"), "templateId=\"Damselfish\"")) << stored;

    // The next start shows the reef with its fish; the way on the left leads home, to the tank as
    // it was, its cups lit.
    ExpectLooksLike(RunOn(game, "home", Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(100, LEFT_WAY_X, WAY_Y), 160, {}),
                    "tank1-back.png");
    stored = game.Stored();
    EXPECT_EQ("1", StoredValue(stored, Values::CURRENT_TANK.Name()));
    EXPECT_EQ(1, CountOf(Record(stored, "1"), "tankItemId=\"Amphora\"")) << stored;
    EXPECT_EQ(0, CountOf(Record(stored, "1"), "<FishControl>")) << stored;
    EXPECT_EQ(1, CountOf(Record(stored, "2"), "templateId=\"Damselfish\"")) << stored;
    EXPECT_EQ(400 - 150, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ("Silver", StoredValue(stored, Values::CUP.For("1").Name()));
}

TEST_F(TankRunTest, TheReefsSilverOpensTheLagoonWhichTheScreensaverShows) {
    // The reef on show has just won silver (neither cup seen yet) and holds a brain coral; the lagoon is
    // a lanternfish short of its bronze cup.
    const GameFolder game =
        OwnGame("lagoon",
                OnePlayer("Di", Int(Values::LEVEL_NUMBER.Name(), 12) + Int(Values::MONEY.Name(), 300) +
                                    Text(Values::CURRENT_TANK.Name(), "2") + Meters("1", 520, 160, 160, "Silver") +
                                    Meters("2", 900, 400, 350, "Silver") +
                                    TankWithDecoration("2", "Brain coral", "reef_deco_braincoral", 300) +
                                    Meters("3", 260, 250, 200, "None")),
                false);
    // The reef's notice tells of the lagoon, the way on the right leads there, its shop sells a
    // lanternfish and the lagoon lights its bronze cup.
    const std::string events = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(120, RIGHT_WAY_X, WAY_Y) +
                               Click(160, PANEL_SHOP_X, PANEL_Y) + Click(230, FIRST_FISH_BUY_X, NEON_BUY_Y) +
                               "270 key 27\n";
    ExpectLooksLike(RunOn(game, "lagoon", events, 430, {}), "tank3-cup.png");
    std::string stored = game.Stored();
    EXPECT_EQ("3", StoredValue(stored, Values::CURRENT_TANK.Name()));
    EXPECT_EQ(300 - 250, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(1, StoredInt(stored, Values::AMOUNT.For("3 Lanternfish").Name()));
    EXPECT_EQ("Bronze", StoredValue(stored, Values::CUP.For("3").Name()));

    // The screensaver shows the lagoon with its fish; the next start goes back to the reef as it was.
    ExpectLooksLike(RunOn(game, "screensaver", "", 60, {"/screensaver"}), "tank3-screensaver.png");
    RunOwn(game, Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(100, LEFT_WAY_X, WAY_Y), 140);
    stored = game.Stored();
    EXPECT_EQ("2", StoredValue(stored, Values::CURRENT_TANK.Name()));
    EXPECT_EQ(1, CountOf(Record(stored, "2"), "tankItemId=\"Brain coral\"")) << stored;
    EXPECT_EQ(1, CountOf(Record(stored, "3"), "templateId=\"Lanternfish\"")) << stored;
}

TEST_F(TankRunTest, TheLevelShowsThePlayersOwnFishBehindItsBoard) {
    // Fish in all three tanks, of kinds that show at least one each: two or three of the kinds swim
    // behind the board among the plants of level 2's layout (the reef's look), which let a click
    // through to the board; the stored layout is the next one.
    const std::string fish = Int(Values::AMOUNT.For("1 Goldfish").Name(), 2) +
                             Int(Values::AMOUNT.For("1 Neon").Name(), 3) +
                             Int(Values::AMOUNT.For("2 Damselfish").Name(), 1) +
                             Int(Values::AMOUNT.For("3 Parrotfish").Name(), 1);
    const GameFolder fishy =
        OwnGame("own-fish",
                OnePlayer("Di", Int(Values::LEVEL_NUMBER.Name(), 2) +
                                    Variable(Values::SHOW_GAME_FIELD_HINTS.Name(), "bool", "false") + fish),
                false);
    ExpectLooksLike(RunOwn(fishy, Click(40, MENU_X, MENU_PLAY_Y) + Click(180, 70, 550), 200), "level-own-fish.png");
    std::string stored = fishy.Stored();
    EXPECT_LE(2, CountOf(XmlValue(stored, Values::BACKGROUND_BOTTOM.Name()), "<FishControl>")) << stored;
    EXPECT_EQ("3", StoredValue(stored, Values::BACKGROUND_LAYOUT.Name()));

    // A player without fish has the layout's plants alone behind the board (the plants stay out of
    // the stored record).
    const GameFolder fishless = OwnGame("no-fish", ED_AT_LEVEL_TWO, false);
    RunOwn(fishless, Click(40, MENU_X, MENU_PLAY_Y), 60);
    stored = fishless.Stored();
    const std::string behind = XmlValue(stored, Values::BACKGROUND_BOTTOM.Name());
    EXPECT_FALSE(behind.empty()) << stored;
    EXPECT_EQ(0, CountOf(behind, "<FishControl>")) << behind;
}

// A tank opens on the silver cup of the one before it, not before: a player whose reef holds only
// bronze, started on the lagoon, is shown the home tank; its way on the right leads to the reef
// (the home tank holds silver), whose own way on the right leads nowhere.
TEST_F(TankRunTest, ATankOpensOnTheSilverCupOfTheOneBeforeAndNotBefore) {
    const GameFolder game = OwnGame("opening",
                                    OnePlayer("Di", Int(Values::LEVEL_NUMBER.Name(), 9) + Text(Values::CURRENT_TANK.Name(), "3") +
                                                        Meters("1", 520, 160, 160, "Silver") + CupsSeen("1", true, true) +
                                                        Meters("2", 300, 130, 120, "Bronze") + CupsSeen("2", true, false)),
                                    false);
    RunOwn(game, Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(100, RIGHT_WAY_X, WAY_Y) + Click(160, RIGHT_WAY_X, WAY_Y),
           220);
    const std::string tank = StoredValue(game.Stored(), Values::CURRENT_TANK.Name());
    EXPECT_EQ("2", tank) << (tank == "3" ? "the lagoon opened on the reef's bronze cup"
                                         : "the reef did not open on the home tank's silver cup");
}

// The reef with all its equipment and a way on either side: no way, no name and no piece over
// another. In its shop the mouse on the sunlight previews the comfort meter past its end: the bar
// still shows the 45 % it reads, the preview only faintly.
TEST_F(TankRunTest, TheReefsScreensKeepTheirWaysClearAndTheirMetersTrue) {
    std::string equipment;
    for (const char* piece : {"Compressor", "Thermoregulator", "Aqua filter", "Sunlight", "Fish feeder"}) {
        equipment += Text(std::string("2 ") + piece, "Bought");
    }
    const GameFolder game =
        OwnGame("reef-screens",
                OnePlayer("Di", Int(Values::LEVEL_NUMBER.Name(), 12) + Int(Values::MONEY.Name(), 300) +
                                    Text(Values::CURRENT_TANK.Name(), "2") + Meters("1", 520, 160, 160, "Silver") +
                                    CupsSeen("1", true, true) + Meters("2", 900, 400, 407, "Silver") +
                                    CupsSeen("2", true, true) + equipment),
                false);
    ExpectLooksLike(RunOn(game, "aquarium", Click(40, MENU_X, MENU_AQUARIUM_Y), 160, {}), "tank2-equipped.png");
    const std::string hover = "200 move " + std::to_string(SUNLIGHT_X) + " " + std::to_string(ICON_Y) + "\n202 move " +
                              std::to_string(SUNLIGHT_X + 1) + " " + std::to_string(ICON_Y) + "\n";
    const std::string shot =
        RunOn(game, "shop", Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(100, PANEL_SHOP_X, PANEL_Y) + hover, 260, {});
    ExpectLooksLike(shot, "tank2-shop-preview.png");
    // The comfort bar itself, closely: a preview drawn as filled is a different bar.
    const testing_support::PixelRegion comfort = {545, 565, 240, 26};
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/tank2-shop-preview.png"), 16, 30, comfort));
}

// A won level's stars show the cup of the tank on show: on the reef, which holds bronze, one star,
// though the home tank holds silver.
TEST_F(TankRunTest, TheResultsStarsShowTheCupOfTheTankOnShow) {
    const GameFolder game = OwnGame("reef-stars",
                                    OnePlayer("Di", Int(Values::LEVEL_NUMBER.Name(), 6) + Text(Values::CURRENT_TANK.Name(), "2") +
                                                        Variable(Values::SHOW_GAME_FIELD_HINTS.Name(), "bool", "false") +
                                                        Variable(Values::STARS_EXPLAINED.Name(), "bool", "true") +
                                                        Meters("1", 520, 160, 160, "Silver") + Meters("2", 300, 130, 120, "Bronze")),
                                    true);
    // T wins the level at once (the developer's key).
    const std::string shot = RunOwn(game, Click(40, MENU_X, MENU_PLAY_Y) + "260 move 400 300\n262 key 84\n", 400);
    const testing_support::PixelRegion stars = {360, 163, 106, 34};
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/level-won-reef-stars.png"), 16, 20, stars))
        << "the stars do not show the reef's bronze cup";
}

// Cups won in the shop one after another are each told there, in turn: the reef's bronze, its
// silver with the lagoon it opens, its gold.
TEST_F(TankRunTest, CupsWonQuicklyInTheShopAreToldOneAfterAnother) {
    const GameFolder game = OwnGame("cups-in-turn",
                                    OnePlayer("Di", Int(Values::LEVEL_NUMBER.Name(), 12) + Int(Values::MONEY.Name(), 2000) +
                                                        Text(Values::CURRENT_TANK.Name(), "2") + Meters("1", 520, 160, 160, "Silver") +
                                                        CupsSeen("1", true, true) + Meters("2", 240, 710, 610, "None")),
                                    false);
    // A damselfish wins bronze, a wrasse silver; a butterflyfish, a pufferfish, a royal gramma and
    // a second damselfish gold.
    std::string buys;
    int frame = 180;
    for (const int place : {0, 4, 2, 3, 1, 0}) {
        buys += Click(frame, FIRST_FISH_BUY_X + 92 * place, NEON_BUY_Y);
        frame += 6;
    }
    const std::string shot =
        RunOwn(game, Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(100, PANEL_SHOP_X, PANEL_Y) + buys, 760);
    EXPECT_EQ("Gold", StoredValue(game.Stored(), Values::CUP.For("2").Name()));
    const std::string log = game.Log();
    std::vector<std::string> told;
    for (std::size_t at = log.find("Cup notice in the shop: "); at != std::string::npos;
         at = log.find("Cup notice in the shop: ", at + 1)) {
        told.push_back(log.substr(at + 24, log.find('<', at) - at - 24));
    }
    EXPECT_EQ((std::vector<std::string>{"Bronze", "Silver", "Gold"}), told) << "not every cup was told in the shop";
    ExpectLooksLike(shot, "tank2-gold-notice.png");
}

}  // namespace
