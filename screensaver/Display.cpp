#include "screensaver/Display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "screensaver/Launcher.h"

namespace screensaver {

namespace {

// Xlib's own handlers end the process with exit code 1: on any error, and when the connection to
// the display breaks. An error comes also when SDL wakes a window that has just gone (its second
// connection sends it an event), when a window of another program goes while it is drawn into,
// and when SDL asks after properties of a window going away: each is noted, and one about the
// watched window ends what uses that window. A display that goes away ends the launcher with 0.
bool watchedError = false;
XID watchedWindow = 0;

int NoteXError(Display*, XErrorEvent* error) {
    if (watchedWindow != 0 && error->resourceid == watchedWindow) watchedError = true;
    return 0;
}

int EndOnLostDisplay(Display*) {
    ReportLauncherFailure("the connection to the X display broke; the launcher ends");
    std::_Exit(0);
}

// The X library is the one SDL's video driver loads; the launcher does not link it. The handlers go
// in before SDL starts, so that SDL's own handler passes errors on to them and puts them back, not
// Xlib's, when it ends.
struct XLibrary {
    using Sync = int (*)(Display*, Bool);
    void* library = nullptr;
    Sync sync = nullptr;
    Display* display = nullptr;

    void Open() {
        library = dlopen("libX11.so.6", RTLD_LAZY);
        if (library == nullptr) return;
        using SetHandler = XErrorHandler (*)(XErrorHandler);
        using SetIoHandler = XIOErrorHandler (*)(XIOErrorHandler);
        auto setHandler = reinterpret_cast<SetHandler>(dlsym(library, "XSetErrorHandler"));
        auto setIoHandler = reinterpret_cast<SetIoHandler>(dlsym(library, "XSetIOErrorHandler"));
        sync = reinterpret_cast<Sync>(dlsym(library, "XSync"));
        if (setHandler) setHandler(&NoteXError);
        if (setIoHandler) setIoHandler(&EndOnLostDisplay);
    }
    // Errors of requests still on their way arrive while the handler is there.
    void Drain() {
        if (sync && display) sync(display, False);
    }
    void Close() {
        if (library) dlclose(library);
        library = nullptr;
        display = nullptr;
    }
};
XLibrary xlib;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool IsHeadlessDriver(const char* driver) {
    if (driver == nullptr) return true;
    for (const char* headless : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driver, headless) == 0) return true;
    }
    return false;
}

}  // namespace

LauncherDisplay::LauncherDisplay() {
    const std::string asked = Variable("SDL_VIDEODRIVER");
    if (asked.empty() || asked == "x11") xlib.Open();
    // Windows drawn in software: their pixels go to X as images, so that a window that goes away
    // fails a request rather than leaving a GL context waiting, and the box's window is not made
    // anew for a GL surface (it would show, go and show again).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const std::string x11 = Variable("DISPLAY");
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    if (asked.empty() && x11.empty() && wayland.empty()) {
        _failure = "DISPLAY is not set";
        return;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        _failure = SDL_GetError();
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    _isHeadless = IsHeadlessDriver(driver);
    _isX11 = driver != nullptr && std::strcmp(driver, "x11") == 0;
    if (_isHeadless && asked.empty()) {
        SDL_Quit();
        _failure = x11.empty() ? "the Wayland display " + wayland + " (WAYLAND_DISPLAY) does not answer"
                               : "the X display " + x11 + " (DISPLAY) does not answer";
    }
}

LauncherDisplay::~LauncherDisplay() {
    if (_failure.empty()) {
        xlib.Drain();
        SDL_Quit();
    }
    xlib.Close();
    watchedWindow = 0;
}

void LauncherDisplay::Watch(unsigned long window) {
    watchedWindow = static_cast<XID>(window);
    watchedError = false;
}

void LauncherDisplay::Watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        xlib.display = info.info.x11.display;
        watchedWindow = info.info.x11.window;
    }
}

bool LauncherDisplay::WatchedWindowFailed() const { return watchedError; }

}  // namespace screensaver
