// Drives the storage tool as a person would, and kills it while it saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/Float.h"
#include "core/Int.h"
#include "core/PermanentStorage.h"
#include "core/PlayerName.h"
#include "tests/core/StorageFixture.h"

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int output = -1;  // the read end of the child's standard output
};

// The child's standard error goes to errorFile when one is named.
Child Spawn(const std::vector<std::string>& args, const std::string& errorFile = "") {
    std::vector<char*> argv;
    const std::string tool = MARIVEL_STORAGE_TOOL;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return Child();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    if (!errorFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    Child child;
    if (posix_spawn(&child.pid, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    child.output = pipeEnds[0];
    return child;
}

// Reads the child's output up to the end of the line holding `marker`, or to its end.
std::string ReadUntil(int fd, const std::string& marker) {
    std::string text;
    char c;
    while (read(fd, &c, 1) == 1) {
        text += c;
        if (c == '\n' && text.find(marker) != std::string::npos) break;
    }
    return text;
}

int Wait(const Child& child) {
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Runs the tool to its end; gives its exit code, output and error output.
int RunTool(const std::vector<std::string>& args, std::string* output = nullptr, std::string* errors = nullptr) {
    const std::string errorFile = testing_support::MakeTempDir("stderr") + "stderr.txt";
    const Child child = Spawn(args, errorFile);
    EXPECT_GT(child.pid, 0);
    const std::string text = ReadUntil(child.output, "\x01");
    if (output) *output = text;
    const int status = Wait(child);
    if (errors) *errors = testing_support::ReadFile(errorFile);
    return status;
}

std::string Describe(const PermanentValue& v) {
    switch (v.GetType()) {
        case PermanentValue::INT_TYPE: return "int " + Int::ToString(v.GetInt());
        case PermanentValue::BOOL_TYPE: return v.GetBool() ? "bool true" : "bool false";
        case PermanentValue::FLOAT_TYPE: return "float " + Float::ToString(v.GetFloat());
        case PermanentValue::STRING_TYPE: return "string " + v.GetString();
        default: return "other";
    }
}

// Everything the loaded store holds, as comparable text.
std::map<std::string, std::string> Contents() {
    std::map<std::string, std::string> all;
    for (const auto& g : PermanentStorage::GetGlobals().GetValues()) all["/" + g.first] = Describe(g.second);
    for (const std::string& player : PermanentStorage::GetPlayerNames()) {
        for (const auto& v : PermanentStorage::FindPlayer(player)->GetValues()) {
            all[player + "/" + v.first] = Describe(v.second);
        }
    }
    all["active"] = PermanentStorage::GetActivePlayerName();
    return all;
}

class StorageToolTest : public StorageFixture {
protected:
    // A store of about 1 MB; gives what it holds.
    static std::map<std::string, std::string> MakeLargeStore() {
        LoadEmpty("player0");
        const std::string filler(13000, 'x');
        for (int p = 0; p < 4; ++p) {
            PermanentStorage::CreatePlayer("player" + std::to_string(p));
            for (int v = 0; v < 80; ++v) {
                const std::string name = "value" + std::to_string(v);
                switch (v % 4) {
                    case 0: PermanentStorage::SetLocalInt(name, p * 1000 + v); break;
                    case 1: PermanentStorage::SetLocalFloat(name, 0.1f * float(v) + float(p)); break;
                    case 2: PermanentStorage::SetLocalBool(name, (p + v) % 3 == 0); break;
                    default: PermanentStorage::SetLocalString(name, filler + std::to_string(v)); break;
                }
            }
        }
        PermanentStorage::SetGlobalString("Plain text", "no");
        return Contents();
    }
};

TEST_F(StorageToolTest, PlayerCommandsChangeTheFileAndRefusalsLeaveItAlone) {
    LoadEmpty("Ann");
    PermanentStorage::SetLocalInt("money", 120);
    PermanentStorage::SetLocalBool("temp:seen", true);
    PermanentStorage::CreatePlayer("Bob");
    PermanentStorage::SetGlobalFloat("volume", 0.1f);
    PermanentStorage::Unload();
    const std::string folder = dataFolder;

    std::string out;
    ASSERT_EQ(RunTool({folder, "list"}, &out), 0) << out;
    EXPECT_NE(out.find("Player Bob (active)"), std::string::npos) << out;
    EXPECT_NE(out.find("  money = int 120"), std::string::npos) << out;
    EXPECT_NE(out.find("  volume = float 1.000000e-001/0x3DCCCCCD"), std::string::npos) << out;

    const std::string before = StorageText();
    EXPECT_EQ(RunTool({folder, "rename", "Ann", "Bob"}), 1);
    EXPECT_EQ(RunTool({folder, "delete", "Bob"}), 1);  // the active player
    EXPECT_EQ(RunTool({folder, "delete", "Zed"}), 1);
    EXPECT_EQ(RunTool({folder, "frobnicate"}), 2);
    EXPECT_EQ(StorageText(), before);

    EXPECT_EQ(RunTool({folder + "Storage.xml", "rename", "Ann", "Anna"}), 0);
    EXPECT_EQ(RunTool({folder, "create", "Cid"}), 0);
    EXPECT_EQ(RunTool({folder, "delete", "Bob"}), 0);
    EXPECT_EQ(RunTool({folder, "backup", "-old"}), 0);
    ASSERT_EQ(RunTool({folder, "players"}, &out), 0);
    EXPECT_EQ(out.substr(out.find('\n') + 1), "Anna\nCid (active)\nCid-old\n");

    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Cid");
    PermanentStorage::SetActivePlayer("Anna");
    EXPECT_EQ(PermanentStorage::GetLocalInt("money"), 120);
}

// Names on the command line are UTF-8: they are written in the game's letters, as the name box
// writes them, without spaces (a no-break space among them) at either end, and a name the name box
// could not make (text that is no UTF-8, a character without letters, more characters than it
// holds, one that shows as another player's) is refused with a line that says why, the file left
// as it was.
TEST_F(StorageToolTest, NamesAreWrittenInTheGamesLettersAndNamesTheNameBoxCannotMakeAreRefused) {
    LoadEmpty("Ann");
    PermanentStorage::Unload();
    const std::string folder = dataFolder;
    const std::string longest(MAX_PLAYER_NAME_LENGTH, 'i');

    EXPECT_EQ(RunTool({folder, "create", "\xC3\x85sa \xC3\x9Cnal"}), 0);
    EXPECT_EQ(RunTool({folder, "create", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"}), 0);
    EXPECT_EQ(RunTool({folder, "create", "  Zoe Ann "}), 0);
    EXPECT_EQ(RunTool({folder, "create", "\xC2\xA0" "Cy \xC2\xA0"}), 0);
    EXPECT_EQ(RunTool({folder, "create", longest}), 0);
    const std::string before = StorageText();
    EXPECT_NE(before.find("<Player name=\"Cy\" "), std::string::npos) << before;
    EXPECT_NE(before.find("<Player name=\"Asa Unal\" "), std::string::npos) << before;
    EXPECT_NE(before.find("<Player name=\"\xC8\xE2\xE0\xED\" "), std::string::npos) << before;
    EXPECT_NE(before.find("<Player name=\"Zoe Ann\" "), std::string::npos) << before;

    struct Case {
        std::vector<std::string> args;
        std::string why;
    };
    const std::string tooLong = longest + "i";
    const Case refusals[] = {
        {{"create", "\xC3\x85sa \xE9\xAD\x9A"}, "holds \"\xE9\xAD\x9A\" (U+9B5A), which the game has no letters for"},
        {{"create", "Tab\there"}, "holds U+0009, which the game has no letters for"},
        {{"rename", "Ann", "A\xC3"}, "\"A\\xC3\" is not UTF-8 text: it holds the byte C3, which begins no UTF-8 character"},
        {{"create", "Bo\xC0\xAF"}, "is not UTF-8 text: it holds the bytes C0 AF, which begin no UTF-8 character"},
        {{"create", "Bo\xE0\x80\xAF"}, "it holds the bytes E0 80 AF"},        // overlong in three bytes
        {{"create", "Ed\xED\xA0\x80"}, "it holds the bytes ED A0 80"},        // a surrogate
        {{"create", "Ed\xF4\x90\x80\x80"}, "it holds the bytes F4 90 80 80"},  // past U+10FFFF
        {{"create", "Ed\xF8\x88\x80\x80\x80"}, "it holds the bytes F8 88 80 80 80"},
        {{"delete", "\xFF"}, "it holds the byte FF"},
        {{"create", "Zoe Ann"}, "player Zoe Ann already exists"},
        {{"create", "Zoe  Ann"}, "player \"Zoe Ann\" already exists, whose name shows as \"Zoe  Ann\""},
        {{"rename", "Ann", " Zoe Ann"}, "player Zoe Ann already exists"},
        {{"create", "Zoe\xC2\xA0" "Ann"}, "player \"Zoe Ann\" already exists, whose name shows as \"Zoe\xC2\xA0" "Ann\""},
        {{"rename", "Ann", "Zoe Ann\xC2\xA0"}, "player Zoe Ann already exists"},
        {{"create", "   "}, "a name cannot be empty"},
        {{"create", "\xC2\xA0 \xC2\xA0"}, "a name cannot be empty"},
        {{"backup", "\xE9\xAD\x9A"}, "holds \"\xE9\xAD\x9A\" (U+9B5A)"},
        {{"create", tooLong}, "has 91 characters; a name has at most 90"},
        {{"create", std::string(128 * 1024 - 1, 'a')}, "has 131071 characters; a name has at most 90"},
        {{"rename", "Ann", tooLong}, "has 91 characters"},
        {{"backup", "i"}, "has 91 characters"},  // the longest name is active
        {{"create", ""}, "a name cannot be empty"},
    };
    for (const Case& c : refusals) {
        std::vector<std::string> args = {folder};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string errors;
        EXPECT_EQ(RunTool(args, nullptr, &errors), 1) << c.why;
        EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
        EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
        EXPECT_LT(errors.size(), 1000u);
        EXPECT_EQ(StorageText(), before) << c.why;
    }

    // The names go out as UTF-8, and come back in as the same players.
    std::string out;
    ASSERT_EQ(RunTool({folder, "players"}, &out), 0);
    EXPECT_EQ(out.substr(out.find('\n') + 1),
              "Ann\nAsa Unal\nCy\nZoe Ann\n" + longest + " (active)\n\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\n");
    EXPECT_EQ(RunTool({folder, "rename", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xC3\x85sa "}), 0);
    EXPECT_EQ(RunTool({folder, "delete", "\xC3\x85sa \xC3\x9Cnal"}), 0);
    ASSERT_EQ(RunTool({folder, "players"}, &out), 0);
    EXPECT_EQ(out.substr(out.find('\n') + 1), "Ann\nAsa\nCy\nZoe Ann\n" + longest + " (active)\n");
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = testing_support::ReadFile(entry.path().string());
    }
    return files;
}

// list and players only read: whatever state the profile is in, the folder is byte for byte what it
// was (no set-aside file, nothing moved aside, no log), what can be read is listed (names the game
// renames as it loads them under their new names), and each problem is one line on stderr.
TEST_F(StorageToolTest, ReadOnlyCommandsWriteNothingWhateverTheProfileHolds) {
    const std::string good = ANN_PROFILE;
    const std::string picture = testing_support::ReadFile(MARIVEL_SOURCE_DIR "/data/textures/menu_title.png");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* told;  // on stderr; empty for nothing
        const char* listed = "Ann (active)";
    } cases[] = {
        {"a part of an unknown type",
         {{"Storage.xml", "<Storage><Globals/><Player name=\"Ann\"><Variable name=\"Coins\" type=\"int\" value=\"9\"/>"
                          "<Variable name=\"x\" type=\"long\" value=\"1\"/></Player><ActivePlayer name=\"Ann\"/></Storage>"}},
         "has the unknown type \"long\"; it stays in the file (nothing is set aside in a read-only look)"},
        {"a file cut short", {{"Storage.xml", good.substr(0, good.size() - 10)}}, "could not be read whole"},
        {"a broken file with a good backup", {{"Storage.xml", "<Storage><Glob"}, {"Storage.xml.bak", good}},
         "Storage.xml could not be read (line 1: the file cannot be read as XML: found the end of the text where a "
         "blank or a line end is expected); its backup "},
        {"another root holding nothing, with a good backup", {{"Storage.xml", "<Other/>"}, {"Storage.xml.bak", good}},
         "Storage.xml holds nothing of a profile (its root element is \"Other\"); its backup "},
        {"an empty root with a good backup", {{"Storage.xml", "<Storage/>"}, {"Storage.xml.bak", good}},
         "Storage.xml holds nothing of a profile; its backup "},
        {"a picture with a backup cut short",
         {{"Storage.xml", picture}, {"Storage.xml.bak", good.substr(0, good.size() - 10)}},
         "Storage.xml could not be read (line 1: the file cannot be read as XML: found the byte 0x89 where \"<\" is "
         "expected), and its backup "},
        {"a save cut short", {{"Storage.xml.new", good}}, ""},
        {"a root of another name", {{"Storage.xml", "<Profile" + good.substr(8, good.size() - 18) + "</Profile>"}},
         "Storage.xml: the root element is \"Profile\", not Storage; it is read all the same"},
        {"an attribute written twice",
         {{"Storage.xml", "<Storage><Globals/><Player name=\"Ann\"><Variable name=\"Coins\" name=\"x\" type=\"int\" "
                          "value=\"9\"/></Player><ActivePlayer name=\"Ann\"/></Storage>"}},
         "Storage.xml could not be read whole (line 1: the file cannot be read as XML: <Variable> has its attribute "
         "name twice)"},
        {"names the game renames as it loads them, told but not renamed in the file",
         {{"Storage.xml", "<Storage><Globals/><Player name=\"Bo x\"/><Player name=\"Bo\xA0x\"/><Player name=\"Max \xC4\xB8\">"
                          "<Variable name=\"Coins\" type=\"int\" value=\"9\"/></Player><ActivePlayer name=\"Max \xC4\xB8\"/>"
                          "</Storage>"}},
         "holds player names that the game reads otherwise now or that show as another player's, so the game "
         "renames them as it loads the profile: \"Bo\xC2\xA0x\" is now \"Bo x 2\"; \"Max \xD0\x94\xD1\x91\" is now "
         "\"Max k\". They are listed so; the file keeps the old names until then",
         "Max k (active)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dataFolder);
        ::mkdir(dataFolder.c_str(), 0755);
        for (const auto& file : c.files) testing_support::WriteFile(dataFolder + file.first, file.second);
        const std::map<std::string, std::string> before = FolderFiles(dataFolder);
        for (const char* command : {"list", "players"}) {
            std::string out;
            std::string errors;
            EXPECT_EQ(RunTool({dataFolder, command}, &out, &errors), 0) << command;
            EXPECT_NE(out.find(std::string(command) == "list" ? std::string("Player ") + c.listed : c.listed),
                      std::string::npos)
                << command << "\n" << out;
            EXPECT_EQ(FolderFiles(dataFolder), before) << command;
            if (*c.told == 0) {
                EXPECT_EQ("", errors) << command;
            } else {
                EXPECT_NE(errors.find(c.told), std::string::npos) << command << "\n" << errors;
                EXPECT_NE(errors.find("problem(s) found; nothing was changed"), std::string::npos) << errors;
                // One line a problem, each the tool's own, in words: no check's expression, no place in
                // the source.
                for (std::size_t at = 0; at < errors.size(); at = errors.find('\n', at) + 1) {
                    EXPECT_EQ(0, errors.compare(at, 16, "marivel-storage:")) << errors;
                }
                EXPECT_EQ(std::string::npos, errors.find("Assertion failed")) << errors;
                EXPECT_EQ(std::string::npos, errors.find("internal check")) << errors;
                EXPECT_EQ(std::string::npos, errors.find(".cpp, line ")) << errors;
            }
        }
    }
}

// list and players fail on a profile of which nothing can be read (nor of its backup): exit code 4,
// one line that names the file and says why, nothing listed and nothing written. So do they on a file
// whose pieces the XML reader takes but which holds nothing of a profile (a picture, whose bytes hold
// a "<" here and there, tags crossed, another root, an element cut by a NUL, a Globals cut short before
// its first value).
TEST_F(StorageToolTest, ReadOnlyCommandsFailInOneLineOnAProfileTheyCannotRead) {
    const std::string picture = testing_support::ReadFile(MARIVEL_SOURCE_DIR "/data/textures/menu_title.png");
    ASSERT_NE(std::string::npos, picture.find('<'));
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool isFolder;  // Storage.xml is a folder
        std::string why;
    } cases[] = {
        {"no profile", {}, false, "Storage.xml: the file does not exist"},
        {"no XML", {{"Storage.xml", std::string("\0\x01 profile", 10)}}, false,
         "Storage.xml, line 1: the file cannot be read as XML: found the byte 0x00 where \"<\" is expected"},
        {"a broken file and backup", {{"Storage.xml", "Storage"}, {"Storage.xml.bak", ""}}, false,
         "Storage.xml, line 1: the file cannot be read as XML: found \"S\" where \"<\" is expected; its backup " +
             dataFolder + "Storage.xml.bak cannot be read either"},
        {"a folder", {}, true, "Storage.xml: the file cannot be read"},
        {"a picture", {{"Storage.xml", picture}}, false,
         "Storage.xml, line 1: the file cannot be read as XML: found the byte 0x89 where \"<\" is expected"},
        {"tags crossed", {{"Storage.xml", "<a><b></a></b>"}}, false,
         "Storage.xml, line 1: the file cannot be read as XML: The end tag name a does not match the start tag name b"},
        {"another root", {{"Storage.xml", "<Other/>"}}, false,
         "Storage.xml: the root element is \"Other\", not Storage, and it holds nothing of a profile"},
        {"an element with a NUL", {{"Storage.xml", std::string("<Storage><Glo") + '\0' + "bals/></Storage>"}}, false,
         "Storage.xml, line 1: the file cannot be read as XML: found the byte 0x00 where a blank or a line end is "
         "expected"},
        {"its last element never closed", {{"Storage.xml", "<Storage><Globals>"}}, false,
         "Storage.xml, line 1: the file cannot be read as XML: found the end of the text where it is not allowed"},
        {"its root never closed", {{"Storage.xml", "<Storage><Globals/>"}}, false,
         "Storage.xml, line 1: the file cannot be read as XML: found the end of the text where it is not allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dataFolder);
        ::mkdir(dataFolder.c_str(), 0755);
        for (const auto& file : c.files) testing_support::WriteFile(dataFolder + file.first, file.second);
        if (c.isFolder) ::mkdir(StoragePath().c_str(), 0755);
        const std::map<std::string, std::string> before = FolderFiles(dataFolder);
        for (const char* command : {"list", "players"}) {
            std::string out;
            std::string errors;
            EXPECT_EQ(RunTool({dataFolder, command}, &out, &errors), 4) << command;
            EXPECT_EQ(errors, "marivel-storage: cannot read the profile " + dataFolder + c.why + "; nothing was listed\n")
                << command;
            EXPECT_EQ(out, "") << command;
            EXPECT_EQ(FolderFiles(dataFolder), before) << command;
        }
    }
}

// A command that writes, run on a profile that holds nothing of one beside a good backup, works on
// the backup: its players keep their money, and the odd file is kept aside.
TEST_F(StorageToolTest, WriteCommandsKeepTheBackupOfAProfileThatHoldsNothing) {
    for (const std::vector<std::string>& command : {std::vector<std::string>{"save"}, {"create", "Bob"}}) {
        SCOPED_TRACE(command[0]);
        std::filesystem::remove_all(dataFolder);
        ::mkdir(dataFolder.c_str(), 0755);
        Seed("<Other/>");
        testing_support::WriteFile(StoragePath() + ".bak", ANN_PROFILE);
        std::vector<std::string> args = {dataFolder};
        args.insert(args.end(), command.begin(), command.end());
        std::string errors;
        EXPECT_EQ(RunTool(args, nullptr, &errors), 0) << errors;
        const std::string told = "holds nothing of a profile (its root element is \"Other\"), so the game goes on "
                                 "with its backup " + StoragePath() + ".bak";
        EXPECT_NE(errors.find(told), std::string::npos) << errors;
        EXPECT_EQ(testing_support::ReadFile(StoragePath() + ".unreadable-1"), "<Other/>");
        PermanentStorage::Load();
        ASSERT_TRUE(PermanentStorage::DoesPlayerExist("Ann"));
        EXPECT_EQ(PermanentStorage::FindPlayer("Ann")->GetValues().at("Coins").GetInt(), 9);
        PermanentStorage::Discard();
    }
}

// marivel-storage save, run where a file of mode 000 cannot be read, keeps every backup that holds
// what the profile lacks: one that cannot be read (bytes that are no XML, a whole profile of mode
// 000) is kept aside beside any profile, and a profile with no player gives way to a backup with
// players, which it names with the file kept aside. One line on stderr tells it all.
TEST_F(StorageToolTest, SaveKeepsABackupThatCannotBeReadOrHoldsPlayersTheProfileLacks) {
    const int tool = ::open(MARIVEL_STORAGE_TOOL, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(tool, 0);
    for (const BackupCase& c : BackupCases()) {
        SCOPED_TRACE(c.what);
        SeedBackupCase(c);
        // Started from its file, which the user may have no way to.
        const testing_support::ChildRun run = testing_support::RunWhereMode000StopsReads(dataFolder, [tool] {
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet < 0 || ::dup2(quiet, 1) != 1) return std::string("no /dev/null");
            char* const argv[] = {const_cast<char*>("marivel-storage"), const_cast<char*>("."),
                                  const_cast<char*>("save"), nullptr};
            ::fexecve(tool, argv, environ);
            return std::string("not started");
        });
        EXPECT_EQ(0, run.exitCode) << run.output << run.errors;
        EXPECT_EQ("marivel-storage: " + BackupNotice(c) + "\n", run.errors);
        ExpectBackupCaseKept(c);
    }
    ::close(tool);
}

TEST_F(StorageToolTest, KilledWhileSavingNeverLosesTheProfile) {
    const std::map<std::string, std::string> expected = MakeLargeStore();
    const auto saveStart = std::chrono::steady_clock::now();
    PermanentStorage::Unload();
    const auto saveTime = std::chrono::steady_clock::now() - saveStart;
    ASSERT_GE(StorageText().size(), 1000000u);

    const std::string expectedText = StorageText();

    std::mt19937 random(20261210);
    const long saveMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count();
    std::uniform_int_distribution<long> anyTime(0, saveMicroseconds * 3 / 2 + 1);
    std::uniform_int_distribution<long> whileWriting(0, saveMicroseconds / 2 + 1);
    int killedWhileWriting = 0;
    for (int round = 1; round <= 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Child child = Spawn({dataFolder, "save", "1000000"});
        ASSERT_GT(child.pid, 0);
        const std::string started = ReadUntil(child.output, "loaded");
        ASSERT_NE(started.find("loaded"), std::string::npos);
        if (round % 2 == 0) {
            // Every other round waits for the longer part of a save, the writing of the new text
            // beside the file.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!testing_support::FileExists(StoragePath() + ".new") && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(whileWriting(random)));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(anyTime(random)));
        }
        kill(child.pid, SIGKILL);
        ASSERT_EQ(Wait(child), -SIGKILL);

        // The file is there at every instant of a save and holds a whole text; every save writes
        // the same store, so it holds exactly the text saved at first.
        if (testing_support::FileExists(StoragePath() + ".new")) ++killedWhileWriting;
        ASSERT_EQ(testing_support::ReadFile(StoragePath()), expectedText);
        if (round % 10 == 0 || killedWhileWriting == 1) {
            testing_support::LogCapture log;
            PermanentStorage::Load();
            ASSERT_EQ(Contents(), expected);
            PermanentStorage::Discard();
            EXPECT_FALSE(log.Contains("starting with an empty store"));
        }
    }
    EXPECT_GE(killedWhileWriting, 10);
}

TEST_F(StorageToolTest, ARefusedProfileSurvivesCreateAndSave) {
    const std::string profile =
        "<Storage><Globals/><Player name=\"Ann\"><Variable name=\"Coins\" type=\"int\" value=\"9000\"/>";
    Seed(profile);
    std::string errors;
    EXPECT_EQ(RunTool({dataFolder, "create", "Bob"}, nullptr, &errors), 0);
    EXPECT_NE(errors.find("is kept as " + StoragePath() + ".unreadable-1"), std::string::npos) << errors;
    EXPECT_EQ(RunTool({dataFolder, "save"}), 0);
    EXPECT_EQ(RunTool({dataFolder, "save", "2"}), 0);
    EXPECT_EQ(testing_support::ReadFile(StoragePath() + ".unreadable-1"), profile);
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Bob");
}

TEST_F(StorageToolTest, AFolderThatCannotBeWrittenGivesAMessageAndExitStatus3) {
    // Both fail for root too: a folder where the new text and the log would go, and a data
    // folder below a plain file.
    LoadEmpty("Ann");
    PermanentStorage::SetLocalInt("Coins", 120);
    PermanentStorage::Unload();
    const std::string saved = StorageText();
    ::mkdir((StoragePath() + ".new").c_str(), 0755);
    ::mkdir((dataFolder + "log.htm").c_str(), 0755);
    testing_support::WriteFile(dataFolder + "plain", "");
    const std::string belowAFile = dataFolder + "plain/data/";

    struct Case {
        std::string folder;
        std::vector<std::string> command;
    };
    for (const Case& c : {Case{dataFolder, {"save"}}, Case{dataFolder, {"create", "Bob"}},
                          Case{belowAFile, {"create", "Bob"}}}) {
        SCOPED_TRACE(c.folder + " " + c.command[0]);
        std::vector<std::string> args = {c.folder};
        args.insert(args.end(), c.command.begin(), c.command.end());
        std::string errors;
        EXPECT_EQ(RunTool(args, nullptr, &errors), 3);
        EXPECT_NE(errors.find(c.folder + "Storage.xml could not be saved"), std::string::npos) << errors;
        EXPECT_NE(errors.find("cannot write the log " + c.folder + "log.htm"), std::string::npos) << errors;
    }
    EXPECT_EQ(StorageText(), saved);
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 120);
}

TEST_F(StorageToolTest, TermAndInterruptStopTheToolPromptlyBetweenSaves) {
    const std::map<std::string, std::string> expected = MakeLargeStore();
    PermanentStorage::Unload();
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string errorFile = testing_support::MakeTempDir("stderr") + "stderr.txt";
        const Child child = Spawn({dataFolder, "save", "1000000"}, errorFile);
        ASSERT_GT(child.pid, 0);
        ASSERT_NE(ReadUntil(child.output, "loaded").find("loaded"), std::string::npos);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(child.pid, signal);
        // The save under way runs to its end and the tool stops, long before its million saves (a
        // save's time is bench_core_storage's).
        EXPECT_EQ(Wait(child), 128 + signal);
        EXPECT_NE(testing_support::ReadFile(errorFile).find("stopped by signal"), std::string::npos);
        PermanentStorage::Load();
        EXPECT_EQ(Contents(), expected);
        PermanentStorage::Discard();
    }
}

}  // namespace
