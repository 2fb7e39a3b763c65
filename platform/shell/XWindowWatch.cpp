// The X errors of the program's display, the loss of its window, its showing, the window manager's
// full screen (asked for and followed) and the way out of maximised, through Xlib. Compiled on its
// own: Xlib's macros (None, Bool, Status) must not reach other sources of a unity batch.
//
// Xlib's own handlers end the process with exit(): on any X error, and when the connection to the
// display breaks. That happens inside whatever call met the error, in the middle of a frame, and
// exit() then runs the destructors of the file-scope singletons while every object of the game is
// still alive. Here an X error is only noted: the watched window found missing means that another
// program destroyed it, which the game then treats as its close.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "platform/shell/Desktop.h"

namespace Desktop {

namespace {

XID watchedWindow = 0;
Display* watchedDisplay = nullptr;
bool windowLost = false;
// Whether the window manager's state of the watched window held full screen when last read.
bool lastFullScreen = false;
void (*displayLost)() = nullptr;

// The values (atoms, windows) of the window's property of that type, at most count of them.
std::vector<unsigned long> PropertyValues(Display* display, XID window, const char* property, Atom type, long count) {
    Atom actual = 0;
    int format = 0;
    unsigned long read = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, count, False, type, &actual,
                           &format, &read, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const unsigned long* first = reinterpret_cast<const unsigned long*>(data);
        values.assign(first, first + read);
    }
    if (data != nullptr) XFree(data);
    return values;
}

// The window manager's state of the window (_NET_WM_STATE).
std::vector<unsigned long> WindowState(Display* display, XID window) {
    return PropertyValues(display, window, "_NET_WM_STATE", XA_ATOM, 64);
}

Atom FullScreenAtom(Display* display) { return XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False); }

// Whether the window manager's state of the window holds full screen.
bool HoldsFullScreen(Display* display, XID window) {
    const std::vector<unsigned long> state = WindowState(display, window);
    return std::find(state.begin(), state.end(), FullScreenAtom(display)) != state.end();
}

// Whether a window manager runs that keeps full screen as a state of the window: it names its own
// window on the root window, and that window names itself (a manager that has gone leaves the
// root's name behind).
bool HasWindowManager(Display* display) {
    const std::vector<unsigned long> check =
        PropertyValues(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    return !check.empty() && check[0] != 0 &&
           PropertyValues(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1) == check;
}

// Whether a window manager has taken the window on: it keeps the window's state then, and is asked
// for a change. It marks a window it manages with WM_STATE.
bool IsManaged(Display* display, XID window) {
    return HasWindowManager(display) && !PropertyValues(display, window, "WM_STATE", AnyPropertyType, 1).empty();
}

// Asks for the window's state to hold the states or not: of the window manager that has taken the
// window on, as its own keys ask; else in the property a window manager takes the state from when it
// shows the window.
void AskState(Display* display, XID window, const std::vector<Atom>& states, bool on) {
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    if (!IsManaged(display, window)) {
        std::vector<unsigned long> state = WindowState(display, window);
        for (const Atom s : states) state.erase(std::remove(state.begin(), state.end(), s), state.end());
        if (on) state.insert(state.end(), states.begin(), states.end());
        XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state.data()), static_cast<int>(state.size()));
        XFlush(display);
        return;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = property;
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    for (std::size_t i = 0; i < states.size() && i < 2; ++i) {
        event.xclient.data.l[1 + i] = static_cast<long>(states[i]);
    }
    event.xclient.data.l[3] = 1;  // asked by the program itself
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

int NoteXError(Display*, XErrorEvent* error) {
    const bool missing = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (watchedWindow != 0 && error->resourceid == watchedWindow && missing) windowLost = true;
    return 0;
}

// Xlib ends the process when this returns: the program's own last words first, then an end that
// runs no destructor of an object still in use.
int EndOnLostDisplay(Display*) {
    if (displayLost != nullptr) displayLost();
    std::fputs("Marivel: the connection to the X display broke; the game ends\n", stderr);
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

void CatchXErrors(void (*onDisplayLost)()) {
    displayLost = onDisplayLost;
    XSetErrorHandler(&NoteXError);
    XSetIOErrorHandler(&EndOnLostDisplay);
}

void WatchWindow(SDL_Window* window) {
    watchedWindow = 0;
    windowLost = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watchedWindow = info.info.x11.window;
    watchedDisplay = info.info.x11.display;
    lastFullScreen = HoldsFullScreen(info.info.x11.display, watchedWindow);
    // Its DestroyNotify and the changes of its state arrive as the window system's own events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void ForgetWindow() {
    watchedWindow = 0;
    watchedDisplay = nullptr;
}

void NoteWindowEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || watchedWindow == 0 || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watchedWindow) windowLost = true;
}

bool IsWindowLost() { return windowLost; }

bool TakeFullScreenChange(const SDL_Event& event, bool& fullScreen) {
    if (event.type != SDL_SYSWMEVENT || watchedWindow == 0 || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != PropertyNotify || x.xproperty.window != watchedWindow ||
        x.xproperty.atom != XInternAtom(x.xproperty.display, "_NET_WM_STATE", False)) {
        return false;
    }
    // The state as it is now: an older notice of another change reads the same and tells nothing. A
    // window destroyed meanwhile has no state left to read: it keeps the one it had.
    const bool now = HoldsFullScreen(x.xproperty.display, watchedWindow);
    if (windowLost || now == lastFullScreen) return false;
    lastFullScreen = now;
    fullScreen = now;
    return true;
}

bool AskFullScreen(bool fullScreen) {
    if (watchedWindow == 0 || windowLost || !HasWindowManager(watchedDisplay)) return false;
    AskState(watchedDisplay, watchedWindow, {FullScreenAtom(watchedDisplay)}, fullScreen);
    return true;
}

bool AskOutOfMaximized() {
    if (watchedWindow == 0 || windowLost) return false;
    AskState(watchedDisplay, watchedWindow,
             {XInternAtom(watchedDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False),
              XInternAtom(watchedDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False)},
             false);
    return true;
}

bool MapWindow() {
    if (watchedWindow == 0 || windowLost) return false;
    XMapRaised(watchedDisplay, watchedWindow);
    // Without a window manager nobody gives the window the keyboard: it takes it (mapped at once).
    if (!HasWindowManager(watchedDisplay)) {
        XSync(watchedDisplay, False);
        XSetInputFocus(watchedDisplay, watchedWindow, RevertToNone, CurrentTime);
    }
    XFlush(watchedDisplay);
    return true;
}

bool HoldsFullScreen() {
    return watchedWindow != 0 && !windowLost && HoldsFullScreen(watchedDisplay, watchedWindow);
}

}  // namespace Desktop
