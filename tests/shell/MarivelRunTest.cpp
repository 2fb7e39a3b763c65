// The game program started as a person starts it, headless, on the demo content.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/render/PngFile.h"
#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

using testing_support::CountOf;
using testing_support::FileExists;
using testing_support::MakeTempDir;
using testing_support::ProfileFolder;
using testing_support::ReadFile;

extern char** environ;

namespace {

using testing_support::ProgramRun;

// Frames a run may draw past a stop request before the frame limit ends it.
constexpr int LATE_FRAMES = 20;

// Whether a run asked to stop before the frame presented that frame at most and the one before at
// least, by its --frame-times file: a failure too when the file is missing or tells no frame.
testing::AssertionResult StoppedAt(const std::string& frameTimes, int frame) {
    std::istringstream lines(ReadFile(frameTimes));
    int last = 0;
    for (std::string line; std::getline(lines, line);) last = std::atoi(line.c_str());
    if (last <= 0) return testing::AssertionFailure() << "no frame in " << frameTimes;
    if (last > frame) return testing::AssertionFailure() << "frames drawn after the stop request, to " << last;
    if (last < frame - 1) return testing::AssertionFailure() << "the run ended before the stop request, at " << last;
    return testing::AssertionSuccess();
}

class MarivelRunTest : public testing_support::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped()) return;
        home = MakeTempDir("home");
        folder = ProfileFolder(home);
    }
    // A copy of the content without the splash pictures beside it, so the menu is the first
    // screen drawn.
    std::string ContentWithoutSplashes() {
        const std::string data = home + "data/";
        if (!FileExists(data + "start.lua")) {
            std::filesystem::copy(MARIVEL_SOURCE_DIR "/data", data, std::filesystem::copy_options::recursive);
        }
        return data;
    }

    std::string home;
    std::string folder;
};

TEST_F(MarivelRunTest, StartsDrawsTheFirstScreenAndShutsDownCleanly) {
    const std::string shot = home + "shot.png";
    ProgramRun run(ContentWithoutSplashes(), home, {"--frames", "120", "--screenshot", shot});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait());
    const std::string log = ReadFile(folder + "log.htm");
    EXPECT_EQ(0, CountOf(log, "ERROR")) << log;
    EXPECT_EQ(1, CountOf(log, "Application start!"));
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
    EXPECT_EQ(1, CountOf(log, "</Body> </Html>"));
    // Saved at exit over the seeded copy, which became the backup.
    EXPECT_TRUE(FileExists(folder + "Storage.xml"));
    EXPECT_TRUE(FileExists(folder + "Storage.xml.bak"));
    EXPECT_TRUE(ReadFile(folder + "Storage.xml").find("<ActivePlayer name=\"Player\"/>") != std::string::npos);

    render_layer::PngPicture picture;
    std::string error;
    ASSERT_TRUE(render_layer::ReadPng(shot, &picture, &error)) << error;
    ASSERT_EQ(800u, picture.width);
    ASSERT_EQ(600u, picture.height);
    auto at = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]; };
    // The picture cursor's white arrow where the pointer starts (the middle), over the blue menu.
    const std::uint32_t cursor = at(402, 309);
    EXPECT_GT((cursor >> 16) & 0xFF, 200u);
    EXPECT_GT(cursor & 0xFF, 200u);
    const std::uint32_t water = at(100, 200);
    EXPECT_GT(water & 0xFF, ((water >> 16) & 0xFF) + 40);
}

TEST_F(MarivelRunTest, SecondStartExitsWhileTheFirstRuns) {
    ProgramRun first(MARIVEL_SOURCE_DIR "/data", home, {"--frames", "1000000", "--fixed-step", "16"});
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForText(folder + "log.htm", "Demo content started"));
    ProgramRun second(MARIVEL_SOURCE_DIR "/data", home, {"--frames", "5"}, home + "second.txt");
    EXPECT_EQ(0, second.Wait());
    // Said in one line, not left to a window that does not come.
    EXPECT_EQ("Marivel: the game is running already; its window is brought to the front\n", ReadFile(home + "second.txt"));
    EXPECT_EQ(1, CountOf(ReadFile(folder + "log.htm"), "Application start!"));
    // The first instance goes on and ends normally on a termination request.
    first.Signal(SIGTERM);
    EXPECT_EQ(0, first.Wait());
    const std::string log = ReadFile(folder + "log.htm");
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
    EXPECT_EQ(0, CountOf(log, "ERROR")) << log;
}

// A start while the game before it is being torn down (its lock held, the file without its process
// id) waits for that end and then runs: its window, its frames, its log. Here the lock is held as an
// ending game holds it, until the start is seen waiting with the lock file open.
TEST_F(MarivelRunTest, AStartWhileTheGameBeforeItEndsWaitsAndThenRuns) {
    std::filesystem::create_directories(folder);
    const int held = open((folder + "Marivel.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, flock(held, LOCK_EX | LOCK_NB));
    const std::string shot = home + "later.png";
    ProgramRun later(MARIVEL_SOURCE_DIR "/data", home, {"--frames", "5", "--screenshot", shot}, home + "later.txt");
    ASSERT_TRUE(later.Started());
    const std::string fds = "/proc/" + std::to_string(later.Pid()) + "/fd";
    const bool waiting = later.WaitUntil([&] {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            if (std::filesystem::read_symlink(fd.path(), error).filename() == "Marivel.lock") return true;
        }
        return false;
    });
    close(held);
    EXPECT_TRUE(waiting) << "the start did not wait for the lock";
    EXPECT_EQ(0, later.Wait());
    EXPECT_EQ("", ReadFile(home + "later.txt"));
    EXPECT_TRUE(FileExists(shot)) << "no frame drawn";
    EXPECT_EQ(1, CountOf(ReadFile(folder + "log.htm"), "Application start!"));
}

// SIGTERM and SIGINT end the game as the window's close does, saved, whatever is on the screen. The
// input script sends the request before its frame, as another program would; one frame at most is
// drawn after it. Counted, not timed: a request answered late runs on to the frame limit, however
// fast or slow the machine. A request during the start-up, before any frame, comes from here: the
// game ends before the splash pictures (about 500 frames) have run out, and the start script never
// runs.
TEST_F(MarivelRunTest, TermAndInterruptEndTheGamePromptlyAfterSavingTheProfile) {
    struct Case {
        const char* signal;
        int frame;          // of the input script's request; 0: from here once the log has begun
        bool splashes;      // the splash pictures first (frames 1 to about 500)
        bool sdlHandlers;   // SDL's own handlers would turn the signal into a quit event
    };
    for (const Case c : {Case{"TERM", 10, false, true}, Case{"INT", 10, false, true}, Case{"TERM", 10, false, false},
                         Case{"INT", 100, true, true}, Case{"TERM", 0, true, true}}) {
        SCOPED_TRACE(std::string(c.signal) + " at frame " + std::to_string(c.frame) + (c.splashes ? " in the splashes" : "") +
                     (c.sdlHandlers ? "" : " no SDL handlers"));
        home = MakeTempDir("home");
        folder = ProfileFolder(home);
        const std::string events = home + "events.txt";
        const std::string times = home + "times.txt";
        testing_support::WriteFile(events, std::to_string(c.frame) + " signal " + c.signal + "\n");
        const std::string frames = std::to_string(c.frame > 0 ? c.frame + LATE_FRAMES : 600);
        std::vector<std::string> args = {"--frames", frames, "--fixed-step", "16", "--frame-times", times};
        if (c.frame > 0) args.insert(args.end(), {"--events", events});
        std::vector<std::string> env;
        if (!c.sdlHandlers) env.push_back("SDL_NO_SIGNAL_HANDLERS=1");
        ProgramRun run(c.splashes ? MARIVEL_SOURCE_DIR "/data" : ContentWithoutSplashes(), home, args, "", env);
        ASSERT_TRUE(run.Started());
        if (c.frame == 0) {
            ASSERT_TRUE(run.WaitForText(folder + "log.htm", "<Html>"));
            run.Signal(c.signal == std::string("TERM") ? SIGTERM : SIGINT);
        }
        EXPECT_EQ(0, run.Wait());
        const std::string log = ReadFile(folder + "log.htm");
        if (c.frame > 0) {
            EXPECT_TRUE(StoppedAt(times, c.frame));
        } else {
            EXPECT_EQ(0, CountOf(log, "Demo content started")) << "the stop request was answered after the start-up";
        }
        EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
        EXPECT_EQ(0, CountOf(log, "ERROR")) << log;
        // Saved over the seeded copy, which became the backup.
        EXPECT_EQ(ReadFile(MARIVEL_SOURCE_DIR "/data/Storage.xml"), ReadFile(folder + "Storage.xml.bak"));
        EXPECT_TRUE(FileExists(folder + "Storage.xml"));
    }
}

// A settings line of a megabyte (a path) makes a fault box whose text holds it: the box shows it
// cut, the frames go on, and a stop request ends the game at once, saved. The path is cut once,
// where it is read: the standard error stream and the log say it as the box does. The input script
// sends the request once the main loop's frames have begun (the first one draws the box).
TEST_F(MarivelRunTest, AMegabyteSettingsLineNeitherFreezesItsBoxNorKeepsAStopRequestWaiting) {
    const std::string data = ContentWithoutSplashes();
    const std::string path(1 << 20, 'a');
    std::string settings = ReadFile(data + "settings.ini");
    settings.replace(0, settings.find("\r\n"), "path = " + path);
    testing_support::WriteFile(data + "settings.ini", settings);
    const std::string player = MakeTempDir("home");
    const std::string profile = ProfileFolder(player);
    // SIGINT as from a terminal (SIGTERM takes the same way).
    const int frame = 10;
    testing_support::WriteFile(player + "events.txt", std::to_string(frame) + " signal INT\n");
    ProgramRun run(data, player,
                   {"--fixed-step", "20", "--events", player + "events.txt", "--frames",
                    std::to_string(frame + LATE_FRAMES), "--frame-times", player + "times.txt"},
                   player + "errors.txt");
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(0, run.Wait());
    EXPECT_TRUE(StoppedAt(player + "times.txt", frame));
    const std::string log = ReadFile(profile + "log.htm");
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
    const std::string cut = "the folder \"" + path.substr(0, 255) + "... of the key";
    EXPECT_EQ(1, CountOf(log, cut));
    EXPECT_EQ(1, CountOf(ReadFile(player + "errors.txt"), cut));
    EXPECT_TRUE(FileExists(profile + "Storage.xml"));
}

TEST_F(MarivelRunTest, ScreensaverModeEndsOnAKeyAndSavesNothing) {
    const std::string events = home + "events.txt";
    testing_support::WriteFile(events, "# a key ends the screensaver\n3 key 32\n");
    ProgramRun run(MARIVEL_SOURCE_DIR "/data", home, {"/screensaver", "--events", events, "--frames", "500"});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait());
    const std::string log = ReadFile(folder + "log.htm");
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
    EXPECT_EQ(0, CountOf(log, "ERROR")) << log;
    EXPECT_EQ(ReadFile(MARIVEL_SOURCE_DIR "/data/Storage.xml"), ReadFile(folder + "Storage.xml"));
    EXPECT_FALSE(FileExists(folder + "Storage.xml.bak"));
}

TEST_F(MarivelRunTest, CloseDuringStartUpSkipsTheStartScriptAndShutsDownCleanly) {
    const std::string events = home + "events.txt";
    testing_support::WriteFile(events, "1 close\n");
    ProgramRun run(MARIVEL_SOURCE_DIR "/data", home, {"--events", events, "--frames", "500"});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait());
    const std::string log = ReadFile(folder + "log.htm");
    EXPECT_EQ(0, CountOf(log, "Demo content started"));
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
    EXPECT_EQ(0, CountOf(log, "ERROR")) << log;
}

TEST_F(MarivelRunTest, InactiveWindowDrawsThePauseOverlayOnRepaint) {
    const std::string events = home + "events.txt";
    testing_support::WriteFile(events, "4 deactivate\n4 paint\n");
    auto frameFour = [&](const std::vector<std::string>& extra, const std::string& shot) {
        std::vector<std::string> args = {"--frames", "4", "--fixed-step", "20", "--screenshot", shot};
        args.insert(args.end(), extra.begin(), extra.end());
        ProgramRun run(ContentWithoutSplashes(), home, args);
        EXPECT_TRUE(run.Started());
        EXPECT_EQ(0, run.Wait());
        render_layer::PngPicture picture;
        std::string error;
        EXPECT_TRUE(render_layer::ReadPng(shot, &picture, &error)) << error;
        return picture.pixels.size() == 800u * 600u ? picture.pixels[200 * 800 + 100] : 0u;
    };
    const std::uint32_t active = frameFour({}, home + "active.png");
    const std::uint32_t paused = frameFour({"--events", events}, home + "paused.png");
    EXPECT_EQ(0, CountOf(ReadFile(folder + "log.htm"), "ERROR"));
    // Black at half opacity over the picture.
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((active >> shift) & 0xFF);
        const int p = static_cast<int>((paused >> shift) & 0xFF);
        EXPECT_NEAR(a / 2, p, 3) << shift;
    }
}

TEST_F(MarivelRunTest, StartedWithoutContentTellsTheFirstErrorAndTheLogAndFails) {
    const std::string empty = MakeTempDir("empty");
    const std::string errors = home + "stderr.txt";
    ProgramRun run(empty, home, {"--data", empty, "--frames", "5"}, errors);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(1, run.Wait());
    const std::string log = ReadFile(folder + "log.htm");
    const std::string told = ReadFile(errors);
    EXPECT_NE(std::string::npos, told.find("Marivel: the game cannot start in " + empty.substr(0, empty.size() - 1) +
                                           ": cannot open start0.lua"))
        << told;
    // The first error of the log (a fresh data folder has no storage yet), in words: its place in
    // the source is the log's.
    EXPECT_NE(std::string::npos, told.find("Marivel: Error: ")) << told;
    EXPECT_NE(std::string::npos, told.find("Storage.xml")) << told;
    EXPECT_EQ(std::string::npos, told.find(".cpp, line ")) << told;
    EXPECT_NE(std::string::npos, log.find("core/FileWrapper.cpp, line ")) << log;
    EXPECT_NE(std::string::npos, told.find("Marivel: see the log " + folder + "log.htm\n")) << told;
    EXPECT_NE(std::string::npos, log.find("cannot open start0.lua")) << log;
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
}

// Started in a folder without a game, the program finds the content from its own place (here the
// build folder's settings, which lead to data/) and plays it.
TEST_F(MarivelRunTest, StartedInAnyFolderFindsTheContentFromTheProgramsPlace) {
    const std::string elsewhere = MakeTempDir("elsewhere");
    ProgramRun run(elsewhere, home, {"--frames", "10"});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait(120));
    const std::string log = ReadFile(folder + "log.htm");
    EXPECT_EQ(0, CountOf(log, "ERROR")) << log;
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// --help and --version answer on the standard output and end at once with 0; every argument the
// game does not know names itself and the help on the error stream and ends with 2. None of them
// starts the game, nor anything of the desktop: started from a terminal without a display and
// without XDG_RUNTIME_DIR, they print their own lines and nothing else.
TEST_F(MarivelRunTest, HelpVersionAndAnUnknownArgumentEndAtOnceSayingOnlyTheirOwnLines) {
    const std::string HINT = " (marivel --help lists the options)\n";
    const struct {
        std::vector<std::string> args;
        int code;
        std::string output;
        std::string error;
    } cases[] = {
        {{"--help"}, 0, "Usage: marivel [/screensaver] [OPTION]...\n", ""},
        {{"--version"}, 0, "Marivel ", ""},
        {{"--fulscreen"}, 2, "", "Marivel: unknown argument --fulscreen" + HINT},
        {{"-v"}, 2, "", "Marivel: unknown argument -v" + HINT},
        {{"--frames", "3", "level"}, 2, "", "Marivel: unknown argument level" + HINT},
    };
    std::vector<std::string> env = {"XDG_DATA_HOME=" + home};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "XDG_RUNTIME_DIR" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER" &&
            name != "SDL_AUDIODRIVER" && name != "XDG_DATA_HOME") {
            env.push_back(entry);
        }
    }
    for (const auto& c : cases) {
        const std::string out = home + "out.txt";
        const std::string err = home + "err.txt";
        std::vector<std::string> args = {"Marivel"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const pid_t pid = testing_support::Spawn(testing_support::ProgramPath(), args, env, home, out, err);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_EQ(c.code, WIFEXITED(status) ? WEXITSTATUS(status) : -1) << c.args[0];
        const std::string output = ReadFile(out);
        EXPECT_EQ(0u, output.find(c.output)) << c.args[0] << ": " << output;
        if (c.args[0] == "--version") {
            EXPECT_EQ(1, CountOf(output, "\n")) << output;
        }
        if (c.output.empty()) {
            EXPECT_EQ("", output) << c.args[0];
        }
        EXPECT_EQ(c.error, ReadFile(err)) << c.args[0];
    }
    EXPECT_FALSE(FileExists(folder + "log.htm"));
}

// Started where there is no display (over ssh, DISPLAY unset, no headless driver asked for): one
// line names the problem and the game ends with 1 at once, whatever the command line; it neither
// runs on unseen nor opens its log.
TEST_F(MarivelRunTest, WithoutADisplayTheGameSaysSoInOneLineAndEndsWithOne) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"--frames", "30"}, {"/screensaver"}}) {
        const std::string what = args.empty() ? "(none)" : args[0];
        const std::string err = home + "err.txt";
        ProgramRun run(MARIVEL_SOURCE_DIR "/data", home, args, err,
                       {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
        ASSERT_TRUE(run.Started());
        // Against a game that runs on unseen only.
        EXPECT_EQ(1, run.Wait(60)) << what;
        EXPECT_EQ("Marivel: no display could be opened: DISPLAY is not set\n", ReadFile(err)) << what;
    }
    EXPECT_FALSE(FileExists(folder + "log.htm"));
}

TEST_F(MarivelRunTest, CleanRunSaysNothingOnTheErrorStream) {
    const std::string errors = home + "stderr.txt";
    ProgramRun run(MARIVEL_SOURCE_DIR "/data", home, {"--frames", "3"}, errors);
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait());
    // Drivers may speak there; the game itself says nothing.
    EXPECT_EQ(std::string::npos, ReadFile(errors).find("Marivel")) << ReadFile(errors);
}

// Without a sound device (a driver that does not exist; ALSA naming a device that does not exist,
// whose library speaks on the error stream while the device is looked for) the game says so in
// one line and plays on silent: the name, then Quit, and a clean end.
TEST_F(MarivelRunTest, NoSoundDeviceIsOneLineOnTheErrorStreamAndTheGamePlaysOnSilent) {
    const std::string events = home + "events.txt";
    testing_support::WriteFile(events, "60 text Ann\n62 key 13\n" + testing_support::Click(110, 400, 515));
    const std::vector<std::string> drivers[] = {{"SDL_AUDIODRIVER=no-such-driver"},
                                                {"SDL_AUDIODRIVER=alsa", "AUDIODEV=marivel-no-such-device"}};
    for (const auto& env : drivers) {
        const std::string errors = home + "stderr.txt";
        const std::string player = MakeTempDir("player");
        ProgramRun run(ContentWithoutSplashes(), player, {"--events", events, "--fixed-step", "20", "--frames", "400"},
                       errors, env);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(0, run.Wait()) << env[0];
        const std::string told = ReadFile(errors);
        EXPECT_EQ(1, CountOf(told, "\n")) << told;
        EXPECT_EQ(0u, told.find("Marivel: no sound device")) << told;
        EXPECT_NE(std::string::npos, told.find("; the game plays without sound\n")) << told;
        // Told in the log as a line, not as an error (the device's reasons name BASS_ERROR_...).
        const std::string log = ReadFile(ProfileFolder(player) + "log.htm");
        EXPECT_EQ(0, CountOf(log, ">ERROR : ")) << log;
        EXPECT_EQ(1, CountOf(log, "The player quits")) << log;
    }
}

TEST_F(MarivelRunTest, ScriptedEventsKeepArrivingWhileTheWindowIsPaused) {
    const std::string events = home + "events.txt";
    testing_support::WriteFile(events, "3 deactivate\n20 activate\n25 deactivate\n40 close\n");
    ProgramRun run(MARIVEL_SOURCE_DIR "/data", home, {"--events", events, "--fixed-step", "20"});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait()) << "the close at frame 40 never arrived";
    const std::string log = ReadFile(folder + "log.htm");
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
    EXPECT_EQ(0, CountOf(log, "ERROR")) << log;
}

TEST_F(MarivelRunTest, AppDataOffLeavesNothingInTheUserDataFolder) {
    // A copy of the demo game whose settings keep the data in the game folder.
    const std::string game = MakeTempDir("game");
    std::filesystem::copy(MARIVEL_SOURCE_DIR "/data", game, std::filesystem::copy_options::recursive);
    testing_support::WriteFile(game + "settings.ini",
                               "path=.\nuseAppData=false\nrecreateLog=true\ndev=false\nadvertisement=false\n"
                               "adVisible=true\n");
    ProgramRun run(game, home, {"--frames", "10"});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait());
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "something was made under XDG_DATA_HOME";
    const std::string log = ReadFile(game + "log.htm");
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
    EXPECT_EQ(0, CountOf(log, "ERROR")) << log;
    EXPECT_TRUE(FileExists(game + "Marivel.lock"));
}

TEST_F(MarivelRunTest, AProfileThatCannotBeSavedIsToldOnTheErrorStream) {
    // The profile is there; a folder in the place of the new text makes every save fail.
    std::filesystem::create_directories(folder + "Storage.xml.new");
    const std::string profile = ReadFile(MARIVEL_SOURCE_DIR "/data/Storage.xml");
    testing_support::WriteFile(folder + "Storage.xml", profile);
    const std::string errors = home + "stderr.txt";
    ProgramRun run(MARIVEL_SOURCE_DIR "/data", home, {"--frames", "3"}, errors);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(0, run.Wait());
    const std::string told = ReadFile(errors);
    EXPECT_NE(std::string::npos, told.find("Marivel: the profile " + folder + "Storage.xml could not be saved (see " +
                                           folder + "log.htm)\n"))
        << told;
    EXPECT_EQ(profile, ReadFile(folder + "Storage.xml"));
}

// The frames the driver holds are bounded: thousands of frames on the menu take no more memory than
// a few hundred. The peak resident size of the children waited for so far tells each run's peak; the
// sanitizer keeps no freed memory back in these runs.
TEST_F(MarivelRunTest, ThousandsOfFramesOnTheMenuKeepThePeakMemoryOfAFewHundred) {
    const std::vector<std::string> noQuarantine = {"ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0"};
    const auto peakKb = [&](int frames) {
        const std::string runHome = MakeTempDir("home");
        ProgramRun run(MARIVEL_SOURCE_DIR "/data", runHome, {"--frames", std::to_string(frames), "--fixed-step", "16"},
                       std::string(), noQuarantine);
        EXPECT_TRUE(run.Started());
        EXPECT_EQ(0, run.Wait()) << frames << " frames";
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return usage.ru_maxrss;
    };
    const long early = peakKb(300);
    const long late = peakKb(2000);  // the larger of both runs' peaks
    RecordProperty("early_kb", static_cast<int>(early));
    RecordProperty("late_kb", static_cast<int>(late));
    // An unbounded queue grew by about 140 KB a frame: 240 MB over these frames.
    EXPECT_LE(late, early + early / 10) << early << " kB after 300 frames, " << late << " kB after 2000";
}

}  // namespace
