/*
 * Starts the launcher program beside the game program as a child process with headless SDL
 * drivers, then tracks it by its process id, wait status and an ended flag. StillRunningAfter
 * polls the child without blocking every 10 ms and reaps it once; Wait and WaitUntilCatching build
 * on that poll. The destructor kills and reaps a child that has not been seen to end.
 */
#include "tests/screensaver/LauncherRunSupport.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/support/ProgramRun.h"

namespace screensaver_test {

std::string LauncherPath() {
    const std::string game = testing_support::ProgramPath();
    return game.substr(0, game.find_last_of('/')) + "/marivel-screensaver";
}

LauncherRun::LauncherRun(const LauncherStart& start) {
    // The start's own entries first, then headless defaults, then this process's environment.
    std::vector<std::string> env = start.env;
    for (const char* entry : {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}) {
        env.push_back(entry);
    }
    std::vector<std::string> argv = {start.self};
    argv.insert(argv.end(), start.args.begin(), start.args.end());
    _pid = testing_support::Spawn(LauncherPath(), argv, testing_support::ChildEnvironment(env), start.folder,
                                  start.output.empty() ? "/dev/null" : start.output, start.errors);
}

LauncherRun::~LauncherRun() {
    if (_pid > 0 && !_ended) {
        kill(_pid, SIGKILL);
        // Reaping after the kill keeps the killed child from staying behind as a zombie.
        waitpid(_pid, nullptr, 0);
    }
}

bool LauncherRun::StillRunningAfter(int milliseconds) {
    // The check comes before any sleep, so zero milliseconds means one non-blocking look; _status
    // is filled only when the child is reaped.
    for (int waited = 0; _pid > 0 && !_ended; waited += 10) {
        if (waitpid(_pid, &_status, WNOHANG) == _pid) {
            _ended = true;
            break;
        }
        if (waited >= milliseconds) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return _pid > 0 && !_ended;
}

int LauncherRun::Wait(int seconds) {
    if (_pid <= 0) return -1;
    if (StillRunningAfter(seconds * 1000)) return -1;
    // A child ended by SIGTERM (15) gives 128 + 15 = 143.
    return WIFEXITED(_status) ? WEXITSTATUS(_status) : 128 + WTERMSIG(_status);
}

void LauncherRun::Signal(int signal) {
    if (_pid > 0 && !_ended) kill(_pid, signal);
}

bool LauncherRun::WaitUntilCatching(int signal, int seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!testing_support::CatchesSignal(_pid, signal)) {
        // With zero milliseconds this is one look, so a launcher that ended before installing its
        // handler returns false at once.
        if (!StillRunningAfter(0) || std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int RunLauncher(const LauncherStart& start) {
    LauncherRun run(start);
    return run.Wait();
}

}  // namespace screensaver_test
