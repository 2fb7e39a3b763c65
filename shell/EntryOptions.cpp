/*
 * Turns the command line into EntryOptions and an input script's text into timed window messages
 * and screenshot paths, and supplies the help and version text. ParseEntryOptions walks the
 * arguments once: flags set a field, value options take the next argument, numbers pass through
 * ParseInt with a range, and file paths are made absolute at parse time. ParseInputScript reads
 * the script a line at a time, drops comments and files each event under its frame number in a
 * multimap, so events of one frame keep their script order. Both parsers stop at the first fault
 * and leave its message in error.
 */
#include "shell/EntryOptions.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "shell/WindowInput.h"

namespace {

// Appended only to errors about unknown or misplaced arguments; errors about a value name the
// option instead.
const char* const HELP_HINT = " (marivel --help lists the options)";

// A relative path is joined to the current folder, so "out.png" in /tmp becomes "/tmp/out.png"; an
// empty or absolute path, or a current folder that cannot be read, comes back unchanged.
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) return path;
    return std::string(buffer) + "/" + path;
}

// Base 10 only, and the whole text must be the number, so "12x" fails. The empty check matters
// because strtol on "" returns 0 with end at the terminator, which would pass. errno is cleared
// first since strtol sets it only on overflow. value is written even when false is returned.
bool ParseInt(const std::string& text, long low, long high, long& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && value >= low && value <= high;
}

}  // namespace

const char* ProgramVersion() { return MARIVEL_VERSION; }

std::string HelpText() {
    return "Usage: marivel [/screensaver] [OPTION]...\n"
           "Marivel: timed match-three levels whose winnings stock an aquarium.\n"
           "  --data DIR          the game's content (default: the current folder when it\n"
           "                      holds settings.ini or start.lua, else the installed one)\n"
           "  --frames N          draw N frames, then close as if the window were closed\n"
           "  --screenshot FILE   write the last frame as a PNG picture\n"
           "  --fixed-step MS     a fixed time step of MS milliseconds instead of the clock\n"
           "  --seed N            seed the random draws with N (from 0)\n"
           "  --events FILE       replay the input script FILE (below)\n"
           "  --frame-times FILE  write the CPU time of every presented frame\n"
           "  --sound-log FILE    write every sound played or stopped, with its frame\n"
           "  --real-time         with --fixed-step: frames keep to the sound output's clock\n"
           "  --shots-only        rasterise only the frames written as pictures\n"
           "  --help, --version   this text; the version\n"
           "  /screensaver        (first) the screensaver: full screen until a key or a move\n"
           "Input script: one event a line, \"<frame> <event> [arguments]\", # a comment;\n"
           "positions in window pixels from the top left; each event before its frame:\n"
           "  move X Y | down | up | dblclick | rdown | rup | rdblclick | wheel DELTA [ctrl]\n"
           "  key VK | syskey VK | char CODE | text WORDS | utf8 WORDS | signal TERM|INT\n"
           "  paint | close | activate | deactivate | size W H | place X Y | maximize\n"
           "  restore | fullscreen | screenshot FILE | signal STOP (held until SIGCONT)\n"
           "\n"
           "Alt+Enter switches between window and full screen. The profile and the log\n"
           "are kept in $XDG_DATA_HOME/Tornvik Entertainment/Marivel/ (or ~/.local/share).\n";
}

// Starts at argv[1]; a null entry counts as an empty argument and fails as unknown. Fields an
// argument does not name keep their values, a repeated option's later value wins, and --help or
// --version does not stop a later bad argument from failing. On false, options may be partly
// filled.
bool ParseEntryOptions(int argc, const char* const* argv, EntryOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (arg == "--real-time") {
            options.realTime = true;
            continue;
        }
        if (arg == "--shots-only") {
            options.shotsOnly = true;
            continue;
        }
        // The screensaver switch is accepted only as the very first argument, where it is skipped;
        // its mode is read from the command line elsewhere.
        if (arg == "/screensaver" || arg == "-screensaver") {
            if (i == 1) continue;
            error = arg + " must come first" + HELP_HINT;
            return false;
        }
        // Every argument left takes a value; this list must match the branches below, since the
        // final else treats any name left over as --events.
        const bool known = arg == "--frames" || arg == "--screenshot" || arg == "--fixed-step" || arg == "--events" ||
                           arg == "--seed" || arg == "--frame-times" || arg == "--sound-log" ||
                           arg == "--data";
        if (!known) {
            error = "unknown argument " + arg + HELP_HINT;
            return false;
        }
        // A value option given as the last argument fails here instead of reading past argv.
        if (i + 1 >= argc || argv[i + 1] == nullptr) {
            error = arg + " needs a value";
            return false;
        }
        // ++i consumes the value so the loop does not read it again; a value starting with "--" is
        // still taken, so "--screenshot --frames" names a file called "--frames".
        const std::string value = argv[++i];
        long number = 0;
        if (arg == "--frames") {
            if (!ParseInt(value, 1, INT_MAX, number)) {
                error = "--frames needs a positive number";
                return false;
            }
            options.frames = static_cast<int>(number);
        } else if (arg == "--fixed-step") {
            if (!ParseInt(value, 1, 1000000, number)) {
                error = "--fixed-step needs a positive number of milliseconds";
                return false;
            }
            // Kept as milliseconds in a float; EntryMain divides by 1000 for the step in seconds.
            options.fixedStepMs = static_cast<float>(number);
        } else if (arg == "--seed") {
            if (!ParseInt(value, 0, INT_MAX, number)) {
                error = "--seed needs a number from 0";
                return false;
            }
            options.seed = number;
        } else if (arg == "--screenshot") {
            // Paths are made absolute now, so a later change of the current folder does not move
            // them.
            options.screenshot = Absolute(value);
        } else if (arg == "--frame-times") {
            options.frameTimes = Absolute(value);
        } else if (arg == "--sound-log") {
            options.soundLog = Absolute(value);
        } else if (arg == "--data") {
            options.data = Absolute(value);
        } else {
            // Only --events can reach this branch, as the known list above has no other name left.
            options.events = Absolute(value);
        }
    }
    return true;
}

// Frames start at 1. Lines that are blank or only a comment are skipped. events and screenshots
// are appended to, never cleared, so on an error the entries of earlier lines remain.
bool ParseInputScript(const std::string& text, std::multimap<int, WindowMessage>& events,
                      std::multimap<int, std::string>& screenshots, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        // Everything from the first # on is dropped, including a # inside text, utf8 or a
        // screenshot path.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameText;
        std::string name;
        if (!(words >> frameText)) continue;
        long frame = 0;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (!ParseInt(frameText, 1, INT_MAX, frame) || !(words >> name)) {
            error = where + "expected <frame> <event>";
            return false;
        }
        std::vector<std::string> args;
        std::string word;
        while (words >> word) args.push_back(word);
        // A missing argument fails like a malformed one, so too few words give the event's usage
        // message; extra words are ignored by every event but signal.
        auto number = [&](size_t index, long low, long high, long& value) {
            return index < args.size() && ParseInt(args[index], low, high, value);
        };
        WindowMessage m;
        long a = 0;
        long b = 0;
        const int at = static_cast<int>(frame);
        if (name == "move") {
            if (!number(0, -100000, 100000, a) || !number(1, -100000, 100000, b)) {
                error = where + "move X Y";
                return false;
            }
            m.type = WindowMessage::MOUSEMOVE;
            m.x = static_cast<int>(a);
            m.y = static_cast<int>(b);
        } else if (name == "down" || name == "up" || name == "dblclick" || name == "rdown" || name == "rup" ||
                   name == "rdblclick" || name == "paint" || name == "close" || name == "activate" ||
                   name == "deactivate") {
            // deactivate shares ACTIVATE's type and differs only by the code set below; at()
            // cannot throw because the enclosing condition lists exactly this map's keys.
            static const std::map<std::string, WindowMessage::Type> types = {
                {"down", WindowMessage::LBUTTONDOWN},    {"up", WindowMessage::LBUTTONUP},
                {"dblclick", WindowMessage::LBUTTONDBLCLK}, {"rdown", WindowMessage::RBUTTONDOWN},
                {"rup", WindowMessage::RBUTTONUP},       {"rdblclick", WindowMessage::RBUTTONDBLCLK},
                {"paint", WindowMessage::PAINT},         {"close", WindowMessage::CLOSE},
                {"activate", WindowMessage::ACTIVATE},   {"deactivate", WindowMessage::ACTIVATE}};
            m.type = types.at(name);
            if (name == "activate") m.code = WA_ACTIVE;
            if (name == "deactivate") m.code = WA_INACTIVE;
        } else if (name == "size") {
            if (!number(0, 1, 100000, a) || !number(1, 1, 100000, b)) {
                error = where + "size W H";
                return false;
            }
            m.type = WindowMessage::ASK_SIZE;
            m.x = static_cast<int>(a);
            m.y = static_cast<int>(b);
        } else if (name == "place") {
            if (!number(0, -100000, 100000, a) || !number(1, -100000, 100000, b)) {
                error = where + "place X Y";
                return false;
            }
            m.type = WindowMessage::ASK_PLACE;
            m.x = static_cast<int>(a);
            m.y = static_cast<int>(b);
        } else if (name == "maximize") {
            m.type = WindowMessage::ASK_MAXIMIZE;
        } else if (name == "restore") {
            m.type = WindowMessage::ASK_RESTORE;
        } else if (name == "fullscreen") {
            m.type = WindowMessage::ASK_FULLSCREEN;
        } else if (name == "signal") {
            if (args.size() != 1 || (args[0] != "TERM" && args[0] != "INT" && args[0] != "STOP")) {
                error = where + "signal TERM|INT|STOP";
                return false;
            }
            m.type = WindowMessage::STOP_SIGNAL;
            // code holds the signal number; EntryMain's beforeTick hook sends it to the process
            // itself with kill instead of posting it to the window.
            m.code = args[0] == "TERM" ? SIGTERM : args[0] == "INT" ? SIGINT : SIGSTOP;
        } else if (name == "wheel") {
            if (!number(0, -1000000, 1000000, a)) {
                error = where + "wheel DELTA [ctrl]";
                return false;
            }
            m.type = WindowMessage::MOUSEWHEEL;
            m.code = static_cast<int>(a);
            // The flag is set only by a second word "ctrl" or "shift"; "wheel -120 shift" sets it,
            // "wheel 120" or any other word leaves it false.
            m.shiftOrControl = args.size() > 1 && (args[1] == "ctrl" || args[1] == "shift");
        } else if (name == "key" || name == "syskey") {
            // A key becomes two messages in the same frame: the down (KEYDOWN or SYSKEYDOWN) is
            // filed here and a KEYUP with the same code is filed after the branch, so it follows
            // the down; syskey also ends with a plain KEYUP.
            if (!number(0, 1, 255, a)) {
                error = where + name + " VK (1..255)";
                return false;
            }
            m.type = name == "key" ? WindowMessage::KEYDOWN : WindowMessage::SYSKEYDOWN;
            m.code = static_cast<int>(a);
            events.emplace(at, m);
            m.type = WindowMessage::KEYUP;
        } else if (name == "char") {
            if (!number(0, 0, 255, a)) {
                error = where + "char CODE (0..255)";
                return false;
            }
            m.type = WindowMessage::CHAR;
            m.code = static_cast<int>(a);
        } else if (name == "text") {
            // The typed text is cut from the raw line, not from the words, so inner spacing
            // survives: one separator after "text" is skipped and each remaining byte becomes a
            // CHAR message, e.g. "5 text a  b" gives a, space, space, b. The first "text" in the
            // line is the event name, since the frame before it is a number. A bare "text" gives
            // no messages.
            const size_t start = line.find("text") + 4;
            std::string typed = start < line.size() ? line.substr(start + 1) : std::string();
            for (unsigned char c : typed) {
                WindowMessage ch;
                ch.type = WindowMessage::CHAR;
                ch.code = c;
                events.emplace(at, ch);
            }
            continue;
        } else if (name == "screenshot") {
            // The path is the rest of the line with leading blanks and trailing blanks or \r
            // trimmed, so it may hold spaces. Screenshots go to their own map and are taken when
            // that frame is presented, not posted to the window.
            const size_t start = line.find("screenshot") + 10;
            const size_t path = line.find_first_not_of(" \t", start);
            const size_t end = line.find_last_not_of(" \t\r");
            if (path == std::string::npos) {
                error = where + "screenshot FILE";
                return false;
            }
            screenshots.emplace(at, Absolute(line.substr(path, end + 1 - path)));
            continue;
        } else if (name == "utf8") {
            // Typed text as the window receives it, through the same conversion.
            const size_t start = line.find("utf8") + 4;
            // As with text, one separator after "utf8" is skipped; the rest goes through the same
            // UTF-8 conversion the window uses, which may give several messages for one character.
            for (const WindowMessage& c : CharMessagesFromUtf8(start < line.size() ? line.substr(start + 1) : std::string())) {
                events.emplace(at, c);
            }
            continue;
        } else {
            // Unknown names fail the whole script rather than being skipped.
            error = where + "unknown event " + name;
            return false;
        }
        // Single-message events are filed here once their branch has set m; text, screenshot and
        // utf8 filed their own and continued.
        events.emplace(at, m);
    }
    return true;
}
