// The game on desktops of other shapes and scales, each run on an X server of its own (Xvfb):
// Alt+Enter in a level, full screen on a 1920 x 1080 display, where the 4:3 picture sits between
// black bars, and a desktop of scale 2 (Xft.dpi 192), where the window is 1600 x 1200. With a
// window manager (openbox), the window and its frame fit a small screen and one of scale 2, a
// resized and a maximised window show the picture between bars, and full screen left any way gives
// the window back as it was. The scaled picture is the one of an 800 x 600 window, and a click at a
// drawn button presses that button. A window manager the test plays, dropping the window's showing
// or answering it late, holds neither the game nor a stop request, and the window is shown at last.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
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
const int MENU_OPTIONS_Y = 455;
const int MENU_QUIT_Y = 515;
// The full-screen box of the Options dialog once it has come in (0.4 s after the button).
const int OPTIONS_BOX_X = 224;
const int OPTIONS_FULL_SCREEN_Y = 246;
// The first start asks for a name over the menu; its panel is gone by frame 110.
const std::string NAME = "60 text Ann\n62 key 13\n";
const int VK_RETURN = 13;
// The script's line that holds the game still before the frame, where a watched run looks at its
// window (DesktopRunTest::Run).
std::string Hold(int frame) { return std::to_string(frame) + " signal STOP\n"; }
// The log's line once the game goes on without its window shown.
const char* const NOT_SHOWN = "The window is not shown yet";
// The stored name of the full-screen value, and the value stored on.
const std::string& FullScreen() { return Values::IS_FULL_SCREEN.Name(); }
std::string FullScreenOn() { return "<Variable name=\"" + FullScreen() + "\" type=\"bool\" value=\"true\"/>"; }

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

// The desktop's placement of the game's window: its own pixels in screen coordinates and what the
// window manager's frame adds on each side (_NET_FRAME_EXTENTS).
struct Placement {
    bool found = false;
    int x = 0, y = 0, width = 0, height = 0;
    long left = 0, right = 0, top = 0, bottom = 0;
    // The window, frame included, lies inside a screen of that size.
    bool Inside(int screenWidth, int screenHeight) const {
        return found && x - left >= 0 && y - top >= 0 && x + width + right <= screenWidth &&
               y + height + bottom <= screenHeight;
    }
    bool operator==(const Placement& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height && left == o.left &&
               right == o.right && top == o.top && bottom == o.bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Placement& p) {
    return out << p.width << "x" << p.height << " at " << p.x << "," << p.y << ", frame " << p.left << "/" << p.right
               << "/" << p.top << "/" << p.bottom;
}

// The game's windows come and go while the test looks at them: a request about one that has just
// gone fails, and is no reason to end the test (Xlib's own handler exits).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The top-level window titled "Marivel" below the window, depth first; 0 when there is none.
::Window FindGameWindow(Display* x, ::Window window) {
    char* name = nullptr;
    if (XFetchName(x, window, &name) != 0 && name != nullptr) {
        const bool game = std::string(name) == "Marivel";
        XFree(name);
        if (game) return window;
    }
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &count) == 0) return 0;
    ::Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) found = FindGameWindow(x, children[i]);
    if (children != nullptr) XFree(children);
    return found;
}

// An X server of its own for one test, with the resources given (as xrdb would set them) and, when
// asked, the window manager openbox.
class XServer {
public:
    XServer(const std::string& screen, const std::string& resources, bool windowManager = false) {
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
            failure = "no Xvfb to start (tools/install-deps.sh --tests installs it)";
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c = 0;
        // The number comes once the server runs, however long that takes; end of file if it ends.
        while (_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            if (failure.empty()) failure = "Xvfb ended without opening a display";
            return;
        }
        display = ":" + number;
        if (!resources.empty() && Connection() != nullptr) {
            XChangeProperty(_display, DefaultRootWindow(_display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(resources.data()),
                            static_cast<int>(resources.size()));
            XSync(_display, False);
        }
        if (windowManager) failure = StartWindowManager();
    }
    ~XServer() {
        if (_display != nullptr) XCloseDisplay(_display);
        for (pid_t pid : {_windowManager, _pid}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    // Starts openbox (its messages go nowhere) and waits until it manages the screen, a minute at
    // most on a busy machine: why it does not, or nothing.
    std::string StartWindowManager() {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> env = testing_support::ChildEnvironment({"DISPLAY=" + display});
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        std::string name = "openbox";
        char* argv[] = {&name[0], nullptr};
        const bool started = posix_spawnp(&_windowManager, "openbox", &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!started) {
            _windowManager = 0;
            return "no openbox to start (tools/install-deps.sh --tests installs it)";
        }
        if (Connection() == nullptr) return "the display " + display + " does not open";
        // The manager names itself on the root window once it runs.
        const Atom check = XInternAtom(Connection(), "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 6000; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            const bool set = XGetWindowProperty(Connection(), DefaultRootWindow(Connection()), check, 0, 1, False,
                                                XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
                             items == 1;
            if (data != nullptr) XFree(data);
            if (set) return std::string();
            if (waitpid(_windowManager, nullptr, WNOHANG) == _windowManager) {
                _windowManager = 0;
                return "openbox ended without managing the screen";
            }
            usleep(10000);
        }
        return "openbox did not manage the screen within 60 s";
    }

    // Where the game's window is now (found false while it has none).
    Placement GameWindow() {
        Placement p;
        Display* x = Connection();
        if (x == nullptr) return p;
        const ::Window root = DefaultRootWindow(x);
        const ::Window game = FindGameWindow(x, root);
        XWindowAttributes attributes;
        if (game == 0 || XGetWindowAttributes(x, game, &attributes) == 0 || attributes.map_state != IsViewable) {
            return p;
        }
        ::Window child = 0;
        if (XTranslateCoordinates(x, game, root, 0, 0, &p.x, &p.y, &child) == 0) return p;
        p.width = attributes.width;
        p.height = attributes.height;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, game, XInternAtom(x, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) != Success) {
            return p;
        }
        if (items == 4 && data != nullptr) {
            const long* extents = reinterpret_cast<const long*>(data);
            p.left = extents[0];
            p.right = extents[1];
            p.top = extents[2];
            p.bottom = extents[3];
        }
        if (data != nullptr) XFree(data);
        p.found = true;
        return p;
    }
    // What other programs do to the game's window: the window manager's full screen asked for (its
    // key or menu) or taken back, the window manager's close, another size, and the window destroyed
    // by another client (xdotool windowclose). False while the game has no window.
    bool AskFullScreen(bool on) {
        return SendToGameWindow("_NET_WM_STATE", on ? 1 : 0, "_NET_WM_STATE_FULLSCREEN", true);
    }
    bool AskToClose() { return SendToGameWindow("WM_PROTOCOLS", 0, "WM_DELETE_WINDOW", false); }
    // Asks for another size of the game's window, as a program may: the window manager grants it
    // within the window's size hints.
    bool ResizeGameWindow(int width, int height) {
        Display* x = Connection();
        const ::Window game = x == nullptr ? 0 : FindGameWindow(x, DefaultRootWindow(x));
        if (game == 0) return false;
        XResizeWindow(x, game, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(x, False);
        return true;
    }
    // Waits until the window manager has handled every request made so far (the game held still
    // makes none): asked for the frame extents of a window of the test's own, it answers once it has
    // handled what came before. False when it does not answer within the limit.
    bool Settle(int seconds) {
        Display* x = Connection();
        if (x == nullptr) return false;
        const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
        if (_probe == 0) {
            _probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
            XSelectInput(x, _probe, PropertyChangeMask);
        }
        // What the game wrote reaches the window manager first (see TakeMapRequestsWritten).
        XSync(x, False);
        XSync(x, False);
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = _probe;
        event.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
        event.xclient.format = 32;
        XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(x);
        for (int waited = 0; waited < seconds * 100;) {
            while (XCheckTypedWindowEvent(x, _probe, PropertyNotify, &event)) {
                if (event.xproperty.atom == extents) return true;
            }
            pollfd connection = {ConnectionNumber(x), POLLIN, 0};
            if (poll(&connection, 1, 10) == 0) ++waited;
            XEventsQueued(x, QueuedAfterReading);
        }
        return false;
    }
    bool DestroyGameWindow() {
        Display* x = Connection();
        const ::Window game = x == nullptr ? 0 : FindGameWindow(x, DefaultRootWindow(x));
        if (game == 0) return false;
        XDestroyWindow(x, game);
        XSync(x, False);
        return true;
    }

    // The window manager's part taken by the test itself (the root's requests redirected to it, as
    // a window manager that starts takes them), and left again.
    bool RedirectRoot(bool on) {
        Display* x = Connection();
        if (x == nullptr) return false;
        XSelectInput(x, DefaultRootWindow(x), on ? SubstructureRedirectMask : NoEventMask);
        XSync(x, False);
        _redirected = on;
        return true;
    }
    // Waits for the game's request to show its window, redirected to the test, within the limit:
    // granted as a window manager that runs grants it, or dropped as one that is starting drops it.
    bool TakeMapRequest(bool grant, int seconds) {
        Display* x = Connection();
        if (x == nullptr) return false;
        for (int waited = 0; waited < seconds * 100;) {
            if (XPending(x) == 0) {
                pollfd connection = {ConnectionNumber(x), POLLIN, 0};
                if (poll(&connection, 1, 10) == 0) ++waited;
                continue;
            }
            XEvent event;
            XNextEvent(x, &event);
            if (!IsGameMapRequest(event)) continue;
            if (grant) XMapWindow(x, event.xmaprequest.window);
            XSync(x, False);
            return true;
        }
        return false;
    }
    // Takes, without waiting, the requests to show the game's window that have reached the test since
    // it last looked, each granted when grant(n) holds for it, the n-th of the server's life, else
    // dropped: n of the last.
    int TakeMapRequests(const std::function<bool(int)>& grant) {
        Display* x = Connection();
        while (x != nullptr && XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (!IsGameMapRequest(event)) continue;
            if (grant(static_cast<int>(_asks.size()))) XMapWindow(x, event.xmaprequest.window);
            XSync(x, False);
        }
        return static_cast<int>(_asks.size());
    }
    // The same, once the server has handled every request the game wrote before now (a game held
    // still or ended writes no more): two round trips, the second begun after the server answered
    // the first.
    int TakeMapRequestsWritten(const std::function<bool(int)>& grant) {
        Display* x = Connection();
        if (x != nullptr) {
            XSync(x, False);
            XSync(x, False);
        }
        return TakeMapRequests(grant);
    }
    // The game's requests to show its window that reached the test, the n-th at n - 1: whether the
    // window's state had been maximised and no longer was when it asked, and the game's rounds of
    // events until then.
    struct Ask {
        bool outOfMaximized = false;
        int rounds = 0;
    };
    const std::vector<Ask>& Asks() const { return _asks; }
    // The game's rounds of its events while the test plays the window manager, from its first request
    // on: pings (_NET_WM_PING) sent to its window one after another, each answered (to the window
    // manager) when the game takes in its events: every step of a wait for the desktop, every look
    // of its event loop.
    int Rounds() const { return _rounds; }

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // The game's environment on this server.
    std::vector<std::string> Environment() const { return {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display}; }

    std::string display;  // ":N" once the server runs
    std::string failure;  // why the server (or its window manager) is not there to use, or nothing

private:
    // A client message about the game's window: to the window manager (through the root window)
    // or to the window itself, with the first value and an atom.
    bool SendToGameWindow(const char* type, long first, const char* atom, bool toWindowManager) {
        Display* x = Connection();
        const ::Window game = x == nullptr ? 0 : FindGameWindow(x, DefaultRootWindow(x));
        if (game == 0) return false;
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = game;
        event.xclient.message_type = XInternAtom(x, type, False);
        event.xclient.format = 32;
        if (toWindowManager) {
            event.xclient.data.l[0] = first;
            event.xclient.data.l[1] = static_cast<long>(XInternAtom(x, atom, False));
            event.xclient.data.l[3] = 1;
            XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        } else {
            event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, atom, False));
            XSendEvent(x, game, False, NoEventMask, &event);
        }
        XSync(x, False);
        return true;
    }

    // Notes what the event tells of the game (an answer to a ping, its window's state) and whether
    // it is a request to show the game's window, noted in Asks then.
    bool IsGameMapRequest(const XEvent& event) {
        Display* x = Connection();
        const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(x, "_NET_WM_PING", False);
        if (event.type == ClientMessage && event.xclient.window == DefaultRootWindow(x) &&
            event.xclient.message_type == protocols && static_cast<Atom>(event.xclient.data.l[0]) == ping) {
            ++_rounds;
            Ping();
            return false;
        }
        if (event.type == PropertyNotify && event.xproperty.window == _game) {
            if (event.xproperty.atom == XInternAtom(x, "_NET_WM_STATE", False)) NoteState();
            return false;
        }
        if (event.type != MapRequest || FindGameWindow(x, event.xmaprequest.window) == 0) return false;
        if (_game == 0) {
            // Its state from now on, in turn with its requests.
            _game = event.xmaprequest.window;
            XSelectInput(x, _game, PropertyChangeMask);
            NoteState();
            Ping();
        }
        _asks.push_back({_wasMaximized && !_maximized, _rounds});
        return true;
    }
    // A ping to the game's window, while the test plays the window manager, which the answers reach.
    void Ping() {
        if (_game == 0 || !_redirected) return;
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = _game;
        event.xclient.message_type = XInternAtom(_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(_display, "_NET_WM_PING", False));
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = static_cast<long>(_game);
        XSendEvent(_display, _game, False, NoEventMask, &event);
        XFlush(_display);
    }
    void NoteState() {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        bool maximized = false;
        if (XGetWindowProperty(_display, _game, XInternAtom(_display, "_NET_WM_STATE", False), 0, 32, False, XA_ATOM,
                               &type, &format, &items, &after, &data) == Success &&
            data != nullptr && format == 32) {
            const Atom vertical = XInternAtom(_display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
            const unsigned long* atoms = reinterpret_cast<const unsigned long*>(data);
            maximized = std::find(atoms, atoms + items, vertical) != atoms + items;
        }
        if (data != nullptr) XFree(data);
        _maximized = maximized;
        _wasMaximized = _wasMaximized || maximized;
    }

    Display* Connection() {
        if (_display == nullptr && !display.empty()) {
            XSetErrorHandler(IgnoreXError);
            _display = XOpenDisplay(display.c_str());
        }
        return _display;
    }

    pid_t _pid = 0;
    pid_t _windowManager = 0;
    Display* _display = nullptr;
    ::Window _probe = 0;  // the window whose frame extents Settle asks for
    bool _redirected = false;
    ::Window _game = 0;
    bool _maximized = false;
    bool _wasMaximized = false;
    std::vector<Ask> _asks;
    int _rounds = 0;
};

class DesktopRunTest : public testing_support::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped()) return;
        game = std::make_unique<GameFolder>("desktop");
    }

    // A run of the events with 20 ms frames and seed 5 over a data home of its own (a first start:
    // the name is asked for) unless another is named: its exit code. The shot is root + name +
    // ".png". With a server watched, placement is where its window manager last had the window; a
    // script that holds the game still at chosen frames (signal STOP) has it looked at there only,
    // once the window manager has handled every request, and then let go on.
    int Run(const std::string& name, const std::string& events, int frames, const std::vector<std::string>& env = {},
            XServer* watched = nullptr, const std::string& home = std::string()) {
        const std::vector<std::string> args = {"--events", game->Events(name, events), "--fixed-step", "20", "--seed",
                                               "5", "--frames", std::to_string(frames), "--screenshot",
                                               Shot(name), "--shots-only"};
        ProgramRun run(game->data, home.empty() ? Home(name) : home, args, game->root + name + ".err", env);
        if (!run.Started()) return -1;
        placement = Placement();
        placements.clear();
        const bool held = events.find(" signal STOP\n") != std::string::npos;
        if (watched != nullptr && held) {
            run.WaitUntil(
                [&] {
                    if (!testing_support::IsHeldStill(run.Pid())) return false;
                    EXPECT_TRUE(watched->Settle(60)) << "the window manager does not answer";
                    placement = watched->GameWindow();
                    if (placements.empty() || !(placements.back() == placement)) placements.push_back(placement);
                    run.Signal(SIGCONT);
                    return false;
                },
                180);
        } else if (watched != nullptr) {
            Placement last;
            run.WaitUntil(
                [&] {
                    const Placement now = watched->GameWindow();
                    if (!now.found) return false;
                    placement = now;
                    // The window manager changes the frame's extents, the place and the size one
                    // after the other: a placement counts once the next look finds it again.
                    if (now == last && (placements.empty() || !(placements.back() == now))) {
                        placements.push_back(now);
                    }
                    last = now;
                    return false;
                },
                180);
        }
        return run.Wait(180);
    }
    // The runs from here on start full screen, as a player leaves the game (the first start's
    // profile says so).
    void SeedFullScreen() {
        std::string profile = ReadFile(game->data + "Storage.xml");
        const std::string off = "\"" + FullScreen() + "\" type=\"bool\" value=\"false\"";
        for (size_t at = profile.find(off); at != std::string::npos; at = profile.find(off, at)) {
            profile.replace(profile.find("false", at), 5, "true");
        }
        game->Write("Storage.xml", profile);
    }
    std::string Shot(const std::string& name) const { return game->root + name + ".png"; }
    std::string Home(const std::string& name) const { return game->root + name + "-home/"; }

    // The menu after the name, in an 800 x 600 window of the headless driver: what the scaled
    // pictures must show.
    render_layer::PngPicture WindowedMenu() {
        EXPECT_EQ(0, Run("windowed", NAME, 75));
        return ReadPicture(Shot("windowed"));
    }

    // Quit pressed at (x, y) ends the run before its last frame, with a clean log; the events
    // given come first (a first start: the name is asked for, unless another data home is named).
    void ExpectQuitAt(int x, int y, const std::vector<std::string>& env, const std::string& first = NAME,
                      XServer* watched = nullptr, const std::string& home = std::string()) {
        const std::string name = "quit" + std::to_string(++_quits);
        const std::string data = home.empty() ? Home(name) : home;
        EXPECT_EQ(0, Run(name, first + Click(110, x, y), 1000, env, watched, data));
        const std::string log = game->Log(data);
        EXPECT_NE(std::string::npos, log.find("The player quits")) << log;
        EXPECT_TRUE(game->LogIsClean(data));
    }

    std::unique_ptr<GameFolder> game;
    Placement placement;
    // Every place and size the window had in the run, in turn.
    std::vector<Placement> placements;

private:
    int _quits = 0;
};

}  // namespace

// Alt+Enter in a level on a 1920 x 1080 display: full screen and back, and the level goes on as if
// nothing had happened; once only, the level shows full screen between the bars and the player's
// setting says so in both scopes.
TEST_F(DesktopRunTest, AltEnterSwitchesALevelToFullScreenAndBackWithoutLosingIt) {
    XServer x("1920x1080x24", "");
    ASSERT_EQ("", x.failure);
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
    EXPECT_EQ(2, testing_support::CountOf(stored, FullScreenOn())) << stored;
    EXPECT_TRUE(game->LogIsClean(Home("full")));
}

// Full screen on a 1920 x 1080 display: the picture 1440 x 1080 in the middle, black bars of 240
// columns beside it, the display's own mode; Quit pressed where it is drawn ends the game.
TEST_F(DesktopRunTest, FullScreenAt1920x1080DrawsThePictureBetweenBarsAndTakesClicksWhereDrawn) {
    XServer x("1920x1080x24", "");
    ASSERT_EQ("", x.failure);
    const render_layer::PngPicture windowed = WindowedMenu();
    SeedFullScreen();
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
    ASSERT_EQ("", x.failure);
    const render_layer::PngPicture windowed = WindowedMenu();
    ASSERT_EQ(0, Run("scaled", NAME, 75, x.Environment()));
    const render_layer::PngPicture scaled = ReadPicture(Shot("scaled"));
    ASSERT_EQ(1600u, scaled.width);
    ASSERT_EQ(1200u, scaled.height);
    EXPECT_LT(Mismatch(scaled, windowed, 0.0, 0.0, 2.0), 0.05);
    EXPECT_TRUE(game->LogIsClean(Home("scaled")));

    ExpectQuitAt(2 * MENU_X, 2 * MENU_QUIT_Y, x.Environment());
}

// With a window manager the window, its frame included, fits the screen: a small screen of
// 1024 x 600 and one of scale 2 (1920 x 1080), where the window of 800 x 600 (1600 x 1200) and its
// title bar would not. The window keeps the picture's shape and shows all of it.
TEST_F(DesktopRunTest, WithAWindowManagerTheWindowAndItsFrameFitASmallScreenAndOneOfScaleTwo) {
    const struct {
        const char* screen;
        const char* resources;
        int width, height;
    } screens[] = {{"1024x600x24", "", 1024, 600}, {"1920x1080x24", "Xft.dpi:\t192\n", 1920, 1080}};
    const render_layer::PngPicture windowed = WindowedMenu();
    for (const auto& c : screens) {
        XServer x(c.screen, c.resources, true);
        ASSERT_EQ("", x.failure);
        const std::string name = "fit" + std::to_string(c.width);
        ASSERT_EQ(0, Run(name, NAME, 75, x.Environment(), &x));
        EXPECT_TRUE(placement.Inside(c.width, c.height)) << c.screen << ": " << placement;
        EXPECT_GT(placement.top, 0) << "no frame";
        const render_layer::PngPicture shot = ReadPicture(Shot(name));
        EXPECT_EQ(static_cast<unsigned>(placement.width), shot.width);
        EXPECT_EQ(static_cast<unsigned>(placement.height), shot.height);
        EXPECT_NEAR(4.0 / 3.0, static_cast<double>(shot.width) / shot.height, 0.01);
        EXPECT_LT(Mismatch(shot, windowed, 0.0, 0.0, shot.width / 800.0), 0.05) << c.screen;
        EXPECT_TRUE(game->LogIsClean(Home(name)));
    }
}

// A maximised window and one the player resized show the 4:3 picture between black bars and take
// clicks where the buttons are drawn; the next start opens the window at the size it was left at.
TEST_F(DesktopRunTest, AResizedAndAMaximisedWindowShowThePictureBetweenBarsAndTakeClicksWhereDrawn) {
    XServer x("1024x600x24", "", true);
    ASSERT_EQ("", x.failure);
    const render_layer::PngPicture windowed = WindowedMenu();
    // The picture's height and its left edge in a window wider than 4:3.
    const auto expectBetweenBars = [&](const render_layer::PngPicture& shot, const std::string& what) {
        const double scale = shot.height / 600.0;
        const double left = (shot.width - 800.0 * scale) / 2.0;
        EXPECT_GT(left, 40.0) << what;
        EXPECT_TRUE(BlackColumns(shot, 0, static_cast<unsigned>(left) - 2)) << what;
        EXPECT_TRUE(BlackColumns(shot, static_cast<unsigned>(shot.width - left) + 2, shot.width)) << what;
        return Mismatch(shot, windowed, left, 0.0, scale);
    };

    const std::string maximize = "5 maximize\n";
    ASSERT_EQ(0, Run("max", maximize + NAME, 75, x.Environment(), &x));
    const render_layer::PngPicture max = ReadPicture(Shot("max"));
    EXPECT_EQ(1024u, max.width);
    EXPECT_TRUE(placement.Inside(1024, 600)) << placement;
    EXPECT_LT(expectBetweenBars(max, "maximised"), 0.05);
    ExpectQuitAt(512, static_cast<int>(MENU_QUIT_Y * max.height / 600.0), x.Environment(), maximize + NAME);

    const std::string size = "5 size 900 500\n";
    ASSERT_EQ(0, Run("sized", size + NAME, 75, x.Environment(), &x));
    const render_layer::PngPicture sized = ReadPicture(Shot("sized"));
    ASSERT_EQ(900u, sized.width);
    ASSERT_EQ(500u, sized.height);
    EXPECT_LT(expectBetweenBars(sized, "resized"), 0.05);
    // Started again, the window has the size it was left at; Quit where it is drawn.
    ExpectQuitAt(450, MENU_QUIT_Y * 500 / 600, x.Environment(), "", &x, Home("sized"));
    EXPECT_EQ(900, placement.width) << placement;
    EXPECT_EQ(500, placement.height) << placement;
    EXPECT_EQ("900", StoredValue(game->Stored(Home("sized")), Values::WINDOW_WIDTH.Name()));
}

// Another program destroys the game's window (as xdotool windowclose does), a normal one and a full
// screen one: the game ends as on its close, with one line saying so and exit code 0, the profile
// saved with the window's last size and full screen as it was; no X error is left to Xlib's own
// handler (which ended the game in the middle of a frame, its objects alive) and nothing is freed
// twice.
TEST_F(DesktopRunTest, AWindowDestroyedByAnotherProgramEndsTheGameAsItsCloseDoes) {
    XServer x("1024x768x24", "", true);
    ASSERT_EQ("", x.failure);
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    // A run whose window goes once ready() holds; its profile.
    const auto destroyed = [&](const std::string& name, const std::vector<std::string>& args,
                               const std::function<bool(ProgramRun&)>& ready) {
        SCOPED_TRACE(name);
        const std::string errors = game->root + name + ".err";
        ProgramRun run(game->data, Home(name), args, errors, x.Environment());
        EXPECT_TRUE(run.Started() && ready(run));
        EXPECT_TRUE(x.DestroyGameWindow());
        EXPECT_EQ(0, run.Wait(180));
        const std::string said = ReadFile(errors);
        EXPECT_NE(std::string::npos, said.find("Marivel: another program destroyed the game's window")) << said;
        EXPECT_EQ(std::string::npos, said.find("X Error")) << said;
        EXPECT_TRUE(game->LogIsClean(Home(name)));
        return game->Stored(Home(name));
    };
    // The name given, the window resized by the player: then it goes.
    const std::string stored = destroyed(
        "destroyed",
        {"--events", game->Events("destroyed", NAME + "100 size 700 500\n"), "--fixed-step", "20", "--frames",
         "1000000"},
        [&](ProgramRun& run) { return run.WaitUntil([&] { return x.GameWindow().width == 700; }, 180); });
    EXPECT_NE(std::string::npos, stored.find("<Player name=\"Ann\" ")) << stored;
    EXPECT_EQ("700", StoredValue(stored, Values::WINDOW_WIDTH.Name()));
    EXPECT_EQ(0, testing_support::CountOf(stored, FullScreenOn())) << stored;
    // Full screen from the start: it goes once the frames run (the desktop's state long taken in).
    SeedFullScreen();
    const std::string log = testing_support::ProfileFolder(Home("destroyed-full")) + "log.htm";
    const std::string full = destroyed("destroyed-full", {"--fixed-step", "20", "--real-time"}, [&](ProgramRun& run) {
        return run.WaitForText(log, "Frames keep to the") &&
               run.WaitUntil([&] { return x.GameWindow().width == 1024; }, 180);
    });
    EXPECT_EQ(2, testing_support::CountOf(full, FullScreenOn())) << full;
}

// Full screen and back (Alt+Enter) under a window manager: a window the player had moved comes back
// to its place, a maximised one maximised.
TEST_F(DesktopRunTest, FullScreenAndBackKeepsTheWindowsPlaceAndItsMaximisedState) {
    XServer x("1024x768x24", "", true);
    ASSERT_EQ("", x.failure);
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    const std::string altEnter = " syskey " + std::to_string(VK_RETURN) + "\n";
    // Held still before each change and at the end, where the test looks at the window.
    const std::string events = NAME + "80 place 40 60\n" + Hold(100) + "100" + altEnter + Hold(130) + "130" +
                               altEnter + Hold(160) + "160 maximize\n" + Hold(190) + "190" + altEnter + Hold(220) +
                               "220" + altEnter + Hold(259);
    EXPECT_EQ(0, Run("full-and-back", events, 260, x.Environment(), &x));
    // The places between the times the window was full screen (the whole 1024 x 768): after the
    // first, the window at its place again; after the second, maximised again.
    std::vector<std::vector<Placement>> between(1);
    for (const Placement& p : placements) {
        if (p.width == 1024 && p.height == 768) {
            if (!between.back().empty()) between.emplace_back();
        } else {
            between.back().push_back(p);
        }
    }
    ASSERT_EQ(3u, between.size());
    bool placed = false;
    for (const Placement& p : between[1]) placed = placed || (p.x == 40 && p.y == 60 && p.width == 800);
    EXPECT_TRUE(placed) << between[1].front() << " ... " << between[1].back();
    EXPECT_EQ(1024, between[2].back().width) << "maximised: " << between[2].back();
    EXPECT_TRUE(between[2].back().Inside(1024, 768)) << between[2].back();
    EXPECT_TRUE(game->LogIsClean(Home("full-and-back")));
}

// Out of full screen, whichever way it is left (Alt+Enter, the Options box, the window manager's key)
// and whoever made it full screen, the window has its place, size and maximised state back; out of
// maximised afterwards, it is at the place it had before. One run, a case after another, the first
// from a place the player moved the window to, each judged by the window's changes around its own
// time in full screen.
TEST_F(DesktopRunTest, LeavingFullScreenAnyWayGivesBackTheWindowsPlaceSizeAndMaximisedState) {
    XServer x("1024x768x24", "", true);
    ASSERT_EQ("", x.failure);
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    // The ways in and out, each given its frame: the window manager's key, Alt+Enter, the full-screen
    // box of Options (its dialog opened first where the full-screen picture shows the button, and
    // left open).
    using Way = std::function<std::string(int)>;
    const Way wm = [](int frame) { return std::to_string(frame) + " fullscreen\n"; };
    const Way altEnter = [](int frame) {
        return std::to_string(frame) + " syskey " + std::to_string(VK_RETURN) + "\n";
    };
    const auto full = [](int v) { return v * 1024 / 800; };
    const Way box = [&](int frame) { return Click(frame, full(OPTIONS_BOX_X), full(OPTIONS_FULL_SCREEN_Y)); };
    const Way options = [&](int frame) { return Click(frame, full(MENU_X), full(MENU_OPTIONS_Y)) + box(frame + 30); };
    const struct {
        const char* name;
        bool maximized;
        Way in, out;
        int frames;  // from the way out until the window is out of full screen
    } cases[] = {
        {"the window manager's, left by Alt+Enter", true, wm, altEnter, 0},
        {"the window manager's, left by the window manager", true, wm, wm, 0},
        {"Alt+Enter, left by Alt+Enter", true, altEnter, altEnter, 0},
        {"Alt+Enter, left by the window manager", true, altEnter, wm, 0},
        {"the window manager's, left in Options", false, wm, options, 35},
        {"the window manager's, left in Options, maximised", true, wm, box, 5},
    };
    const size_t count = sizeof cases / sizeof cases[0];
    const int X = 40;
    const int Y = 60;
    // The game holds still before each change, where the test looks at the window, however busy
    // the machine.
    std::string events = NAME + "110 place " + std::to_string(X) + " " + std::to_string(Y) + "\n";
    const int STEP = 20;
    int frame = 120;
    for (const auto& c : cases) {
        if (c.maximized) events += Hold(frame) + std::to_string(frame) + " maximize\n";
        events += Hold(frame + STEP) + c.in(frame + STEP) + Hold(frame + 2 * STEP) + c.out(frame + 2 * STEP);
        frame += 3 * STEP + c.frames;
        if (c.maximized) events += Hold(frame) + std::to_string(frame) + " restore\n";
        frame += STEP;
    }
    events += Hold(frame);
    ASSERT_EQ(0, Run("ways-out", events, frame + 1, x.Environment(), &x));

    // What the window was each time it changed: full screen, maximised (with its frame, the whole
    // screen), or its size and place.
    std::vector<std::string> states;
    for (const Placement& p : placements) {
        std::ostringstream what;
        if (p.x == 0 && p.y == 0 && p.width == 1024 && p.height == 768) {
            what << "full screen";
        } else if (p.x == p.left && p.y == p.top && p.width + p.left + p.right == 1024 &&
                   p.height + p.top + p.bottom == 768) {
            what << "maximised";
        } else {
            what << p.width << "x" << p.height << " at " << p.x << "," << p.y;
        }
        if (states.empty() || states.back() != what.str()) states.push_back(what.str());
    }
    // Each case's time in full screen: out of it, the window goes back the way it came in (maximised,
    // then, once the player takes it out of maximised, where it was before it was maximised; or where
    // it was, at once), until the next case maximises it again.
    auto in = states.begin();
    for (size_t i = 0; i < count; ++i) {
        in = std::find(i == 0 ? in : in + 1, states.end(), "full screen");
        ASSERT_NE(states.end(), in) << cases[i].name << ": never full screen";
        const long way = cases[i].maximized ? 2 : 1;
        ASSERT_GE(in - states.begin(), way) << cases[i].name;
        std::vector<std::string> expected(std::make_reverse_iterator(in), std::make_reverse_iterator(in - way));
        if (i == 0) {
            EXPECT_EQ("800x600 at " + std::to_string(X) + "," + std::to_string(Y), expected.back());
        }
        if (i + 1 < count && cases[i + 1].maximized) expected.push_back("maximised");
        EXPECT_EQ(expected, std::vector<std::string>(in + 1, std::find(in + 1, states.end(), "full screen")))
            << cases[i].name;
    }
    EXPECT_TRUE(game->LogIsClean(Home("ways-out")));
}

// The window manager's own full screen (its key or menu) is the game's: the player's full-screen
// value says so in both scopes, as the Options box shows it, and says so no more once the window
// manager takes the window out of it again (the next start, begun full screen); out of it, the
// window can be resized. The window manager is asked once the game's frames run (paced, so that
// they wait for the test).
TEST_F(DesktopRunTest, TheWindowManagersFullScreenIsThePlayersFullScreenValue) {
    XServer x("1024x768x24", "", true);
    ASSERT_EQ("", x.failure);
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    const std::string home = Home("desktop-full");
    const std::string log = testing_support::ProfileFolder(home) + "log.htm";
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "to full screen" : "out of it");
        std::filesystem::remove(log);
        const std::vector<std::string> args = {"--events", game->Events("desktop-full", on ? NAME : ""),
                                               "--fixed-step", "20", "--real-time"};
        ProgramRun run(game->data, home, args, game->root + "desktop-full.err", x.Environment());
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.WaitForText(log, "Frames keep to the"));
        const int before = on ? 800 : 1024;
        ASSERT_TRUE(run.WaitUntil([&] { return x.GameWindow().width == before; }, 180)) << x.GameWindow();
        ASSERT_TRUE(x.AskFullScreen(on));
        const int after = on ? 1024 : 800;
        ASSERT_TRUE(run.WaitUntil([&] { return x.GameWindow().width == after; }, 180)) << x.GameWindow();
        if (!on) {
            // Begun full screen, out of it the window can be resized as ever.
            ASSERT_TRUE(x.ResizeGameWindow(700, 450));
            EXPECT_TRUE(run.WaitUntil([&] { return x.GameWindow().width == 700; }, 30)) << x.GameWindow();
        }
        ASSERT_TRUE(x.AskToClose());
        EXPECT_EQ(0, run.Wait(180));
        const std::string stored = game->Stored(home);
        EXPECT_EQ(on ? 2 : 0, testing_support::CountOf(stored, FullScreenOn())) << stored;
        EXPECT_TRUE(game->LogIsClean(home));
    }
}

// A window manager that starts as the game shows its window drops the request (openbox does, between
// taking the screen and handling its first events; the test plays that part): the start does not
// wait for ever. The game asks again, and the window shown is framed by openbox once it runs; a
// stop request while the window waits for its showing ends the game at once, saved, before its first
// frame and its start script, and the window is asked for no more. The time limits only end a hang.
TEST_F(DesktopRunTest, AWindowManagerStartingAsTheWindowShowsNeitherHangsTheStartNorKeepsAStopWaiting) {
    const int LIMIT = 60;
    // The game started on a server of its own whose window manager's part the test plays, its
    // request to show the window dropped; then the case.
    const auto start = [&](const std::string& name, const std::vector<std::string>& args,
                           const std::function<void(XServer&, ProgramRun&)>& then) {
        SCOPED_TRACE(name);
        XServer x("1024x768x24", "");
        ASSERT_EQ("", x.failure);
        ASSERT_TRUE(x.RedirectRoot(true));
        ProgramRun run(game->data, Home(name), args, game->root + name + ".err", x.Environment());
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(x.TakeMapRequest(false, LIMIT));
        then(x, run);
    };
    start("wm-start", {"--events", game->Events("wm-start", NAME), "--fixed-step", "20", "--frames", "100", "--shots-only"},
          [&](XServer& x, ProgramRun& run) {
              ASSERT_TRUE(x.TakeMapRequest(true, LIMIT))
                  << "the game waits for a window manager that dropped its request";
              ASSERT_TRUE(x.RedirectRoot(false));
              ASSERT_EQ("", x.StartWindowManager());
              // Framed while the game runs its frames.
              bool framed = false;
              run.WaitUntil(
                  [&] {
                      framed = framed || x.GameWindow().top > 0;
                      return false;
                  },
                  LIMIT);
              EXPECT_TRUE(framed);
              EXPECT_EQ(0, run.Wait(LIMIT));
              EXPECT_TRUE(game->LogIsClean(Home("wm-start")));
          });
    const std::string times = game->root + "wm-stop-times.txt";
    start("wm-stop", {"--fixed-step", "20", "--frames", "1000000", "--frame-times", times},
          [&](XServer& x, ProgramRun& run) {
              // The stop request comes while the game stands still, as a busy machine holds it, past
              // the half second after which the window is asked for again; the game's asking again,
              // counted until it ends: a wait that kept on after the stop request asked every half
              // second, and so did any later step that followed the showing.
              const auto drop = [](int) { return false; };
              run.Signal(SIGSTOP);
              const int asked = x.TakeMapRequestsWritten(drop);
              run.Signal(SIGTERM);
              std::this_thread::sleep_for(std::chrono::milliseconds(600));
              run.Signal(SIGCONT);
              run.WaitUntil([&] { return x.TakeMapRequests(drop) > asked; }, LIMIT);
              EXPECT_EQ(0, run.Wait(LIMIT)) << "the stop request waits for the window";
              EXPECT_EQ(asked, x.TakeMapRequestsWritten(drop)) << "the window is asked for after the stop request";
              const std::string log = game->Log(Home("wm-stop"));
              EXPECT_NE(std::string::npos, log.find("Application shutdown!")) << log;
              EXPECT_EQ(std::string::npos, log.find("Demo content started")) << "the start went on";
              EXPECT_EQ(std::string::npos, log.find("asked again until it is")) << "a request promised after the stop";
              EXPECT_EQ("", ReadFile(times)) << "frames drawn after the stop request";
              // Saved over the seeded copy, which became the backup.
              const std::string profile = testing_support::ProfileFolder(Home("wm-stop"));
              EXPECT_TRUE(testing_support::FileExists(profile + "Storage.xml.bak"));
          });
}

// A window manager that never shows the window (the test plays it, dropping every request): the
// start goes on after its bounded wait, saying so once in the log, and the frames run to their end.
// Taken out of maximised while not shown, the window is asked for again (SDL's own way back waited
// for ever), and the request holds the game one bounded wait in all, not one for the showing and
// another for the new place; a window manager that comes as that wait ends is asked again within
// the half second, as no wait goes without asking; a stop request during the wait ends the game.
// Counted in the game's requests and its rounds of events (XServer::Rounds): a bound of 3 s, asking
// every half second, asks 7 times; a wait takes in the events every 10 ms, 300 times in 3 s.
TEST_F(DesktopRunTest, AWindowManagerThatNeverShowsTheWindowHoldsNeitherTheGameNorAStop) {
    const int LIMIT = 60;
    const int BOUND = 10;
    // Rounds of a 3 s wait and of the half second between two asks, with room for the machine's
    // pace and the test's own.
    const int WAIT_ROUNDS = 400;
    const int ASK_ROUNDS = 150;
    enum class Then { NEVER, COMES, STOP };
    const struct {
        const char* name;
        Then then;
    } cases[] = {{"never", Then::NEVER}, {"comes-late", Then::COMES}, {"never-stop", Then::STOP}};
    for (const auto& c : cases) {
        const std::string name = c.name;
        SCOPED_TRACE(name);
        XServer x("1024x768x24", "");
        ASSERT_EQ("", x.failure);
        ASSERT_TRUE(x.RedirectRoot(true));
        // The frame after the way back from maximised ends the run; a window shown is closed.
        const std::string events = NAME + "80 maximize\n100 restore\n";
        const std::string times = game->root + name + "-times.txt";
        ProgramRun run(game->data, Home(name),
                       {"--events", game->Events(name, events), "--fixed-step", "20", "--frames",
                        c.then == Then::COMES ? "1000000" : "101", "--frame-times", times},
                       game->root + name + ".err", x.Environment());
        ASSERT_TRUE(run.Started());
        const std::string log = testing_support::ProfileFolder(Home(name)) + "log.htm";
        // The first ask of the way back (from 1), and the asks when the stop request was sent.
        int back = 0;
        int stopped = 0;
        bool shown = false;
        const auto answer = [&](int n) {
            if (back == 0 && x.Asks()[n - 1].outOfMaximized) back = n;
            if (c.then == Then::STOP && back > 0 && n == back + 1) {
                run.Signal(SIGTERM);
                stopped = n;
            }
            // A window manager that comes after the wait's last ask, its sixth.
            shown = shown || (c.then == Then::COMES && back > 0 && n > back + 5);
            return shown;
        };
        bool wentOn = false;
        bool closed = false;
        ASSERT_FALSE(run.WaitUntil(
            [&] {
                const int asked = x.TakeMapRequests(answer);
                wentOn = wentOn || ReadFile(log).find(NOT_SHOWN) != std::string::npos;
                if (shown && !closed && x.GameWindow().found) closed = x.AskToClose();
                return !wentOn && asked > BOUND;
            },
            LIMIT))
            << "the start waits for the window beyond its bound";
        EXPECT_EQ(0, run.Wait(LIMIT)) << "the way out of maximised waits for the window";
        EXPECT_TRUE(wentOn) << "the log does not say that the window is not shown";
        const std::vector<XServer::Ask>& asks = x.Asks();
        ASSERT_GT(back, 0) << "the window is not asked for on the way back from maximised";
        for (size_t i = 1; i < asks.size(); ++i) {
            EXPECT_LE(asks[i].rounds - asks[i - 1].rounds, ASK_ROUNDS)
                << "the game took in its events that many times before asking again for its window, at ask "
                << i + 1 << " of " << asks.size() << " (the way back's first: " << back << ")";
        }
        const std::string frames = ReadFile(times);
        const std::string said = game->Log(Home(name));
        if (c.then == Then::NEVER) {
            EXPECT_LE(x.Rounds() - asks[back - 1].rounds, WAIT_ROUNDS)
                << "the way back from maximised holds the game beyond one wait for the desktop";
        }
        if (c.then == Then::COMES) {
            EXPECT_TRUE(closed) << "the window is not shown";
            // The way back's sixth ask and seventh, at back + 4 and back + 5.
            ASSERT_GT(asks.size(), static_cast<size_t>(back + 5)) << "the window is not asked for after the wait";
            EXPECT_LE(asks[back + 5].rounds - asks[back + 4].rounds, ASK_ROUNDS)
                << "the window manager that came as the wait ended is asked late";
            EXPECT_EQ(1, testing_support::CountOf(said, "The window is shown")) << said;
        }
        if (c.then == Then::STOP) {
            EXPECT_LE(static_cast<int>(asks.size()) - stopped, 1) << "the wait for the window goes on after the stop";
            EXPECT_NE(std::string::npos, frames.find("\n99 ")) << frames;
            EXPECT_EQ(std::string::npos, frames.find("\n100 ")) << "frames drawn after the stop request";
        } else if (c.then == Then::NEVER) {
            EXPECT_NE(std::string::npos, frames.find("\n101 ")) << frames;
        }
        EXPECT_EQ(1, testing_support::CountOf(said, NOT_SHOWN)) << said;
        EXPECT_TRUE(game->LogIsClean(Home(name)));
    }
}

// A window manager that answers only after 4 s, when the game's wait is over: it drops the requests
// until then, and then shows the window itself or gives way to openbox, which shows it framed. The
// game goes on meanwhile and asks again until the window is shown, the log saying both.
TEST_F(DesktopRunTest, AWindowManagerThatAnswersLateShowsTheWindowAtLast) {
    const int LIMIT = 60;
    for (const bool openbox : {false, true}) {
        const std::string name = openbox ? "late-openbox" : "late";
        SCOPED_TRACE(name);
        XServer x("1024x768x24", "");
        ASSERT_EQ("", x.failure);
        ASSERT_TRUE(x.RedirectRoot(true));
        ProgramRun run(game->data, Home(name),
                       {"--events", game->Events(name, NAME), "--fixed-step", "20", "--real-time"},
                       game->root + name + ".err", x.Environment());
        ASSERT_TRUE(run.Started());
        std::chrono::steady_clock::time_point first;
        std::string handedOver = "not yet";
        const auto late = [&](int n) {
            const auto now = std::chrono::steady_clock::now();
            if (n == 1) first = now;
            if (now - first < std::chrono::seconds(4)) return false;
            if (!openbox) return true;
            if (handedOver == "not yet") handedOver = x.RedirectRoot(false) ? x.StartWindowManager() : "no display";
            return false;
        };
        EXPECT_TRUE(run.WaitUntil(
            [&] {
                x.TakeMapRequests(late);
                return x.GameWindow().found && (!openbox || x.GameWindow().top > 0);
            },
            LIMIT))
            << "the window is not shown; the game asked " << x.TakeMapRequests(late) << " times";
        if (openbox) {
            EXPECT_EQ("", handedOver);
        }
        // Closed once the game's frames run: a close while it loads is an error in its log.
        const std::string log = testing_support::ProfileFolder(Home(name)) + "log.htm";
        EXPECT_TRUE(run.WaitForText(log, "Frames keep to the", LIMIT));
        ASSERT_TRUE(x.AskToClose());
        EXPECT_EQ(0, run.Wait(LIMIT));
        const std::string said = game->Log(Home(name));
        EXPECT_EQ(1, testing_support::CountOf(said, NOT_SHOWN)) << said;
        EXPECT_EQ(1, testing_support::CountOf(said, "The window is shown")) << said;
        EXPECT_TRUE(game->LogIsClean(Home(name)));
    }
}

// A later start while the window waits for its showing (a window manager that drops every request,
// the test playing it) asks the first to come forward (SIGUSR1, which the test sends): the window is
// asked for again, never waited for a second time. Counted in the game's rounds of its events
// (XServer::Rounds) from that request, followed at once by a close: a wait takes them in every
// 10 ms, 300 times in its 3 s, before the close is taken; the event loop's frames of 20 ms take the
// close at once.
TEST_F(DesktopRunTest, ALaterStartWhileTheWindowIsNotShownHoldsTheGameInNoSecondWait) {
    const int LIMIT = 60;
    // The rounds of a few frames, with room for the machine's pace: far from a wait's.
    const int CLOSE_ROUNDS = 50;
    XServer x("1024x768x24", "");
    ASSERT_EQ("", x.failure);
    ASSERT_TRUE(x.RedirectRoot(true));
    const std::string home = Home("raised");
    ProgramRun run(game->data, home, {"--fixed-step", "20", "--real-time"}, game->root + "raised.err", x.Environment());
    ASSERT_TRUE(run.Started());
    const auto drop = [](int) { return false; };
    // The start's wait is over once the frames run.
    const std::string log = testing_support::ProfileFolder(home) + "log.htm";
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            x.TakeMapRequests(drop);
            return ReadFile(log).find("Frames keep to the") != std::string::npos;
        },
        LIMIT));
    // Asked forward as a later start asks, and closed: a wait for the request holds the close.
    const int rounds = x.Rounds();
    run.Signal(SIGUSR1);
    ASSERT_TRUE(x.AskToClose());
    run.WaitUntil(
        [&] {
            x.TakeMapRequests(drop);
            return false;
        },
        LIMIT);
    EXPECT_EQ(0, run.Wait(LIMIT));
    EXPECT_LE(x.Rounds() - rounds, CLOSE_ROUNDS) << "the request to come forward waited for the desktop again";
    const std::string said = game->Log(home);
    EXPECT_EQ(1, testing_support::CountOf(said, NOT_SHOWN)) << said;
    EXPECT_TRUE(game->LogIsClean(home));
}
