#pragma once
// Options for people and tests, outside the program's own command line:
//   --data DIR        the game folder (content) to start in, instead of looking for one
//   --help, --version the options and the input scripts; the version (nothing else runs)
//   --frames N        draw N frames, then close as if the window were closed
//   --screenshot FILE write the last frame as a PNG picture
//   --fixed-step MS   a fixed time step of MS milliseconds instead of the clock
//   --events FILE     replay scripted input (see ReplayEvent)
//   --seed N          seed the random draws with N instead of the clock
//   --frame-times FILE write the main thread's CPU time of every presented frame (see Entry.cpp)
//   --sound-log FILE  write every sound played or stopped with its frame and second (see Entry.cpp)
//   --real-time       with --fixed-step: the frames keep to the sound output's clock (see
//                     ApplicationOptions::realTime)

#include <map>
#include <string>
#include <vector>

#include "shell/WindowMessage.h"

struct EntryOptions {
    bool help = false;
    bool version = false;
    std::string data;
    int frames = 0;
    std::string screenshot;
    float fixedStepMs = 0.0f;
    std::string events;
    // Negative: seeded from the clock.
    long seed = -1;
    std::string frameTimes;
    std::string soundLog;
    bool realTime = false;
    // Only the frames written as pictures are rasterised (see ApplicationOptions::rasterised).
    bool shotsOnly = false;
};

// Reads the options anywhere on the command line, and "/screensaver" (or "-screensaver") as the
// first argument. False with a reason when an argument is malformed, unknown or out of place.
// Paths become absolute against the current folder.
bool ParseEntryOptions(int argc, const char* const* argv, EntryOptions& options, std::string& error);

// The program's version ("1.0.0") and the text of --help (one screen).
const char* ProgramVersion();
std::string HelpText();

// An input script: one event a line, "<frame> <event> [arguments]", "#" starts a comment.
// Events (positions in window pixels, origin top-left):
//   move X Y | down | up | dblclick | rdown | rup | rdblclick | wheel DELTA [ctrl]
//   key VK (down and up) | syskey VK | char CODE | text WORDS | activate | deactivate | paint | close
//   size W H | place X Y | maximize (the window asks the desktop, as a player does with its frame)
//   signal TERM|INT (a stop request, sent to the program as another program sends it)
//   signal STOP (the program holds itself still until another program sends SIGCONT)
//   screenshot FILE (that frame's picture written as a PNG, as --screenshot writes the last; the
//   rest of the line is the path, made absolute against the current folder)
// Each event is handed to the window before frame <frame> is drawn; the screenshots go to
// screenshots by their frames.
bool ParseInputScript(const std::string& text, std::multimap<int, WindowMessage>& events,
                      std::multimap<int, std::string>& screenshots, std::string& error);
