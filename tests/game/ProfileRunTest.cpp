// The profile under hostile conditions, in headless runs of the game program: killed inside its
// saves, a save cut short at an earlier start, a disk that takes no more, floods of bad content
// and a script that never ends. Each run has a game folder and a profile of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "aquarium/StoredValues.h"
#include "core/HtmlLog.h"
#include "core/PlayerName.h"
#include "core/StoredValues.h"
#include "match3/StoredValues.h"
#include "platform/render/PngFile.h"
#include "shell/StoredValues.h"
#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SaveKillRound.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::Click;
using testing_support::GameFolder;
using testing_support::NEON_PRICE;
using testing_support::NeonBuyerProfile;
using testing_support::NeonBuyingEvents;
using testing_support::ReadFile;
using testing_support::RunOptions;
using testing_support::WriteFile;

// A game folder whose data home holds the profile files given.
GameFolder MakeGame(const std::string& hint, const std::vector<std::pair<std::string, std::string>>& profileFiles) {
    GameFolder game(hint);
    std::filesystem::create_directories(game.Profile());
    for (const auto& file : profileFiles) WriteFile(game.Profile() + file.first, file.second);
    return game;
}

// Window pixels of the menu's Play, Aquarium, Options and Quit.
const int MENU_X = 400;
const int MENU_PLAY_Y = 275;
const int MENU_AQUARIUM_Y = 335;
const int MENU_OPTIONS_Y = 455;
const int MENU_QUIT_Y = 515;
// Window pixels of the OK of a box of one button.
const int BOX_OK_Y = 374;

// A seeded run of 20 ms frames with the events.
RunOptions Seeded(const GameFolder& game, const std::string& events, int frames) {
    return RunOptions().Step(20).Seed(5).Frames(frames).Events(game.Events("events", events));
}

// A value's element of a profile.
std::string Stored(const std::string& name, const std::string& type, const std::string& value) {
    return "<Variable name=\"" + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
}

// A profile of one player at level 5 with $340, stored under the name given.
std::string MaxKProfile(const std::string& name) {
    return "<Storage><Globals/><Player name=\"" + name + "\">" + Stored(Values::MONEY.Name(), "int", "340") +
           Stored(Values::LEVEL_NUMBER.Name(), "int", "5") + "</Player><ActivePlayer name=\"" + name +
           "\"/></Storage>";
}

// Two starts over the menu, 60 frames each with the data home's path shown alike and a screenshot
// root + "shot.png": the first tells `told` once on the standard error stream, the second not
// again, and each leaves "Max k" at level 5 with $340 in the profile; after(start) checks the rest.
void StartTwiceAsMaxK(const GameFolder& game, const std::string& told, const std::function<void(int)>& after) {
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const std::string errors = game.root + "stderr" + std::to_string(start) + ".txt";
        testing_support::ProgramRun run(game.data, testing_support::SHOWN_HOME,
                                        Seeded(game, "", 60).Screenshot(game.root + "shot.png").Arguments(), errors);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(0, run.Wait());
        EXPECT_EQ(start == 0 ? 1 : 0, testing_support::CountOf(ReadFile(errors), told)) << ReadFile(errors);
        const std::string stored = game.Stored();
        EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Max k\"/>")) << stored;
        EXPECT_EQ(340, testing_support::StoredInt(stored, Values::MONEY.Name()));
        EXPECT_EQ(5, testing_support::StoredInt(stored, Values::LEVEL_NUMBER.Name()));
        after(start);
    }
}

using ProfileRunTest = testing_support::ProgramTest;

}  // namespace

// A profile folder holding only the backup of a save cut short by an earlier program: the game
// starts with that player and money, and the first-start profile is not copied over it.
TEST_F(ProfileRunTest, TheBackupOfACutSaveComesBackWithItsMoney) {
    const GameFolder game = MakeGame("leftover", {{"Storage.xml.bak", NeonBuyerProfile("777")}});
    EXPECT_EQ(0, game.Run(RunOptions().Step(20).Frames(30)));
    const std::string stored = game.Stored();
    EXPECT_EQ(777, testing_support::ReadNeonProfile(stored).money) << stored;
    EXPECT_EQ(std::string::npos, stored.find("name=\"Player\"")) << stored;
    EXPECT_TRUE(game.LogIsClean());
}

// The game held at each file operation of its saves (buying neons in the shop, leaving the shop
// and the aquarium, ending) and killed right after the one before: every next start loads at
// least the last save completed before the kill, with the money and the neons agreeing.
// bench_game_saves runs more.
TEST_F(ProfileRunTest, AKillInsideASaveNeverLosesAnEarlierSave) {
    const int START_MONEY = 100000;
    const GameFolder game = MakeGame("kill", {{"Storage.xml", NeonBuyerProfile(std::to_string(START_MONEY))}});
    const std::string events = NeonBuyingEvents({150, 162, 174}, 200);
    int inSave = 0;
    int bought = 0;
    const int rounds = testing_support::RunKillRounds(
        game.data, game.root, Seeded(game, events, 250).Arguments(), RunOptions().Step(20).Frames(3).Arguments(),
        [&](const testing_support::KillRound& r) {
            SCOPED_TRACE("killed after operation " + std::to_string(r.killedAfter));
            ASSERT_EQ("", r.problem);
            EXPECT_EQ(0, r.restartExit);
            EXPECT_FALSE(r.restartLogged) << game.Log();
            ASSERT_TRUE(r.after.read);
            EXPECT_GE(r.after.neons, r.lastSaved.neons);
            EXPECT_EQ(START_MONEY, r.after.money + NEON_PRICE * r.after.neons);
            EXPECT_EQ(r.after.neons, r.after.fishInTank);
            if (r.killedInSave) ++inSave;
            if (r.after.neons > 0) ++bought;
        });
    // Each save makes about seven operations: create, write, flush and close the new text, the
    // backup's removal and new name, the rename; three purchases, the shop and the aquarium left.
    EXPECT_LE(20, rounds);
    EXPECT_LT(0, inSave);
    EXPECT_LT(0, bought);
}

// A start over a profile cut short (its active player and end lost, no backup), held at each file
// operation from the start on and killed right after the one before, until its first save is
// done: every next start plays Ann with her money, never a new empty player, and her cut text is
// kept once, under one name.
TEST_F(ProfileRunTest, ASalvagingStartKilledBeforeItsFirstSaveLeavesThePlayerToTheNext) {
    const std::string whole = NeonBuyerProfile("777");
    const std::string cut = whole.substr(0, whole.find("\t<ActivePlayer"));
    const GameFolder game = MakeGame("salvage", {{"Storage.xml", cut}});
    int rounds = 0;
    testing_support::RunKillRounds(
        game.data, game.root, RunOptions().Step(20).Frames(3).Arguments(), RunOptions().Step(20).Frames(3).Arguments(),
        [&](const testing_support::KillRound& r) {
            SCOPED_TRACE("killed after operation " + std::to_string(r.killedAfter));
            ASSERT_EQ("", r.problem);
            EXPECT_EQ(0, r.restartExit);
            const std::string stored = game.Stored();
            EXPECT_EQ(777, r.after.money) << stored;
            EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Ann\"/>")) << stored;
            EXPECT_EQ(std::string::npos, stored.find("name=\"Player\"")) << stored;
            EXPECT_EQ(cut, ReadFile(game.Profile() + "Storage.xml.unreadable-1"));
            EXPECT_FALSE(std::filesystem::exists(game.Profile() + "Storage.xml.unreadable-2"));
            ++rounds;
        });
    // From the kept name given to the profile's first save: its new text, the rename.
    EXPECT_LE(4, rounds);
}

// A size limit on the game's files (as a full disk): the purchase fails to save, the player is
// told in the game where the profile lives (below the top bar), and once the limit is gone
// everything is saved.
TEST_F(ProfileRunTest, AFailedSaveIsShownInTheGameAndEverythingIsSavedOnceThereIsRoom) {
    const GameFolder game = MakeGame("full", {{"Storage.xml", NeonBuyerProfile("1000")}});
    const std::string shot = game.root + "shot.png";
    const std::string errors = game.root + "stderr.txt";
    testing_support::ProgramRun run(game.data, testing_support::SHOWN_HOME,
                                    Seeded(game, NeonBuyingEvents({150, 400}, 440), 470).Screenshot(shot).Arguments(),
                                    errors);
    ASSERT_TRUE(run.Started());
    const rlimit limited = {1024, RLIM_INFINITY};
    ASSERT_EQ(0, prlimit(run.Pid(), RLIMIT_FSIZE, &limited, nullptr));
    run.WaitForText(errors, "could not be saved");
    const rlimit room = {RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(0, prlimit(run.Pid(), RLIMIT_FSIZE, &room, nullptr));
    EXPECT_EQ(0, run.Wait());
    const std::string told = ReadFile(errors);
    EXPECT_NE(std::string::npos, told.find("Your progress could not be saved (File too large). Your profile is " +
                                           game.Profile(testing_support::SHOWN_HOME) + "Storage.xml"))
        << told;
    EXPECT_EQ(1, testing_support::CountOf(told, "could not be saved"));
    // In English: the program's own Russian messages are put in English on the terminal.
    EXPECT_TRUE(std::all_of(told.begin(), told.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << told;
    const testing_support::NeonProfile saved = testing_support::ReadNeonProfile(game.Stored());
    EXPECT_EQ(2, saved.neons);
    EXPECT_EQ(2, saved.fishInTank);
    EXPECT_EQ(1000 - 2 * NEON_PRICE, saved.money);
    // The notice over the aquarium, below its top bar (the money stays in sight), naming the profile.
    EXPECT_TRUE(
        testing_support::LooksLike(shot, testing_support::FixturePath("game/fixtures/aquarium-save-failed.png"), 16, 600));
}

// A chip set of 10 MB of bad characters, a ten-million-digit number in the profile and a font
// whose files are missing: the game plays on, each fault is in the log once, the log stays small.
TEST_F(ProfileRunTest, FloodsOfBadContentLeaveOneReportEach) {
    const GameFolder game = MakeGame("flood", {{"Storage.xml", NeonBuyerProfile(std::string(10000000, '9'))}});
    game.Write("ChipSets.xml", "<ChipSets>\n\t<set chips=\"01234\"/>\n\t<set chips=\"" +
                                   std::string(10 * 1024 * 1024, 'z') + "\"/>\n</ChipSets>");
    std::filesystem::remove(game.data + "fonts/boom.png");
    std::filesystem::remove(game.data + "fonts/boom.txt");
    // The box telling of the font's missing picture first, then Play.
    EXPECT_EQ(0, game.Run(Seeded(game, Click(40, MENU_X, BOX_OK_Y) + Click(60, MENU_X, MENU_PLAY_Y), 200)));
    const std::string log = game.Log();
    EXPECT_LT(log.size(), 200000u);
    EXPECT_LT(log.size(), static_cast<std::size_t>(HtmlLog::MAX_FILE_SIZE));
    const std::vector<std::string> entries = testing_support::LogErrors(log);
    EXPECT_EQ(entries.size(), std::set<std::string>(entries.begin(), entries.end()).size());
    for (const char* fault : {"1 chip set not usable as written; the first: refused",
                              "Variable \"Money\", attribute value: \"9999", "Assertion failed: f != NULL"}) {
        int found = 0;
        for (const std::string& entry : entries) found += entry.find(fault) != std::string::npos ? 1 : 0;
        EXPECT_EQ(1, found) << fault << "\n" << log.substr(0, 20000);
    }
    EXPECT_EQ(2147483647, testing_support::ReadNeonProfile(game.Stored()).money);
}

// A script function that never ends, and one whose memory grows without end (the menu's command,
// as the Options button sends it), is stopped with one report naming the script and the line; the
// menu works on and Quit ends the game.
TEST_F(ProfileRunTest, AnEndlessOrGreedyScriptIsStoppedAndTheGameGoesOn) {
    const struct {
        const char* what;
        const char* loop;
        const char* told;
    } cases[] = {
        {"endless", "while true do end", ": the script ran past its limit of 200000000 instructions"},
        {"greedy", "s = 'x' while true do s = s .. s end", ": the script went past its limit of 256 MB of memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameFolder game = MakeGame(c.what, {{"Storage.xml", NeonBuyerProfile("10")}});
        std::string script = ReadFile(game.data + "main.lua");
        const std::string head = "function MainCommand(text)\n";
        const std::size_t at = script.find(head);
        ASSERT_NE(std::string::npos, at);
        script.insert(at + head.size(), std::string("\tif text == \"options\" then ") + c.loop + " end\n");
        const int line = 1 + static_cast<int>(std::count(script.begin(), script.begin() + at + head.size(), '\n'));
        game.Write("main.lua", script);
        // A loop that went on would hold the run past the hang limit. The box that tells of the
        // stopped script is answered before Quit.
        EXPECT_EQ(0, game.Run(Seeded(game, Click(40, MENU_X, MENU_OPTIONS_Y) + Click(80, MENU_X, BOX_OK_Y) +
                                               Click(120, MENU_X, MENU_QUIT_Y),
                                     100000)));
        const std::string log = game.Log();
        EXPECT_EQ(1, testing_support::CountOf(log, "main.lua:" + std::to_string(line) + c.told)) << log;
        EXPECT_EQ(1, static_cast<int>(testing_support::LogErrors(log).size())) << log;
        EXPECT_NE(std::string::npos, log.find("The player quits"));
    }
}

// Saves that keep failing (the new text's name is taken by a folder): leaving the aquarium tells
// the player once, below the top bar; Quit then asks whether to go on playing or quit anyway. The
// first run stops with the box up; the second closes the window in the shop, goes on playing, quits
// again from the menu and quits anyway. The commit of the close leaves the shop's tank as it is.
TEST_F(ProfileRunTest, QuittingWhileSavesFailAsksWhetherToGoOnOrQuitAnyway) {
    const GameFolder game = MakeGame("failing", {{"Storage.xml", NeonBuyerProfile("10")}});
    std::filesystem::create_directories(game.Profile() + "Storage.xml.new");
    // Window pixels of the box's buttons: "Go on playing" and "Quit anyway"; the aquarium's Shop.
    const int BOX_Y = 374;
    const int STAY_X = 288;
    const int QUIT_X = 512;
    const int SHOP_Y = 572;
    const std::string toQuit = Click(40, MENU_X, MENU_AQUARIUM_Y) + "100 key 27\n" + Click(150, MENU_X, MENU_QUIT_Y);
    const std::string shot = game.root + "asked.png";
    const std::string errors = game.root + "stderr.txt";
    {
        testing_support::ProgramRun run(game.data, testing_support::SHOWN_HOME,
                                        Seeded(game, toQuit, 170).Screenshot(shot).Arguments(), errors);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(0, run.Wait());
    }
    EXPECT_EQ(1, testing_support::CountOf(ReadFile(errors), "Your progress could not be saved (Is a directory)"));
    // The box, its text naming the profile, under the notice.
    EXPECT_TRUE(testing_support::LooksLike(shot, testing_support::FixturePath("game/fixtures/quit-asked.png"), 16, 300));
    {
        const std::string answers = Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, MENU_X, SHOP_Y) + "120 close\n" +
                                    Click(150, STAY_X, BOX_Y) + "180 key 27\n220 key 27\n" +
                                    Click(280, MENU_X, MENU_QUIT_Y) + Click(310, QUIT_X, BOX_Y);
        testing_support::ProgramRun run(game.data, testing_support::SHOWN_HOME, Seeded(game, answers, 100000).Arguments(),
                                        errors);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(0, run.Wait());
    }
    const std::string log = game.Log();
    EXPECT_EQ(1, testing_support::CountOf(log, "The player quits")) << log;
    // Built for the aquarium, the shop and the aquarium again, and not again by the close's commit.
    EXPECT_EQ(3, testing_support::CountOf(log, "Tank '1 Aquarium bottom' loads ")) << log;
    EXPECT_EQ(1, testing_support::CountOf(ReadFile(errors), "Your progress could not be saved (Is a directory)"));
}

// Values of the wrong kind under names built from a tank's number or a kind (the reef's cup a whole
// number, a count of goldfish the text "three", the compressor and a cup's flag of other kinds),
// the records behind a level's board a number, and values of the right type that the game cannot
// use (a cup and a thermoregulator that are none, a meter below 0, more neons than anyone owns,
// the money the display last showed at the bottom of the range): each is kept in the profile
// under its name followed by "broken" and told below the top bar in the words of a declared name;
// the rest stays: the home tank's cups lit, the way to the reef open, its amphora, the money. No
// check of a value fails, and no reader overflows.
// A window size no window can have, and a level below the first: the game starts in a window of
// its own size at level 1, and says what it kept aside.
TEST_F(ProfileRunTest, AWindowSizeNoWindowCanHaveIsKeptAsideAndTheGameStarts) {
    const GameFolder game = MakeGame(
        "window", {{"Storage.xml", "<Storage><Globals>" + Stored(Values::WINDOW_WIDTH.Name(), "int", "2147483647") +
                                       Stored(Values::WINDOW_HEIGHT.Name(), "int", "-3") +
                                       "</Globals><Player name=\"Ann\">" +
                                       Stored(Values::LEVEL_NUMBER.Name(), "int", "-5") +
                                       "</Player><ActivePlayer name=\"Ann\"/></Storage>"}});
    const std::string shot = game.root + "shot.png";
    const std::string errors = game.root + "stderr.txt";
    testing_support::ProgramRun run(game.data, testing_support::SHOWN_HOME,
                                    Seeded(game, "", 40).Screenshot(shot).Arguments(), errors);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(0, run.Wait());
    render_layer::PngPicture picture;
    ASSERT_TRUE(render_layer::ReadPng(shot, &picture, nullptr));
    EXPECT_EQ(800u, picture.width);
    EXPECT_EQ(600u, picture.height);
    const std::string told = ReadFile(errors);
    EXPECT_NE(std::string::npos, told.find("'windowWidth' holds a whole number below 0 or above 16384")) << told;
    EXPECT_NE(std::string::npos, told.find("'windowHeight' holds a whole number below 0 or above 16384")) << told;
    EXPECT_NE(std::string::npos, told.find("'LevelNumber' holds a whole number below 1")) << told;
    EXPECT_EQ(1, testing_support::StoredInt(game.Stored(), Values::LEVEL_NUMBER.Name()));
}

TEST_F(ProfileRunTest, BrokenValuesUnderBuiltNamesAreKeptAsideAndToldAndTheRestStays) {
    struct Broken {
        std::string name;
        const char* type;
        const char* value;
        const char* told;
    };
    const Broken broken[] = {
        {Values::CUP.For("2").Name(), "int", "1", "a whole number where a text belongs"},
        {Values::AMOUNT.For("1 Goldfish").Name(), "string", "three", "a text where a whole number belongs"},
        {Values::COMPRESSOR.For("1").Name(), "int", "1", "a whole number where a text belongs"},
        {Values::CUP_DARK.For("1 Gold").Name(), "string", "yes", "a text where a yes or no belongs"},
        {Values::BACKGROUND_BOTTOM.Name(), "int", "5", "a whole number where a record belongs"},
        {Values::CUP.For("3").Name(), "string", "Platinum", "a text other than None, Bronze, Silver or Gold"},
        {Values::THERMOREGULATOR.For("1").Name(), "string", "Platinum", "a text other than None, Bought or Upgraded"},
        {Values::FISH_LEVEL.For("2").Name(), "int", "-5", "a whole number below 0 or above 1000000000"},
        {Values::AMOUNT.For("1 Neon").Name(), "int", "10001", "a whole number below 0 or above 10000"},
        {Values::MONEY_SHOWN.Name(), "int", "-2147483648", "a whole number below 0"},
    };
    std::string values = Stored(Values::LEVEL_NUMBER.Name(), "int", "6") + Stored(Values::MONEY.Name(), "int", "400") +
                         Stored(Values::FISH_LEVEL.For("1").Name(), "int", "520") +
                         Stored(Values::BEAUTY_LEVEL.For("1").Name(), "int", "160") +
                         Stored(Values::COMFORT_LEVEL.For("1").Name(), "int", "160") +
                         Stored(Values::CUP.For("1").Name(), "string", "Silver") +
                         Stored(Values::CUP_DARK.For("1 Bronze").Name(), "bool", "false") +
                         Stored(Values::CUP_DARK.For("1 Silver").Name(), "bool", "false") +
                         "<Variable name=\"1 Aquarium bottom\" type=\"xml\"><ZOrderControlState>"
                         "<ExtendedWaterPlantControl canBeMirrored=\"true\" mirror=\"false\"><position x=\"400\" "
                         "y=\"60\"/><shopItem tankItemId=\"Amphora\"/><fog enabled=\"true\"/><ground groundLine=\"0\"/>"
                         "<icon textureId=\"home_deco_amphora\"/><layers><static textureId=\"home_deco_amphora\" "
                         "x=\"-25\" y=\"0\"/></layers><disallowed centerX=\"0\" centerY=\"30\"/>"
                         "</ExtendedWaterPlantControl></ZOrderControlState></Variable>";
    for (const Broken& b : broken) values += Stored(b.name, b.type, b.value);
    const GameFolder game = MakeGame(
        "built", {{"Storage.xml", "<Storage><Globals/><Player name=\"Ann\">" + values +
                                      "</Player><ActivePlayer name=\"Ann\"/></Storage>"}});
    const std::string shot = game.root + "shot.png";
    const std::string errors = game.root + "stderr.txt";
    testing_support::ProgramRun run(game.data, testing_support::SHOWN_HOME,
                                    Seeded(game, Click(40, MENU_X, MENU_AQUARIUM_Y), 160).Screenshot(shot).Arguments(), errors);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(0, run.Wait());
    const std::string told = ReadFile(errors);
    const std::string log = game.Log();
    EXPECT_EQ(std::string::npos, told.find("internal check")) << told;
    EXPECT_EQ(std::string::npos, log.find("Assertion failed")) << log;
    EXPECT_EQ(1, testing_support::CountOf(told, "Marivel: Your profile " + game.Profile(testing_support::SHOWN_HOME) +
                                                     "Storage.xml holds values of the wrong kind: "))
        << told;
    const std::string stored = game.Stored();
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        EXPECT_NE(std::string::npos, told.find("'" + b.name + "' holds " + b.told)) << told;
        EXPECT_NE(std::string::npos, stored.find(Stored(Values::SET_ASIDE.For(b.name).Name(), b.type, b.value))) << stored;
    }
    EXPECT_EQ("Silver", testing_support::StoredValue(stored, Values::CUP.For("1").Name()));
    EXPECT_EQ("None", testing_support::StoredValue(stored, Values::CUP.For("2").Name()));
    EXPECT_EQ(400, testing_support::StoredInt(stored, Values::MONEY.Name()));
    EXPECT_NE(std::string::npos, stored.find("tankItemId=\"Amphora\"")) << stored;
    // The notice below the top bar, naming the profile, over the home tank with its bronze and
    // silver cups lit, its amphora and the way to the reef on the right.
    EXPECT_TRUE(testing_support::LooksLike(shot, testing_support::FixturePath("game/fixtures/aquarium-broken-values.png"),
                                           16, 600));
}

// A name typed in an older build ("Max Дё"), saved before the game marked its names, is read as the
// game reads a name it did not write ("Max k"): the player is told of the new name in a notice over
// the menu, which greets him with his level and money, and not again at the next start.
TEST_F(ProfileRunTest, ANameRenamedAtLoadIsToldOnce) {
    const GameFolder game = MakeGame("renamed", {{"Storage.xml", MaxKProfile("Max \xC4\xB8")}});
    const std::string told = "holds player names that the game reads otherwise now, so they are renamed: \"Max "
                             "\xD0\x94\xD1\x91\" is now \"Max k\"";
    StartTwiceAsMaxK(game, told, [&game](int start) {
        EXPECT_TRUE(game.LogIsClean());
        if (start == 0) {
            EXPECT_TRUE(testing_support::LooksLike(game.root + "shot.png",
                                                   testing_support::FixturePath("game/fixtures/menu-renamed.png"), 16,
                                                   600));
        }
    });
}

// A profile that holds nothing of one (another root), or no player, beside a good backup, and a good
// profile beside a backup that cannot be read: the menu greets the player read with his level and
// money, not a name box; he is told once, with both files named and where the odd one is kept, and
// nothing else on the standard error stream; the profile keeps his goods at the end.
TEST_F(ProfileRunTest, AProfileGivesWayToABackupThatHoldsMoreAndABackupThatCannotBeReadIsKept) {
    const std::string noPlayer = "<Storage><Globals/><ActivePlayer name=\"Max k\"/></Storage>";
    const struct {
        const char* hint;
        std::string file;
        std::string backup;
        std::string told;  // after "Storage.xml"
        const char* kept;
    } cases[] = {
        {"holds-nothing", "<Other/>", MaxKProfile("Max k"),
         " holds nothing of a profile (its root element is \"Other\"), so the game goes on with its backup ",
         "Storage.xml.unreadable-1"},
        {"no-player", noPlayer, MaxKProfile("Max k"), " holds no player, so the game goes on with its backup ",
         "Storage.xml.unreadable-1"},
        {"backup-unreadable", MaxKProfile("Max k"), "\x89PNG\r\n\x1A\n\xFF", " was read, but its backup ",
         "Storage.xml.bak.unreadable-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        const GameFolder game = MakeGame(c.hint, {{"Storage.xml", c.file}, {"Storage.xml.bak", c.backup}});
        StartTwiceAsMaxK(game, "Storage.xml" + c.told, [&game, &c](int start) {
            EXPECT_EQ(c.backup == MaxKProfile("Max k") ? c.file : c.backup, ReadFile(game.Profile() + c.kept));
            if (start > 0) return;
            const std::string errors = ReadFile(game.root + "stderr0.txt");
            EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
            const std::string kept = game.Profile(testing_support::SHOWN_HOME) + c.kept;
            EXPECT_NE(std::string::npos, errors.find(" is kept as " + kept)) << errors;
            const testing_support::PixelRegion greeting = {0, 205, 800, 35};
            EXPECT_TRUE(testing_support::LooksLike(game.root + "shot.png",
                                                   testing_support::FixturePath("game/fixtures/menu-renamed.png"), 8,
                                                   10, greeting));
        });
    }
}

// Two players whose names show alike ("Bo x", and "Bo x" with a no-break space, kept by a profile
// written before such a name was refused) are told apart at load: the later one is renamed "Bo x 2"
// with his money and level, which the players list shows and a notice above it tells, once: the
// dialog's title and rows in sight, the name in UTF-8 on the standard error stream, and the
// profile's path in the log alone.
TEST_F(ProfileRunTest, NamesThatShowAlikeAreToldApartOnce) {
    const GameFolder game = MakeGame(
        "alike", {{"Storage.xml", "<Storage><Globals/><Player name=\"Bo x\">" + Stored(Values::MONEY.Name(), "int", "5") +
                                      "</Player><Player name=\"Bo\xA0x\">" + Stored(Values::MONEY.Name(), "int", "340") +
                                      Stored(Values::LEVEL_NUMBER.Name(), "int", "5") +
                                      "</Player><ActivePlayer name=\"Bo\xA0x\"/></Storage>"}});
    const std::string told = "holds player names that show as another player's, so they are renamed: \"Bo";
    const std::string shot = game.root + "shot.png";
    const int MENU_PLAYERS_Y = 395;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const std::string errors = game.root + "stderr" + std::to_string(start) + ".txt";
        testing_support::ProgramRun run(game.data, testing_support::SHOWN_HOME,
                                        Seeded(game, Click(40, MENU_X, MENU_PLAYERS_Y), 90).Screenshot(shot).Arguments(),
                                        errors);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(0, run.Wait());
        const std::string said = ReadFile(errors);
        EXPECT_EQ(start == 0 ? 1 : 0, testing_support::CountOf(said, told)) << said;
        EXPECT_EQ(start == 0 ? 1 : 0, testing_support::CountOf(said, "\"Bo\xC2\xA0x\" is now \"Bo x 2\"")) << said;
        EXPECT_EQ("", Utf8Fault(said)) << said;
        EXPECT_EQ(std::string::npos, said.find("Storage.xml")) << said;
        EXPECT_TRUE(game.LogIsClean());
        if (start == 0) {
            EXPECT_EQ(1, testing_support::CountOf(game.Log(), "Storage.xml shows as an earlier player's"));
        }
        const std::string stored = game.Stored();
        EXPECT_EQ(2, testing_support::CountOf(stored, "<Player name=")) << stored;
        EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Bo x 2\"/>")) << stored;
        for (const auto& kept : {std::make_pair("Bo x", "5"), std::make_pair("Bo x 2", "340")}) {
            const std::string player = "<Player name=\"" + std::string(kept.first) + "\" ";
            EXPECT_EQ(Stored(Values::MONEY.Name(), "int", kept.second),
                      testing_support::StoredVariable(stored, player, Values::MONEY.Name()))
                << stored;
        }
        EXPECT_EQ(Stored(Values::LEVEL_NUMBER.Name(), "int", "5"),
                  testing_support::StoredVariable(stored, "<Player name=\"Bo x 2\" ", Values::LEVEL_NUMBER.Name()));
        if (start == 0) {
            // The rows closely: "Bo x", and "Bo x 2" chosen; the dialog's top with its title as the
            // dialog shows it without a notice.
            const std::string reference = testing_support::FixturePath("game/fixtures/players-alike.png");
            EXPECT_TRUE(testing_support::LooksLike(shot, reference, 16, 600));
            EXPECT_TRUE(testing_support::LooksLike(shot, reference, 8, 10, testing_support::PixelRegion{140, 165, 222, 70}));
            EXPECT_TRUE(testing_support::ComparePictures(
                            shot, testing_support::FixturePath("game/fixtures/players-long-name.png"), 8, 10,
                            testing_support::PixelRegion{120, 100, 560, 60})
                            .matches);
        }
    }
}
