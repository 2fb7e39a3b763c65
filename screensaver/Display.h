#pragma once
// The display the launcher's windows go to: SDL's video opened on it for the span of a request,
// with X errors kept from ending the launcher.

#include <string>

struct SDL_Window;

namespace screensaver {

class LauncherDisplay {
public:
    // Installs the X error handlers (when the driver may be X11) and opens SDL's video. SDL falls
    // back on a driver that shows nothing when no display opens; such a driver is taken only when
    // SDL_VIDEODRIVER asks for it.
    LauncherDisplay();
    // Waits for the errors of the requests still on their way, then closes SDL's video.
    ~LauncherDisplay();
    LauncherDisplay(const LauncherDisplay&) = delete;
    LauncherDisplay& operator=(const LauncherDisplay&) = delete;

    // Why no display could be opened ("DISPLAY is not set", SDL's reason); empty when one is open.
    const std::string& Failure() const { return _failure; }
    // A driver that shows nothing (offscreen, dummy), as SDL_VIDEODRIVER asked.
    bool IsHeadless() const { return _isHeadless; }
    bool IsX11() const { return _isX11; }

    // The X window whose errors mean that it went away (another program's window, or the
    // launcher's own): by its id, before SDL uses it, or by its SDL window (an error already
    // noted stays).
    void Watch(unsigned long window);
    void Watch(SDL_Window* window);
    // Whether an X error about the watched window came.
    bool WatchedWindowFailed() const;

private:
    std::string _failure;
    bool _isHeadless = false;
    bool _isX11 = false;
};

}  // namespace screensaver
