// Broken game files and profile parts, each in a headless run of the game program over a profile
// of the player Ann with her money: what cannot be read is told once in the game, in words naming
// the file (and the line where there is one), in a box over the game or, for the profile, below
// the top bar (both said on the standard error stream too); the game goes on, Ann's profile stays
// where it lives with her money, and the game folder keeps its own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SaveKillRound.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::Click;
using testing_support::GameFolder;
using testing_support::ReadFile;
using testing_support::Replaced;
using testing_support::RunOptions;
using testing_support::WriteFile;

// Window pixels of the menu's Play, Aquarium and Options; the aquarium's Shop; the neon's buy arrow.
const std::string PLAY = Click(40, 400, 275);
const std::string OPTIONS = Click(40, 400, 455);
const std::string BUY_NEON = Click(40, 400, 335) + Click(80, 400, 572) + Click(150, 205, 422);
const int MONEY = 777;

struct Case {
    const char* what;
    // Breaks the copy of the game or the profile.
    std::function<void(const GameFolder&)> breakIt;
    std::string events;
    // What the player is told, once; {folder} stands for the game folder, {profile} for the profile's.
    std::string told;
};

std::string Expanded(std::string text, const GameFolder& game) {
    for (const auto& mark : {std::make_pair(std::string("{folder}"), game.data),
                             std::make_pair(std::string("{profile}"), game.Profile())}) {
        for (std::size_t at = text.find(mark.first); at != std::string::npos; at = text.find(mark.first, at)) {
            text.replace(at, mark.first.size(), mark.second);
        }
    }
    return text;
}

// How many lines of the standard error stream begin with what the player is told (the log's error
// lines, which end with the place in the code, not counted).
int ToldLines(const std::string& errors, const std::string& told) {
    int n = 0;
    for (std::size_t at = 0; at < errors.size(); at = errors.find('\n', at) + 1) {
        const std::size_t end = std::min(errors.find('\n', at), errors.size());
        const std::string line = errors.substr(at, end - at);
        if (line.rfind("Marivel: " + told, 0) == 0 && line.find(".cpp, line ") == std::string::npos) ++n;
        if (end == errors.size()) break;
    }
    return n;
}

class BrokenFilesRunTest : public testing_support::ProgramTest {};

}  // namespace

TEST_F(BrokenFilesRunTest, EachBrokenFileIsToldOnceInWordsAndNothingThePlayerOwnsIsLeftBehind) {
    const GameFolder shipped("shipped");
    // The line of the first level's first line in the shipped levels.
    const std::string levels = ReadFile(shipped.data + "PlLevels.xml");
    const std::string firstLine =
        std::to_string(1 + std::count(levels.begin(), levels.begin() + static_cast<long>(levels.find("<Line>")), '\n'));
    // The line of the first statement of the menu's script function.
    const std::string script = ReadFile(shipped.data + "main.lua");
    const std::string scriptLine = std::to_string(
        2 + std::count(script.begin(), script.begin() + static_cast<long>(script.find("function MainCommand(text)\n")), '\n'));
    const std::string settingsLacking = "useAppData, recreateLog, dev, advertisement and adVisible keep their defaults";
    const Case cases[] = {
        {"an empty settings.ini", [](const GameFolder& g) { g.Write("settings.ini", ""); }, "",
         "{folder}settings.ini, line 1: the file ends before this line (path); path, " + settingsLacking},
        {"a settings.ini of one line", [](const GameFolder& g) { g.Write("settings.ini", "path=.\r\n"); }, "",
         "{folder}settings.ini, line 2: the file ends before this line (useAppData); " + settingsLacking},
        {"a settings line of 16 KiB",
         [](const GameFolder& g) {
             const std::string settings = ReadFile(g.data + "settings.ini");
             g.Write("settings.ini", "path=" + std::string(16 << 10, 'a') + settings.substr(settings.find("\r\n")));
         },
         "",
         "{folder}settings.ini, line 1: the folder \"" + std::string(255, 'a') +
             "... of the key \"path\" cannot be entered; the game stays in "},
        {"a settings.ini of binary bytes",
         [](const GameFolder& g) { g.Write("settings.ini", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16)); }, "",
         "{folder}settings.ini, line 1: \"?PNG\" is no \"path=...\" line; it is ignored and the game stays in "},
        {"a picture cut short",
         [](const GameFolder& g) {
             g.Write("textures/menu_title.png", ReadFile(g.data + "textures/menu_title.png").substr(0, 300));
         },
         "", "textures\\menu_title.png: the picture cannot be read: file corrupted; it is left out"},
        {"a script that stops", [](const GameFolder& g) {
             g.Write("main.lua", Replaced(ReadFile(g.data + "main.lua"), "function MainCommand(text)\n",
                                          "function MainCommand(text)\n\tif text == \"options\" then error(\"no options\") end\n"));
         },
         OPTIONS, "main.lua, line " + scriptLine + ": the script stopped here: no options"},
        {"a hint file cut short", [](const GameFolder& g) { g.Write("local/FieldHints.xml", "<Hints>\n<a>text</a>\n<b>cut"); },
         PLAY, "local\\FieldHints.xml, line 3: the file cannot be read as XML: found the end of the text where it is not allowed"},
        {"a cost that is no number",
         [](const GameFolder& g) {
             g.Write("GameplayCost.xml", Replaced(ReadFile(g.data + "GameplayCost.xml"), "lock=\"", "lock=\"many\" old=\""));
         },
         PLAY, "GameplayCost.xml: lock = \"many\" is not a number within 0 .. 1000000; it is left out"},
        {"a cell letter the game does not know",
         [](const GameFolder& g) { g.Write("PlLevels.xml", Replaced(ReadFile(g.data + "PlLevels.xml"), "<Line>AA", "<Line>xA")); },
         PLAY, "PlLevels.xml, line " + firstLine + ": level \"Level01\": level line 1 has the unknown cell letter 'x' in column 1; 1 letter(s) "
               "outside the cell table play as plain cells"},
        {"a fish whose template is missing",
         [](const GameFolder& g) {
             g.Write("screens/fish_templates.xml", Replaced(ReadFile(g.data + "screens/fish_templates.xml"),
                                                            "<Template templateName=\"Neon\">", "<Template templateName=\"Gone\">"));
         },
         BUY_NEON, "The template \"Neon\": no template file of the game holds it; what needs it is left out"},
        {"a tank of another kind",
         [](const GameFolder& g) {
             WriteFile(g.Profile() + "Storage.xml",
                       Replaced(testing_support::NeonBuyerProfile(std::to_string(MONEY)), "</Player>",
                                "\t<Variable name=\"1 Aquarium bottom\" type=\"int\" value=\"5\"/>\n\t</Player>"));
         },
         Click(40, 400, 335),
         "Your profile {profile}Storage.xml holds values of the wrong kind: '1 Aquarium bottom' holds a whole number "
         "where a record belongs. Each is kept in the profile under its name followed by \" broken\", and the game goes "
         "on with its usual value."},
        {"a tank on show of another kind",
         [](const GameFolder& g) {
             WriteFile(g.Profile() + "Storage.xml",
                       Replaced(testing_support::NeonBuyerProfile(std::to_string(MONEY)), "</Player>",
                                "\t<Variable name=\"Current Tank\" type=\"int\" value=\"2\"/>\n\t</Player>"));
         },
         Click(40, 400, 335),
         "Your profile {profile}Storage.xml holds values of the wrong kind: 'Current Tank' holds a whole number where a "
         "text belongs. Each is kept in the profile under its name followed by \" broken\", and the game goes on with "
         "its usual value."},
        {"a tank catalogue outside the game's folder",
         [](const GameFolder& g) {
             WriteFile(g.root + "outside.xml", ReadFile(g.data + "screens/tank_content.xml"));
             g.Write("tanks.xml", Replaced(ReadFile(g.data + "tanks.xml"), "catalogue=\"screens\\tank_content.xml\"",
                                           "catalogue=\"..\\outside.xml\""));
         },
         Click(40, 400, 335), "..\\outside.xml: the file lies outside the game's folder; it is not read"},
        {"a profile with another root element",
         [](const GameFolder& g) {
             std::string profile = testing_support::NeonBuyerProfile(std::to_string(MONEY));
             profile = Replaced(Replaced(profile, "<Storage>", "<Profile>"), "</Storage>", "</Profile>");
             WriteFile(g.Profile() + "Storage.xml", profile);
         },
         "",
         "Your profile {profile}Storage.xml begins with the element \"Profile\" where Storage belongs; it was read all the "
         "same, and the next save writes it as Storage."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameFolder game("broken");
        std::filesystem::create_directories(game.Profile());
        WriteFile(game.Profile() + "Storage.xml", testing_support::NeonBuyerProfile(std::to_string(MONEY)));
        const std::string seed = ReadFile(game.data + "Storage.xml");
        c.breakIt(game);
        const std::string errors = game.root + "stderr.txt";
        const std::string shot = game.root + "shot.png";
        const RunOptions options =
            RunOptions().Step(20).Seed(5).Frames(200).Events(game.Events("events", c.events)).Screenshot(shot);
        testing_support::ProgramRun run(game.data, game.root, options.Arguments(), errors);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(0, run.Wait());
        const std::string told = ReadFile(errors);
        // Once in all, cut as the box cuts it: the log's first error is not said again in the same words.
        const std::string shown = told.substr(0, 4096);
        EXPECT_EQ(1, ToldLines(told, Expanded(c.told, game))) << shown;
        EXPECT_EQ(1, testing_support::CountOf(told, Expanded(c.told, game))) << shown;
        EXPECT_GT(4096u, told.size()) << shown;
        EXPECT_EQ(std::string::npos, told.find("Assertion failed")) << shown;
        // Ann and her money stay in her profile; the game folder's first-start profile stays as shipped.
        EXPECT_EQ(MONEY, testing_support::ReadNeonProfile(game.Stored()).money) << game.Stored();
        EXPECT_EQ(seed, ReadFile(game.data + "Storage.xml"));
        EXPECT_FALSE(std::filesystem::exists(game.data + "log.htm"));
        if (std::string(c.what) == "a picture cut short") {
            // The box over the menu (whose title is left out), naming the file from the game folder.
            EXPECT_TRUE(testing_support::LooksLike(shot, testing_support::FixturePath("game/fixtures/broken-files-box.png"),
                                                   16, 300));
        }
    }
}

// A tanks.xml that cannot be read, is another list, lists no tank or lists one without its
// catalogue or with an empty name: the game cannot start without its tanks. One box names the fault and the file, and a
// click on it ends the game with 1; no script stops on a tank that is not there (the menu's
// Aquarium, clicked, would show a black tank). The fault is told once on the standard error stream,
// and Ann's profile stays as it was.
TEST_F(BrokenFilesRunTest, ATanksFileThatCannotBeReadEndsTheStartWithItsFaultToldOnce) {
    const struct {
        const char* what;
        std::function<void(const GameFolder&)> breakIt;
        std::string told;
    } cases[] = {
        {"missing", [](const GameFolder& g) { std::filesystem::remove(g.data + "tanks.xml"); },
         "tanks.xml: the file does not exist"},
        {"empty", [](const GameFolder& g) { g.Write("tanks.xml", ""); },
         "tanks.xml, line 1: the file cannot be read as XML: found the end of the text where \"<\" is expected"},
        {"without a tank", [](const GameFolder& g) { g.Write("tanks.xml", "<Tanks>\r\n</Tanks>\r\n"); },
         "tanks.xml: the file lists nothing (its Tanks is empty)"},
        {"another list",
         [](const GameFolder& g) {
             g.Write("tanks.xml", Replaced(Replaced(ReadFile(g.data + "tanks.xml"), "<Tanks>", "<Levels>"), "</Tanks>",
                                           "</Levels>"));
         },
         "tanks.xml: the file begins with the element \"Levels\" where Tanks belongs"},
        {"a tank without its catalogue",
         [](const GameFolder& g) {
             g.Write("tanks.xml", Replaced(ReadFile(g.data + "tanks.xml"), " catalogue=\"screens\\tank_content.xml\"", ""));
         },
         "tanks.xml: entry 1 (tank) has no \"catalogue\""},
        {"a tank with an empty name",
         [](const GameFolder& g) { g.Write("tanks.xml", Replaced(ReadFile(g.data + "tanks.xml"), "name=\"The reef\"", "name=\"\"")); },
         "tanks.xml: entry 2 (tank) has an empty \"name\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameFolder game("tanks");
        std::filesystem::create_directories(game.Profile());
        WriteFile(game.Profile() + "Storage.xml", testing_support::NeonBuyerProfile(std::to_string(MONEY)));
        c.breakIt(game);
        const std::string errors = game.root + "stderr.txt";
        // The menu's Aquarium twice: a box up takes the first click.
        const RunOptions options = RunOptions().Step(20).Seed(5).Frames(150).Events(
            game.Events("events", Click(30, 400, 335) + Click(70, 400, 335)));
        testing_support::ProgramRun run(game.data, game.root, options.Arguments(), errors);
        ASSERT_TRUE(run.Started());
        const int code = run.Wait();
        const std::string told = ReadFile(errors);
        EXPECT_EQ(std::string::npos, told.find("the script stopped")) << told;
        EXPECT_EQ(1, code);
        const std::string folder = game.data.substr(0, game.data.size() - 1);
        EXPECT_NE(std::string::npos, told.find("Marivel: the game cannot start in " + folder + ": " + c.told + "\n"))
            << told;
        EXPECT_EQ(1, testing_support::CountOf(told, c.told)) << told;
        EXPECT_EQ(MONEY, testing_support::ReadNeonProfile(game.Stored()).money) << game.Stored();
    }
}
