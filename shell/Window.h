#pragma once
// The one top-level window of the game program: an SDL window with the render device on it,
// full screen or windowed, and the translation of the desktop's events into window messages.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "core/Object.h"
#include "core/Rect.h"
#include "platform/render/D3D8.h"
#include "shell/WindowMessage.h"

union SDL_Event;

extern const char* const WINDOW_CLASS_NAME;
extern const char* const WINDOW_TITLE;

class Window : public Interface {
public:
    // Creates and shows the window and the render device on it. Under an AssertThrowGuard a failed
    // check of the creation throws after the window has been destroyed again.
    Window(int showCommand, bool fullScreen);
    ~Window() override;

    bool IsFullscreen() const { return _isFullscreen; }
    // Full screen and back: the window comes back to its place and size, or maximised, as it was
    // (whether the window manager or the program made it full screen), resizable as ever.
    void SwitchToFullscreen();
    void SwitchToWindowed();
    bool IsCursorInClient() const;
    Rect GetWindowSize(bool fullScreen) const;
    Rect GetClientSize() const;
    void UpdateWorkArea();
    HWND GetHandle() const { return _window; }

    // The window procedure.
    int HandleMessage(const WindowMessage& message);
    // Between the long steps of the start: the desktop's events taken in, and a showing not answered
    // yet followed as the event loop follows it.
    void FollowDesktop();

    // The message queue: takes one message without waiting; false when there is none.
    bool PeekMessage(WindowMessage& message);
    // Waits for the next message.
    void WaitMessage(WindowMessage& message);
    // Puts a message at the end of the queue (replayed input, a quit request).
    void PostMessage(const WindowMessage& message);

    // A window of width x height pixels whose frame adds frameWidth x frameHeight, shrunk
    // uniformly (its shape kept) until the window, frame included, fits the work area.
    static Rect FitIntoWorkArea(int width, int height, const Rect& workArea, int frameWidth, int frameHeight);
    // The windowed window at first: 800 x 600 scaled by the DPI factor, fitted to the work area.
    static Rect ComputeWindowedSize(float dpiScale, const Rect& workArea, int frameWidth = 0, int frameHeight = 0);
    // The smallest window the player can make.
    static constexpr int MINIMUM_WIDTH = 400;
    static constexpr int MINIMUM_HEIGHT = 300;
    // The back buffer for a window of that many pixels: the window's size divided by the scale
    // at which the 800 x 600 picture fits it, so the picture is drawn at its own size (with the
    // bars of a screen of another shape) and the backend stretches it smoothly onto the window.
    static Rect BackBufferSize(int width, int height);

private:
    // The device reset to the mode for a window of that many pixels.
    void ResetDevice(int mode, const Rect& client);
    void TranslateEvents(bool wait);
    void Translate(const void* event);
    // When a request to the desktop (show, restore, raise, full screen) begun now stops holding the
    // game: every wait of the request ends by then.
    static std::uint32_t AnswerDeadline();
    // Waits until answered() holds, the request's deadline has passed or the program is asked to
    // end; each step takes in the desktop's events and follows the showing (FollowShowing).
    void AwaitDesktop(std::uint32_t until, const std::function<bool()>& answered);
    // Asks the window manager to put the window to full screen or to take it out of it, and waits
    // for its answer; false where there is no window manager to ask.
    bool AskWindowManager(bool fullScreen, std::uint32_t until);
    // The window shown (a minimised one too): asked for, then waited for until the deadline (SDL's
    // own show waits for ever for a window manager that dropped the request). Not shown by then,
    // the game goes on, the log says so once, and FollowShowing goes on asking. Asked for while an
    // earlier showing is still not answered (a raise, a restore), it is asked again without a wait.
    void Show(std::uint32_t until);
    bool IsShown() const;
    // The one step of a showing asked for: done once the window is shown, else asked again every
    // half second (never once the program is asked to end); run by every wait for the desktop and
    // each time the event loop looks.
    void FollowShowing();
    // Out of maximised or minimised, and shown as Show shows it.
    void Restore(std::uint32_t until);
    // The window moved to the middle of the work area, its frame included.
    void CenterWindow();
    void SetIcon();
    // Whenever the desktop tells another frame of the window: a normal window shrunk until it fits
    // the work area with its frame, and centred with it the first time.
    void FollowFrame();
    // The desktop resized the window: the device follows; a normal window's size and whether it is
    // maximised are kept for the next start.
    void OnSize(int width, int height);
    // The window's minimum size and its frame's resizing (after full screen too).
    void AllowResizing();
    // Into or out of full screen: asked of the window manager, which keeps the window's place, size
    // and maximised state as it does for its own key; without one, the program covers the screen.
    void SetFullScreen(bool fullScreen);
    // Without a window manager: the window's place kept, then the window over the whole screen;
    // and back to the place kept.
    void CoverScreen();
    void UncoverScreen(std::uint32_t until);
    // The window is full screen or out of it, whoever made it so: the device follows.
    void FollowFullScreen(bool fullScreen);

    HWND _window = nullptr;
    bool _isFullscreen = false;
    Rect _workArea;
    // What the desktop's frame adds to the window; 0 until the desktop tells it.
    int _frameWidth = 0;
    int _frameHeight = 0;
    // Where the window was before the program covered the screen: its place and size, maximised
    // or not.
    struct WindowedPlace {
        bool isMaximized = false;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    WindowedPlace _windowed;
    bool _mouseInside = false;
    std::deque<WindowMessage> _queue;
    bool _isStopQueued = false;
    // A showing asked for and not answered yet, when it was last asked for (SDL's ticks), and
    // whether the log has said that the window is not shown yet.
    bool _isShowAsked = false;
    std::uint32_t _showAskedAt = 0;
    bool _isNotShownSaid = false;
};

// What the window procedure does with every message but the settings change (which re-reads the
// work area): activation, paint and close reach the application, input reaches MouseInput; in
// screensaver mode keys and larger mouse moves send "Screen saver done" to "post:lua:GameFunc".
// Returns the message's result.
int HandleWindowMessage(const WindowMessage& message);

// The window messages of a key going down or up on the desktop: the key's virtual-key number
// (VirtualKeyFromKey), a system key with Alt or for F10, and the control character that Enter,
// Backspace, Escape and Tab type. Keys without a number give nothing going down.
void TranslateKeyEvent(const SDL_Event& event, std::deque<WindowMessage>& queue);

// The desktop's scale against 96 DPI: the scale its settings ask for (Desktop::XftDpi), else
// the screen's physical density from 120 DPI on; 1 where neither says more.
float GetDpiScale();

// Alt+Enter: the window to full screen or back at once, on any screen, and the player's
// full-screen value (Values::IS_FULL_SCREEN, both scopes) to what the window became. Without a
// window only the value flips.
void ToggleFullScreen();
// The player's full-screen value (both scopes) as the window is.
void KeepFullScreenValue(bool fullScreen);

// The mouse-move rule of screensaver mode: true when the move ends the screensaver (a remembered
// position exists and x or y moved more than 5 pixels); otherwise the position is remembered.
bool ScreensaverMoveEnds(int x, int y);
// Forgets the remembered position (tests).
void ResetScreensaverReference();
