// The X errors of the program's display, the loss of its window and the window manager's full
// screen, through Xlib. Compiled on its own: Xlib's macros (None, Bool, Status) must not reach
// other sources of a unity batch.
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

#include <cstdio>

#include "platform/shell/Desktop.h"

namespace Desktop {

namespace {

XID watchedWindow = 0;
bool windowLost = false;
// Whether the window manager's state of the watched window held full screen when last read.
bool lastFullScreen = false;
void (*displayLost)() = nullptr;

// Whether the window manager's state of the window (_NET_WM_STATE) holds full screen.
bool HoldsFullScreen(Display* display, XID window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool holds = false;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) holds = holds || atoms[i] == fullScreen;
    }
    if (data != nullptr) XFree(data);
    return holds;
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
    lastFullScreen = HoldsFullScreen(info.info.x11.display, watchedWindow);
    // Its DestroyNotify and the changes of its state arrive as the window system's own events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void ForgetWindow() { watchedWindow = 0; }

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
    // The state as it is now: an older notice of another change reads the same and tells nothing.
    const bool now = HoldsFullScreen(x.xproperty.display, watchedWindow);
    if (now == lastFullScreen) return false;
    lastFullScreen = now;
    fullScreen = now;
    return true;
}

}  // namespace Desktop
