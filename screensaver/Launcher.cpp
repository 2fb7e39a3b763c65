/*
 * Reads one screensaver request from the joined command line, opens the display for it, and
 * answers an options or preview request while it is open. A run request starts the game only after
 * the display is closed again. The exit code says which step failed.
 */
#include "screensaver/Launcher.h"

#include <cstdio>

#include "screensaver/CommandLine.h"
#include "screensaver/Display.h"
#include "screensaver/GameLaunch.h"
#include "screensaver/OptionsBox.h"
#include "screensaver/Preview.h"

namespace screensaver {

const char* const launcherTitle = "Marivel Screensaver";

void ReportLauncherFailure(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", launcherTitle, text.c_str());
    std::fflush(stderr);
}

int LauncherMain(int argc, const char* const* argv) {
    const std::string line = JoinCommandLine(argc, argv);
    const char* self = argc > 0 ? argv[0] : nullptr;
    WindowHandle handle = 0;
    // The switches are tried in a fixed order, so a line that matches several is taken as the
    // first of options, run, preview; password is tried only when none of these matched.
    const bool options = ParseConfigSwitch(line, handle);
    const bool run = !options && IsRunSwitch(line);
    const bool preview = !options && !run && ParsePreviewSwitch(line, handle);
    if (!options && !run && !preview) {
        if (ParsePasswordSwitch(line, handle)) {
            ReportLauncherFailure("\"" + line +
                                  "\" asks to change the screensaver's password; it has none, so nothing is done");
            return 0;
        }
        ReportLauncherFailure("\"" + line +
                              "\" is no request of a screensaver (/s runs it, /c shows its options, /p <window> "
                              "its preview, /a <window> asks for a password)");
        return 2;
    }
    // Each of the others shows something, the game included.
    std::string failure;
    bool shown = true;
    {
        LauncherDisplay display;
        failure = display.Failure();
        if (failure.empty() && options) ShowOptionsBox(display, handle, self);
        if (failure.empty() && preview) shown = ShowPreview(display, handle);
    }
    if (!failure.empty()) {
        ReportLauncherFailure("no display could be opened: " + failure);
        return 1;
    }
    // Only a preview can clear shown; options and run leave it true.
    if (!shown) return 1;
    if (run) {
        failure = LaunchGame(self);
        if (!failure.empty()) ReportLauncherFailure(failure);
    }
    return 0;
}

}  // namespace screensaver
