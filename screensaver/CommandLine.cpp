#include "screensaver/CommandLine.h"

namespace screensaver {

namespace {

bool IsLead(char c) { return c == '-' || c == '/'; }

// c is a lower-case letter; the switch accepts it in either case.
bool IsLetter(char c, char lower) { return c == lower || c == lower - ('a' - 'A'); }

// "/x" then a blank or ":" and a handle text from the fourth character on.
bool ParseHandleSwitch(const std::string& line, const char* letters, WindowHandle& handle) {
    if (line.size() < 4 || !IsLead(line[0])) return false;
    bool letter = false;
    for (const char* l = letters; *l; ++l) letter = letter || IsLetter(line[1], *l);
    if (!letter || (line[2] != ' ' && line[2] != ':')) return false;
    return ParseWindowHandle(line.substr(3), handle);
}

}  // namespace

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

bool ParseWindowHandle(const std::string& text, WindowHandle& handle) {
    // Decimal, or hexadecimal after "0x" as X11's tools print window ids; up to X11's largest id
    // either way.
    constexpr WindowHandle LARGEST = 0xFFFFFFFFu;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const WindowHandle base = hex ? 16 : 10;
    const size_t first = hex ? 2 : 0;
    // A decimal's leading zero only stands alone.
    if (text.size() == first || (!hex && text[0] == '0' && text.size() > 1)) return false;
    WindowHandle value = 0;
    for (size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        WindowHandle digit = base;
        if (c >= '0' && c <= '9') {
            digit = static_cast<WindowHandle>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<WindowHandle>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<WindowHandle>(c - 'A' + 10);
        }
        if (digit >= base || value > (LARGEST - digit) / base) return false;
        value = value * base + digit;
    }
    handle = value;
    return true;
}

bool ParseConfigSwitch(const std::string& line, WindowHandle& handle) {
    if (line.empty() || (line.size() == 2 && IsLead(line[0]) && IsLetter(line[1], 'c'))) {
        handle = 0;
        return true;
    }
    return ParseHandleSwitch(line, "c", handle);
}

bool IsRunSwitch(const std::string& line) { return line.size() == 2 && IsLead(line[0]) && IsLetter(line[1], 's'); }

bool ParsePreviewSwitch(const std::string& line, WindowHandle& handle) { return ParseHandleSwitch(line, "pl", handle); }

bool ParsePasswordSwitch(const std::string& line, WindowHandle& handle) { return ParseHandleSwitch(line, "a", handle); }

}  // namespace screensaver
