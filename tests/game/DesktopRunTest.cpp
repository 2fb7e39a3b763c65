// The game on desktops of other shapes and scales, each run on an X server of its own (Xvfb):
// Alt+Enter in a level, full screen on a 1920 x 1080 display, where the 4:3 picture sits between
// black bars, and a desktop of scale 2 (Xft.dpi 192), where the window is 1600 x 1200. The scaled
// picture is the one of an 800 x 600 window, and a click at a drawn button presses that button.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/PngFile.h"
#include "shell/StoredValues.h"
#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"
// Last: Xlib's macros (None, Bool, Status) must not meet the other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

using testing_support::Click;
using testing_support::ComparePictures;
using testing_support::GameFolder;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::StoredValue;

// Window pixels of the main menu's buttons in an 800 x 600 window.
const int MENU_X = 400;
const int MENU_PLAY_Y = 275;
const int MENU_QUIT_Y = 515;
// The first start asks for a name over the menu; its panel is gone by frame 110.
const std::string NAME = "60 text Ann\n62 key 13\n";
const int VK_RETURN = 13;
// The stored name of the full-screen value.
const std::string& FullScreen() { return Values::IS_FULL_SCREEN.Name(); }

render_layer::PngPicture ReadPicture(const std::string& path) {
    render_layer::PngPicture picture;
    std::string error;
    EXPECT_TRUE(render_layer::ReadPng(path, &picture, &error)) << error;
    return picture;
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// The share of the 800 x 600 picture's pixels (every fourth of each axis) whose colour differs by
// more than 40 in a channel from the scaled picture's pixel at the same place: the picture fills
// the rectangle from (left, top), scale times larger.
double Mismatch(const render_layer::PngPicture& window, const render_layer::PngPicture& picture, double left,
                double top, double scale) {
    int tried = 0;
    int differing = 0;
    for (unsigned y = 2; y < picture.height; y += 4) {
        for (unsigned x = 2; x < picture.width; x += 4) {
            const unsigned wx = static_cast<unsigned>(left + (x + 0.5) * scale);
            const unsigned wy = static_cast<unsigned>(top + (y + 0.5) * scale);
            if (wx >= window.width || wy >= window.height) return 1.0;
            const std::uint32_t a = picture.pixels[y * picture.width + x];
            const std::uint32_t b = window.pixels[wy * window.width + wx];
            ++tried;
            for (int shift : {0, 8, 16}) {
                if (std::abs(Channel(a, shift) - Channel(b, shift)) > 40) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return static_cast<double>(differing) / tried;
}

// Whether every pixel of the columns [from, to) is black.
bool BlackColumns(const render_layer::PngPicture& window, unsigned from, unsigned to) {
    for (unsigned y = 0; y < window.height; ++y) {
        for (unsigned x = from; x < to; ++x) {
            const std::uint32_t p = window.pixels[y * window.width + x];
            if (Channel(p, 0) > 8 || Channel(p, 8) > 8 || Channel(p, 16) > 8) return false;
        }
    }
    return true;
}

// An X server of its own for one test, with the resources given (as xrdb would set them).
class XServer {
public:
    XServer(const std::string& screen, const std::string& resources) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The reading end first: it may itself be descriptor 3.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        // -noreset: the resources stay when their writer has gone.
        std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                                         "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        if (posix_spawnp(&_pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) {
            _pid = 0;
            missing = true;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        display = ":" + number;
        if (resources.empty()) return;
        Display* x = XOpenDisplay(display.c_str());
        if (x == nullptr) return;
        XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
        XSync(x, False);
        XCloseDisplay(x);
    }
    ~XServer() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // The game's environment on this server.
    std::vector<std::string> Environment() const { return {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display}; }

    std::string display;  // ":N" once the server runs
    bool missing = false;  // no Xvfb to start

private:
    pid_t _pid = 0;
};

class DesktopRunTest : public testing_support::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped()) return;
        game = std::make_unique<GameFolder>("desktop");
    }

    // A run of the events with 20 ms frames and seed 5 over a data home of its own (a first start:
    // the name is asked for): its exit code. The shot is root + name + ".png".
    int Run(const std::string& name, const std::string& events, int frames,
            const std::vector<std::string>& env = {}) {
        const std::vector<std::string> args = {"--events", game->Events(name, events), "--fixed-step", "20", "--seed",
                                               "5", "--frames", std::to_string(frames), "--screenshot",
                                               Shot(name)};
        ProgramRun run(game->data, Home(name), args, game->root + name + ".err", env);
        return run.Started() ? run.Wait(180) : -1;
    }
    std::string Shot(const std::string& name) const { return game->root + name + ".png"; }
    std::string Home(const std::string& name) const { return game->root + name + "-home/"; }

    // The menu after the name, in an 800 x 600 window of the headless driver: what the scaled
    // pictures must show.
    render_layer::PngPicture WindowedMenu() {
        EXPECT_EQ(0, Run("windowed", NAME, 75));
        return ReadPicture(Shot("windowed"));
    }

    // Quit pressed at (x, y) ends the run before its last frame, with a clean log.
    void ExpectQuitAt(int x, int y, const std::vector<std::string>& env) {
        EXPECT_EQ(0, Run("quit", NAME + Click(110, x, y), 1000, env));
        const std::string log = game->Log(Home("quit"));
        EXPECT_NE(std::string::npos, log.find("The player quits")) << log;
        EXPECT_TRUE(game->LogIsClean(Home("quit")));
    }

    std::unique_ptr<GameFolder> game;
};

}  // namespace

// Alt+Enter in a level on a 1920 x 1080 display: full screen and back, and the level goes on as if
// nothing had happened; once only, the level shows full screen between the bars and the player's
// setting says so in both scopes.
TEST_F(DesktopRunTest, AltEnterSwitchesALevelToFullScreenAndBackWithoutLosingIt) {
    XServer x("1920x1080x24", "");
    if (x.missing) GTEST_SKIP() << "no Xvfb (tools/install-deps.sh installs it)";
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    const std::string play = NAME + Click(110, MENU_X, MENU_PLAY_Y);
    const std::string altEnter = " syskey " + std::to_string(VK_RETURN) + "\n";
    ASSERT_EQ(0, Run("level", play, 260, x.Environment()));
    const render_layer::PngPicture level = ReadPicture(Shot("level"));
    ASSERT_EQ(800u, level.width);
    ASSERT_EQ(0, Run("both", play + "180" + altEnter + "210" + altEnter, 260, x.Environment()));
    // The same frame of the same level; only the picture cursor may be missing (the desktop's
    // pointer, which decides it, does not follow the scripted moves).
    const auto both = ComparePictures(Shot("level"), Shot("both"), 8, 400);
    EXPECT_TRUE(both.matches) << both.report;
    EXPECT_EQ("false", StoredValue(game->Stored(Home("both")), FullScreen()));

    ASSERT_EQ(0, Run("full", play + "180" + altEnter, 260, x.Environment()));
    const render_layer::PngPicture full = ReadPicture(Shot("full"));
    ASSERT_EQ(1920u, full.width);
    ASSERT_EQ(1080u, full.height);
    EXPECT_TRUE(BlackColumns(full, 0, 236));
    EXPECT_LT(Mismatch(full, level, 240.0, 0.0, 1.8), 0.05);
    const std::string stored = game->Stored(Home("full"));
    const std::string fullScreen = "<Variable name=\"" + FullScreen() + "\" type=\"bool\" value=\"true\"/>";
    EXPECT_EQ(2, testing_support::CountOf(stored, fullScreen)) << stored;
    EXPECT_TRUE(game->LogIsClean(Home("full")));
}

// Full screen on a 1920 x 1080 display: the picture 1440 x 1080 in the middle, black bars of 240
// columns beside it, the display's own mode; Quit pressed where it is drawn ends the game.
TEST_F(DesktopRunTest, FullScreenAt1920x1080DrawsThePictureBetweenBarsAndTakesClicksWhereDrawn) {
    XServer x("1920x1080x24", "");
    if (x.missing) GTEST_SKIP() << "no Xvfb (tools/install-deps.sh installs it)";
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    const render_layer::PngPicture windowed = WindowedMenu();
    // Full screen from the start, as a player leaves it.
    std::string profile = ReadFile(game->data + "Storage.xml");
    const std::string off = "\"" + FullScreen() + "\" type=\"bool\" value=\"false\"";
    for (size_t at = profile.find(off); at != std::string::npos; at = profile.find(off, at)) {
        profile.replace(profile.find("false", at), 5, "true");
    }
    game->Write("Storage.xml", profile);
    ASSERT_EQ(0, Run("full", NAME, 75, x.Environment()));
    const render_layer::PngPicture full = ReadPicture(Shot("full"));
    ASSERT_EQ(1920u, full.width);
    ASSERT_EQ(1080u, full.height);
    EXPECT_TRUE(BlackColumns(full, 0, 236));
    EXPECT_TRUE(BlackColumns(full, 1684, 1920));
    EXPECT_LT(Mismatch(full, windowed, 240.0, 0.0, 1.8), 0.05);
    EXPECT_TRUE(game->LogIsClean(Home("full")));

    // Quit at its drawn place: 240 + 1.8 x, 1.8 y.
    ExpectQuitAt(240 + MENU_X * 9 / 5, MENU_QUIT_Y * 9 / 5, x.Environment());
}

// A desktop of scale 2 (Xft.dpi 192) on a 2560 x 1600 display: the window is 1600 x 1200 and shows
// the 800 x 600 picture twice as large; Quit pressed where it is drawn ends the game.
TEST_F(DesktopRunTest, DesktopScaleTwoGivesA1600x1200WindowWhoseClicksLandWhereDrawn) {
    XServer x("2560x1600x24", "Xft.dpi:\t192\n");
    if (x.missing) GTEST_SKIP() << "no Xvfb (tools/install-deps.sh installs it)";
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    const render_layer::PngPicture windowed = WindowedMenu();
    ASSERT_EQ(0, Run("scaled", NAME, 75, x.Environment()));
    const render_layer::PngPicture scaled = ReadPicture(Shot("scaled"));
    ASSERT_EQ(1600u, scaled.width);
    ASSERT_EQ(1200u, scaled.height);
    EXPECT_LT(Mismatch(scaled, windowed, 0.0, 0.0, 2.0), 0.05);
    EXPECT_TRUE(game->LogIsClean(Home("scaled")));

    ExpectQuitAt(2 * MENU_X, 2 * MENU_QUIT_Y, x.Environment());
}
