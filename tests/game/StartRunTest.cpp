// The start as a player meets it, headless, on a game folder with the splash pictures beside it:
// the pictures fade in one after another and clicks skip them, the load screen counts its steps,
// the first start asks for a name (the seeded stand-in's own too), and the main menu's Credits
// button opens the credits, which a click anywhere leaves again. Each run's last frame is compared
// with a reference picture and every log is free of errors; a button whose command its script
// function has no branch for is told once, naming the function; a stop request while the game loads
// ends it without an error. The driver's programs for all the game draws are made while the menu
// shows, none later, and a second start finds them all in the shader cache.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "aquarium/StoredValues.h"
#include "match3/StoredValues.h"
#include "shell/StoredValues.h"
#include "tests/game/GameRunSupport.h"
#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"
#include "widgets/StoredValues.h"

namespace {

using testing_support::Click;

// Window pixels: the menu's Credits button in the corner, and a point of the credits away from
// their link.
const int CREDITS_X = 680;
const int CREDITS_Y = 565;
const int ASIDE_X = 400;
const int ASIDE_Y = 300;
// Clicks that skip both splash pictures; the menu is up a few frames after the second.
const std::string SKIP_SPLASHES = "5 down\n6 up\n60 down\n61 up\n";
const int MENU_UP = 150;

class StartRunTest : public testing_support::ProgramTest {
protected:
    StartRunTest() {
        std::filesystem::copy(MARIVEL_SOURCE_DIR "/qzdata", game.root + "qzdata/",
                              std::filesystem::copy_options::recursive);
    }

    // A seeded run at 20 ms frames on this folder's profile, compared at its last frame with the
    // reference when one is named; its log must be free of errors.
    void Run(const std::string& name, const std::string& events, int frames, const std::string& reference) {
        const std::string shot =
            game.RunShot(name, events, testing_support::RunOptions().Step(20).Seed(5).Frames(frames));
        EXPECT_TRUE(game.LogIsClean()) << name;
        if (reference.empty()) return;
        EXPECT_TRUE(
            testing_support::LooksLike(shot, testing_support::FixturePath("game/fixtures/" + reference), 16, 600));
    }

    const testing_support::GameFolder game{"start"};
};

TEST_F(StartRunTest, SplashPicturesComeFirstAndClicksSkipThemToTheNamePrompt) {
    // Untouched, the first picture is still on after a second and a half: the game has not
    // loaded yet.
    Run("splash", "", 75, "start-splash.png");
    EXPECT_EQ(std::string::npos, game.Log().find("Demo content started"));

    // Two clicks skip both pictures; the load screen fills its bar as the game loads and the
    // first start asks for the name over the menu.
    Run("name", SKIP_SPLASHES + std::to_string(MENU_UP) + " text Ann\n" + std::to_string(MENU_UP + 2) + " key 13\n",
        MENU_UP + 60, "start-menu.png");
    const std::string stored = game.Stored();
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Ann\"/>")) << stored;
    const std::string steps = "<Variable name=\"Number of UpdateLoadScreen calls\" type=\"int\" value=\"";
    const std::size_t at = stored.find(steps);
    ASSERT_NE(std::string::npos, at) << stored;
    EXPECT_GT(std::stoi(stored.substr(at + steps.size())), 10);
}

// The seeded profile's stand-in is named "Player": a person who gives that very name at the first
// start becomes that player and plays on, with no stand-in left beside him.
TEST_F(StartRunTest, AFirstStartNamedPlayerPlaysOnAsPlayer) {
    Run("player", SKIP_SPLASHES + std::to_string(MENU_UP) + " text Player\n" + std::to_string(MENU_UP + 2) +
                      " key 13\n" + Click(MENU_UP + 40, 400, 275),
        MENU_UP + 80, "");
    const std::string stored = game.Stored();
    EXPECT_EQ(1, testing_support::CountOf(stored, "<Player name=")) << stored;
    EXPECT_NE(std::string::npos, stored.find("<Player name=\"Player\" ")) << stored;
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Player\"/>")) << stored;
    EXPECT_EQ("false", testing_support::StoredValue(stored, Values::FIRST_START.Name()));
    // The new player's introduction ran, and Play opened his first level.
    EXPECT_EQ("true", testing_support::StoredValue(stored, Values::WANT_TUTORIAL.Name()));
    EXPECT_NE(std::string::npos, stored.find("levelName=\"Level01\"")) << stored;
}

TEST_F(StartRunTest, CreditsOpenFromTheMenuAClickLeavesThemAndAMisspeltCommandIsTold) {
    // The first start's name, then the credits: the logo over the top band, the names scrolling,
    // the cast's card and the swimming fish.
    Run("name", SKIP_SPLASHES + std::to_string(MENU_UP) + " text Ann\n" + std::to_string(MENU_UP + 2) + " key 13\n",
        MENU_UP + 10, "");
    const std::string credits = SKIP_SPLASHES + Click(MENU_UP + 20, CREDITS_X, CREDITS_Y);
    Run("credits", credits, MENU_UP + 250, "start-credits.png");
    // A click away from the link goes back to the menu.
    Run("left", credits + Click(MENU_UP + 250, ASIDE_X, ASIDE_Y), MENU_UP + 320, "start-menu.png");

    // The button's command misspelt: the click is told, once, by the function that has no branch for it.
    const std::string menu = testing_support::ReadFile(game.data + "screens/main_menu.xml");
    const std::string button = "value=\"credits\" receiver=\"post:lua:MainCommand\"";
    const std::size_t at = menu.find(button);
    ASSERT_NE(std::string::npos, at);
    game.Write("screens/main_menu.xml", std::string(menu).replace(at, button.size(),
                                                                  "value=\"credit\" receiver=\"post:lua:MainCommand\""));
    game.RunShot("misspelt", credits, testing_support::RunOptions().Step(20).Seed(5).Frames(MENU_UP + 40));
    const std::string log = game.Log();
    EXPECT_EQ(1, testing_support::CountOf(log, "ERROR")) << log;
    EXPECT_NE(std::string::npos, log.find("MainCommand: no command \"credit\"")) << log;
}

// A broken script of the start (a syntax error in menu.lua, which the first start-up script runs):
// instead of a black window, the game's own box names the file and the line, and its Quit ends the
// run cleanly with exit code 1.
TEST_F(StartRunTest, ABrokenStartScriptIsToldInTheGamesOwnBoxWhoseQuitEndsTheRun) {
    game.Write("menu.lua", "-- Broken on purpose.\nlocal x = = 1\n" + testing_support::ReadFile(game.data + "menu.lua"));
    const std::string shot = game.root + "broken.png";
    using testing_support::RunOptions;
    EXPECT_EQ(1, game.Run(RunOptions().Step(20).Seed(5).Frames(30).Screenshot(shot)));
    EXPECT_TRUE(testing_support::LooksLike(shot, testing_support::FixturePath("game/fixtures/start-broken-menu.png"), 16,
                                           600));
    EXPECT_NE(std::string::npos, game.Log().find("menu.lua:2: unexpected symbol near")) << game.Log();

    // Quit in the box (its one button, under the text) ends the run long before its last frame.
    const std::string quit = game.root + "quit.png";
    EXPECT_EQ(1, game.Run(RunOptions().Step(20).Seed(5).Frames(5000).Screenshot(quit).Events(
                     game.Events("quit", Click(20, 400, 374)))));
    EXPECT_FALSE(testing_support::FileExists(quit));
    EXPECT_EQ(1, testing_support::CountOf(game.Log(), "Application shutdown!"));
}

// A stop request (SIGTERM) while the game loads is no fault: the loading ends there, one line of the
// log says why, nothing is logged or told on the standard error stream as an error, and the game
// ends saved with 0, as on a stop at any other time. The loading is made long (a list of many
// templates), and the request sent once it has begun.
TEST_F(StartRunTest, AStopWhileTheGameLoadsEndsItSavedWithoutAnError) {
    std::string templates = "<Templates>\n";
    for (int i = 0; i < 100000; ++i) {
        templates += "\t<Template templateName=\"Filler" + std::to_string(i) + "\"><StaticTextControl/></Template>\n";
    }
    game.Write("screens/filler_templates.xml", templates + "</Templates>\n");
    game.Write("start.lua", "ShowLoadScreen()\nWriteToLog(\"The loading goes on\")\n"
                            "LoadTemplate(\"screens\\\\filler_templates.xml\")\n" +
                                testing_support::ReadFile(game.data + "start.lua"));
    const std::string errors = game.root + "stop.err";
    testing_support::ProgramRun run(game.data, game.root,
                                    {"--fixed-step", "20", "--events", game.Events("stop", SKIP_SPLASHES)}, errors);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForText(game.Profile() + "log.htm", "The loading goes on"));
    run.Signal(SIGTERM);
    EXPECT_EQ(0, run.Wait());
    const std::string log = game.Log();
    EXPECT_EQ(1, testing_support::CountOf(log, "Loading stopped: the game was asked to end (SIGTERM)")) << log;
    EXPECT_EQ(std::string::npos, log.find("Demo content started")) << "the loading went on after the stop";
    EXPECT_TRUE(game.LogIsClean());
    EXPECT_EQ("", testing_support::ReadFile(errors));
    EXPECT_TRUE(testing_support::FileExists(game.Profile() + "Storage.xml"));
}

// Runs the game of the folder with the driver's shader cache in `cache` (made when missing), its log
// clean; the files the cache then holds by path, its index left out, each with its content.
std::map<std::string, std::string> RunOnShaderCache(const testing_support::GameFolder& game, const std::string& cache,
                                                    const std::string& name, const std::string& events, int frames) {
    std::filesystem::create_directories(cache);
    const char* const names[] = {"MESA_SHADER_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE"};
    std::string kept[2];
    bool had[2] = {};
    for (int i = 0; i < 2; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        if (had[i]) kept[i] = value;
    }
    setenv(names[0], cache.c_str(), 1);
    setenv(names[1], "false", 1);
    using testing_support::RunOptions;
    EXPECT_EQ(0, game.Run(RunOptions().Step(20).Seed(5).Frames(frames).Events(game.Events(name, events)))) << name;
    for (int i = 0; i < 2; ++i) {
        if (had[i]) {
            setenv(names[i], kept[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
    EXPECT_TRUE(game.LogIsClean()) << name;
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cache)) {
        if (entry.is_regular_file() && entry.path().filename() != "index") {
            files.emplace(entry.path().string(), testing_support::ReadFile(entry.path().string()));
        }
    }
    return files;
}

// The driver's programs for each kind of drawing the game does are made while the menu shows: from
// an empty shader cache, a run on into the aquarium, its shop and a level where a drag clears pieces
// and the developer's splashes follow leaves no program in the cache that a run ending on the menu
// does not. A program is told by its code.
TEST(DriverPreparationRunTest, NoProgramIsMadeAfterTheMenuInTheAquariumTheShopOrALevel) {
    using namespace game_run;
    const std::string tank =
        "<Variable name=\"1 Aquarium bottom\" type=\"xml\"><ZOrderControlState><FishControl><position x=\"0\" "
        "y=\"0\"/><animations side=\"fish_goldfish_side\" front=\"fish_goldfish_front\" "
        "back=\"fish_goldfish_back\" shadow=\"fish_shadow\"/><fishInfo templateId=\"Goldfish\" "
        "acceleration=\"120.0\" accTime=\"1.0\" maxAngle=\"0.25\" minPause=\"2.0\" maxPause=\"5.0\" "
        "minSpeed=\"45.0\" minAction=\"8\" school=\"0.002\" race=\"0.5\" curiosity=\"0.3\" study=\"true\"/>"
        "</FishControl></ZOrderControlState></Variable>";
    const GameFolder game =
        OwnGame("driver",
                OnePlayer("Ann", Variable(Values::LEVEL_NUMBER.Name(), "int", "3") +
                                     Variable(Values::SHOW_GAME_FIELD_HINTS.Name(), "bool", "false") +
                                     Variable(Values::MONEY.Name(), "int", "1000") + tank),
                true);
    WriteStarBoard(game);
    // The programs the driver's cache holds after a run from an empty one, by content.
    const auto programs = [&game](const std::string& name, const std::string& events, int frames) {
        std::map<std::string, std::string> files;
        for (const auto& [path, code] : RunOnShaderCache(game, game.root + name + "-cache", name, events, frames)) {
            files.emplace(code, path);
        }
        return files;
    };
    const auto menu = programs("menu", "", 60);
    ASSERT_GT(menu.size(), 1u) << "the driver keeps no programs in " << game.root << "menu-cache";
    // The level's card goes at a press beside the board; the developer's key F2 makes a black bomb of
    // the piece under the pointer, which the drag sets off, whatever the pieces' colours: it clears
    // the pieces around it.
    std::string events = Click(60, MENU_X, MENU_AQUARIUM_Y) + Click(110, PANEL_SHOP_X, PANEL_Y) + "170 key 27\n" +
                         Click(200, PANEL_PLAY_X, PANEL_Y) + Click(280, 15, 585) + DragTheStar(300) + "302 key 113\n";
    for (int frame = 330; frame < 360; frame += 6) events += std::to_string(frame) + " key 81\n";
    for (const auto& [code, file] : programs("on", events, 380)) {
        EXPECT_EQ(1u, menu.count(code)) << "made after the menu: " << file;
    }
    EXPECT_LT(0, testing_support::StoredInt(game.Stored(), Values::LEVEL_SCORE_AT_REST.Name())) << "nothing was cleared";
}

// No step of the preparation while the left button is held, whose release may build a screen in
// the next frame: a press held over the menu from its first frames on leaves fewer programs in the
// cache than the same frames without it; released, the steps go on and make every one.
TEST(DriverPreparationRunTest, NoStepOfThePreparationIsTakenWhileTheLeftButtonIsHeld) {
    using namespace game_run;
    const GameFolder game = OwnGame("held", OnePlayer("Ann", Variable(Values::LEVEL_NUMBER.Name(), "int", "1")), true);
    const auto codes = [&game](const std::string& name, const std::string& events, int frames) {
        std::set<std::string> made;
        for (const auto& entry : RunOnShaderCache(game, game.root + name + "-cache", name, events, frames)) {
            made.insert(entry.second);
        }
        return made;
    };
    const std::string press = "1 move 5 5\n2 down\n";
    const std::set<std::string> free = codes("free", "", 60);
    const std::set<std::string> held = codes("held", press, 60);
    const std::set<std::string> released = codes("released", press + "60 up\n", 120);
    EXPECT_LT(held.size(), free.size());
    for (const std::string& code : free) EXPECT_EQ(1u, released.count(code)) << "not made once released";
}

// A start over the shader cache that an earlier start filled finds there every program the menu
// and the driver's preparation draw with, and writes nothing to it: not even a program the cache
// holds under another key.
TEST(DriverPreparationRunTest, AStartOverTheCacheAnEarlierStartFilledWritesNothingToIt) {
    using namespace game_run;
    const GameFolder game = OwnGame("warm", OnePlayer("Ann", Variable(Values::LEVEL_NUMBER.Name(), "int", "1")), true);
    const std::string cache = game.root + "shader-cache";
    // Long enough for the driver's preparation to end, however slow the machine.
    const auto filled = RunOnShaderCache(game, cache, "first", "", 200);
    ASSERT_GT(filled.size(), 1u) << "the driver keeps no programs in " << cache;
    for (const auto& entry : RunOnShaderCache(game, cache, "second", "", 60)) {
        EXPECT_EQ(1u, filled.count(entry.first)) << "written by the second start: " << entry.first;
    }
}

}  // namespace
