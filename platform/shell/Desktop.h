#pragma once
// What the program needs of the desktop session: special folders, message boxes, the check that
// drawing is possible, the desktop's scale, the program's own folder and the one-instance lock.

#include <string>

struct SDL_Window;
union SDL_Event;

namespace Desktop {

// $XDG_DATA_HOME, else ~/.local/share; without a trailing '/'. Empty when neither is known.
std::string UserDataFolder();
// $XDG_DOCUMENTS_DIR, else ~/Documents; without a trailing '/'.
std::string DocumentsFolder();

// Starts SDL's video on the desktop's display; false, with the reason in failure, when there is
// none. SDL falls back on a driver that shows nothing when no display opens; such a driver is
// taken only when SDL_VIDEODRIVER asks for it (headless runs).
bool OpenDisplay(std::string& failure);

// Whether an OpenGL 2.1 context can be made on the display OpenDisplay opened (a hidden window is
// made and destroyed again; the video subsystem and the GL library stay loaded for the game's
// window).
bool CanMakeGlContext();

// Whether the video driver shows nothing to a person (offscreen or dummy).
bool IsHeadless();

// The scale an X11 desktop asks programs to draw at, as the resource "Xft.dpi" of its X server
// (96 for a scale of 1, 192 for 2): GNOME, KDE Plasma, Xfce and most others set it from their
// scaling setting. 0 when SDL's video driver is not X11 or the resource is not set.
float XftDpi();

// X errors noted instead of ending the process (Xlib's own handlers call exit() in the middle of
// whatever call met the error); before SDL opens the display, so that SDL passes errors on to it.
// When the connection to the display breaks, onDisplayLost runs and the process ends with 1.
void CatchXErrors(void (*onDisplayLost)());
// The window whose loss is watched for: an X error about it, or its destruction, tells that
// another program destroyed it. ForgetWindow before the program destroys it itself.
void WatchWindow(SDL_Window* window);
void ForgetWindow();
// An event of the window system: the watched window's destruction is noted.
void NoteWindowEvent(const SDL_Event& event);
// Whether the watched window has been destroyed from outside.
bool IsWindowLost();
// Whether the event tells that the window manager put the watched window to full screen or took it
// out of it (whoever asked: the program's own requests are told too); fullScreen is the new state.
bool TakeFullScreenChange(const SDL_Event& event, bool& fullScreen);
// Asks the window manager to put the watched window to full screen or to take it out of it, as its
// own key does (a window not shown yet is then shown so); the window manager keeps the window's
// place, size and maximised state and gives them back. False, and nothing asked, where there is no
// window manager to ask.
bool AskFullScreen(bool fullScreen);
// Whether the window manager's state of the watched window holds full screen now.
bool HoldsFullScreen();
// Asks for the watched window to be out of maximised, and goes on: of the window manager as its
// frame's button asks, or, before one has the window, in the state it is shown in. False, and
// nothing asked, where there is no X window.
bool AskOutOfMaximized();
// Asks for the watched window to be shown and raised, and goes on: its map notice comes with the
// window system's events. A window manager may drop the request (one that starts in the same
// moment does, and one may answer late), so the caller waits for the notice a moment at most,
// asking again meanwhile and after. False, and nothing asked, where there is no X window to map.
bool MapWindow();

// The folder of the running program's file (symbolic links followed), without a trailing '/';
// empty when it cannot be told.
std::string ProgramFolder();

// A modal box with an error icon; headless, the text goes to the standard error stream.
void ShowErrorBox(const std::string& caption, const std::string& text);

}  // namespace Desktop

// One running instance per lock file. The first instance holds an exclusive lock on the file and
// keeps its process id in it until it ends; a later start finds the lock taken and asks that
// process (SIGUSR1) to bring its window to the front, or waits while it ends.
class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock. False when another process holds it; that
    // process has then been asked to come to the front. A holder that is ending is waited for (at
    // most ENDING_TRIES tries, ENDING_TRY_MICROSECONDS apart).
    bool Acquire(const std::string& path);
    // The holder ends: a later start waits for the lock instead of asking it to come to the front.
    void MarkEnding();
    void Release();
    static constexpr int ENDING_TRIES = 200;
    static constexpr int ENDING_TRY_MICROSECONDS = 50000;

    // True once per request of a later start to come to the front.
    static bool TakeRaiseRequest();

private:
    int _fd = -1;
    std::string _path;
};
