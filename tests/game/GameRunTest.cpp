// The whole game as a player plays it, headless, over one profile folder and several starts of the
// program: the first start asks for a name, level 1 is won by scripted swaps
// and its statistics clicked through, the money goes to the aquarium, a plant and a fish are
// bought in the shop, and the next start finds them, the money and the next level; then the
// screensaver shows the player's tank and the plant is sold through the basket. Each run checks
// Storage.xml, most their last frame against a reference picture, and every log is free of
// errors. Apart: the menu's dialogs, F12 and the developer menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aquarium/StoredValues.h"
#include "controls/StoredValues.h"
#include "core/PlayerName.h"
#include "match3/StoredValues.h"
#include "shell/StoredValues.h"
#include "tests/game/GameRunSupport.h"
#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"
#include "widgets/StoredValues.h"

namespace {

using namespace game_run;
using testing_support::Click;
using testing_support::ComparePictures;
using testing_support::FixturePath;
using testing_support::GameFolder;
using testing_support::LooksLike;
using testing_support::ReadFile;
using testing_support::RunOptions;
using testing_support::StoredFloat;
using testing_support::StoredInt;
using testing_support::StoredValue;

// The game folder and the profile home shared by the runs of this process.
struct Game {
    const GameFolder folder{"game", true};
    bool played = false;
};

Game& TheGame() {
    static Game game;
    return game;
}

std::string Stored() { return TheGame().folder.Stored(); }

// A run on the shared profile.
std::string RunGame(const std::string& name, const std::string& events, int frames,
                    const std::vector<std::string>& first = {}) {
    return RunOn(TheGame().folder, name, events, frames, first);
}

// Every run needs the game program.
using GameRunTest = testing_support::ProgramTest;

TEST_F(GameRunTest, FirstStartWinsLevelOneBuysAPlantAndAFishAndFindsItAllAgain) {
    // The first start: the name panel is open over the menu; the name and Enter make the player,
    // who replaces the stand-in of the seeded storage.
    ExpectLooksLike(RunGame("first", "60 text Ann\n62 key 13\n", 110), "menu-first.png");
    std::string stored = Stored();
    EXPECT_EQ(1, testing_support::CountOf(stored, "<Player name="));
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Ann\"/>")) << stored;
    EXPECT_EQ("false", StoredValue(stored, Values::FIRST_START.Name()));
    EXPECT_EQ(0, StoredInt(stored, Values::MONEY.Name()));
    // A new player is to be shown how to buy his first plant.
    EXPECT_EQ("true", StoredValue(stored, Values::WANT_TUTORIAL.Name()));

    // Play: the first hint is sent away with a click, and a few swaps win the level (a click beside
    // the board sends each hint box away; tools/make-level-script.py found them). On the statistics a
    // click counts every figure up at once and the next goes to the aquarium, where the money
    // counts up to what the level brought.
    const std::string moves = ReadFile(FixturePath("game/fixtures/level1_win.txt"));
    const int banner = LastFrame(moves) + 320;
    ExpectLooksLike(RunGame("level", moves + Click(banner, 400, 355) + Click(banner + 20, 400, 355), banner + 120),
                    "aquarium-won.png");
    stored = Stored();
    const int won = StoredInt(stored, Values::LEVEL_MONEY.Name());
    EXPECT_GE(won, 80);
    EXPECT_EQ(won, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(2, StoredInt(stored, Values::LEVEL_NUMBER.Name()));
    // The statistics of this first win explained the stars; later wins leave the tip out.
    EXPECT_EQ("true", StoredValue(stored, Values::STARS_EXPLAINED.Name()));
    EXPECT_GT(StoredFloat(stored, Values::GAME_FIELD_TIME.Name()), 10.0);
    EXPECT_GT(StoredFloat(stored, Values::PLAYER_IN_GAME_TIME.Name()), 10.0);

    // The shop, with the first-purchase tutorial: the weed's icon is carried onto the sand, above
    // the shop panel, and bought for 20, which ends the tutorial; then the neon's up arrow buys one
    // for 60. The weed stands where it was let go, on the sand of the tank above the panel.
    std::string carry = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    carry += Carry(150, WEED_X, WEED_Y, 300, WEED_SAND_Y);
    carry += Click(200, NEON_BUY_X, NEON_BUY_Y);
    const std::string shop = RunGame("shop", carry, 300);
    ExpectLooksLike(shop, "shop-bought.png");
    const testing_support::PixelRegion weed = {280, 190, 50, 210};
    EXPECT_TRUE(LooksLike(shop, FixturePath("game/fixtures/shop-bought.png"), 8, 20, weed));
    stored = Stored();
    EXPECT_EQ("false", StoredValue(stored, Values::WANT_TUTORIAL.Name()));
    EXPECT_EQ(won - 80, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(1, StoredInt(stored, "1 Weed amount"));
    EXPECT_EQ(20, StoredInt(stored, "1 beauty level"));
    EXPECT_EQ(1, StoredInt(stored, "1 Neon amount"));
    EXPECT_EQ(60, StoredInt(stored, "1 fish level"));
    const std::size_t tank = stored.find("<Variable name=\"1 Aquarium bottom\" type=\"xml\">");
    ASSERT_NE(std::string::npos, tank) << stored;
    EXPECT_NE(std::string::npos, stored.find("<shopItem tankItemId=\"Weed\"/>", tank)) << stored;
    EXPECT_NE(std::string::npos, stored.find("<fishInfo templateId=\"Neon\"", tank)) << stored;

    // The next start: the aquarium holds the plant, the money and the next level.
    ExpectLooksLike(RunGame("again", Click(40, MENU_X, MENU_AQUARIUM_Y), 100), "aquarium-again.png");
    // The next level: its own board, and the field's panel shows its number.
    ExpectLooksLike(RunGame("next", Click(40, MENU_X, MENU_PLAY_Y), 220), "level-two.png");
    // Quit in the menu ends the game (long before the last frame) with everything kept.
    RunGame("quit", Click(60, MENU_X, MENU_QUIT_Y), 100000);
    EXPECT_NE(std::string::npos, TheGame().folder.Log().find("The player quits"));
    stored = Stored();
    EXPECT_EQ(won - 80, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(2, StoredInt(stored, Values::LEVEL_NUMBER.Name()));
    EXPECT_EQ(1, StoredInt(stored, "1 Weed amount"));
    EXPECT_EQ(1, StoredInt(stored, "1 Neon amount"));
    TheGame().played = true;
}

TEST_F(GameRunTest, ScreensaverShowsThePlayersTankAndKeepsTheProfile) {
    if (!TheGame().played) GTEST_SKIP() << "the play-through did not run";
    const std::string before = Stored();
    const std::string shot = RunGame("screensaver", "", 60, {"/screensaver"});
    ExpectLooksLike(shot, "screensaver.png");
    // The bought weed on the sand and a neon swimming, closely, among the aquarium's scenery (the
    // full screen is 1024 x 768 here).
    const testing_support::PixelRegion weed = {365, 400, 45, 110};
    const testing_support::PixelRegion neons = {600, 382, 60, 32};
    for (const testing_support::PixelRegion& region : {weed, neons}) {
        EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/screensaver.png"), 8, 20, region));
    }
    EXPECT_EQ(before, Stored());
}

// Last on the played profile: the weed is moved about in the aquarium (both panels slide out
// and back), then carried into the shop's basket and sold after the question.
TEST_F(GameRunTest, ThePlantIsSoldThroughTheBasket) {
    if (!TheGame().played) GTEST_SKIP() << "the play-through did not run";
    const int money = StoredInt(Stored(), Values::MONEY.Name());
    const std::string before = Stored();
    RunGame("move", Click(40, MENU_X, MENU_AQUARIUM_Y) + Carry(100, 299, 358, 340, 358), 160);
    const std::string after = Stored();
    const auto weedX = [](const std::string& stored) {
        const std::size_t weed = stored.find("<shopItem tankItemId=\"Weed\"/>");
        const std::size_t position = stored.rfind("<position x=\"", weed);
        return weed == std::string::npos || position == std::string::npos ? -1 : std::stoi(stored.substr(position + 13));
    };
    // The mouse went 42 to the right; the grab point shrinks a little with the depth.
    EXPECT_NEAR(weedX(before) + 41, weedX(after), 2) << after;
    // In the shop the tank stands 124 higher, above the shop panel.
    std::string events = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    events += Carry(150, 340, 358 - 124, 720, 510);
    events += Click(230, 270, 325);  // Sell
    RunGame("sell", events, 300);
    const std::string stored = Stored();
    EXPECT_EQ(money + 10, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(0, StoredInt(stored, "1 beauty level"));
    EXPECT_EQ(std::string::npos, stored.find("<shopItem tankItemId=\"Weed\"/>")) << stored;
}

// A weed of the tank carried onto the aquarium's bottom bar (slid away while it is carried) shows
// the "not here" sign there; let go, it glides back to where it stood, not to the floor's front
// line behind the bar's shop arrow.
TEST_F(GameRunTest, APlantLetGoOnTheAquariumsBottomBarGoesBackToItsPlace) {
    const std::string weed =
        "<Variable name=\"1 Aquarium bottom\" type=\"xml\"><ZOrderControlState>"
        "<ExtendedWaterPlantControl canBeMirrored=\"true\" mirror=\"false\"><position x=\"293\" y=\"150\"/>"
        "<shopItem tankItemId=\"Weed\"/><fog enabled=\"true\"/><ground groundLine=\"0\"/>"
        "<icon textureId=\"home_icon_weed\"/><layers><mesh maxShift=\"9.0\" bottomStaticLine=\"10\" "
        "meshWidth=\"2\" meshHeight=\"6\" textureId=\"scenery_weed\" x=\"0\" y=\"0\"/></layers>"
        "<disallowed centerX=\"12\" centerY=\"60\"/></ExtendedWaterPlantControl></ZOrderControlState></Variable>";
    const GameFolder game = OwnGame(
        "onto-bar",
        OnePlayer("Cy", Variable(Values::MONEY.Name(), "int", "320") + Variable("1 Weed amount", "int", "1") + weed),
        false);
    const std::string carry = Click(40, MENU_X, MENU_AQUARIUM_Y) + Carry(100, 301, 375, PANEL_SHOP_X, PANEL_Y);
    // Still held: the carry without its last line, the release.
    const std::string held = carry.substr(0, carry.rfind('\n', carry.size() - 2) + 1);
    const std::string shot = RunOwn(game, held, 119);
    ExpectLooksLike(shot, "aquarium-plant-over-bar.png");
    const testing_support::PixelRegion sign = {360, 500, 80, 100};
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/aquarium-plant-over-bar.png"), 8, 20, sign));
    RunOwn(game, carry, 160);
    EXPECT_NE(std::string::npos, game.Stored().find("<position x=\"293\" y=\"150\"/>")) << game.Stored();
}

// A first start types "Иван Åsa Ünal 魚" as UTF-8, the way the window receives it: the name box
// shows the Cyrillic letters, the Latin letters the code page lacks as their plain letters, and
// refuses the character without any where the player sees it (the name turns red for a moment).
// Narrow letters then fill the box: it holds no more characters than a name may have. The main menu
// greets the player, and the profile keeps the name's Windows-1251 bytes.
TEST_F(GameRunTest, ATypedNameIsWrittenInTheGamesLettersAndACharacterWithoutAnyIsRefusedInSight) {
    const GameFolder game = OwnGame("typed", ReadFile(MARIVEL_SOURCE_DIR "/data/Storage.xml"), false);
    const std::string typed = "60 utf8 \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xC3\x85sa \xC3\x9Cnal \xE9\xAD\x9A\n";
    const testing_support::PixelRegion box = {210, 260, 380, 38};
    const testing_support::PixelRegion greeting = {0, 205, 800, 35};
    const std::string boxShot = RunOwn(game, typed, 62);
    ExpectLooksLike(boxShot, "name-typed.png");
    EXPECT_TRUE(LooksLike(boxShot, FixturePath("game/fixtures/name-typed.png"), 8, 10, box));
    const std::string menuShot = RunOwn(game, typed + "61 utf8 " + std::string(100, 'i') + "\n62 key 13\n", 110);
    ExpectLooksLike(menuShot, "menu-typed.png");
    EXPECT_TRUE(LooksLike(menuShot, FixturePath("game/fixtures/menu-typed.png"), 8, 10, greeting));
    const std::string stored = game.Stored();
    const std::size_t at = stored.find("<ActivePlayer name=\"");
    ASSERT_NE(std::string::npos, at) << stored;
    const std::size_t from = at + 20;
    const std::string name = stored.substr(from, stored.find('"', from) - from);
    const std::string start = "\xC8\xE2\xE0\xED Asa Unal i";
    EXPECT_EQ(start, name.substr(0, start.size())) << name;
    EXPECT_EQ(std::string::npos, name.find_first_not_of('i', start.size())) << name;
    EXPECT_LE(name.size(), MAX_PLAYER_NAME_LENGTH) << name;
}

// The Players dialog shows a long name's beginning, cut at its end as the menu cuts it.
TEST_F(GameRunTest, ThePlayersDialogShowsALongNamesBeginning) {
    const GameFolder game = OwnGame("long", OnePlayer("Maximilian Alexander Bartholomew Feat", ""), false);
    const std::string shot = RunOwn(game, Click(40, MENU_X, MENU_PLAYERS_Y), 90);
    ExpectLooksLike(shot, "players-long-name.png");
    const testing_support::PixelRegion row = {140, 200, 222, 34};
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/players-long-name.png"), 8, 10, row));
}

// A name as long as the name box makes, in the widest letters, shows its beginning in the menu's
// greeting, whose level and money stay in the window, and on the aquarium's top bar short of the money.
TEST_F(GameRunTest, TheGreetingAndTheAquariumShowALongNamesBeginning) {
    const GameFolder game = OwnGame(
        "wide", OnePlayer(std::string(MAX_PLAYER_NAME_LENGTH, 'W'), Variable(Values::MONEY.Name(), "int", "340")),
        false);
    const std::string menu = RunOwn(game, "", 60);
    ExpectLooksLike(menu, "menu-long-name.png");
    const testing_support::PixelRegion greeting = {0, 205, 800, 35};
    EXPECT_TRUE(LooksLike(menu, FixturePath("game/fixtures/menu-long-name.png"), 8, 10, greeting));
    const std::string aquarium = RunOwn(game, Click(40, MENU_X, MENU_AQUARIUM_Y), 140);
    ExpectLooksLike(aquarium, "aquarium-long-name.png");
    const testing_support::PixelRegion bar = {0, 0, 800, 45};
    EXPECT_TRUE(LooksLike(aquarium, FixturePath("game/fixtures/aquarium-long-name.png"), 8, 10, bar));
}

// A new name that shows as another player's with a no-break space for a space is taken, as the same
// name is: the notice says so and no player is made.
TEST_F(GameRunTest, ANameWithANoBreakSpaceForASpaceIsTaken) {
    const GameFolder game = OwnGame("blank", OnePlayer("Bo x", ""), false);
    const std::string events =
        Click(40, MENU_X, MENU_PLAYERS_Y) + Click(90, 540, 236) + "140 utf8 Bo\xC2\xA0x\n142 key 13\n";
    ExpectLooksLike(RunOwn(game, events, 200), "players-name-taken.png");
    const std::string stored = game.Stored();
    EXPECT_EQ(1, testing_support::CountOf(stored, "<Player name=")) << stored;
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Bo x\"/>")) << stored;
}

// After a won level past the second, the shop's guide shows the first tip of the order; a plant
// dearer than the money shows the notice instead of going into the hand.
TEST_F(GameRunTest, ShopShowsATipAfterLevelTwoAndRefusesWhatIsTooDear) {
    const GameFolder game = OwnGame("tip",
                                    "<Storage><Globals/><Player name=\"Cy\">"
                                    "<Variable name=\"LevelNumber\" type=\"int\" value=\"3\"/>"
                                    "<Variable name=\"Money\" type=\"int\" value=\"30\"/>"
                                    "<Variable name=\"Show next shop tip\" type=\"bool\" value=\"true\"/>"
                                    "</Player><ActivePlayer name=\"Cy\"/></Storage>",
                                    false);
    const std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    ExpectLooksLike(RunOwn(game, shop, 160), "shop-tip.png");
    std::string stored = game.Stored();
    EXPECT_EQ("plants", StoredValue(stored, Values::CURRENT_TIP.Name()));
    EXPECT_EQ("false", StoredValue(stored, Values::SHOW_NEXT_SHOP_TIP.Name()));
    // The fan plant costs 45: pressed at frame 160 and again at 180, its notice is up by the last
    // frame, and the second press only keeps it up.
    ExpectLooksLike(
        RunOwn(game, shop + "160 move 162 501\n161 move 163 501\n163 down\n164 up\n180 down\n181 up\n", 200),
        "shop-too-dear.png");
    stored = game.Stored();
    EXPECT_EQ(30, StoredInt(stored, Values::MONEY.Name()));
}

// A plant carried down over the sand in front of the shop's floor, from where letting go plants it
// on the floor's front line, shows no "not here" sign (the mouse is still held at the last frame).
TEST_F(GameRunTest, APlantCarriedInFrontOfTheShopsFloorShowsNoNotHereSign) {
    const std::string player = OnePlayer(
        "Cy", Variable(Values::LEVEL_NUMBER.Name(), "int", "3") + Variable(Values::MONEY.Name(), "int", "300"));
    const GameFolder game = OwnGame("front", player, false);
    const auto move = [](int frame, int x, int y) {
        return std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    };
    // The weed's icon pressed and carried up onto the sand, then down in front of the floor.
    std::string events = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y) +
                         move(150, WEED_X, WEED_Y) + move(151, WEED_X + 1, WEED_Y) + "153 down\n";
    for (int step = 1; step <= 6; ++step) {
        events += move(153 + 2 * step, WEED_X + (300 - WEED_X) * step / 6, WEED_Y + (300 - WEED_Y) * step / 6);
    }
    events += move(175, 300, 380) + move(180, 300, 460) + move(182, 301, 460);
    const std::string shot = RunOwn(game, events, 200);
    ExpectLooksLike(shot, "shop-carried-in-front.png");
    const testing_support::PixelRegion plant = {260, 330, 80, 160};
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/shop-carried-in-front.png"), 8, 20, plant));
}

// A plant carried from its shelf onto the meters panel, the top bar or the window's left edge over
// the shelves, where letting go places nothing, shows the "not here" sign clearly (the mouse is
// still held at the last frame): over the panel beside the carried icon, over the bar on top of
// it, beside the pointer (the plant, in the tank by then, is above the picture), at the edge whole
// on the screen. Let go there, the plant goes back to its shelf and nothing is paid.
TEST_F(GameRunTest, APlantCarriedOntoAPanelShowsTheNotHereSign) {
    const std::string player = OnePlayer(
        "Cy", Variable(Values::LEVEL_NUMBER.Name(), "int", "3") + Variable(Values::MONEY.Name(), "int", "300"));
    const struct {
        const char* where;
        int x, y;  // where the plant is carried
        const char* reference;
        testing_support::PixelRegion sign;
    } cases[] = {{"meters", 660, WEED_Y, "shop-carried-onto-meters.png", {610, 460, 100, 80}},
                 {"top-bar", 600, 20, "shop-carried-onto-top-bar.png", {560, 0, 80, 50}},
                 {"left-edge", 2, 520, "shop-carried-to-left-edge.png", {0, 470, 60, 80}}};
    const std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const GameFolder game = OwnGame(c.where, player, false);
        const std::string carry = Carry(150, WEED_X, WEED_Y, c.x, c.y);
        // Still held: the carry without its last line, the release.
        const std::string held = carry.substr(0, carry.rfind('\n', carry.size() - 2) + 1);
        const std::string shot = RunOwn(game, shop + held, 175);
        ExpectLooksLike(shot, c.reference);
        EXPECT_TRUE(LooksLike(shot, FixturePath(std::string("game/fixtures/") + c.reference), 8, 20, c.sign));
        RunOwn(game, shop + carry, 200);
        EXPECT_EQ(300, StoredInt(game.Stored(), Values::MONEY.Name()));
    }
}

// The guide's tip points at what it speaks of: the meters' tip at the meters from above, a tip
// of the board ("Out of time?") at nothing; neither at the sand above the panel.
TEST_F(GameRunTest, TheShopTipPointsAtWhatItSpeaksOf) {
    const struct {
        std::string variable;  // besides the level and the tip asked for
        const char* reference;
    } cases[] = {{Variable(Values::CURRENT_TIP.Name(), "string", "plants"), "shop-tip-meters.png"},
                 {Variable(Values::LEVELS_LOST.Name(), "int", "1"), "shop-tip-out-of-time.png"}};
    const testing_support::PixelRegion sand = {300, 300, 60, 90};
    const testing_support::PixelRegion meters = {630, 340, 70, 80};
    for (const auto& c : cases) {
        const std::string variables = Variable(Values::LEVEL_NUMBER.Name(), "int", "3") +
                                      Variable(Values::SHOW_NEXT_SHOP_TIP.Name(), "bool", "true") + c.variable;
        const GameFolder game = OwnGame("tip-arrow", OnePlayer("Cy", variables), false);
        const std::string shot =
            RunOwn(game, Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y), 160);
        ExpectLooksLike(shot, c.reference);
        for (const testing_support::PixelRegion& region : {sand, meters}) {
            EXPECT_TRUE(LooksLike(shot, FixturePath(std::string("game/fixtures/") + c.reference), 8, 20, region));
        }
    }
}

// The mouse resting on the shop's "?" button shows the help that tells how each shelf sells.
TEST_F(GameRunTest, TheShopHelpButtonTellsHowEachShelfSells) {
    const GameFolder game = OwnGame("shop-help", ED_AT_LEVEL_TWO, false);
    const std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    // The "?" left of the money, at the top.
    ExpectLooksLike(RunOwn(game, shop + "150 move 196 25\n151 move 197 25\n", 175), "shop-help.png");
}

// The shop's equipment icons: the compressor's is pressed three times (bought, upgraded, then
// nothing more), the fish feeder's double-clicked (bought only), the sunlight's with too little
// money left; the prices are the catalogue's, and so is what each adds to the comfort. The next
// start's aquarium and the screensaver show the upgraded compressor.
TEST_F(GameRunTest, ShopBuysAndUpgradesEquipmentOnceEach) {
    const GameFolder game = OwnGame("equipment",
                                    "<Storage><Globals/><Player name=\"Di\">"
                                    "<Variable name=\"LevelNumber\" type=\"int\" value=\"2\"/>"
                                    "<Variable name=\"Money\" type=\"int\" value=\"165\"/>"
                                    "</Player><ActivePlayer name=\"Di\"/></Storage>",
                                    false);
    const std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y) +
                             Click(150, COMPRESSOR_X, ICON_Y) + Click(170, COMPRESSOR_X, ICON_Y) +
                             Click(190, COMPRESSOR_X, ICON_Y) + Click(210, FEEDER_X, ICON_Y) +
                             "216 dblclick\n217 up\n" + Click(230, SUNLIGHT_X, ICON_Y);
    ExpectLooksLike(RunOwn(game, shop, 260), "shop-equipment.png");
    const std::string stored = game.Stored();
    EXPECT_EQ(165 - 40 - 60 - 25, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ("Upgraded", StoredValue(stored, "1 Compressor"));
    EXPECT_EQ("Bought", StoredValue(stored, "1 Fish feeder"));
    EXPECT_EQ(40 + 60 + 25, StoredInt(stored, "1 comfort level"));
    const std::string sunlight = StoredValue(stored, "1 Sunlight");
    EXPECT_TRUE(sunlight.empty() || sunlight == "None") << sunlight;

    ExpectLooksLike(RunOwn(game, Click(40, MENU_X, MENU_AQUARIUM_Y), 100), "aquarium-equipment.png");
    ExpectLooksLike(RunOwn(game, "", 60, {"/screensaver"}), "screensaver-equipment.png");
}

// The newer goods through the shop as a player buys them: the four fish kinds by their buy arrows
// (the shelf scrolled on to each), the four plants and three decorations carried onto the sand;
// the aquarium shows them all among the scenery, and the profile holds one of each at its price.
TEST_F(GameRunTest, ShopSellsEveryNewFishPlantAndDecorationIntoTheTank) {
    const GameFolder game = OwnGame("goods",
                                    "<Storage><Globals/><Player name=\"Di\">"
                                    "<Variable name=\"LevelNumber\" type=\"int\" value=\"5\"/>"
                                    "<Variable name=\"Money\" type=\"int\" value=\"5000\"/>"
                                    "</Player><ActivePlayer name=\"Di\"/></Storage>",
                                    false);
    // The fifth place of the fish shelf, and the right arrows of the fish and plant shelves.
    const int FIFTH_BUY_X = 481;
    const int FISH_SCROLL_Y = 437;
    const int PLANT_Y = 500;
    const int SCROLL_X = 520;
    std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y) +
                       Click(150, FIFTH_BUY_X, NEON_BUY_Y);
    for (int f = 170; f < 320; f += 50) shop += Click(f, SCROLL_X, FISH_SCROLL_Y) + Click(f + 30, FIFTH_BUY_X, NEON_BUY_Y);
    // Onto the sand of the shop's tank, above the panel.
    shop += Carry(330, 254, PLANT_Y, 120, 280) + Carry(370, 346, PLANT_Y, 300, 290) + Carry(410, 438, PLANT_Y, 420, 280);
    for (int f = 450; f < 570; f += 30) shop += Click(f, SCROLL_X, PLANT_Y);
    shop += Carry(570, 162, PLANT_Y, 250, 305) + Carry(610, 254, PLANT_Y, 150, 290) +
            Carry(650, 346, PLANT_Y, 360, 285) + Carry(690, 438, PLANT_Y, 560, 290) + Click(730, 680, 25);
    ExpectLooksLike(RunOwn(game, shop, 830), "aquarium-goods.png");
    const std::string stored = game.Stored();
    for (const char* kind : {"1 Guppy", "1 Clownfish", "1 Discus", "1 BlueTang", "1 Grass", "1 Red weed", "1 Cabomba",
                             "1 Sword plant", "1 Amphora", "1 Castle", "1 Wheel"}) {
        EXPECT_EQ(1, StoredInt(stored, Values::AMOUNT.For(kind).Name())) << kind;
    }
    EXPECT_EQ(5000 - (40 + 150 + 250 + 350) - (30 + 55 + 70 + 90) - (60 + 150 + 110),
              StoredInt(stored, Values::MONEY.Name()));
}

// Every fish kind the shop sells, in two rows where the stored tank puts them, beside the three
// decorations, the plants bought with them and the scenery: each kind as the player sees it. The
// profile is older than the second tank: its counts of fish, plants and decorations come under the
// first tank's number.
TEST_F(GameRunTest, TheTankShowsEveryFishAndDecorationKind) {
    const GameFolder game =
        OwnGame("every-kind", ReadFile(MARIVEL_SOURCE_DIR "/tests/game/fixtures/every-kind-storage.xml"), false);
    ExpectLooksLike(RunOwn(game, Click(40, MENU_X, MENU_AQUARIUM_Y), 75), "aquarium-every-kind.png");
    const std::string stored = game.Stored();
    for (const char* kind : {"Goldfish", "Neon", "SeaHorse", "BlueTang", "Grass", "Red weed", "Cabomba", "Sword plant",
                             "Amphora", "Castle", "Wheel"}) {
        EXPECT_EQ(1, StoredInt(stored, Values::AMOUNT.For(std::string("1 ") + kind).Name())) << kind;
        EXPECT_EQ(-1, StoredInt(stored, Values::AMOUNT.For(kind).Name())) << kind;
    }
}

// The counts an older profile kept after the kind alone move once under the number of the tank
// that sells the kind: the first tank's fish and goods, a good of the reef under 2. A count already
// under the tank's number stays, and the equipment's state (always kept after the tank's number)
// is left alone.
TEST_F(GameRunTest, CountsWithoutTheTanksNumberMoveOnceToTheirTank) {
    const GameFolder game = OwnGame("old-counts",
                                    "<Storage><Globals/><Player name=\"Di\">"
                                    "<Variable name=\"LevelNumber\" type=\"int\" value=\"2\"/>"
                                    "<Variable name=\"Money\" type=\"int\" value=\"500\"/>"
                                    "<Variable name=\"Neon amount\" type=\"int\" value=\"2\"/>"
                                    "<Variable name=\"Weed amount\" type=\"int\" value=\"3\"/>"
                                    "<Variable name=\"Castle amount\" type=\"int\" value=\"1\"/>"
                                    "<Variable name=\"Fan plant amount\" type=\"int\" value=\"4\"/>"
                                    "<Variable name=\"1 Fan plant amount\" type=\"int\" value=\"1\"/>"
                                    "<Variable name=\"Starfish amount\" type=\"int\" value=\"1\"/>"
                                    "<Variable name=\"1 Compressor\" type=\"string\" value=\"Bought\"/>"
                                    "</Player><ActivePlayer name=\"Di\"/></Storage>",
                                    false);
    RunOwn(game, "", 60);
    const std::string stored = game.Stored();
    const std::pair<const char*, int> moved[] = {
        {"1 Neon", 2}, {"1 Weed", 3}, {"1 Castle", 1}, {"1 Fan plant", 1}, {"2 Starfish", 1}};
    for (const auto& count : moved) EXPECT_EQ(count.second, StoredInt(stored, Values::AMOUNT.For(count.first).Name()));
    for (const char* kind : {"Neon", "Weed", "Castle", "Fan plant", "Starfish"}) {
        EXPECT_EQ(-1, StoredInt(stored, Values::AMOUNT.For(kind).Name())) << kind;
    }
    EXPECT_EQ("Bought", StoredValue(stored, "1 Compressor"));
    // Once: the next start finds nothing more to move and changes nothing.
    RunOwn(game, "", 60);
    EXPECT_EQ(3, StoredInt(game.Stored(), Values::AMOUNT.For("1 Weed").Name()));
}

// A shop visit: three neons bought, one sold through its question, the compressor bought and
// upgraded; the profile holds the money, the amounts, the meters and the fish in the tank, and the
// next start's aquarium keeps them.
TEST_F(GameRunTest, ShopBuysThreeFishSellsOneAndEquipsTheTank) {
    const GameFolder game = OwnGame("fish-shop",
                                    "<Storage><Globals/><Player name=\"Di\">"
                                    "<Variable name=\"LevelNumber\" type=\"int\" value=\"2\"/>"
                                    "<Variable name=\"Money\" type=\"int\" value=\"500\"/>"
                                    "</Player><ActivePlayer name=\"Di\"/></Storage>",
                                    false);
    // The question's Sell button.
    const int SELL_X = 270;
    const int SELL_Y = 325;
    const std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y) +
                             Click(150, NEON_BUY_X, NEON_BUY_Y) + Click(170, NEON_BUY_X, NEON_BUY_Y) +
                             Click(190, NEON_BUY_X, NEON_BUY_Y) + Click(230, NEON_BUY_X, NEON_SELL_Y) +
                             Click(250, SELL_X, SELL_Y) + Click(290, COMPRESSOR_X, ICON_Y) +
                             Click(310, COMPRESSOR_X, ICON_Y);
    ExpectLooksLike(RunOwn(game, shop, 360), "shop-fish-sold.png");
    std::string stored = game.Stored();
    EXPECT_EQ(500 - 3 * 60 + 30 - 40 - 60, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(2, StoredInt(stored, "1 Neon amount"));
    // More than one neon's worth, less than three: the same kind again adds less.
    const int fish = StoredInt(stored, "1 fish level");
    EXPECT_LT(60, fish);
    EXPECT_GT(180, fish);
    EXPECT_EQ("Upgraded", StoredValue(stored, "1 Compressor"));
    EXPECT_EQ(40 + 60, StoredInt(stored, "1 comfort level"));  // the catalogue's prices
    EXPECT_EQ("None", StoredValue(stored, "1 Cup"));
    EXPECT_EQ(2, testing_support::CountOf(stored, "<fishInfo templateId=\"Neon\""));

    RunOwn(game, Click(40, MENU_X, MENU_AQUARIUM_Y), 100);
    stored = game.Stored();
    EXPECT_EQ(250, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(2, testing_support::CountOf(stored, "<fishInfo templateId=\"Neon\""));
}

// The money display counts: the aquarium counts up from the value it showed last to the money
// now held, and the shop counts down after a purchase; midway each shows a value in between.
TEST_F(GameRunTest, TheMoneyDisplayCountsUpInTheAquariumAndDownOnAPurchase) {
    const std::string storage = "<Storage><Globals/><Player name=\"Di\">"
                                "<Variable name=\"LevelNumber\" type=\"int\" value=\"3\"/>"
                                "<Variable name=\"Money\" type=\"int\" value=\"500\"/>"
                                "<Variable name=\"Money shown\" type=\"int\" value=\"100\"/>"
                                "<Variable name=\"Show next shop tip\" type=\"bool\" value=\"false\"/>"
                                "</Player><ActivePlayer name=\"Di\"/></Storage>";
    const GameFolder game = OwnGame("counting", storage, false);
    const GameFolder other = OwnGame("counted", storage, false);
    const testing_support::PixelRegion money = {320, 8, 160, 34};
    const std::string aquarium = Click(40, MENU_X, MENU_AQUARIUM_Y);
    const std::string midway = RunOwn(game, aquarium, 100);
    ExpectLooksLike(midway, "aquarium-counting.png");
    std::filesystem::copy_file(midway, game.root + "midway.png", std::filesystem::copy_options::overwrite_existing);
    const std::string counted = RunOwn(other, aquarium, 150);
    EXPECT_FALSE(ComparePictures(game.root + "midway.png", counted, 16, 20, money).matches);
    EXPECT_EQ(500, StoredInt(other.Stored(), Values::MONEY_SHOWN.Name()));

    // The neon bought for 60: a moment later the display stands between 500 and 440.
    const std::string shop = aquarium + Click(150, PANEL_SHOP_X, PANEL_Y) + Click(220, NEON_BUY_X, NEON_BUY_Y);
    ExpectLooksLike(RunOwn(other, shop, 236), "shop-counting-down.png");
    const std::string stored = other.Stored();
    EXPECT_EQ(440, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(440, StoredInt(stored, Values::MONEY_SHOWN.Name()));
}

// A tank that has just won its silver cup (the bronze one seen lit before): the aquarium slides in
// a notice whose row of cups lights up one after another, bronze and silver lit and gold still
// dark; a click on it sends it away long before it would go by itself. The cups won are stored as
// seen, the gold one as dark.
TEST_F(GameRunTest, ACupJustWonIsToldInANoticeThatLightsItsCupsAndGoesOnAClick) {
    const std::string storage = "<Storage><Globals/><Player name=\"Ann\">"
                                "<Variable name=\"LevelNumber\" type=\"int\" value=\"2\"/>"
                                "<Variable name=\"Money\" type=\"int\" value=\"0\"/>"
                                "<Variable name=\"1 Cup\" type=\"string\" value=\"Silver\"/>"
                                "<Variable name=\"1 Bronze cup dark\" type=\"bool\" value=\"false\"/>"
                                "</Player><ActivePlayer name=\"Ann\"/></Storage>";
    const std::string aquarium = Click(40, MENU_X, MENU_AQUARIUM_Y);
    const GameFolder game = OwnGame("cup-notice", storage, false);
    const std::string notice = RunOwn(game, aquarium, 105);
    ExpectLooksLike(notice, "aquarium-cup-notice.png");
    // The notice's row of cups, closely: a cup more or less lit is another picture.
    const testing_support::PixelRegion cups = {340, 220, 120, 45};
    EXPECT_TRUE(LooksLike(notice, FixturePath("game/fixtures/aquarium-cup-notice.png"), 8, 20, cups));
    const std::string stored = game.Stored();
    EXPECT_EQ("false", StoredValue(stored, "1 Bronze cup dark"));
    EXPECT_EQ("false", StoredValue(stored, "1 Silver cup dark"));
    EXPECT_EQ("true", StoredValue(stored, "1 Gold cup dark"));

    const GameFolder other = OwnGame("cup-closed", storage, false);
    ExpectLooksLike(RunOwn(other, aquarium + Click(105, 390, 225), 130), "aquarium-cup-closed.png");
    EXPECT_EQ("false", StoredValue(other.Stored(), "1 Silver cup dark"));
}

// Play darkens the aquarium before the level opens: midway the tank shows through the dark. A
// click during the fade opens the level at once, so a few frames before the fade would end the
// level is already there, brightening.
TEST_F(GameRunTest, PlayFadesTheAquariumOutAndAClickOpensTheLevelAtOnce) {
    // Play is pressed at frame 103; the fade lasts half a second, 25 frames.
    const std::string play = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(100, PANEL_PLAY_X, PANEL_Y);
    const GameFolder game = OwnGame("fade", ED_AT_LEVEL_TWO, false);
    ExpectLooksLike(RunOn(game, "fading", play, 116, {}), "aquarium-fading.png");
    ExpectLooksLike(RunOn(game, "skipped", play + Click(108, 400, 300), 126, {}), "level-after-skipped-fade.png");
}

// The options dialog's pages: its tabs, the hints and tips boxes of the first page, and the music
// slider of the second, dragged from its default down to below the half.
const int OPTIONS_GAME_TAB_X = 270;
const int OPTIONS_SOUND_TAB_X = 375;
const int OPTIONS_TAB_Y = 185;
const int OPTIONS_BOX_X = 224;
const int OPTIONS_HINTS_Y = 326;
const int OPTIONS_TIPS_Y = 366;
const int OPTIONS_OK_X = 300;
const int OPTIONS_CANCEL_X = 520;
const int OPTIONS_BUTTON_Y = 465;

std::string DragMusicDown(int frame) {
    const auto at = [frame](int step, const std::string& what) { return std::to_string(frame + step) + " " + what + "\n"; };
    return at(0, "move 520 331") + at(1, "move 521 331") + at(3, "down") + at(5, "move 480 331") +
           at(7, "move 430 331") + at(9, "move 420 331") + at(11, "up");
}

float MusicVolume(const std::string& stored) {
    const std::string value = StoredValue(stored, Values::MUSIC_VOLUME.Name());
    return value.empty() ? -1.0f : std::stof(value);
}

// The options dialog from the main menu: the hints box is cleared and, on the sound page, the
// music slider dragged down; Cancel puts both back, OK keeps them in the player's values. The
// dialog opens on the page the player left it at, so the first page is chosen first. The players
// dialog makes a new player, who plays from then on.
TEST_F(GameRunTest, TheMenuDialogsWriteWhatIsChangedBack) {
    const std::string storage = "<Storage><Globals/><Player name=\"Bo\"/><ActivePlayer name=\"Bo\"/></Storage>";
    const std::string change = Click(40, MENU_X, MENU_OPTIONS_Y) + Click(90, OPTIONS_GAME_TAB_X, OPTIONS_TAB_Y) +
                               Click(100, OPTIONS_BOX_X, OPTIONS_HINTS_Y) +
                               Click(105, OPTIONS_SOUND_TAB_X, OPTIONS_TAB_Y) + DragMusicDown(110);
    const GameFolder game = OwnGame("options", storage, false);
    RunOwn(game, change + Click(130, OPTIONS_CANCEL_X, OPTIONS_BUTTON_Y), 200);
    std::string stored = game.Stored();
    EXPECT_NE("false", StoredValue(stored, Values::SHOW_GAME_FIELD_HINTS.Name())) << stored;
    EXPECT_FLOAT_EQ(0.7f, MusicVolume(stored)) << stored;
    RunOwn(game, change + Click(130, OPTIONS_OK_X, OPTIONS_BUTTON_Y), 200);
    stored = game.Stored();
    EXPECT_EQ("false", StoredValue(stored, Values::SHOW_GAME_FIELD_HINTS.Name())) << stored;
    EXPECT_GT(0.5f, MusicVolume(stored)) << stored;

    const GameFolder other = OwnGame("players", storage, false);
    ExpectLooksLike(RunOwn(other, change, 130), "options-changed.png");
    ExpectLooksLike(RunOwn(other, Click(40, MENU_X, MENU_PLAYERS_Y) + Click(90, 540, 235) + "120 text Di\n122 key 13\n", 220),
                    "menu-di.png");
    stored = other.Stored();
    EXPECT_EQ(2, testing_support::CountOf(stored, "<Player name="));
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Di\"/>")) << stored;
}

// Pages switched back and forth keep what was changed on them: the music slider moved on the sound
// page and the boxes cleared on the first stay so through the switches, OK stores them all, and
// Cancel after the same switches puts every one back.
TEST_F(GameRunTest, OptionsPagesKeepChangesAcrossTabSwitchesAndCancelStillRestoresThem) {
    const std::string storage = "<Storage><Globals/><Player name=\"Bo\"/><ActivePlayer name=\"Bo\"/></Storage>";
    const std::string change =
        Click(40, MENU_X, MENU_OPTIONS_Y) + Click(100, OPTIONS_SOUND_TAB_X, OPTIONS_TAB_Y) + DragMusicDown(105) +
        Click(120, OPTIONS_GAME_TAB_X, OPTIONS_TAB_Y) + Click(125, OPTIONS_BOX_X, OPTIONS_HINTS_Y) +
        Click(130, OPTIONS_BOX_X, OPTIONS_TIPS_Y) + Click(135, OPTIONS_SOUND_TAB_X, OPTIONS_TAB_Y) +
        Click(140, OPTIONS_GAME_TAB_X, OPTIONS_TAB_Y);
    const GameFolder game = OwnGame("options-pages", storage, false);
    RunOwn(game, change + Click(150, OPTIONS_OK_X, OPTIONS_BUTTON_Y), 200);
    std::string stored = game.Stored();
    EXPECT_EQ("false", StoredValue(stored, Values::SHOW_GAME_FIELD_HINTS.Name())) << stored;
    EXPECT_EQ("false", StoredValue(stored, Values::SHOW_SHOP_TIPS.Name())) << stored;
    EXPECT_GT(0.5f, MusicVolume(stored)) << stored;
    EXPECT_EQ("0 1", StoredValue(stored, "Options pages tab order")) << stored;

    const GameFolder other = OwnGame("options-pages-cancel", storage, false);
    RunOwn(other, change + Click(150, OPTIONS_CANCEL_X, OPTIONS_BUTTON_Y), 200);
    stored = other.Stored();
    EXPECT_NE("false", StoredValue(stored, Values::SHOW_GAME_FIELD_HINTS.Name())) << stored;
    EXPECT_NE("false", StoredValue(stored, Values::SHOW_SHOP_TIPS.Name())) << stored;
    EXPECT_FLOAT_EQ(0.7f, MusicVolume(stored)) << stored;
}

// The players dialog in one run: Di is made (and plays), Bo is renamed Al and chosen again, Di is
// deleted after the question. Al keeps Bo's money; the dialog at the end lists Al alone.
TEST_F(GameRunTest, PlayersAreMadeRenamedChosenAndDeletedThroughTheDialog) {
    const GameFolder game = OwnGame("players-road",
                                    "<Storage><Globals/><Player name=\"Bo\">"
                                    "<Variable name=\"Money\" type=\"int\" value=\"100\"/>"
                                    "</Player><ActivePlayer name=\"Bo\"/></Storage>",
                                    false);
    // The dialog's list rows and buttons, and the delete question's Delete.
    const int ROW_X = 250;
    const int FIRST_ROW_Y = 186;
    const int SECOND_ROW_Y = 218;
    const int BUTTON_X = 540;
    const int SELECT_Y = 186;
    const int NEW_Y = 235;
    const int RENAME_Y = 286;
    const int DELETE_Y = 336;
    const std::string events =
        Click(40, MENU_X, MENU_PLAYERS_Y) + Click(90, BUTTON_X, NEW_Y) + "120 text Di\n122 key 13\n" +
        Click(220, MENU_X, MENU_PLAYERS_Y) + Click(270, ROW_X, FIRST_ROW_Y) + Click(290, BUTTON_X, RENAME_Y) +
        "340 key 8\n341 key 8\n343 text Al\n345 key 13\n" + Click(440, ROW_X, FIRST_ROW_Y) +
        Click(460, BUTTON_X, SELECT_Y) + Click(560, MENU_X, MENU_PLAYERS_Y) + Click(610, ROW_X, SECOND_ROW_Y) +
        Click(630, BUTTON_X, DELETE_Y) + Click(670, 270, 325);
    ExpectLooksLike(RunOwn(game, events, 730), "players-deleted.png");
    const std::string stored = game.Stored();
    EXPECT_EQ(1, testing_support::CountOf(stored, "<Player name="));
    EXPECT_NE(std::string::npos, stored.find("<Player name=\"Al\" ")) << stored;
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Al\"/>")) << stored;
    EXPECT_EQ(100, StoredInt(stored, Values::MONEY.Name()));
}

// The size of a PNG picture from its header: width and height.
std::pair<int, int> PictureSize(const std::string& path) {
    const std::string data = ReadFile(path);
    if (data.size() < 24) return {0, 0};
    const auto word = [&data](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(data[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// One player's evening with the game's own screens, each step checked in Storage.xml with a clean
// log: a level won, the aquarium lighting the cup the tank has earned, the meters previewing a
// piece of equipment under the mouse, the piece bought at the catalogue's price, a switch to full
// screen cancelled (the window is back at 800 x 600 in the next frame) and the other player
// renamed, who then plays.
TEST_F(GameRunTest, AnEveningWinsALevelLightsACupPreviewsBuysCancelsFullScreenAndRenamesTheOther) {
    const GameFolder game =
        OwnGame("evening",
                "<Storage><Globals/><Player name=\"Ann\">"
                "<Variable name=\"LevelNumber\" type=\"int\" value=\"1\"/>"
                "<Variable name=\"Money\" type=\"int\" value=\"0\"/>"
                "<Variable name=\"1 fish level\" type=\"int\" value=\"200\"/>"
                "<Variable name=\"1 beauty level\" type=\"int\" value=\"60\"/>"
                "<Variable name=\"1 comfort level\" type=\"int\" value=\"50\"/>" +
                    GOLDFISH_TANK +
                    "</Player><Player name=\"Bo\"><Variable name=\"Money\" type=\"int\" value=\"7\"/>"
                    "</Player><ActivePlayer name=\"Ann\"/></Storage>",
                false);

    // The level, then the aquarium: the meters give the tank its bronze cup, which lights up, and
    // after six seconds the goldfish wishes for something the shop sells.
    const std::string moves = ReadFile(FixturePath("game/fixtures/level1_win.txt"));
    const int banner = LastFrame(moves) + 320;
    const std::string aquarium =
        RunOwn(game, moves + Click(banner, 400, 355) + Click(banner + 20, 400, 355), banner + 360);
    std::string stored = game.Stored();
    const int won = StoredInt(stored, Values::MONEY.Name());
    EXPECT_GE(won, 80);
    EXPECT_EQ(2, StoredInt(stored, Values::LEVEL_NUMBER.Name()));
    EXPECT_EQ("Bronze", StoredValue(stored, "1 Cup"));
    EXPECT_EQ("false", StoredValue(stored, "1 Bronze cup dark"));
    EXPECT_EQ("true", StoredValue(stored, "1 Silver cup dark"));
    EXPECT_EQ("false", StoredValue(stored, Values::FIRST_FISH_WISH.Name()));
    EXPECT_EQ("true", StoredValue(stored, Values::FISH_WISH_VISIBLE.Name()));
    const testing_support::PixelRegion cups = {470, 0, 130, 48};
    EXPECT_TRUE(LooksLike(aquarium, FixturePath("game/fixtures/aquarium-cup.png"), 16, 20, cups));

    // The shop: the mouse resting on the compressor shows on the comfort meter what it would add.
    const std::string shop = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_SHOP_X, PANEL_Y);
    const testing_support::PixelRegion comfort = {545, 566, 240, 24};
    const std::string idle = RunOwn(game, shop + "150 move 700 300\n", 200);
    std::filesystem::copy_file(idle, game.root + "idle.png", std::filesystem::copy_options::overwrite_existing);
    const std::string preview = RunOwn(game, shop + "150 move 64 556\n151 move 65 556\n", 200);
    EXPECT_FALSE(ComparePictures(game.root + "idle.png", preview, 16, 20, comfort).matches);
    EXPECT_EQ(won, StoredInt(game.Stored(), Values::MONEY.Name()));

    // Bought at the catalogue's price, which is also what it adds to the comfort.
    RunOwn(game, shop + Click(150, COMPRESSOR_X, ICON_Y), 200);
    stored = game.Stored();
    EXPECT_EQ(won - 40, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ("Bought", StoredValue(stored, "1 Compressor"));
    EXPECT_EQ(50 + 40, StoredInt(stored, "1 comfort level"));

    // Full screen ticked (the window becomes 1024 x 768, where the Cancel button lies elsewhere),
    // then Cancel: the next frame is drawn in the window of 800 x 600 again.
    const std::string cancel = Click(40, MENU_X, MENU_OPTIONS_Y) + Click(100, 224, 196) + Click(130, 666, 595);
    const std::string window = RunOwn(game, cancel, 135);
    EXPECT_EQ(std::make_pair(800, 600), PictureSize(window));
    stored = game.Stored();
    EXPECT_EQ("false", StoredValue(stored, Values::IS_FULL_SCREEN.Name()));
    EXPECT_EQ("7.000000e-001/0x3F333333", StoredValue(stored, Values::MUSIC_VOLUME.Name()));

    // Bo, who does not play, renamed Cy: he plays from then on, with his money.
    const int ROW_X = 250;
    const int SECOND_ROW_Y = 218;
    const int BUTTON_X = 540;
    const int RENAME_Y = 286;
    RunOwn(game,
           Click(40, MENU_X, MENU_PLAYERS_Y) + Click(90, ROW_X, SECOND_ROW_Y) + Click(110, BUTTON_X, RENAME_Y) +
               "160 key 8\n161 key 8\n163 text Cy\n165 key 13\n",
           220);
    stored = game.Stored();
    EXPECT_NE(std::string::npos, stored.find("<Player name=\"Cy\" ")) << stored;
    EXPECT_EQ(std::string::npos, stored.find("<Player name=\"Bo\" ")) << stored;
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Cy\"/>")) << stored;
    EXPECT_EQ(7, StoredInt(stored.substr(stored.find("<Player name=\"Cy\" ")), Values::MONEY.Name()));
}

// A won level's statistics show the tank's silver cup as two lit stars of three, with the tip that
// explains them at the player's first win, and fireworks over the banner.
TEST_F(GameRunTest, AWonLevelShowsTheTankCupAsStarsAndTheFirstWinExplainsThem) {
    const GameFolder game = OwnGame("stars",
                                    "<Storage><Globals/><Player name=\"Ann\">"
                                    "<Variable name=\"LevelNumber\" type=\"int\" value=\"1\"/>"
                                    "<Variable name=\"Money\" type=\"int\" value=\"0\"/>"
                                    "<Variable name=\"1 Cup\" type=\"string\" value=\"Silver\"/>"
                                    "</Player><ActivePlayer name=\"Ann\"/></Storage>",
                                    false);
    const std::string moves = ReadFile(FixturePath("game/fixtures/level1_win.txt"));
    const int banner = LastFrame(moves) + 320;
    const std::string shot = RunOwn(game, moves + Click(banner, 400, 355), banner + 60);
    ExpectLooksLike(shot, "level-won-stars.png");
    // The row of stars itself, closely: one lit star more or less is a different cup.
    const testing_support::PixelRegion stars = {360, 163, 106, 34};
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/level-won-stars.png"), 16, 20, stars));
    const std::string stored = game.Stored();
    EXPECT_EQ(2, StoredInt(stored, Values::LEVEL_NUMBER.Name()));
    // Still on the statistics: the tip shows until the player leaves them.
    EXPECT_NE("true", StoredValue(stored, Values::STARS_EXPLAINED.Name()));
}

// A level loads its particle effects and their textures; at the end no texture of ours is left on
// the device (the leak report may still name the display driver's own allocations).
TEST_F(GameRunTest, NoDeviceTextureOutlivesTheGame) {
    const GameFolder game =
        OwnGame("leaks", "<Storage><Globals/><Player name=\"Bo\"/><ActivePlayer name=\"Bo\"/></Storage>", false);
    const RunOptions options =
        RunOptions().Step(20).Seed(5).Frames(100).Events(game.Events("events", Click(40, MENU_X, MENU_PLAY_Y)));
    testing_support::ProgramRun run(game.data, game.root, options.Arguments(), game.root + "errors.txt",
                                    {"ASAN_OPTIONS=detect_leaks=1"});
    ASSERT_TRUE(run.Started());
    EXPECT_NE(-1, run.Wait());
    const std::string errors = ReadFile(game.root + "errors.txt");
    EXPECT_EQ(std::string::npos, errors.find("NewTexture")) << errors;
    const std::string stored = game.Stored();
    EXPECT_NE(std::string::npos, stored.find("<Variable name=\"Game field\" ")) << "no level was played";
}

// The first start needs a name: Cancel and OK with an empty name each show the notice and the name
// panel stays, so no stand-in player is made; a typed name then makes the player.
TEST_F(GameRunTest, TheFirstStartAsksAgainOnCancelAndSaysThatAnEmptyNameIsNoName) {
    const GameFolder game = OwnGame("name", ReadFile(MARIVEL_SOURCE_DIR "/data/Storage.xml"), false);
    const std::string cancel = Click(60, 520, 345);
    ExpectLooksLike(RunOwn(game, cancel, 100), "name-needed.png");
    const std::string again = cancel + Click(100, 400, 325) + "130 key 13\n" + Click(160, 400, 325) +
                              "190 text Zed\n192 key 13\n";
    const std::string menu = RunOwn(game, again, 240);
    const std::string stored = game.Stored();
    EXPECT_EQ(1, testing_support::CountOf(stored, "<Player name="));
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Zed\"/>")) << stored;
    EXPECT_EQ("false", StoredValue(stored, Values::FIRST_START.Name()));
    ExpectLooksLike(menu, "menu-zed.png");
}

// The keyboard alone makes the players: Enter closes the box that asks for a name, and the one that
// says a name is taken, as their OK does. A name keeps no space at its end where a refused
// character left one, and a name that would show as another player's is taken.
TEST_F(GameRunTest, EnterClosesTheNameBoxesAndANameKeepsNoSpaceAtItsEnd) {
    const GameFolder game = OwnGame("enter", ReadFile(MARIVEL_SOURCE_DIR "/data/Storage.xml"), false);
    std::string events = "60 key 13\n90 key 13\n120 utf8 Zo\xC3\xAB \xE9\xAD\x9A\n122 key 13\n";
    events += Click(170, MENU_X, MENU_PLAYERS_Y) + Click(220, 540, 236);
    events += "280 text Zoe\n281 char 32\n282 key 13\n320 key 13\n350 text 2\n352 key 13\n";
    RunOwn(game, events, 400);
    const std::string stored = game.Stored();
    EXPECT_EQ(2, testing_support::CountOf(stored, "<Player name=")) << stored;
    EXPECT_NE(std::string::npos, stored.find("<Player name=\"Zoe\" ")) << stored;
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Zoe 2\"/>")) << stored;
}

// A level paused with its button hides the board under the pause dialog; Escape asks before the level
// is given up, and giving it up goes back to the menu with nothing paid and the level still to play.
TEST_F(GameRunTest, ThePauseHidesTheBoardAndEscapeAsksBeforeALevelIsGivenUp) {
    const GameFolder game = OwnGame("pause", ED_AT_LEVEL_TWO, false);
    const std::string play = Click(40, MENU_X, MENU_PLAY_Y);
    const int pauseX = 736;
    const int pauseY = 572;
    ExpectLooksLike(RunOwn(game, play + Click(200, pauseX, pauseY), 260), "level-paused.png");
    const std::string ask = play + "200 key 27\n";
    ExpectLooksLike(RunOwn(game, ask, 260), "level-give-up.png");
    const std::string menu = RunOwn(game, ask + Click(260, 280, 355), 340);
    const testing_support::PixelRegion column = {290, 250, 220, 300};
    EXPECT_TRUE(LooksLike(menu, FixturePath("game/fixtures/menu-bo.png"), 16, 600, column));
    const std::string stored = game.Stored();
    EXPECT_EQ(30, StoredInt(stored, Values::MONEY.Name()));
    EXPECT_EQ(2, StoredInt(stored, Values::LEVEL_NUMBER.Name()));
}

// F12 on the main menu opens the developer menu only when settings.ini turns Values::DEV on.
TEST_F(GameRunTest, DeveloperMenuOnlyForDevelopers) {
    std::string shots[2];
    for (const bool dev : {false, true}) {
        // A player made already: no first-start prompt.
        const GameFolder game =
            OwnGame(dev ? "dev" : "player",  // not a stored value: the folder
                    "<Storage><Globals/><Player name=\"Bo\"/><ActivePlayer name=\"Bo\"/></Storage>", dev);
        shots[dev] = RunOwn(game, "30 key 123\n", 80);
    }
    // The main menu's column of five buttons against the developer menu's three.
    const testing_support::PixelRegion column = {290, 250, 220, 300};
    EXPECT_FALSE(ComparePictures(shots[0], shots[1], 16, 600, column).matches);
    EXPECT_TRUE(LooksLike(shots[0], FixturePath("game/fixtures/menu-bo.png"), 16, 600, column));
}

}  // namespace
