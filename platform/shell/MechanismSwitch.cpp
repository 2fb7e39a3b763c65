#include "platform/shell/MechanismSwitch.h"

#include <cstdlib>
#include <cstring>

bool MechanismOff(const char* name) {
    const char* off = std::getenv("MARIVEL_OFF");
    if (off == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = off; *at != '\0';) {
        const char* end = std::strchr(at, ',');
        if (end == nullptr) end = at + std::strlen(at);
        if (static_cast<std::size_t>(end - at) == length && std::strncmp(at, name, length) == 0) return true;
        at = *end == ',' ? end + 1 : end;
    }
    return false;
}
