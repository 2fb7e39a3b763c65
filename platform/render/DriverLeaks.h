#pragma once
// Scope around calls into the display and OpenGL drivers: what the drivers allocate inside it
// and never free is not reported by LeakSanitizer. Does nothing in builds without it.

#include "platform/Sanitizer.h"

#ifdef MARIVEL_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace render_layer {

class DriverLeakScope {
public:
#ifdef MARIVEL_ASAN
    DriverLeakScope() { __lsan_disable(); }
    ~DriverLeakScope() { __lsan_enable(); }
#else
    DriverLeakScope() {}
    ~DriverLeakScope() {}
#endif
    DriverLeakScope(const DriverLeakScope&) = delete;
    DriverLeakScope& operator=(const DriverLeakScope&) = delete;
};

}  // namespace render_layer
