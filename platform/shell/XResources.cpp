// The X server's resources, read through Xlib. Compiled on its own: Xlib's macros (None, Bool,
// Status) must not reach other sources of a unity batch.
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

#include "platform/render/DriverLeaks.h"
#include "platform/shell/Desktop.h"

namespace Desktop {

float XftDpi() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return 0.0f;
    render_layer::DriverLeakScope leaks;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0.0f;
    float dpi = 0.0f;
    if (const char* value = XGetDefault(display, "Xft", "dpi")) {
        char* end = nullptr;
        const float parsed = std::strtof(value, &end);
        if (end != value && parsed > 0.0f && parsed < 10000.0f) dpi = parsed;
    }
    XCloseDisplay(display);
    return dpi;
}

}  // namespace Desktop
