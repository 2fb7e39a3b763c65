/*
 * Covers the Linux side of the desktop session: XDG folders from the environment, the program's
 * folder from /proc/self/exe, SDL's video start with an OpenGL trial, error boxes, and a file lock
 * that keeps one instance running. OpenDisplay must come before CanMakeGlContext, which answers
 * false while SDL's video subsystem is not started. Both leave that subsystem running for the
 * window that follows. SingleInstanceLock writes its holder's process id into the locked file; a
 * later start reads the id and sends SIGUSR1, whose handler sets a flag that TakeRaiseRequest
 * reads and clears.
 */
#include "platform/shell/Desktop.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/render/DriverLeaks.h"

namespace Desktop {

namespace {
std::string Home() {
    const char* home = std::getenv("HOME");
    return home ? std::string(home) : std::string();
}

// A lone '/' is kept so the root stays a path: "///" gives "/", and "/a/b//" gives "/a/b".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The drivers SDL falls back on when no display opens: nothing they draw is seen.
bool IsHeadlessDriver(const char* driver) {
    // No current driver at all counts as headless.
    if (driver == nullptr) return true;
    for (const char* headless : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driver, headless) == 0) return true;
    }
    return false;
}
}  // namespace

std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is passed over for the home folder's .local/share.
    if (xdg && xdg[0] == '/') return WithoutTrailingSlash(xdg);
    const std::string home = Home();
    return home.empty() ? std::string() : WithoutTrailingSlash(home) + "/.local/share";
}

std::string DocumentsFolder() {
    const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
    if (xdg && xdg[0] == '/') return WithoutTrailingSlash(xdg);
    const std::string home = Home();
    // Without HOME this answers the relative "Documents", whereas UserDataFolder answers empty.
    return home.empty() ? std::string("Documents") : WithoutTrailingSlash(home) + "/Documents";
}

bool IsHeadless() {
    // Only what SDL_VIDEODRIVER asks for is looked at, not the driver SDL fell back on, and
    // "evdev" does not count here.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver) return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating '\0', so the string is built from its length n. /usr/bin/game
    // gives /usr/bin, and /game gives /.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    const std::string program(path, static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : program.substr(0, slash);
}

bool OpenDisplay(std::string& failure) {
    // When SDL_VIDEODRIVER is set, whatever driver SDL starts is accepted, a headless one
    // included.
    const bool asked = !Variable("SDL_VIDEODRIVER").empty();
    const std::string x11 = Variable("DISPLAY");
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    // Without a display's name there is nothing to try (and the tries of SDL's drivers only print
    // lines of their own).
    if (!asked && x11.empty() && wayland.empty()) {
        failure = "DISPLAY is not set";
        return false;
    }
    render_layer::DriverLeakScope driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = SDL_GetError();
        return false;
    }
    // Without such a request, a headless fallback means the named display did not answer. The
    // subsystem is shut again, and the failure names DISPLAY when it is set, else WAYLAND_DISPLAY.
    if (asked || !IsHeadlessDriver(SDL_GetCurrentVideoDriver())) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    failure = x11.empty() ? "the Wayland display " + wayland + " (WAYLAND_DISPLAY) does not answer"
                          : "the X display " + x11 + " (DISPLAY) does not answer";
    return false;
}

bool CanMakeGlContext() {
    render_layer::DriverLeakScope driver;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    // The video subsystem and the GL library stay for the window that follows: loading the
    // driver anew takes a few hundred milliseconds of the start.
    SDL_GL_LoadLibrary(nullptr);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    bool ok = false;
    // A hidden 16 x 16 window is enough to try context creation. The context and window go again,
    // but the loaded GL library stays.
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) {
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context) {
            ok = true;
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(window);
    }
    return ok;
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
    // A box SDL cannot show (a non-zero answer) falls back to stderr, as a headless run does.
    if (!IsHeadless()) {
        render_layer::DriverLeakScope driver;
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0) return;
    }
    std::fprintf(stderr, "%s %s\n", caption.c_str(), text.c_str());
}

}  // namespace Desktop

namespace {
// volatile sig_atomic_t, so the SIGUSR1 handler may set it while the main code reads it.
volatile sig_atomic_t raiseRequested = 0;

void OnRaiseRequest(int) { raiseRequested = 1; }
}  // namespace

SingleInstanceLock::~SingleInstanceLock() { Release(); }

bool SingleInstanceLock::Acquire(const std::string& path) {
    Release();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Past the open, the flock loop retries while the file holds no process id. A positive id ends
    // the wait at once. After ENDING_TRIES empty reads, 200 times 50 ms or about 10 s, it gives
    // up.
    if (fd < 0) return true;  // no lock possible: run anyway
    // A holder without its process id in the file is ending (or just starting): its end is waited
    // for, a bounded number of tries; a running one is asked to come to the front.
    for (int tries = 0; flock(fd, LOCK_EX | LOCK_NB) != 0; ++tries) {
        char buffer[32] = {};
        const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
        const long pid = n > 0 ? std::strtol(buffer, nullptr, 10) : 0;
        if (pid > 0 || tries >= ENDING_TRIES) {
            close(fd);
            // The own process is never signalled, and nothing is sent when no id was read.
            if (pid > 0 && pid != static_cast<long>(getpid())) kill(static_cast<pid_t>(pid), SIGUSR1);
            return false;
        }
        usleep(ENDING_TRY_MICROSECONDS);
    }
    // The handler is set only once the lock is held; SA_RESTART resumes system calls the signal
    // interrupts.
    struct sigaction action {};
    action.sa_handler = OnRaiseRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    // The file is emptied first so a shorter id leaves no digits of an older one behind. A failed
    // write leaves it empty, which later starts read as an ending holder.
    if (ftruncate(fd, 0) == 0) {
        const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;
    }
    _fd = fd;
    _path = path;
    return true;
}

// Empties the file but keeps the lock, so a later start finds no id and waits instead of
// signalling.
void SingleInstanceLock::MarkEnding() {
    if (_fd >= 0 && ftruncate(_fd, 0) != 0) return;
}

void SingleInstanceLock::Release() {
    if (_fd < 0) return;
    // Closing the descriptor drops the flock; the file stays on disk.
    close(_fd);
    _fd = -1;
}

// Reading clears the flag, so several signals before one call count as one request.
bool SingleInstanceLock::TakeRaiseRequest() {
    if (!raiseRequested) return false;
    raiseRequested = 0;
    return true;
}
