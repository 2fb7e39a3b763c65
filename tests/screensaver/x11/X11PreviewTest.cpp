// The preview on an X display: drawn into a window of another program, and in its own window
// closed from outside in every way an X client can see. Skipped without a display, except where
// MARIVEL_REQUIRE_X11 is set (the ctest run under xvfb-run), where that is a failure.
#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "screensaver/GameLaunch.h"
#include "screensaver/OptionsBox.h"
#include "screensaver/Preview.h"
#include "tests/screensaver/LauncherRunSupport.h"
#include "tests/support/TestSupport.h"

using screensaver_test::LauncherPath;
using screensaver_test::LauncherRun;
using screensaver_test::LauncherStart;
using screensaver::OptionsBoxLayout;

namespace {

#define SKIP_OR_FAIL(why)                                     \
    do {                                                      \
        if (std::getenv("MARIVEL_REQUIRE_X11") != nullptr) {  \
            FAIL() << why;                                    \
        } else {                                              \
            GTEST_SKIP() << why;                              \
        }                                                     \
    } while (false)

// Windows of the launcher come and go while the test looks at them: an error about one is no fault.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class X11PreviewTest : public testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::FileExists(LauncherPath())) SKIP_OR_FAIL("the launcher is not built: " << LauncherPath());
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0') SKIP_OR_FAIL("no X display");
        display = XOpenDisplay(nullptr);
        if (display == nullptr) SKIP_OR_FAIL("the X display does not open");
        root = testing_support::MakeTempDir("x11");
        XSetErrorHandler(&IgnoreXError);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    void TearDown() override {
        if (display == nullptr) return;
        if (window) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    LauncherStart Start(const std::vector<std::string>& args) {
        LauncherStart start;
        start.self = "/marivel-screensaver";
        start.args = args;
        start.env = {"SDL_VIDEODRIVER=x11"};
        start.errors = root + "errors.txt";
        return start;
    }
    std::string Errors() { return testing_support::ReadFile(root + "errors.txt"); }
    // The process that made the window (its _NET_WM_PID), or 0.
    long WindowPid(Window w) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        long pid = 0;
        if (XGetWindowProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                               &type, &format, &items, &left, &data) == Success &&
            data != nullptr && format == 32 && items == 1) {
            pid = *reinterpret_cast<long*>(data);
        }
        if (data) XFree(data);
        return pid;
    }
    // The run's own window, found by its title and process (a window of a run that just ended may
    // still be on the display); 0 when none shows within the hang limit.
    Window FindLauncherWindow(const LauncherRun& run) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(testing_support::HANG_SECONDS);
        while (std::chrono::steady_clock::now() < giveUp) {
            Window rootWindow = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            Window found = 0;
            if (XQueryTree(display, DefaultRootWindow(display), &rootWindow, &parent, &children, &count)) {
                for (unsigned int i = 0; i < count && found == 0; ++i) {
                    char* title = nullptr;
                    if (XFetchName(display, children[i], &title) && title != nullptr) {
                        // Shown, not one going away.
                        XWindowAttributes attributes;
                        if (std::string(title) == "Marivel Screensaver" && WindowPid(children[i]) == run.Pid() &&
                            XGetWindowAttributes(display, children[i], &attributes) &&
                            attributes.map_state == IsViewable) {
                            found = children[i];
                        }
                        XFree(title);
                    }
                }
                if (children) XFree(children);
            }
            if (found) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }
    // What a window manager sends when the window's close is clicked.
    void AskToClose(Window w) {
        XEvent close = {};
        close.xclient.type = ClientMessage;
        close.xclient.window = w;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, w, False, NoEventMask, &close);
    }
    // A run's window goes with its connection; the next run's may come back under the same id.
    void AwaitGone(Window w) {
        XWindowAttributes gone;
        for (int tries = 0; tries < 40 && XGetWindowAttributes(display, w, &gone); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Enter pressed in the window.
    void PressEnter(Window w) {
        XEvent key = {};
        key.xkey.type = KeyPress;
        key.xkey.window = w;
        key.xkey.root = DefaultRootWindow(display);
        key.xkey.same_screen = True;
        key.xkey.keycode = XKeysymToKeycode(display, XK_Return);
        XSendEvent(display, w, True, KeyPressMask, &key);
    }
    // The window's pixel as 0xRRGGBB.
    unsigned long PixelAt(int x, int y) {
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return 0xFFFFFFFF;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    Display* display = nullptr;
    Window window = 0;
    std::string root;
};

unsigned long PicturePixel(int x, int y) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(screensaver::LoadPreviewPicture(), SDL_FreeSurface);
    Uint8 r = 0, g = 0, b = 0;
    const Uint8* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * 3, 3);
    SDL_GetRGB(value, picture->format, &r, &g, &b);
    return (static_cast<unsigned long>(r) << 16) | (g << 8) | b;
}

}  // namespace

TEST_F(X11PreviewTest, PreviewFillsTheGivenWindowAndEndsWhenItGoesAway) {
    LauncherRun run(Start({"/p", std::to_string(window)}));
    ASSERT_TRUE(run.Started());
    // Drawn once the corner shows the picture's.
    const unsigned long corner = PicturePixel(0, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(testing_support::HANG_SECONDS);
    while (PixelAt(0, 0) != corner && std::chrono::steady_clock::now() < giveUp) {
        ASSERT_TRUE(run.StillRunningAfter(50));
    }
    EXPECT_EQ(corner, PixelAt(0, 0));
    EXPECT_EQ(PicturePixel(151, 111), PixelAt(299, 199));
    XDestroyWindow(display, window);
    XSync(display, False);
    window = 0;
    EXPECT_EQ(0, run.Wait());
    EXPECT_EQ("", Errors());
}

// A window that does not exist (by its id in decimal or in hexadecimal) has no preview: one line
// says so, and the exit code is 1.
TEST_F(X11PreviewTest, WindowThatDoesNotExistEndsThePreviewWithOneLineAndExitCodeOne) {
    XDestroyWindow(display, window);
    XSync(display, False);
    const std::string gone = std::to_string(window);
    char hexadecimal[32];
    std::snprintf(hexadecimal, sizeof hexadecimal, "0x%lx", static_cast<unsigned long>(window));
    window = 0;
    for (const std::string& id : {gone, std::string(hexadecimal)}) {
        EXPECT_EQ(1, screensaver_test::RunLauncher(Start({"/p", id}))) << id;
        const std::string errors = Errors();
        EXPECT_EQ("Marivel Screensaver: the window " + gone + " does not exist\n", errors) << id;
    }
}

// However its own window goes, the preview of "/p 0" ends with 0 and no X error reaches Xlib's own
// handler (which would end it with 1).
TEST_F(X11PreviewTest, OwnPreviewWindowClosedFromOutsideEndsWithExitCodeZero) {
    const std::vector<std::pair<const char*, std::function<void(Window)>>> ways = {
        {"asked to close", [this](Window w) { AskToClose(w); }},
        {"destroyed by another client", [this](Window w) { XDestroyWindow(display, w); }},
        {"its connection killed", [this](Window w) { XKillClient(display, w); }},
    };
    for (const auto& way : ways) {
        LauncherRun run(Start({"/p", "0"}));
        ASSERT_TRUE(run.Started());
        const Window own = FindLauncherWindow(run);
        ASSERT_NE(0u, own) << way.first << ": the preview window does not show";
        ASSERT_TRUE(run.StillRunningAfter(300)) << way.first;
        way.second(own);
        XSync(display, False);
        EXPECT_EQ(0, run.Wait()) << way.first;
        const std::string errors = Errors();
        EXPECT_EQ(std::string::npos, errors.find("X Error")) << way.first << ": " << errors;
    }
}

// On a display the options box is the launcher's own window (no helper program), drawn with its
// text and OK; the window's close, a key, a click on OK and its window destroyed by another
// program each end it with 0.
TEST_F(X11PreviewTest, OptionsBoxIsTheLaunchersOwnWindowAndEndsOnItsCloseAKeyOrOk) {
    const OptionsBoxLayout layout = screensaver::LayOutOptionsBox(screensaver::OptionsBoxText(
        screensaver::CheckGame("/marivel-screensaver")));
    const std::vector<std::pair<const char*, std::function<void(Window)>>> ways = {
        {"asked to close", [this](Window w) { AskToClose(w); }},
        {"Enter", [this](Window w) { PressEnter(w); }},
        {"OK clicked", [this, &layout](Window w) {
             // SDL takes a button's place from the pointer's last move.
             XEvent move = {};
             move.xmotion.type = MotionNotify;
             move.xmotion.window = w;
             move.xmotion.root = DefaultRootWindow(display);
             move.xmotion.same_screen = True;
             move.xmotion.x = layout.buttonX + layout.buttonWidth / 2;
             move.xmotion.y = layout.buttonY + layout.buttonHeight / 2;
             XSendEvent(display, w, True, PointerMotionMask, &move);
             for (int type : {ButtonPress, ButtonRelease}) {
                 XEvent click = {};
                 click.xbutton.type = type;
                 click.xbutton.window = w;
                 click.xbutton.root = DefaultRootWindow(display);
                 click.xbutton.same_screen = True;
                 click.xbutton.button = Button1;
                 click.xbutton.x = layout.buttonX + layout.buttonWidth / 2;
                 click.xbutton.y = layout.buttonY + layout.buttonHeight / 2;
                 XSendEvent(display, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &click);
             }
         }},
        {"destroyed by another client", [this](Window w) { XDestroyWindow(display, w); }},
    };
    for (const auto& way : ways) {
        LauncherRun run(Start({"/c"}));
        ASSERT_TRUE(run.Started());
        const Window own = FindLauncherWindow(run);
        ASSERT_NE(0u, own) << way.first << ": the options box does not show";
        ASSERT_TRUE(run.StillRunningAfter(500)) << way.first;
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(display, own, &attributes));
        EXPECT_EQ(layout.width, attributes.width);
        EXPECT_EQ(layout.height, attributes.height);
        // The first letter of the text is dark on the light face; the button's frame is there (once
        // the box has been drawn).
        XImage* image = nullptr;
        for (int tries = 0; tries < 40; ++tries) {
            if (image) XDestroyImage(image);
            image = XGetImage(display, own, 0, 0, layout.width, layout.height, AllPlanes, ZPixmap);
            if (image && (XGetPixel(image, layout.buttonX, layout.buttonY) & 0xFFFFFF) != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(nullptr, image);
        int ink = 0;
        for (int y = layout.textY; y < layout.textY + layout.lineHeight; ++y) {
            for (int x = layout.textX; x < layout.textX + 40; ++x) ink += (XGetPixel(image, x, y) & 0xFF) < 128 ? 1 : 0;
        }
        EXPECT_GT(ink, 10) << way.first;
        EXPECT_EQ(0x005499u, XGetPixel(image, layout.buttonX, layout.buttonY) & 0xFFFFFF) << way.first;
        XDestroyImage(image);
        way.second(own);
        XSync(display, False);
        EXPECT_EQ(0, run.Wait()) << way.first;
        AwaitGone(own);
        // The missing game beside it is the one failure told.
        const std::string errors = Errors();
        EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << way.first << ": " << errors;
        EXPECT_NE(std::string::npos, errors.find("Marivel Screensaver: the game")) << way.first << ": " << errors;
    }
}

// Closed as soon as it shows, by its close or a key, time after time: every run ends with 0 and no X
// error reaches Xlib's own handler (SDL may wake the window that has just gone with an event sent
// on its second connection, which fails).
TEST_F(X11PreviewTest, OptionsBoxClosedAsItOpensEndsWithZeroEveryTime) {
    for (int i = 0; i < 20; ++i) {
        LauncherRun run(Start({"/c"}));
        ASSERT_TRUE(run.Started());
        const Window own = FindLauncherWindow(run);
        ASSERT_NE(0u, own) << i << ": the options box does not show";
        if (i % 2 == 0) {
            AskToClose(own);
        } else {
            PressEnter(own);
        }
        XSync(display, False);
        EXPECT_EQ(0, run.Wait()) << i;
        const std::string errors = Errors();
        EXPECT_EQ(std::string::npos, errors.find("X Error")) << i << ": " << errors;
        AwaitGone(own);
    }
}
