/*
 * Owns the game's single SDL window: it creates the window and keeps it shown, sized, and in or
 * out of full screen together with the desktop's window manager. It also turns SDL events into
 * WindowMessage values. TranslateEvents fills a deque that PeekMessage and WaitMessage drain.
 * HandleMessage handles the window's own messages and passes the rest to HandleWindowMessage,
 * which feeds the application and MouseInput. Requests to the desktop are made through Desktop,
 * then waited for by AwaitDesktop until an answer, a deadline from AnswerDeadline or a stop
 * request. The windowed size and maximised state are stored and read back on the next start,
 * fitted into the usable display area minus the frame that FollowFrame learns.
 */
#include "shell/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "platform/render/DriverLeaks.h"
#include "platform/render/PngFile.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/StopRequest.h"
#include "shell/Application.h"
#include "shell/RenderDevice.h"
#include "shell/StoredValues.h"
#include "shell/WindowIconData.h"
#include "shell/WindowInput.h"

const char* const WINDOW_CLASS_NAME = "MarivelWindow";
const char* const WINDOW_TITLE = "Marivel";

namespace {

// The pointer position a screensaver run measures movement from; it is unset until the first move
// after a reset.
bool hasReference = false;
int referenceX = 0;
int referenceY = 0;

// Before permanent storage is loaded the game never counts as being in screensaver mode.
bool IsScreensaverMode() {
    return PermanentStorage::IsLoaded() && Values::SCREENSAVER_MODE.GetOrDef();
}

void SendScreensaverEnd() { SendMessage("post:lua:GameFunc", "Screen saver done"); }

// How often a showing the desktop has not answered is asked for again: a window manager that was
// starting may have dropped the request.
constexpr Uint32 ASK_AGAIN_MS = 500;
// How long a request to the desktop holds the game at most, all its waits together: a window
// manager answers within milliseconds; without one, or to a request it refuses, the game goes on.
constexpr Uint32 DESKTOP_ANSWER_MS = 3000;

}  // namespace

// A move ends the screensaver only when it strays more than 5 pixels on either axis from the
// reference; otherwise it becomes the new reference. Example: from (100,100), a move to (104,106)
// ends it, while (104,104) does not and becomes the reference.
bool ScreensaverMoveEnds(int x, int y) {
    if (hasReference && (std::abs(x - referenceX) > 5 || std::abs(y - referenceY) > 5)) return true;
    hasReference = true;
    referenceX = x;
    referenceY = y;
    return false;
}

// The next move after this only sets the reference, so it never ends the screensaver by itself.
void ResetScreensaverReference() { hasReference = false; }

float GetDpiScale() {
    // The scale the desktop's settings ask for, where it says one (X11: the resource Xft.dpi).
    const float desktop = Desktop::XftDpi();
    // Example: Xft.dpi 144 gives about 1.5; a value of 72 gives 0.75, which is raised to 1.
    if (desktop > 0.0f) return std::max(1.0f, desktop * 0.010416667f);
    float horizontal = 0.0f;
    // When SDL cannot read the display's density, the window keeps its unscaled size.
    if (SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) != 0) return 1.0f;
    // Otherwise the physical density: only a clearly denser screen scales the window.
    if (horizontal < 120.0f) return 1.0f;
    // Example: 144 dpi gives about 1.5; anything from 120 up gives at least 1.25.
    return horizontal * 0.010416667f;
}

// The back buffer keeps the window's shape but is scaled to just cover 800×600, and the smaller
// ratio decides. Example: 1920×1080 gives min(2.4, 1.8) = 1.8, so 1067×600. A side that is zero or
// negative comes back clamped to 0 without any division.
Rect Window::BackBufferSize(int width, int height) {
    if (width <= 0 || height <= 0) return Rect(0, 0, std::max(width, 0), std::max(height, 0));
    const double scale = std::min(width / 800.0, height / 600.0);
    return Rect(0, 0, static_cast<int>(std::lround(width / scale)), static_cast<int>(std::lround(height / scale)));
}

// The size is left alone when it already fits or when any side is not positive. Otherwise it
// shrinks by the tighter ratio, so the shape stays. Example: 1600×1200 into a 1280×1024 area with
// a 0×40 frame gives W=1280, H=984, rx=0.8, ry=0.82, and so 1280×960.
Rect Window::FitIntoWorkArea(int width, int height, const Rect& workArea, int frameWidth, int frameHeight) {
    // The desktop draws the frame around the window's own pixels.
    const int W = workArea.width - frameWidth;
    const int H = workArea.height - frameHeight;
    if (W <= 0 || H <= 0 || width <= 0 || height <= 0 || (width <= W && height <= H)) return Rect(0, 0, width, height);
    const float rx = static_cast<float>(W) / static_cast<float>(width);
    const float ry = static_cast<float>(H) / static_cast<float>(height);
    if (rx < ry) return Rect(0, 0, W, static_cast<int>(static_cast<float>(height) * rx));
    return Rect(0, 0, static_cast<int>(static_cast<float>(width) * ry), H);
}

// Example: a scale of 1.5 asks for 1200×900 before fitting.
Rect Window::ComputeWindowedSize(float dpiScale, const Rect& workArea, int frameWidth, int frameHeight) {
    return FitIntoWorkArea(static_cast<int>(800 * dpiScale), static_cast<int>(600 * dpiScale), workArea, frameWidth,
                           frameHeight);
}

Window::Window(int showCommand, bool fullScreen) : _isFullscreen(fullScreen) {
    (void)showCommand;
    {
        render_layer::DriverLeakScope driver;
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    // The work area must be known before GetWindowSize, which fits the stored or default size into
    // it.
    UpdateWorkArea();
    // Made at the screen's size when it starts full screen (a driver without a desktop draws into
    // the size a window is made with), and shown once it is whole: the desktop frames it as the
    // resizable window it is.
    const Rect size = GetWindowSize(fullScreen);
    _window = CreateDeviceWindow(WINDOW_TITLE, size.width, size.height);
    Assert(_window != NULL);
    // Without a window nothing else is set up; the object keeps a null _window, which several
    // methods check.
    if (_window == nullptr) return;
    SDL_SetWindowData(_window, "class", const_cast<char*>(WINDOW_CLASS_NAME));
    Desktop::WatchWindow(_window);
    SetIcon();
    AllowResizing();
    // Before storage is loaded the window starts unmaximised.
    const bool maximized = PermanentStorage::IsLoaded() && Values::IS_WINDOW_MAXIMIZED.Peek();
    const Uint32 until = AnswerDeadline();
    Rect client;
    try {
        if (fullScreen) {
            // Shown full screen; out of it at the size the player left it at in the middle of the
            // screen, or maximised as the player left it.
            const Rect windowed = GetWindowSize(false);
            SDL_SetWindowSize(_window, windowed.width, windowed.height);
            SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            if (maximized) SDL_MaximizeWindow(_window);
            // When Desktop will not take the full-screen request, SDL covers the screen instead.
            if (!Desktop::AskFullScreen(true)) CoverScreen();
        }
        Show(until);
        if (!fullScreen) {
            // Centring comes after Show, so CenterWindow reads the borders of the shown window.
            CenterWindow();
            if (maximized) SDL_MaximizeWindow(_window);
        }
        // Full screen takes the display whatever the desktop's window manager has done so far.
        client = fullScreen ? GetWindowSize(true) : GetClientSize();
        const Rect buffer = BackBufferSize(client.width, client.height);
        Render::device.SetWindowPixels(client.width, client.height);
        // The device gets the drawable's real pixels and, separately, the buffer size that
        // BackBufferSize derives from them.
        Render::device.CreateDevice(_window, fullScreen, buffer.width, buffer.height);
        // A showing that has not yet been answered gets one more look before the constructor
        // returns.
        FollowDesktop();
    } catch (...) {
        render_layer::DriverLeakScope driver;
        Desktop::ForgetWindow();
        SDL_DestroyWindow(_window);
        _window = nullptr;
        throw;
    }
    // Headless, nobody moves a pointer: it starts in the middle of the picture.
    if (Desktop::IsHeadless()) {
        WindowMessage move;
        move.type = WindowMessage::MOUSEMOVE;
        // Example: an 800×600 client puts the first pointer position at (400,300).
        move.x = client.width / 2;
        move.y = client.height / 2;
        _queue.push_back(move);
        _mouseInside = true;
    }
}

Window::~Window() {
    render_layer::DriverLeakScope driver;
    // A window destroyed by another program: SDL must take in its unmapping first, or it hides the
    // window before destroying it and waits for an unmapping that never comes.
    if (Desktop::IsWindowLost()) SDL_PumpEvents();
    Desktop::ForgetWindow();
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    // Quitting the video subsystem comes last, after the window it served is gone; it matches the
    // SDL_InitSubSystem in the constructor.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::IsShown() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_SHOWN) != 0; }

std::uint32_t Window::AnswerDeadline() { return SDL_GetTicks() + DESKTOP_ANSWER_MS; }

// Polls every 10 ms, pumping SDL events and following a pending showing each time, until the test
// holds, the deadline passes or a stop is requested. The test runs after each pump, so an answer
// already queued counts at once.
void Window::AwaitDesktop(std::uint32_t until, const std::function<bool()>& answered) {
    while (StopRequest::RequestedSignal() == 0) {
        SDL_PumpEvents();
        FollowShowing();
        // SDL_TICKS_PASSED compares the tick values so that a wrap of the 32-bit counter does not
        // end the wait early.
        if (answered() || SDL_TICKS_PASSED(SDL_GetTicks(), until)) return;
        SDL_Delay(10);
    }
}

// Returns false only when Desktop will not take the request, and the caller then falls back to
// SDL. A taken request returns true even if its answer did not come within the wait.
bool Window::AskWindowManager(bool fullScreen, std::uint32_t until) {
    if (!Desktop::AskFullScreen(fullScreen)) return false;
    AwaitDesktop(until, [fullScreen] { return Desktop::HoldsFullScreen() == fullScreen; });
    return true;
}

// An already shown window returns at once. Where Desktop cannot map the window, SDL shows it
// directly, with no wait.
void Window::Show(std::uint32_t until) {
    if (IsShown()) return;
    // This is read before _isShowAsked is set below, so a call made while a showing is pending
    // does not wait a second time.
    const bool isPending = _isShowAsked;
    if (!Desktop::MapWindow()) {
        SDL_ShowWindow(_window);
        return;
    }
    _isShowAsked = true;
    _showAskedAt = SDL_GetTicks();
    // A showing asked for before has had its wait: asked again now, it is followed as that one is.
    if (isPending) return;
    AwaitDesktop(until, [this] { return !_isShowAsked; });
    // Only the first unanswered showing is logged; FollowShowing clears the flags and logs the
    // showing once it comes.
    if (!_isShowAsked || _isNotShownSaid) return;
    _isNotShownSaid = true;
    HtmlLog::WriteLine(StopRequest::RequestedSignal() != 0
                           ? "The window is not shown: the desktop has not answered, and the game is ending"
                           : "The window is not shown yet: the desktop has not answered; asked again until it is");
}

// Runs from every wait and event pass. It asks the desktop to map the window again every
// ASK_AGAIN_MS until the window is shown, and drops the request once Desktop can no longer map it.
void Window::FollowShowing() {
    if (!_isShowAsked) return;
    if (IsShown()) {
        _isShowAsked = false;
        if (_isNotShownSaid) HtmlLog::WriteLine("The window is shown");
        _isNotShownSaid = false;
        return;
    }
    // A program asked to end asks the desktop for nothing more, however long its end takes.
    if (StopRequest::RequestedSignal() != 0) return;
    // Example: asked at tick 1000, it asks again on the first pass after tick 1500 and restarts
    // the interval from then.
    if (!SDL_TICKS_PASSED(SDL_GetTicks(), _showAskedAt + ASK_AGAIN_MS)) return;
    _showAskedAt = SDL_GetTicks();
    if (!Desktop::MapWindow()) _isShowAsked = false;
}

void Window::FollowDesktop() {
    if (_window == nullptr || !_isShowAsked) return;
    SDL_PumpEvents();
    FollowShowing();
}

void Window::Restore(std::uint32_t until) {
    if (Desktop::IsWindowLost()) return;
    // SDL's own restore shows the window as well, waiting for ever for a window manager that drops
    // the request: only where there is no X window.
    if (!Desktop::AskOutOfMaximized()) SDL_RestoreWindow(_window);
    Show(until);
    SDL_RaiseWindow(_window);
}

void Window::AllowResizing() {
    // The player may resize and maximise the window; the picture keeps its shape inside it. SDL
    // ignores both while the window is full screen.
    SDL_SetWindowMinimumSize(_window, MINIMUM_WIDTH, MINIMUM_HEIGHT);
    SDL_SetWindowResizable(_window, SDL_TRUE);
}

// Uses the display's usable bounds and falls back to the desktop mode's size when SDL cannot give
// them. If both fail the area stays 0×0, which FitIntoWorkArea treats as no limit.
void Window::UpdateWorkArea() {
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            area.w = mode.w;
            area.h = mode.h;
        }
    }
    // Only the size is kept here; CenterWindow reads the usable bounds again to get the position.
    _workArea = Rect(0, 0, area.w, area.h);
}

Rect Window::GetWindowSize(bool fullScreen) const {
    // In full screen the size is always the device's full-screen rectangle for an 800×600 picture,
    // never the stored size.
    if (fullScreen) return Render::device.GetFullScreenRect(800, 600);
    // The size the player left the window at, while it fits.
    const int width = PermanentStorage::IsLoaded() ? Values::WINDOW_WIDTH.Peek() : 0;
    const int height = PermanentStorage::IsLoaded() ? Values::WINDOW_HEIGHT.Peek() : 0;
    // A stored size below the minimum, including the 0 read before storage is loaded, falls back
    // to the default size.
    if (width >= MINIMUM_WIDTH && height >= MINIMUM_HEIGHT) {
        return FitIntoWorkArea(width, height, _workArea, _frameWidth, _frameHeight);
    }
    return ComputeWindowedSize(GetDpiScale(), _workArea, _frameWidth, _frameHeight);
}

Rect Window::GetClientSize() const {
    int w = 0;
    int h = 0;
    // This is the drawable size in pixels, which can differ from SDL_GetWindowSize on a scaled
    // display. Without a window it is 0×0.
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return Rect(0, 0, w, h);
}

void Window::CenterWindow() {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // A failed border query counts as no frame.
    if (SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    // The outer rectangle, frame included, is centred and kept inside the work area; SDL places
    // the window's own pixels.
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    w += left + right;
    h += top + bottom;
    SDL_Rect area{0, 0, _workArea.width, _workArea.height};
    SDL_GetDisplayUsableBounds(0, &area);
    // Example: an area at (0,0) of 1920×1040 and a 1000×700 outer rectangle give x = 460 and y =
    // 170.
    int x = (area.x + area.x + area.w) / 2 - w / 2;
    int y = (area.y + area.y + area.h) / 2 - h / 2;
    // A rectangle larger than the area is pinned to the left or top edge, because the first test
    // wins.
    if (x < area.x) {
        x = area.x;
    } else if (x + w > area.x + area.w) {
        x = area.x + area.w - w;
    }
    if (y < area.y) {
        y = area.y;
    } else if (y + h > area.y + area.h) {
        y = area.y + area.h - h;
    }
    // Adding the left and top borders turns the outer rectangle's corner into the position of the
    // window's own pixels.
    SDL_SetWindowPosition(_window, x + left, y + top);
}

void Window::SetIcon() {
    render_layer::PngPicture icon;
    std::string error;
    // The icon is decoded from PNG bytes built into the program; if decoding fails, the failure is
    // reported and no icon is set here.
    if (!render_layer::ReadPngBytes(window_icon::windowIconPng, window_icon::windowIconPngSize, &icon, &error)) {
        ReportError("The window's icon cannot be read: " + error);
        return;
    }
    // The surface borrows the decoded pixels, 4 bytes each in ARGB order, while icon still holds
    // them; it is freed once SDL has taken the icon.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), static_cast<int>(icon.width),
                                                              static_cast<int>(icon.height), 32,
                                                              static_cast<int>(icon.width * 4), SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(_window, surface);
    SDL_FreeSurface(surface);
}

// Runs after each event pass and learns the frame the desktop draws around the window. The first
// time a frame is seen, or when the new frame makes the window too big for the work area, the
// window is fitted and centred.
void Window::FollowFrame() {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) != 0) return;
    // A full-screen window has no frame, and gets its own back as it was: nothing to follow.
    if (left + right + top + bottom == 0 || (left + right == _frameWidth && top + bottom == _frameHeight)) return;
    // A frame of zero so far marks the first one seen, which centres the window even if it already
    // fits.
    const bool first = _frameWidth + _frameHeight == 0;
    _frameWidth = left + right;
    _frameHeight = top + bottom;
    // The frame sizes are kept even when full screen or maximised, so later fitting uses them.
    if (_isFullscreen || (SDL_GetWindowFlags(_window) & SDL_WINDOW_MAXIMIZED) != 0) return;
    UpdateWorkArea();
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    const Rect fitted = FitIntoWorkArea(w, h, _workArea, _frameWidth, _frameHeight);
    const bool shrunk = fitted.width != w || fitted.height != h;
    if (shrunk) SDL_SetWindowSize(_window, fitted.width, fitted.height);
    if (first || shrunk) CenterWindow();
}

// In full screen only the device's pixel count changes. In a window the device is reset to the new
// client size. Once storage is loaded, the maximised flag is stored, along with the outer size
// when the window is not maximised.
void Window::OnSize(int width, int height) {
    if (_window == nullptr) return;
    const Uint32 flags = SDL_GetWindowFlags(_window);
    if (_isFullscreen || (flags & SDL_WINDOW_FULLSCREEN) != 0) {
        Render::device.SetWindowPixels(width, height);
        return;
    }
    // Mode 1 is the one FollowFullScreen passes for a window.
    ResetDevice(1, GetClientSize());
    if (!PermanentStorage::IsLoaded()) return;
    const bool maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    Values::IS_WINDOW_MAXIMIZED.Set(maximized);
    // A maximised window keeps the size stored before it was maximised, which the next start gives
    // it beneath the maximised state.
    if (maximized) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    Values::WINDOW_WIDTH.Set(w);
    Values::WINDOW_HEIGHT.Set(h);
}

bool Window::IsCursorInClient() const {
    if (_window == nullptr) return false;
    // Headless, the flag that enter, leave and motion events set gives the answer; otherwise the
    // pointer must be in this window by SDL's focus and within its size.
    if (Desktop::IsHeadless()) return _mouseInside;
    if (SDL_GetMouseFocus() != _window) return false;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return x >= 0 && y >= 0 && x < w && y < h;
}

void Window::SwitchToFullscreen() {
    if (_isFullscreen || _window == nullptr) return;
    SetFullScreen(true);
}

void Window::SwitchToWindowed() {
    if (!_isFullscreen || _window == nullptr) return;
    SetFullScreen(false);
}

// The window manager is asked first. If it takes the request, the device follows here only when
// the answer came within the wait; otherwise a later FULLSCREEN message makes it follow. Without a
// window manager SDL covers or uncovers the screen, and the device follows at once.
void Window::SetFullScreen(bool fullScreen) {
    const Uint32 until = AnswerDeadline();
    if (AskWindowManager(fullScreen, until)) {
        // As though the window manager's key had been pressed: the window manager keeps and gives
        // back the window's place, size and maximised state, whoever asked.
        if (Desktop::HoldsFullScreen() == fullScreen) FollowFullScreen(fullScreen);
        return;
    }
    if (fullScreen) {
        CoverScreen();
        SDL_RaiseWindow(_window);
    } else {
        UncoverScreen(until);
    }
    FollowFullScreen(fullScreen);
}

void Window::CoverScreen() {
    // The window's place, to come back to.
    _windowed = WindowedPlace();
    _windowed.isMaximized = (SDL_GetWindowFlags(_window) & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
    SDL_GetWindowSize(_window, &_windowed.width, &_windowed.height);
    // The size first: a desktop without a window manager does not size a full-screen window.
    const Rect size = GetWindowSize(true);
    SDL_SetWindowSize(_window, size.width, size.height);
    SDL_SetWindowPosition(_window, 0, 0);
    render_layer::DriverLeakScope driver;
    Assert(SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0);
}

// Size and place are set after leaving full screen and showing, and maximising comes last, so the
// saved normal size is set before it.
void Window::UncoverScreen(std::uint32_t until) {
    {
        render_layer::DriverLeakScope driver;
        SDL_SetWindowFullscreen(_window, 0);
    }
    AllowResizing();
    Show(until);
    SDL_RaiseWindow(_window);
    SDL_SetWindowSize(_window, _windowed.width, _windowed.height);
    SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
    if (_windowed.isMaximized) SDL_MaximizeWindow(_window);
}

void Window::FollowFullScreen(bool fullScreen) {
    _isFullscreen = fullScreen;
    // Mode 0 goes with the full-screen rectangle and mode 1 with the drawable size, as OnSize uses
    // for a window.
    ResetDevice(fullScreen ? 0 : 1, fullScreen ? GetWindowSize(true) : GetClientSize());
}

void Window::ResetDevice(int mode, const Rect& client) {
    // Each reset derives the buffer from the new client size again.
    const Rect buffer = BackBufferSize(client.width, client.height);
    Render::device.SetWindowPixels(client.width, client.height);
    Render::device.Reset(mode, buffer.width, buffer.height);
}

// Before the main window exists, only the local stored flag is flipped. Otherwise the switch
// happens and the state is read back from the window, so a request not answered within its wait
// leaves both stored values as they were.
void ToggleFullScreen() {
    Application* app = Core::appInstance;
    Window* window = app != nullptr && app->_mainWindow != NULL ? app->_mainWindow.Get() : nullptr;
    if (window == nullptr) {
        Values::IS_FULL_SCREEN.Set<Local>(!Values::IS_FULL_SCREEN.GetOrDef<Local>());
        return;
    }
    if (window->IsFullscreen()) {
        window->SwitchToWindowed();
    } else {
        window->SwitchToFullscreen();
    }
    KeepFullScreenValue(window->IsFullscreen());
}

void KeepFullScreenValue(bool fullScreen) {
    // Both scopes, as the options keep them: the next start reads the global one.
    Values::IS_FULL_SCREEN.Set<Local>(fullScreen);
    Values::IS_FULL_SCREEN.Set<Global>(fullScreen);
}

int Window::HandleMessage(const WindowMessage& message) {
    switch (message.type) {
        case WindowMessage::SETTINGCHANGE:
            UpdateWorkArea();
            return 0;
        case WindowMessage::SIZE:
            OnSize(message.x, message.y);
            return 0;
        case WindowMessage::FULLSCREEN:
            // Told late, the state may already be followed.
            if ((message.code != 0) == _isFullscreen) return 0;
            FollowFullScreen(message.code != 0);
            KeepFullScreenValue(_isFullscreen);
            return 0;
        case WindowMessage::ASK_SIZE:
        case WindowMessage::ASK_PLACE:
        case WindowMessage::ASK_MAXIMIZE:
        case WindowMessage::ASK_RESTORE: {
            if (_window == nullptr) return 0;
            // The showing of a window taken out of maximised and the desktop's new place share one
            // wait.
            const Uint32 until = AnswerDeadline();
            const auto place = [this] {
                SDL_Rect rect{0, 0, 0, 0};
                SDL_GetWindowPosition(_window, &rect.x, &rect.y);
                SDL_GetWindowSize(_window, &rect.w, &rect.h);
                return rect;
            };
            if (message.type == WindowMessage::ASK_SIZE) SDL_SetWindowSize(_window, message.x, message.y);
            if (message.type == WindowMessage::ASK_PLACE) SDL_SetWindowPosition(_window, message.x, message.y);
            if (message.type == WindowMessage::ASK_MAXIMIZE) SDL_MaximizeWindow(_window);
            if (message.type == WindowMessage::ASK_RESTORE) Restore(until);
            // The wait ends at the first change of position or size seen after the request, or at
            // the deadline.
            const SDL_Rect old = place();
            AwaitDesktop(until, [&] {
                const SDL_Rect now = place();
                return now.x != old.x || now.y != old.y || now.w != old.w || now.h != old.h;
            });
            return 0;
        }
        case WindowMessage::ASK_FULLSCREEN:
            // This toggles against what Desktop says it holds rather than against _isFullscreen;
            // the device follows only through a FULLSCREEN message.
            AskWindowManager(!Desktop::HoldsFullScreen(), AnswerDeadline());
            return 0;
        default:
            return HandleWindowMessage(message);
    }
}

// Reached from Window::HandleMessage for game input and activation. While screensaver mode is
// stored, keys and larger pointer moves end the screensaver instead of reaching the game.
int HandleWindowMessage(const WindowMessage& message) {
    Application* app = Core::appInstance;
    switch (message.type) {
        case WindowMessage::ACTIVATE:
            // Focus gained while minimised does not activate the application; only WA_INACTIVE
            // deactivates it, and any other code is reported.
            if ((message.code == WA_ACTIVE || message.code == WA_CLICKACTIVE)) {
                if (!message.minimized && app) app->OnActivate();
            } else if (message.code == WA_INACTIVE) {
                if (app) app->OnDeactivate();
            } else {
                ReportError("Invalid WM_ACTIVATE parameter " + std::to_string(message.code));
            }
            return 0;
        case WindowMessage::PAINT:
            if (app) app->RequestRepaint();
            return 0;
        case WindowMessage::CLOSE:
            if (app) app->RequestQuit();
            return 0;
        case WindowMessage::KEYDOWN: {
            if (IsScreensaverMode()) {
                SendScreensaverEnd();
                return 0;
            }
            const int key = message.code;
            Assert(key > 0);
            // A key code k goes to MouseInput as -k, while a typed character c goes as c, so the
            // two never overlap.
            MouseInput::KeyPress(-key);
            return 0;
        }
        case WindowMessage::KEYUP:
            return 0;
        case WindowMessage::CHAR: {
            const int key = message.code;
            Assert(key >= 0);
            if (key <= UNWRITABLE_CHARACTER) MouseInput::KeyPress(key);
            return 0;
        }
        case WindowMessage::SYSKEYDOWN:
            if (IsScreensaverMode()) {
                SendScreensaverEnd();
            } else if (message.code == VK_RETURN) {
                ToggleFullScreen();
            }
            return 0;
        case WindowMessage::MOUSEMOVE:
            if (IsScreensaverMode() && ScreensaverMoveEnds(message.x, message.y)) {
                SendScreensaverEnd();
                return 0;
            }
            MouseInput::SetPosition(message.x, message.y);
            return 0;
        case WindowMessage::LBUTTONDOWN: MouseInput::MouseDown(); return 0;
        case WindowMessage::LBUTTONUP: MouseInput::MouseUp(); return 0;
        case WindowMessage::LBUTTONDBLCLK: MouseInput::MouseDoubleClick(); return 0;
        case WindowMessage::RBUTTONDOWN: MouseInput::RightButtonDown(); return 0;
        case WindowMessage::RBUTTONUP: MouseInput::RightButtonUp(); return 0;
        case WindowMessage::RBUTTONDBLCLK: MouseInput::RightButtonDouble(); return 0;
        case WindowMessage::MOUSEWHEEL:
            if (message.shiftOrControl) return 1;
            MouseInput::MouseWheel(message.code);
            return 0;
        default:
            return 0;
    }
}

// Key-ups are always queued, even with code 0, whereas a key-down with code 0 is dropped. With Alt
// held, or for key 0x79, the down becomes a SYSKEYDOWN.
void TranslateKeyEvent(const SDL_Event& event, std::deque<WindowMessage>& queue) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
    const int key = VirtualKeyFromKey(event.key.keysym.sym, event.key.keysym.scancode);
    WindowMessage m;
    if (event.type == SDL_KEYUP) {
        m.type = WindowMessage::KEYUP;
        m.code = key;
        queue.push_back(m);
        return;
    }
    if (key == 0) return;
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    m.type = alt || key == 0x79 ? WindowMessage::SYSKEYDOWN : WindowMessage::KEYDOWN;
    m.code = key;
    queue.push_back(m);
    // Keys that type a control character.
    const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
    // SDL gives no text input for these keys, so their CHAR is made here; with Alt or Ctrl held
    // none is made.
    if (!alt && !ctrl && (key == VK_RETURN || key == VK_BACK || key == VK_ESCAPE || key == VK_TAB)) {
        WindowMessage c;
        c.type = WindowMessage::CHAR;
        c.code = key;
        queue.push_back(c);
    }
}

void Window::PostMessage(const WindowMessage& message) { _queue.push_back(message); }

// Events are translated only when the queue is empty, so queued and posted messages come out
// first, in order.
bool Window::PeekMessage(WindowMessage& message) {
    if (_queue.empty()) TranslateEvents(false);
    if (_queue.empty()) return false;
    message = _queue.front();
    _queue.pop_front();
    return true;
}

void Window::WaitMessage(WindowMessage& message) {
    while (_queue.empty()) TranslateEvents(true);
    message = _queue.front();
    _queue.pop_front();
}

void Window::TranslateEvents(bool wait) {
    // The stop signal becomes a single QUIT carrying the signal number; later calls go on
    // translating events while the game ends.
    if (StopRequest::RequestedSignal() != 0 && !_isStopQueued) {
        // Ends the loop as the system's quit request does.
        _isStopQueued = true;
        WindowMessage quit;
        quit.type = WindowMessage::QUIT;
        quit.code = StopRequest::RequestedSignal();
        _queue.push_back(quit);
        return;
    }
    if (SingleInstanceLock::TakeRaiseRequest() && _window) {
        Show(AnswerDeadline());
        SDL_RaiseWindow(_window);
    }
    if (_window) FollowShowing();
    SDL_Event event;
    if (wait) {
        // Wake up now and then to look at raise requests of a later start.
        if (SDL_WaitEventTimeout(&event, 250) == 0) return;
        Translate(&event);
    }
    while (_queue.empty() && SDL_PollEvent(&event)) Translate(&event);
    if (Desktop::IsWindowLost()) {
        // Destroyed by another program: what the desktop told before goes first (the player's last
        // size), then the loop ends as on the system's quit request.
        if (_isStopQueued) return;
        while (SDL_PollEvent(&event)) Translate(&event);
        _isStopQueued = true;
        WindowMessage quit;
        quit.type = WindowMessage::QUIT;
        _queue.push_back(quit);
        return;
    }
    // FollowFrame runs only while the window exists and has not been lost.
    if (_window) FollowFrame();
}

// Turns one SDL event into at most one message, except key and text events, which may queue
// several. Events for other windows are dropped by their window ID.
void Window::Translate(const void* data) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(data);
    WindowMessage m;
    Desktop::NoteWindowEvent(event);
    const Uint32 ownId = _window ? SDL_GetWindowID(_window) : 0;
    // Converts window coordinates to drawable pixels when the sizes differ. Example: an 800×600
    // window with a 1600×1200 drawable turns (100,50) into (200,100).
    auto toPixels = [this](int& x, int& y) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        const Rect client = GetClientSize();
        if (w > 0 && h > 0 && (client.width != w || client.height != h)) {
            x = x * client.width / w;
            y = y * client.height / h;
        }
    };
    switch (event.type) {
        case SDL_QUIT:
            m.type = WindowMessage::QUIT;
            break;
        case SDL_DISPLAYEVENT:
            m.type = WindowMessage::SETTINGCHANGE;
            break;
        case SDL_SYSWMEVENT: {
            bool fullScreen = false;
            // Only system events that Desktop reads as a full-screen change become messages.
            if (!Desktop::TakeFullScreenChange(event, fullScreen)) return;
            m.type = WindowMessage::FULLSCREEN;
            m.code = fullScreen ? 1 : 0;
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.windowID != ownId) return;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    m.type = WindowMessage::ACTIVATE;
                    m.code = WA_ACTIVE;
                    // The minimised flag travels with the message so that HandleWindowMessage does
                    // not activate a minimised game.
                    m.minimized = (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    m.type = WindowMessage::ACTIVATE;
                    m.code = WA_INACTIVE;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    m.type = WindowMessage::PAINT;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    m.type = WindowMessage::CLOSE;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    const Rect client = GetClientSize();
                    m.type = WindowMessage::SIZE;
                    m.x = client.width;
                    m.y = client.height;
                    break;
                }
                case SDL_WINDOWEVENT_ENTER:
                    _mouseInside = true;
                    return;
                case SDL_WINDOWEVENT_LEAVE:
                    _mouseInside = false;
                    return;
                default:
                    return;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKeyEvent(event, _queue);
            return;
        case SDL_TEXTINPUT:
            for (const WindowMessage& c : CharMessagesFromUtf8(event.text.text)) _queue.push_back(c);
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.windowID != ownId) return;
            _mouseInside = true;
            m.type = WindowMessage::MOUSEMOVE;
            m.x = event.motion.x;
            m.y = event.motion.y;
            toPixels(m.x, m.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.windowID != ownId) return;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Even click counts are double-clicks. Example: a count of 2 gives a DBLCLK, 3 a plain
            // down and 4 another DBLCLK.
            const bool twice = event.button.clicks >= 2 && event.button.clicks % 2 == 0;
            if (event.button.button == SDL_BUTTON_LEFT) {
                m.type = !down ? WindowMessage::LBUTTONUP : twice ? WindowMessage::LBUTTONDBLCLK
                                                                  : WindowMessage::LBUTTONDOWN;
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                m.type = !down ? WindowMessage::RBUTTONUP : twice ? WindowMessage::RBUTTONDBLCLK
                                                                  : WindowMessage::RBUTTONDOWN;
            } else {
                return;
            }
            m.x = event.button.x;
            m.y = event.button.y;
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.windowID != ownId) return;
            int steps = event.wheel.y;
            // Flipped wheels are turned back, and each step counts 120. Example: two steps give a
            // code of 240, and a net zero queues nothing.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps == 0) return;
            m.type = WindowMessage::MOUSEWHEEL;
            m.code = steps * 120;
            m.shiftOrControl = (SDL_GetModState() & (KMOD_SHIFT | KMOD_CTRL)) != 0;
            break;
        }
        default:
            return;
    }
    _queue.push_back(m);
}
