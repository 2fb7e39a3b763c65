// The options for people and tests: help, version and the game folder, the random seed, and the
// scripted typing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/EntryOptions.h"
#include "shell/WindowMessage.h"

namespace {

// "--real-time" and "--shots-only" are switches: they take no value.
TEST(EntryOptionsTest, TheSeedIsANumberFromZeroAndTheClockWithoutIt) {
    const struct {
        std::vector<const char*> args;
        bool isValid;
        long seed;
        bool realTime = false;
        bool shotsOnly = false;
    } cases[] = {
        {{"Marivel"}, true, -1},
        {{"Marivel", "--seed", "5"}, true, 5},
        {{"Marivel", "/screensaver", "--seed", "0", "--frames", "3"}, true, 0},
        {{"Marivel", "--seed", "-1"}, false, -1},
        {{"Marivel", "--seed", "x"}, false, -1},
        {{"Marivel", "--seed"}, false, -1},
        {{"Marivel", "--real-time", "--seed", "7"}, true, 7, true},
        {{"Marivel", "--seed", "7", "--shots-only"}, true, 7, false, true},
    };
    for (const auto& c : cases) {
        EntryOptions options;
        std::string error;
        const bool isValid = ParseEntryOptions(static_cast<int>(c.args.size()), c.args.data(), options, error);
        EXPECT_EQ(c.isValid, isValid) << c.args.back() << " " << error;
        if (c.isValid) {
            EXPECT_EQ(c.seed, options.seed) << c.args.back();
            EXPECT_EQ(c.realTime, options.realTime) << c.args.back();
            EXPECT_EQ(c.shotsOnly, options.shotsOnly) << c.args.back();
        }
    }
}

// --help and --version are flags anywhere; --data takes a folder made absolute; every argument the
// game does not know (an option, a short one, a stray word, the screensaver switch out of its
// place) is refused alike, with its name and the hint to --help.
TEST(EntryOptionsTest, HelpVersionAndDataAreReadAndEveryUnknownArgumentNamesItself) {
    const std::string HINT = " (marivel --help lists the options)";
    const struct {
        std::vector<const char*> args;
        bool isValid;
        bool help;
        bool version;
        std::string data;
        std::string error;
    } cases[] = {
        {{"Marivel", "--help"}, true, true, false, "", ""},
        {{"Marivel", "--frames", "3", "-h"}, true, true, false, "", ""},
        {{"Marivel", "--version"}, true, false, true, "", ""},
        {{"Marivel", "--data", "/opt/game"}, true, false, false, "/opt/game", ""},
        {{"Marivel", "--data"}, false, false, false, "", "--data needs a value"},
        {{"Marivel", "-screensaver", "-h"}, true, true, false, "", ""},
        {{"Marivel", "--fullscreen"}, false, false, false, "", "unknown argument --fullscreen" + HINT},
        {{"Marivel", "/screensaver", "--verbose", "-h"}, false, false, false, "", "unknown argument --verbose" + HINT},
        {{"Marivel", "-v"}, false, false, false, "", "unknown argument -v" + HINT},
        {{"Marivel", "--frames", "3", "level"}, false, false, false, "", "unknown argument level" + HINT},
        {{"Marivel", "--seed", "1", "/screensaver"}, false, false, false, "", "/screensaver must come first" + HINT},
        {{"Marivel", "/Screensaver"}, false, false, false, "", "unknown argument /Screensaver" + HINT},
    };
    for (const auto& c : cases) {
        EntryOptions options;
        std::string error;
        const bool isValid = ParseEntryOptions(static_cast<int>(c.args.size()), c.args.data(), options, error);
        EXPECT_EQ(c.isValid, isValid) << c.args.back() << " " << error;
        EXPECT_EQ(c.error, error) << c.args.back();
        if (!c.isValid) continue;
        EXPECT_EQ(c.help, options.help) << c.args.back();
        EXPECT_EQ(c.version, options.version) << c.args.back();
        EXPECT_EQ(c.data, options.data) << c.args.back();
    }
    // A relative folder is taken from the folder the program starts in.
    EntryOptions options;
    std::string error;
    const std::vector<const char*> relative = {"Marivel", "--data", "content"};
    ASSERT_TRUE(ParseEntryOptions(3, relative.data(), options, error));
    EXPECT_EQ('/', options.data[0]);
    EXPECT_EQ("/content", options.data.substr(options.data.size() - 8));
}

// The help fits one screen of 80 columns and names every option and script event.
TEST(EntryOptionsTest, HelpFitsOneScreenAndNamesEveryOptionAndEvent) {
    const std::string help = HelpText();
    int lines = 0;
    size_t start = 0;
    for (size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start)) {
        ++lines;
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    }
    EXPECT_LE(lines, 24);
    for (const char* word : {"--data", "--frames", "--screenshot", "--fixed-step", "--seed", "--events",
                             "--frame-times", "--sound-log", "--real-time", "--shots-only", "--help", "--version", "/screensaver", "move X Y",
                             "wheel DELTA",
                             "syskey VK", "utf8", "close", "size W H", "place X Y", "maximize", "restore",
                             "fullscreen", "signal TERM|INT", "screenshot FILE"}) {
        EXPECT_NE(std::string::npos, help.find(word)) << word;
    }
}

// "utf8" types as the keyboard does, one Windows-1251 character a letter, the plain letter of a
// Latin letter the code page lacks; "text" goes on sending its bytes as they stand.
TEST(EntryOptionsTest, ScriptedUtf8TextArrivesAsTheWindowsTypedCharacters) {
    std::multimap<int, WindowMessage> events;
    std::multimap<int, std::string> screenshots;
    std::string error;
    ASSERT_TRUE(ParseInputScript("5 utf8 \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD Jos\xC3\xA9\n6 text \xC8x\n", events,
                                 screenshots, error))
        << error;
    std::vector<std::pair<int, int>> typed;
    for (const auto& event : events) {
        EXPECT_EQ(WindowMessage::CHAR, event.second.type);
        typed.emplace_back(event.first, event.second.code);
    }
    const std::vector<std::pair<int, int>> expected = {{5, 0xC8}, {5, 0xE2}, {5, 0xE0}, {5, 0xED}, {5, ' '}, {5, 'J'},
                                                       {5, 'o'},  {5, 's'},  {5, 'e'},  {6, 0xC8}, {6, 'x'}};
    EXPECT_EQ(expected, typed);
}

// "screenshot FILE" takes the rest of the line as the path, made absolute against the current
// folder, for the frame it names; it is no window event. A line without a path is refused.
TEST(EntryOptionsTest, ScriptedScreenshotsAreKeptByTheirFramesWithTheirWholePaths) {
    std::multimap<int, WindowMessage> events;
    std::multimap<int, std::string> screenshots;
    std::string error;
    ASSERT_TRUE(ParseInputScript("5 move 1 2\n12 screenshot /a b/first.png  # the box\n40 screenshot later.png\n"
                                 "40 screenshot /again.png\n",
                                 events, screenshots, error))
        << error;
    EXPECT_EQ(1u, events.size());
    ASSERT_EQ(3u, screenshots.size());
    EXPECT_EQ("/a b/first.png", screenshots.find(12)->second);
    std::vector<std::string> later;
    for (auto it = screenshots.lower_bound(40); it != screenshots.end(); ++it) later.push_back(it->second);
    ASSERT_EQ(2u, later.size());
    EXPECT_EQ('/', later[0][0]);
    EXPECT_EQ("/later.png", later[0].substr(later[0].size() - 10));
    EXPECT_EQ("/again.png", later[1]);
    EXPECT_FALSE(ParseInputScript("7 screenshot   \n", events, screenshots, error));
    EXPECT_EQ("line 1: screenshot FILE", error);
}

}  // namespace
