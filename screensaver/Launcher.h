#pragma once
// The launcher's entry: answers one screensaver request of its command line and ends.

#include <string>

namespace screensaver {

// The program's name as its windows show it.
extern const char* const launcherTitle;

// Options (or an empty line), run, preview, then password (which has nothing to do and says so).
// The exit code: 2 for a line that is no request (said, with the requests there are), 1 when no
// display can be opened for the options box, the preview or the game, or the preview has no window
// it can draw into (said in one line), else 0: a failure after that (a missing game) is told on
// standard error only.
int LauncherMain(int argc, const char* const* argv);

// One line on standard error: the program's name, then the text.
void ReportLauncherFailure(const std::string& text);

}  // namespace screensaver
