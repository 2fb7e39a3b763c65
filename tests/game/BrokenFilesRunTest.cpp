// Broken game files and profile parts, each in a headless run of the game program over a profile
// of the player Ann with her money: what cannot be read is told once in the game, in words naming
// the file (and the line where there is one), in a box over the game or, for the profile, below
// the top bar (both said on the standard error stream too); the game goes on, Ann's profile stays
// where it lives with her money, and the game folder keeps its own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "aquarium/StoredValues.h"
#include "core/SetAsideFile.h"
#include "core/StoredValues.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "platform/render/PngFile.h"
#include "shell/StoredValues.h"
#include "tests/game/GameRunSupport.h"
#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SaveKillRound.h"
#include "tests/support/TestSupport.h"
#include "widgets/StoredValues.h"

namespace {

using game_run::GOLDFISH_TANK;
using testing_support::Click;
using testing_support::GameFolder;
using testing_support::ReadFile;
using testing_support::Replaced;
using testing_support::RunOptions;
using testing_support::WriteFile;

// Window pixels of the menu's Play, Aquarium and Options; the aquarium's Shop, the box's OK, the
// neon's buy arrow, Done and the shop again: a shop built twice, whose fault is told once.
const std::string PLAY = Click(40, 400, 275);
const std::string OPTIONS = Click(40, 400, 455);
const std::string BUY_NEON = Click(40, 400, 335) + Click(80, 400, 572) + Click(110, 400, 373) + Click(130, 205, 422) +
                             Click(150, 680, 25) + Click(175, 400, 572);
const int MONEY = 777;

struct Case {
    const char* what;
    // Breaks the copy of the game or the profile.
    std::function<void(const GameFolder&)> breakIt;
    std::string events;
    // What the player is told, once; {folder} stands for the game folder, {profile} for the profile's.
    std::string told;
    // And of the goods the fault keeps from being drawn, once, when there are any.
    std::string goodsTold = "";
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

// A fish of the kind as a tank record keeps it, swimming at a place of its own (the i-th).
std::string FishRecord(const std::string& kind, int i) {
    std::string picture = kind;
    picture[0] = static_cast<char>(picture[0] - 'A' + 'a');
    const std::string x = std::to_string(100 + (i * 37) % 600);
    const std::string z = std::to_string(100 + (i * 7) % 90);
    const auto point = [&z](const char* name, const std::string& at) {
        return std::string("<") + name + " x=\"" + at + ".0\" y=\"300.0\" z=\"" + z + "\"/>";
    };
    return "<FishControl><position x=\"0\" y=\"0\"/><animations side=\"fish_" + picture + "_side\" front=\"fish_" + picture +
           "_front\" back=\"fish_" + picture + "_back\" shadow=\"fish_shadow\"/><fishInfo templateId=\"" + kind +
           "\" acceleration=\"120.0\" accTime=\"1.0\" maxAngle=\"0.25\" minPause=\"2.0\" maxPause=\"5.0\" "
           "minSpeed=\"45.0\" minAction=\"8\" hippocampus=\"false\" study=\"false\" school=\"0.002\" race=\"0.5\" "
           "curiosity=\"0.3\"/><state isObject=\"false\" stateId=\"1\" angle=\"0.0\" turnTime=\"0.0\" nFrame=\"0\">" +
           point("position", x) + point("currentDest", std::to_string(100 + (i * 37 + 200) % 600)) +
           point("oldDest", x) + "</state></FishControl>";
}

// A red weed of Ann's tank as its record keeps it.
const std::string RED_WEED_RECORD =
    "<ExtendedWaterPlantControl canBeMirrored=\"true\" mirror=\"false\"><position x=\"296\" y=\"132\"/>"
    "<shopItem tankItemId=\"Red weed\"/><fog enabled=\"true\"/><ground groundLine=\"0\"/><icon "
    "textureId=\"home_icon_redweed\"/><layers><mesh maxShift=\"12.0\" bottomStaticLine=\"10\" meshWidth=\"1\" "
    "meshHeight=\"8\" textureId=\"home_plant_redweed\" x=\"-16\" y=\"0\"/></layers><disallowed centerX=\"0\" "
    "centerY=\"60\"/></ExtendedWaterPlantControl>";

std::string Variable(const std::string& name, const std::string& type, const std::string& value) {
    return "<Variable name=\"" + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
}

// The count of a kind of goods in tank 1.
std::string Count(const std::string& kind) { return Values::AMOUNT.For("1 " + kind).Name(); }

// Ann's profile: her money, at the level given, the tank on show 1 holding the records and the
// counts of its goods given, and more variables.
std::string GoodsProfile(const std::string& records, const std::vector<std::pair<std::string, int>>& counts,
                         const std::string& more = "", int level = 3) {
    std::string variables = Variable(Values::MONEY.Name(), "int", std::to_string(MONEY)) +
                            Variable(Values::LEVEL_NUMBER.Name(), "int", std::to_string(level)) +
                            Variable(Values::CURRENT_TANK.Name(), "string", "1");
    for (const auto& count : counts) variables += Variable(Count(count.first), "int", std::to_string(count.second));
    return "<Storage><Globals/><Player name=\"Ann\">" + variables +
           "<Variable name=\"1 Aquarium bottom\" type=\"xml\"><ZOrderControlState>" + records +
           "</ZOrderControlState></Variable>" + more + "</Player><ActivePlayer name=\"Ann\"/></Storage>";
}

// The text without line breaks and indents: a record as it reads wherever the writer put it.
std::string Flat(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }),
               text.end());
    return text;
}

// The stored XML value of that name, flat; empty when there is none.
std::string XmlValue(const std::string& stored, const std::string& name) {
    const std::string flat = Flat(stored);
    const std::size_t at = flat.find("<Variable name=\"" + name + "\" type=\"xml\">");
    if (at == std::string::npos) return "";
    return flat.substr(at, flat.find("</Variable>", at) - at);
}

// Pixels of the goldfish's orange in the water of the aquarium's picture.
int GoldfishPixels(const std::string& shot) {
    render_layer::PngPicture picture;
    if (!render_layer::ReadPng(shot, &picture, nullptr)) return -1;
    int count = 0;
    for (unsigned y = 50; y < 330 && y < picture.height; ++y) {
        for (unsigned x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.pixels[y * picture.width + x];
            const int r = (p >> 16) & 0xFF;
            const int g = (p >> 8) & 0xFF;
            const int b = p & 0xFF;
            count += r >= 200 && g >= 80 && g <= 180 && b <= 90;
        }
    }
    return count;
}

// Runs the game over the folder's profile with the events until the frame; its standard error
// stream, the exit code checked.
std::string RunGoods(const GameFolder& game, const std::string& name, const std::string& events, int frames) {
    const std::string errors = game.root + name + "-errors.txt";
    const RunOptions options = RunOptions().Step(20).Seed(5).Frames(frames).Events(game.Events(name, events)).Screenshot(
        game.root + name + ".png");
    testing_support::ProgramRun run(game.data, game.root, options.Arguments(), errors);
    EXPECT_TRUE(run.Started()) << name;
    EXPECT_EQ(0, run.Wait()) << name;
    return ReadFile(errors);
}

// Each broken file, a test of its own so that the runs spread over the processors.
std::vector<Case> BrokenFiles() {
    const std::string shipped = MARIVEL_SOURCE_DIR "/data/";
    // The line of the first level's first line in the shipped levels.
    const std::string levels = ReadFile(shipped + "PlLevels.xml");
    const std::string firstLine =
        std::to_string(1 + std::count(levels.begin(), levels.begin() + static_cast<long>(levels.find("<Line>")), '\n'));
    // The line of the first statement of the menu's script function.
    const std::string script = ReadFile(shipped + "main.lua");
    const std::string scriptLine = std::to_string(
        2 + std::count(script.begin(), script.begin() + static_cast<long>(script.find("function MainCommand(text)\n")), '\n'));
    const std::string settingsLacking = "useAppData, recreateLog, dev, advertisement and adVisible keep their defaults";
    return {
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
        {"a fish's sheet too small for its frames",
         [](const GameFolder& g) {
             g.Write("textures/fish/fish_goldfish.png", ReadFile(g.data + "textures/scenery_eyes0.png"));
             WriteFile(g.Profile() + "Storage.xml", Replaced(testing_support::NeonBuyerProfile(std::to_string(MONEY)),
                                                             "</Player>", GOLDFISH_TANK + "</Player>"));
         },
         Click(40, 400, 335),
         "textures\\fish\\fish_goldfish.png: the picture (10 x 10 pixels) is too small for its frames: 16 of the 16 "
         "frames that textures\\fish\\fish_goldfish.xml places in it lie outside it; they are drawn empty",
         "textures\\fish\\fish_goldfish.png: 1 fish of your tank is not shown while it is too small for its frames; "
         "it stays in your tank and shows again once the file is whole"},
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
}

class EachBrokenFileRunTest : public testing_support::ProgramTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(EachBrokenFileRunTest, IsToldOnceInWordsAndNothingThePlayerOwnsIsLeftBehind) {
    const Case c = BrokenFiles()[GetParam()];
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
    if (!c.goodsTold.empty()) {
        EXPECT_EQ(1, ToldLines(told, c.goodsTold)) << shown;
    }
    EXPECT_GT(4096u, told.size()) << shown;
    EXPECT_EQ(std::string::npos, told.find("Assertion failed")) << shown;
    EXPECT_EQ(std::string::npos, told.find("internal check")) << shown;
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

INSTANTIATE_TEST_SUITE_P(Files, EachBrokenFileRunTest, testing::Range<std::size_t>(0, BrokenFiles().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return testing_support::CaseName(BrokenFiles()[info.param].what);
                         });

}  // namespace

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

// Whatever game file keeps goods from being drawn (the goldfish's picture with its pixels cut off,
// a line of its frame layout gone, the fish's resource list cut in half or without the goldfish's
// side frames or its whole kind, another file in place of the home resource list or an empty one,
// the red weed's picture lower than its still foot), the tank holds their records: the player is
// told once, in words naming the file, with the count of them all, in a box that comes with the
// aquarium (a list read at the start has its own box over the menu, and the shop that goes without
// it says so); one click on OK closes it and every later click is the screen's (two angelfish
// bought, one before and one after a way to the menu and back, unless their own files are broken:
// then nothing paid; a home list that cannot be read costs the plants' shelf alone); the records
// stay in the tank as they were read, in their places, with their counts, and nothing is set
// aside. Once the file is whole again the goods show again.
TEST_F(BrokenFilesRunTest, WhateverGameFileBreaksTheGoodsStayInTheTankUntilItIsWhole) {
    const std::string weed = RED_WEED_RECORD;
    std::vector<std::string> records;
    for (int i = 0; i < 6; ++i) records.push_back(FishRecord("Goldfish", i));
    records.insert(records.begin() + 1, FishRecord("Angelfish", 50));
    records.insert(records.begin() + 4, weed);
    records.push_back(FishRecord("Angelfish", 51));
    records.push_back(weed);
    std::string tank;
    for (const std::string& record : records) tank += record;
    const std::string layout = "textures/fish/fish_goldfish.xml";
    const std::string picture = "textures/fish/fish_goldfish.png";
    const std::string fishList = "screens/fish_resources.xml";
    const std::string homeList = "screens/home_resources.xml";
    const std::string weedPicture = "textures/home_plant_redweed.png";
    const std::string listHead = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";
    const struct Case {
        const char* what;
        std::string file;  // of the game folder, broken and made whole again
        std::function<void(const GameFolder&, const std::string& whole)> breakIt;
        std::string told;
        std::vector<std::string> held;  // kinds
        int bought;  // angelfish
        // Read at the start: its box over the menu takes a click first.
        bool isToldAtStart = false;
        // Told in the shop, whose shelves and meters go without what the file should list.
        std::string toldInShop;
    } cases[] = {
        {"the goldfish's picture with its pixels cut off", picture,
         [&](const GameFolder& g, const std::string& whole) { g.Write(picture, whole.substr(0, whole.size() / 2)); },
         "textures\\fish\\fish_goldfish.png: 6 fish of your tank are not shown while it cannot be read", {"Goldfish"}, 2,
         false, ""},
        {"a line of the goldfish's frame layout gone", layout,
         [&](const GameFolder& g, const std::string& whole) {
             const std::size_t line = whole.find("<frame", whole.find("<frame") + 1);
             g.Write(layout, whole.substr(0, line) + whole.substr(whole.find('\n', line) + 1));
         },
         "textures\\fish\\fish_goldfish.xml: 6 fish of your tank are not shown while it is broken", {"Goldfish"}, 2, false,
         ""},
        {"the fish's resource list cut in half", fishList,
         [&](const GameFolder& g, const std::string& whole) { g.Write(fishList, whole.substr(0, whole.size() / 2)); },
         "screens\\fish_resources.xml: 8 fish of your tank are not shown while it cannot be read",
         {"Goldfish", "Angelfish"}, 0, false, ""},
        {"the goldfish's side frames gone from the fish's resource list", fishList,
         [&](const GameFolder& g, const std::string& whole) {
             const std::size_t line = whole.rfind('\n', whole.find("id=\"fish_goldfish_side\""));
             g.Write(fishList, whole.substr(0, line) + whole.substr(whole.find('\n', line + 1)));
         },
         "screens\\fish_resources.xml: 6 fish of your tank are not shown while it does not list fish_goldfish_side",
         {"Goldfish"}, 2, false, ""},
        {"the goldfish's whole kind gone from the fish's resource list", fishList,
         [&](const GameFolder& g, const std::string& whole) {
             const std::size_t from = whole.rfind('\n', whole.find("id=\"fish_goldfish_all\"")) + 1;
             const std::size_t to = whole.rfind('\n', whole.find("id=\"fish_neon_all\"")) + 1;
             g.Write(fishList, whole.substr(0, from) + whole.substr(to));
         },
         "screens\\fish_resources.xml: 6 fish of your tank are not shown while it does not list fish_goldfish_side",
         {"Goldfish"}, 2, false, ""},
        {"another element in place of the home resource list", homeList,
         [&](const GameFolder& g, const std::string&) { g.Write(homeList, listHead + "<Levels/>\r\n"); },
         "screens\\home_resources.xml: 2 plants or decorations of your tank are not shown while it is no resource list",
         {"Red weed"}, 2, true,
         "screens\\home_resources.xml: the file is no resource list; screens\\shop.xml is shown without what it should list"},
        {"an empty home resource list", homeList, [&](const GameFolder& g, const std::string&) { g.Write(homeList, ""); },
         "screens\\home_resources.xml: 2 plants or decorations of your tank are not shown while it cannot be read",
         {"Red weed"}, 2, true,
         "screens\\home_resources.xml: the file cannot be read; screens\\shop.xml is shown without what it should list"},
        {"the red weed's picture lower than its still foot", weedPicture,
         [&](const GameFolder& g, const std::string&) {
             render_layer::PngPicture low;
             low.width = 8;
             low.height = 8;
             low.pixels.assign(64, 0xFFC02020u);
             ASSERT_TRUE(render_layer::WritePng(g.data + weedPicture, low, true, nullptr));
         },
         "textures\\home_plant_redweed.png: 2 plants or decorations of your tank are not shown while it is too small",
         {"Red weed"}, 2, false, ""},
    };
    // The aquarium, OK on the box, the shop (OK on the shop's own box), an angelfish, Done, the menu,
    // the aquarium, the shop, an angelfish.
    const std::string toShop = Click(40, 400, 335) + Click(80, 400, 373) + Click(100, 400, 572);
    const std::string events = Click(150, 297, 422) + Click(200, 680, 25) + Click(240, 130, 572) + Click(280, 400, 335) +
                               Click(320, 400, 572) + Click(370, 297, 422);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameFolder game("goods");
        std::filesystem::create_directories(game.Profile());
        WriteFile(game.Profile() + "Storage.xml",
                  GoodsProfile(tank, {{"Goldfish", 6}, {"Angelfish", 2}, {"Red weed", 2}}));
        const std::string whole = ReadFile(game.data + c.file);
        c.breakIt(game, whole);
        const std::string told = RunGoods(game, "broken",
                                          (c.isToldAtStart ? Click(20, 400, 373) : "") + toShop +
                                              (c.toldInShop.empty() ? "" : Click(130, 400, 373)) + events,
                                          420);
        EXPECT_EQ(1, ToldLines(told, c.told + "; they stay in your tank and show again once the file is whole")) << told;
        EXPECT_EQ(1, testing_support::CountOf(told, "of your tank")) << told;
        if (!c.toldInShop.empty()) {
            EXPECT_EQ(1, ToldLines(told, c.toldInShop)) << told;
        }
        // No check fails but the XML reader's on a list cut short or empty.
        for (const std::string& error : testing_support::LogErrors(game.Log())) {
            if (error.find("core/XmlRead.cpp") != std::string::npos) continue;
            if (error.find("core/XmlInText.cpp") != std::string::npos) continue;
            EXPECT_EQ(std::string::npos, error.find("Assertion failed")) << error;
            EXPECT_EQ(std::string::npos, error.find("internal check")) << error;
        }
        const std::string stored = game.Stored();
        std::string kept = XmlValue(stored, "1 Aquarium bottom");
        // The goods held, as they were read, where they were read.
        const std::vector<std::string> read = testing_support::TankKinds(tank);
        const std::vector<std::string> saved = testing_support::TankKinds(kept);
        EXPECT_EQ(read.size() + c.bought, saved.size()) << kept;
        for (std::size_t i = 0; i < records.size() && i < saved.size(); ++i) {
            if (std::find(c.held.begin(), c.held.end(), read[i]) == c.held.end()) continue;
            EXPECT_EQ(read[i], saved[i]) << i << "\n" << kept;
            EXPECT_NE(std::string::npos, kept.find(records[i])) << records[i].substr(0, 80) << "\n" << kept;
        }
        EXPECT_EQ(6, testing_support::StoredInt(stored, Count("Goldfish")));
        EXPECT_EQ(2, testing_support::StoredInt(stored, Count("Red weed")));
        EXPECT_EQ(2 + c.bought, testing_support::StoredInt(stored, Count("Angelfish")));
        EXPECT_EQ(MONEY - 200 * c.bought, testing_support::StoredInt(stored, Values::MONEY.Name()));
        EXPECT_EQ(std::string::npos, stored.find("broken")) << stored;
        EXPECT_FALSE(std::filesystem::exists(game.Profile() + "Storage.xml.set-aside-1"));

        game.Write(c.file, whole);
        RunGoods(game, "whole", Click(40, 400, 335), 150);
        EXPECT_TRUE(game.LogIsClean());
        kept = XmlValue(game.Stored(), "1 Aquarium bottom");
        EXPECT_EQ(6, testing_support::CountOf(kept, "templateId=\"Goldfish\"")) << kept;
        EXPECT_EQ(2, testing_support::CountOf(kept, "tankItemId=\"Red weed\"")) << kept;
        EXPECT_LT(500, GoldfishPixels(game.root + "whole.png"));
    }
}

// A count of goods is the records it counts, and a tank at its limit takes no more: sixty
// goldfish whose picture is cut short fill the tank, and the shop's angelfish, which could be shown,
// is refused, nothing paid; goldfish an earlier build set aside that still cannot be used (a speed
// far out of range) stay where they are, and their count, which still named them, becomes the
// tank's own, so that three bought are three.
TEST_F(BrokenFilesRunTest, ACountOfGoodsIsItsRecordsAndAFullTankTakesNoMore) {
    // The aquarium (Escape closes the box of a picture that cannot be read), the shop, a buy arrow
    // (the goldfish's, the angelfish's) three times.
    const auto buyThree = [](bool box, int x) {
        return Click(40, 400, 335) + (box ? "80 key 27\n" : "") + Click(100, 400, 572) + Click(170, x, 422) +
               Click(200, x, 422) + Click(230, x, 422);
    };
    const GameFolder full("full");
    std::filesystem::create_directories(full.Profile());
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += FishRecord("Goldfish", i);
    WriteFile(full.Profile() + "Storage.xml", GoodsProfile(sixty, {{"Goldfish", 60}}));
    full.Write("textures/fish/fish_goldfish.png", ReadFile(full.data + "textures/fish/fish_goldfish.png").substr(0, 10));
    RunGoods(full, "full", buyThree(true, 297), 280);
    // Loaded for the aquarium and for the shop, and not again as the aquarium is left for the shop:
    // the goods held are told once a run.
    EXPECT_EQ(2, testing_support::CountOf(full.Log(), "Tank '1 Aquarium bottom' loads ")) << full.Log();
    EXPECT_EQ(1, testing_support::CountOf(full.Log(), "kept in the tank unseen")) << full.Log();
    std::string stored = full.Stored();
    EXPECT_EQ(60, testing_support::CountOf(XmlValue(stored, "1 Aquarium bottom"), "templateId=\"Goldfish\""));
    EXPECT_EQ(std::string::npos, stored.find("templateId=\"Angelfish\"")) << stored;
    EXPECT_NE(std::string::npos, full.Log().find("cannot add 'Angelfish': it holds 60 fish already"));
    EXPECT_EQ(60, testing_support::StoredInt(stored, Count("Goldfish")));
    EXPECT_EQ(MONEY, testing_support::StoredInt(stored, Values::MONEY.Name()));
    EXPECT_FALSE(std::filesystem::exists(full.Profile() + "Storage.xml.set-aside-1"));

    const GameFolder earlier("earlier");
    std::filesystem::create_directories(earlier.Profile());
    std::string aside;
    for (int i = 0; i < 3; ++i) aside += Replaced(FishRecord("Goldfish", i), "minSpeed=\"45.0\"", "minSpeed=\"4.5e9\"");
    const std::string broken = "<Variable name=\"" + Values::SET_ASIDE.For("1 Aquarium bottom").Name() +
                               "\" type=\"xml\"><BrokenTankRecords>" + aside + "</BrokenTankRecords></Variable>";
    WriteFile(earlier.Profile() + "Storage.xml",
              GoodsProfile(FishRecord("Angelfish", 50), {{"Goldfish", 60}, {"Angelfish", 1}}, broken));
    RunGoods(earlier, "earlier", buyThree(false, 113), 280);
    stored = earlier.Stored();
    EXPECT_EQ(3, testing_support::CountOf(XmlValue(stored, "1 Aquarium bottom"), "templateId=\"Goldfish\""));
    EXPECT_EQ(3, testing_support::StoredInt(stored, Count("Goldfish")));
    EXPECT_EQ(MONEY - 3 * 120, testing_support::StoredInt(stored, Values::MONEY.Name()));
    EXPECT_NE(std::string::npos, XmlValue(stored, Values::SET_ASIDE.For("1 Aquarium bottom").Name()).find(aside)) << stored;
}

// The tank behind a level's board is the level's, made anew for each: a plant of it that cannot
// be made (its picture of 4 x 4 pixels, lower than its still foot) is left out, told in the log's
// words naming the picture without a failed check, and nothing goes into the player's profile.
TEST_F(BrokenFilesRunTest, APlantBehindALevelsBoardThatCannotBeMadeLeavesTheProfileAlone) {
    const GameFolder game("background");
    std::filesystem::create_directories(game.Profile());
    WriteFile(game.Profile() + "Storage.xml", GoodsProfile("", {}, "", 1));
    render_layer::PngPicture tiny;
    tiny.width = 4;
    tiny.height = 4;
    tiny.pixels.assign(16, 0xFF408040u);
    ASSERT_TRUE(render_layer::WritePng(game.data + "textures/home_plant_grass.png", tiny, true, nullptr));
    const std::string told = RunGoods(game, "level", PLAY, 200);
    EXPECT_EQ(std::string::npos, told.find("of your tank")) << told;
    for (const std::string& where : {told, game.Log()}) {
        EXPECT_EQ(std::string::npos, where.find("Assertion failed")) << where;
        EXPECT_EQ(std::string::npos, where.find("internal check")) << where;
    }
    EXPECT_NE(std::string::npos, game.Log().find("left out while textures\\home_plant_grass.png is too small"))
        << game.Log();
    EXPECT_EQ(std::string::npos, game.Stored().find(Values::SET_ASIDE.For(Values::BACKGROUND_BOTTOM.Name()).Name()))
        << game.Stored();
}

namespace {

// A profile an earlier build (9007ceb) left, copied into the game folder's profile folder with
// extra records in Ann's tank: it took six goldfish out of her tank into Storage.xml.set-aside-1
// while their frame layout held no frame (the file written here as the game writes it, with the
// records given after them), and at the next start two red weeds into '1 Aquarium bottom broken'
// while their picture was 1 x 1 pixel. Her tank kept an angelfish and a grass.
void CopyEarlierProfile(const GameFolder& game, const std::string& moreRecords,
                        const std::vector<std::string>& moreAside = {}) {
    const std::string fixture = testing_support::FixturePath("game/fixtures/goods-set-aside/");
    std::filesystem::create_directories(game.Profile());
    WriteFile(game.Profile() + "Storage.xml",
              Replaced(ReadFile(fixture + "Storage.xml"), "</ZOrderControlState>", moreRecords + "</ZOrderControlState>"));
    std::vector<std::string> aside;
    for (int i = 0; i < 6; ++i) aside.push_back(FishRecord("Goldfish", i));
    aside.insert(aside.end(), moreAside.begin(), moreAside.end());
    std::vector<SetAsideFile::Part> parts;
    for (const std::string& record : aside) {
        const ObjectSmartPointer<XmlDocument> document(
            new XmlDocumentRead(record.data(), record.data() + record.size()));
        SetAsideFile::Part part;
        part.copy = ObjectSmartPointer<XmlElement>(new XmlElement(document->GetRoot()));
        part.copy->MarkVisitedTree();
        part.element = "Player \"Ann\" / Variable \"1 Aquarium bottom\" / record " + std::to_string(parts.size() + 1) +
                       " <" + part.copy->NameRef() + ">";
        part.reason = "cannot be built: its frame layout holds no frame";
        parts.push_back(part);
    }
    ASSERT_EQ(game.Profile() + "Storage.xml.set-aside-1",
              SetAsideFile::Keep(game.Profile() + "Storage.xml", parts).file);
}

// The records of the kind in the tank, in '1 Aquarium bottom broken' and in the set-aside files.
struct Where {
    int tank = 0;
    int broken = 0;
    int files = 0;
};
Where WhereIs(const GameFolder& game, const std::string& record) {
    const std::string stored = game.Stored();
    Where where;
    where.tank = testing_support::CountOf(XmlValue(stored, "1 Aquarium bottom"), record);
    where.broken = testing_support::CountOf(XmlValue(stored, Values::SET_ASIDE.For("1 Aquarium bottom").Name()), record);
    for (const auto& entry : std::filesystem::directory_iterator(game.Profile())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Storage.xml.set-aside-", 0) == 0 && name.find('.', 22) == std::string::npos) {
            where.files += testing_support::CountOf(ReadFile(entry.path().string()), record);
        }
    }
    return where;
}

const std::string GOLDFISH = "templateId=\"Goldfish\"";
const std::string RED_WEED = "tankItemId=\"Red weed\"";

// Fifty-six angelfish more: the tank holds 57 fish, room for three.
std::string FiftySixAngelfish() {
    std::string records;
    for (int i = 0; i < 56; ++i) records += FishRecord("Angelfish", i);
    return records;
}

}  // namespace

// Goods an earlier build took out of Ann's tank for a broken game file come back once the file is
// whole: in the tank, counted, told once, and gone from where they were set aside. Goldfish whose
// frame layout is still empty stay in their file as they were; a tank with room for three takes
// three, and the rest stay in a file of their own.
TEST_F(BrokenFilesRunTest, GoodsAnEarlierBuildTookOutComeBackOnceTheirFilesAreWhole) {
    const struct {
        const char* what;
        bool layoutEmpty;
        std::string more;
        int goldfishBack;
        std::string told;
    } cases[] = {
        {"the files whole", false, "", 6, "6 Goldfish and 2 Red weed that had been taken out of your tank are back in it."},
        {"the frame layout still empty", true, "", 0, "2 Red weed that had been taken out of your tank are back in it."},
        {"a tank with room for three", false, FiftySixAngelfish(), 3,
         "3 Goldfish and 2 Red weed that had been taken out of your tank are back in it. 3 more stay set aside: the tank "
         "holds at most 60 fish and 30 floor items."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameFolder game("return");
        CopyEarlierProfile(game, c.more);
        const std::string file = game.Profile() + "Storage.xml.set-aside-1";
        const std::string kept = ReadFile(file);
        if (c.layoutEmpty) {
            const std::string layout = ReadFile(game.data + "textures/fish/fish_goldfish.xml");
            game.Write("textures/fish/fish_goldfish.xml", layout.substr(0, layout.find('\n') + 1) + "</PackedAnimation>\r\n");
        }
        const std::string told = RunGoods(game, "first", Click(40, 400, 335), 150);
        EXPECT_EQ(1, ToldLines(told, c.told)) << told;
        EXPECT_EQ(1, testing_support::CountOf(told, "taken out of your tank")) << told;
        const Where goldfish = WhereIs(game, GOLDFISH);
        EXPECT_EQ(c.goldfishBack, goldfish.tank);
        EXPECT_EQ(6 - c.goldfishBack, goldfish.files);
        const Where weeds = WhereIs(game, RED_WEED);
        EXPECT_EQ(2, weeds.tank);
        EXPECT_EQ(0, weeds.broken + weeds.files);
        const std::string stored = game.Stored();
        EXPECT_EQ(c.goldfishBack, testing_support::StoredInt(stored, Count("Goldfish")));
        EXPECT_EQ(2, testing_support::StoredInt(stored, Count("Red weed")));
        EXPECT_EQ(1 + (c.more.empty() ? 0 : 56), testing_support::StoredInt(stored, Count("Angelfish")));
        EXPECT_NE(std::string::npos, XmlValue(stored, "1 Aquarium bottom").find("tankItemId=\"Grass\""));
        if (c.layoutEmpty) {
            // Not moved, not written again.
            EXPECT_EQ(kept, ReadFile(file));
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        if (c.goldfishBack == 6) {
            EXPECT_TRUE(game.LogIsClean());
            EXPECT_LT(500, GoldfishPixels(game.root + "first.png"));
        }
        // The next start finds nothing more to bring back, and nothing comes twice (for the tank
        // with room for three, see the kill rounds below).
        if (!c.more.empty()) continue;
        const std::string again = RunGoods(game, "again", Click(40, 400, 335), 150);
        EXPECT_EQ(std::string::npos, again.find("taken out of your tank")) << again;
        EXPECT_EQ(c.goldfishBack, WhereIs(game, GOLDFISH).tank);
        EXPECT_EQ(6 - c.goldfishBack, WhereIs(game, GOLDFISH).files);
        EXPECT_EQ(2, WhereIs(game, RED_WEED).tank);
    }
}

// The game killed right after each file operation of its saves while the goods come back (held
// before the next in one run, and started again from what it left): room for three goldfish, so
// that three come back and three stay in a file of their own, and two more red weeds in the
// set-aside file, for which the tank has room. At the next start, which opens the aquarium again, each
// goldfish and red weed stands in one place, once, and three goldfish and the four red weeds are in
// the tank (a part of the file taken back twice would make six). Each run stays in the aquarium
// until its tank is whole (a tank left before leaves its records as they are stored, and nothing
// comes back).
TEST_F(BrokenFilesRunTest, AKillWhileGoodsComeBackLosesNoneAndDoublesNone) {
    const GameFolder game("return-kill");
    const std::string aquarium = Click(40, 400, 335);
    const std::vector<std::string> arguments = RunOptions().Step(20).Seed(5).Frames(80).Events(game.Events("kill", aquarium)).Arguments();
    const std::vector<std::string> again = RunOptions().Step(20).Seed(5).Frames(80).Events(game.Events("again", aquarium)).Arguments();
    CopyEarlierProfile(game, FiftySixAngelfish(), {RED_WEED_RECORD, RED_WEED_RECORD});
    int beforeSave = 0;
    int afterSave = 0;
    testing_support::RunKillRounds(game.data, game.root, arguments, again, [&](const testing_support::KillRound& r) {
        SCOPED_TRACE("killed after operation " + std::to_string(r.killedAfter));
        ASSERT_EQ("", r.problem);
        EXPECT_EQ(0, r.restartExit);
        const Where goldfish = WhereIs(game, GOLDFISH);
        EXPECT_EQ(3, goldfish.tank);
        EXPECT_EQ(3, goldfish.files);
        EXPECT_EQ(0, goldfish.broken);
        const Where weeds = WhereIs(game, RED_WEED);
        EXPECT_EQ(4, weeds.tank);
        EXPECT_EQ(0, weeds.broken + weeds.files);
        if (r.killedAfter >= 0) ++(r.saves == 0 ? beforeSave : afterSave);
    });
    // Held at each operation of the profile's save (its new text made and written, the backup
    // linked, the rename) and of the set-aside files' work after it (the rest made, written and
    // renamed, the old file removed), where a part taken back twice would show.
    EXPECT_LE(4, beforeSave);
    EXPECT_LE(4, afterSave);
}
