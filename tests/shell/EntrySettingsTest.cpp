// settings.ini, the name = value split, the game folder, the data folder and its seed files, the
// command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "core/PlayerNotice.h"
#include "shell/EntrySettings.h"
#include "tests/support/TestSupport.h"

using testing_support::FileExists;
using testing_support::LogCapture;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Each case gives a line, the expected result, and the name and value left behind. Leading spaces
// and marks before the name are dropped ("-+mode: x = y z" gives mode and "y z"), trailing spaces
// stay in the value ("true  "), and a failed split still leaves what it read as the name, as "mode
// true" shows.
TEST(ReadNvpTest, SplitsTheLineAsTheTableSays) {
    struct Case {
        const char* line;
        bool result;
        const char* name;
        const char* value;
    } cases[] = {
        {"path=C:\\Games", true, "path", "C:\\Games"},
        {"  useAppData = true", true, "useAppData", "true"},
        {"mode==  =false", true, "mode", "false"},
        {"mode = true  ", true, "mode", "true  "},
        {"-+mode: x = y z", true, "mode", "y z"},
        {"mode", false, "mode", ""},
        {"mode =", false, "mode", ""},
        {"mode = = ", false, "mode", ""},
        {"mode true", false, "mode", ""},
        {"  = value", false, "value", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        // Fresh strings for each case, so a value left by an earlier case cannot make a later one
        // pass.
        std::string name;
        std::string value;
        EXPECT_EQ(c.result, utils::ReadNvp(c.line, name, value)) << c.line;
        EXPECT_EQ(c.name, name) << c.line;
        EXPECT_EQ(c.value, value) << c.line;
    }
}

namespace {
// Holds what one read produced: the settings, every folder the path callback was asked to enter,
// and the error count and text logged during the read.
struct SettingsRun {
    EntrySettings settings;
    std::vector<std::string> folders;
    int errors = 0;
    std::string log;
};

// Writes the text into a fresh temporary folder and reads it back. An empty text writes no file at
// all, which is why the "empty" case below writes a single blank instead.
SettingsRun Read(const std::string& text, bool folderOk = true) {
    const std::string dir = MakeTempDir("settings");
    if (!text.empty()) WriteFile(dir + "settings.ini", text);
    SettingsRun run;
    LogCapture log;
    // The callback stands in for entering the folder: it records the path and answers folderOk, so
    // a refused folder can be reported without touching the real current folder.
    run.settings = ReadSettingsFile(dir + "settings.ini", [&](const std::string& folder) {
        run.folders.push_back(folder);
        return folderOk;
    });
    run.errors = log.ErrorCount();
    run.log = log.Text();
    return run;
}
}  // namespace

// Without a file, useAppData, recreateLog and adVisible stay true, dev and advertisement stay
// false, no folder is entered and nothing is logged.
TEST(SettingsFileTest, MissingFileKeepsTheDefaults) {
    const SettingsRun run = Read("");
    EXPECT_FALSE(run.settings.fileFound);
    EXPECT_TRUE(run.settings.useAppData);
    EXPECT_TRUE(run.settings.recreateLog);
    EXPECT_FALSE(run.settings.dev);
    EXPECT_FALSE(run.settings.advertisement);
    EXPECT_TRUE(run.settings.adVisible);
    EXPECT_TRUE(run.folders.empty());
    EXPECT_EQ(0, run.errors);
}

// CR LF endings are stripped, the path is handed to the callback exactly as written with its
// backslashes, and a seventh line causes no logged error.
TEST(SettingsFileTest, ReadsTheSixLinesInOrderAndEntersThePathFirst) {
    const SettingsRun run = Read(
        "path=..\\game\r\nuseAppData=false\r\nrecreateLog=false\r\ndev=true\r\nadvertisement=true\r\n"
        "adVisible=false\r\nignored=line\r\n");
    EXPECT_TRUE(run.settings.fileFound);
    ASSERT_EQ(1u, run.folders.size());
    EXPECT_EQ("..\\game", run.folders[0]);
    EXPECT_FALSE(run.settings.useAppData);
    EXPECT_FALSE(run.settings.recreateLog);
    EXPECT_TRUE(run.settings.dev);
    EXPECT_TRUE(run.settings.advertisement);
    EXPECT_FALSE(run.settings.adVisible);
    EXPECT_EQ(0, run.errors);
}

// A line that cannot be read keeps its setting's default and is one fault naming the line in words:
// no "key=value" line, another key, a flag that is neither true nor false, a folder that cannot be
// entered, and the lines a short file lacks (one fault for all of them). Nothing is reported
// before the faults are told, once each: in the log and in a box over the game.
TEST(SettingsFileTest, ALineThatCannotBeReadKeepsItsDefaultAndIsToldOnceInWords) {
    // Each case names a text, whether its folder can be entered, the settings expected, and each
    // fault as its line number with the leading words of its message.
    const struct {
        const char* what;
        std::string text;
        bool folderOk;
        EntrySettings expected;
        std::vector<std::pair<int, std::string>> faults;
    } cases[] = {
        {"bad lines", "path=.\nuseAppData=True\nrecreateLog=false \ndebug=true\nadvertisement\nadVisible=false\n", false,
         [] {
             EntrySettings s;
             s.adVisible = false;
             return s;
         }(),
         {{1, "the folder \".\" of the key \"path\" cannot be entered; the game stays in "},
          {2, "the value \"True\" of useAppData is neither true nor false; useAppData stays true"},
          {3, "the value \"false \" of recreateLog is neither true nor false; recreateLog stays true"},
          {4, "the key is \"debug\" where \"dev\" belongs; the line is ignored and dev stays false"},
          {5, "\"advertisement\" is no \"advertisement=...\" line; it is ignored and advertisement stays false"}}},
        {"one line", "path=.\r\n", true, EntrySettings(),
         {{2, "the file ends before this line (useAppData); useAppData, recreateLog, dev, advertisement and adVisible "
              "keep their defaults"}}},
        {"empty", " ", true, EntrySettings(),
         {{1, "\" \" is no \"path=...\" line; it is ignored and the game stays in "},
          {2, "the file ends before this line (useAppData); useAppData, recreateLog, dev"}}},
        {"binary", std::string("\x01\x02useAppData\xff=false\x00\n\x89PNG\r\n", 27), true, EntrySettings(),
         {{1, "the key is \"useAppData\" where \"path\" belongs; the line is ignored and the game stays in "},
          {2, "\"?PNG\" is no \"useAppData=...\" line; it is ignored and useAppData stays true"},
          {3, "the file ends before this line (recreateLog); recreateLog, dev, advertisement and adVisible keep"}}},
        // A lone CR stays in the line, unreported; one at the end of the file ends the last line.
        {"lone CR", "path=.\r\nuseAppData=fa\rlse\r\nrecreateLog=true\r\ndev=true\r\nadvertisement=tr\rue\r\nadVisible=false\r",
         true,
         [] {
             EntrySettings s;
             s.dev = true;
             s.adVisible = false;
             return s;
         }(),
         {{2, "the value \"fa?lse\" of useAppData is neither true nor false; useAppData stays true"},
          {5, "the value \"tr?ue\" of advertisement is neither true nor false; advertisement stays false"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsRun run = Read(c.text, c.folderOk);
        EXPECT_EQ(c.expected.useAppData, run.settings.useAppData);
        EXPECT_EQ(c.expected.recreateLog, run.settings.recreateLog);
        EXPECT_EQ(c.expected.dev, run.settings.dev);
        EXPECT_EQ(c.expected.advertisement, run.settings.advertisement);
        EXPECT_EQ(c.expected.adVisible, run.settings.adVisible);
        // Faults are not logged as errors while reading; they are only collected in
        // settings.faults, in line order.
        EXPECT_EQ(0, run.errors) << run.log;
        ASSERT_EQ(c.faults.size(), run.settings.faults.size());
        for (std::size_t i = 0; i < c.faults.size(); ++i) {
            EXPECT_EQ(c.faults[i].first, run.settings.faults[i].line);
            // A find at position 0 checks only that the message starts with the expected words, so
            // a tail such as the current folder after "stays in " is not compared.
            EXPECT_EQ(0u, run.settings.faults[i].words.find(c.faults[i].second)) << run.settings.faults[i].words;
        }
        LogCapture log;
        // Cleared so a box left by an earlier case cannot be taken here.
        PlayerNotice::Clear();
        TellSettingsFaults(run.settings, "/games/settings.ini");
        // The second call must add nothing: each fault is counted exactly once in the box below,
        // and a single box is taken.
        TellSettingsFaults(run.settings, "/games/settings.ini");
        EXPECT_TRUE(log.Contains("/games/settings.ini, line " + std::to_string(c.faults[0].first) + ": " +
                                 c.faults[0].second))
            << log.Text();
        PlayerNotice::Box box;
        ASSERT_TRUE(PlayerNotice::TakeBox(&box));
        EXPECT_EQ(PlayerNotice::FILE_FAULTS_CAPTION, box.caption);
        for (const auto& fault : c.faults) {
            EXPECT_EQ(1, testing_support::CountOf(box.text, "/games/settings.ini, line " + std::to_string(fault.first) +
                                                                ": " + fault.second))
                << box.text;
        }
        // The box was already taken above, so a second box here would mean the repeated call told
        // the faults again.
        EXPECT_FALSE(PlayerNotice::TakeBox(nullptr));
    }
}

// Where a start outside a game folder finds one, from the program's folder: the installed content
// (<prefix>/share/games/marivel/data beside <prefix>/games), before the settings of a build folder.
TEST(GameFolderTest, TheInstalledContentBesideTheProgramComesFirstThenTheBuildFoldersSettings) {
    const std::string prefix = MakeTempDir("prefix");
    // The temporary folder name is joined by plain concatenation, as every path in these tests is.
    ASSERT_EQ(0, mkdir((prefix + "games").c_str(), 0755));
    EXPECT_EQ("", FindGameFolder(prefix + "games"));
    EXPECT_EQ("", FindGameFolder(""));
    WriteFile(prefix + "games/settings.ini", "path=/elsewhere\n");
    // A settings.ini in the program's folder makes that folder the answer while no installed
    // content exists.
    EXPECT_EQ(prefix + "games", FindGameFolder(prefix + "games"));
    CreateDirectories(prefix + "share/games/marivel/data/");
    WriteFile(prefix + "share/games/marivel/data/start.lua", "");
    const std::string found = FindGameFolder(prefix + "games");
    // The found path is returned as built, relative to the program's folder through "..", not
    // normalised.
    EXPECT_EQ(prefix + "games/../share/games/marivel/data", found);
    EXPECT_TRUE(IsGameFolder(found));
}

// --data is entered whatever the current folder holds, a current game folder is kept, any other
// start goes to the folder found; a --data folder that cannot be entered says so.
TEST(GameFolderTest, DataOptionThenTheCurrentFolderThenTheFolderFound) {
    const std::string prefix = MakeTempDir("prefix");
    CreateDirectories(prefix + "games/");
    CreateDirectories(prefix + "share/games/marivel/data/");
    WriteFile(prefix + "share/games/marivel/data/start.lua", "");
    const std::string current = MakeTempDir("current");
    const std::string other = MakeTempDir("other");
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    const auto here = [] {
        char buffer[4096];
        return std::string(getcwd(buffer, sizeof buffer) ? buffer : "");
    };
    // realpath resolves links and "..", so it matches what getcwd reports after a chdir, even when
    // the temporary folders lie behind a link.
    const auto real = [](const std::string& path) {
        char buffer[4096];
        return std::string(realpath(path.c_str(), buffer) ? buffer : "");
    };
    std::string error;

    // The current folder holds no settings.ini, so the installed data folder is entered.
    ASSERT_EQ(0, chdir(current.c_str()));
    EXPECT_TRUE(EnterGameFolder("", prefix + "games", error));
    EXPECT_EQ(real(prefix + "share/games/marivel/data"), here());

    WriteFile(current + "settings.ini", "path=.\n");
    // The previous call moved away, so the test returns to the current folder, which now holds a
    // settings.ini and is kept.
    ASSERT_EQ(0, chdir(current.c_str()));
    EXPECT_TRUE(EnterGameFolder("", prefix + "games", error));
    EXPECT_EQ(real(current), here());

    EXPECT_TRUE(EnterGameFolder(other, prefix + "games", error));
    EXPECT_EQ(real(other), here());

    // A failed entry leaves the current folder where it was, and the error ends with the system's
    // message for the failed chdir.
    EXPECT_FALSE(EnterGameFolder(other + "missing", prefix + "games", error));
    EXPECT_EQ("cannot enter the game folder " + other + "missing: No such file or directory", error);
    EXPECT_EQ(real(other), here());
    ASSERT_EQ(0, chdir(saved));
}

// XDG_DATA_HOME decides the data folder: PrepareDataFolder returns home plus a fixed subpath.
// Seeding copies GameInfo.xml from the start folder but keeps an existing Storage.xml.
TEST(DataFolderTest, ApplicationDataFolderIsSeededWithoutOverwriting) {
    const std::string home = MakeTempDir("xdg");
    const std::string start = MakeTempDir("start");
    WriteFile(start + "GameInfo.xml", "new info");
    WriteFile(start + "Storage.xml", "new storage");
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    // Overwrites any value set outside the test; it is unset again at the end so later tests see
    // no leftover.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    ASSERT_EQ(0, chdir(start.c_str()));

    const std::string folder = home + "Tornvik Entertainment/Marivel/";
    CreateDirectories(folder);
    WriteFile(folder + "Storage.xml", "kept storage");
    EntrySettings settings;
    EXPECT_EQ(folder, PrepareDataFolder(settings));
    SeedDataFolder(folder);
    EXPECT_EQ("new info", ReadFile(folder + "GameInfo.xml"));
    EXPECT_EQ("kept storage", ReadFile(folder + "Storage.xml"));

    // useAppData false: the current folder, nothing copied.
    settings.fileFound = true;
    settings.useAppData = false;
    EXPECT_EQ("", PrepareDataFolder(settings));

    ASSERT_EQ(0, chdir(saved));
    unsetenv("XDG_DATA_HOME");
}

// A save cut short leaves the profile aside: it comes back before the first-start copy is
// considered, and the copy never goes into a folder that holds any profile file.
TEST(DataFolderTest, ALeftoverProfileComesBackAndIsNeverReplacedByTheFirstStartCopy) {
    // The start folder holds the files the first-start copy takes. Each case fills a fresh profile
    // folder with leftovers and checks which Storage.xml seeding leaves.
    const std::string start = MakeTempDir("start");
    WriteFile(start + "GameInfo.xml", "<GameInfo/>");
    WriteFile(start + "Storage.xml", "<Storage><Globals/></Storage>");
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    ASSERT_EQ(0, chdir(start.c_str()));
    const std::string kept = "<Storage><Globals/><Player name=\"Ann\"/></Storage>";
    const struct {
        std::vector<std::pair<std::string, std::string>> files;
        std::string expected;
    } cases[] = {
        {{{"Storage.xml.bak", kept}}, kept},
        {{{"Storage.xml.new", kept}}, kept},
        // A new text cut short: the backup is the newest whole one.
        {{{"Storage.xml.bak", kept}, {"Storage.xml.new", "<Storage><Globals/><Pla"}}, kept},
        // Only a broken leftover: nothing is copied over it, the reader deals with it.
        {{{"Storage.xml.new", "<Stor"}}, ""},
        {{}, "<Storage><Globals/></Storage>"},
    };
    for (const auto& c : cases) {
        const std::string folder = MakeTempDir("profile");
        for (const auto& file : c.files) WriteFile(folder + file.first, file.second);
        SeedDataFolder(folder);
        EXPECT_EQ(c.expected, FileExists(folder + "Storage.xml") ? ReadFile(folder + "Storage.xml") : "")
            << c.files.size();
        // No ".part" file may remain after seeding in any case.
        EXPECT_FALSE(FileExists(folder + "Storage.xml.part"));
    }
    ASSERT_EQ(0, chdir(saved));
}

// Only argv[1] counts, and it must equal "/screensaver" or "-screensaver" exactly: case and a
// trailing blank matter, and words after it are allowed.
TEST(CommandLineTest, OnlyTheExactFirstArgumentSelectsScreensaverMode) {
    struct Case {
        std::vector<const char*> argv;
        bool screensaver;
    } cases[] = {
        {{"Marivel"}, false},
        {{"Marivel", "/screensaver"}, true},
        {{"Marivel", "-screensaver", "more"}, true},
        {{"Marivel", "/Screensaver"}, false},
        {{"Marivel", "/screensaver "}, false},
        {{"Marivel", "--frames", "/screensaver"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.screensaver, IsScreensaverCommandLine(static_cast<int>(c.argv.size()), c.argv.data()))
            << c.argv.size();
    }
}
