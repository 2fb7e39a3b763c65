/*
 * Starts other programs with posix_spawn or posix_spawnp, passing the argument vector and the
 * current environment, and follows what became of them. SpawnDetached leaves its children to the
 * system. SpawnWatched shares a SpawnWatch between its caller and a detached thread that blocks in
 * waitpid. When no thread is given, the pid is kept in the watch and Get polls it with WNOHANG.
 * Once SpawnDetached has set SA_NOCLDWAIT, a watched child leaves no status to collect, and its
 * wait then reports SUCCEEDED. IsWebAddress and ReadShortcutAddress only test text; OpenWebAddress
 * passes an accepted address to xdg-open.
 */
#include "platform/shell/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <thread>

#include "platform/shell/Threads.h"

extern char** environ;

namespace ProcessPort {

namespace {

// Children are never waited for: let the system reap them.
void IgnoreChildExits() {
    // Set once per process, and the disposition stays for every later child, SpawnWatched's
    // included.
    static bool done = false;
    if (done) return;
    done = true;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    action.sa_flags = SA_NOCLDWAIT;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, nullptr);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Sets the watch once the child has ended: waits for it, or only asks with WNOHANG.
void Wait(pid_t pid, int options, SpawnWatch& watch) {
    int status = 0;
    pid_t ended = 0;
    // Retries only when a signal broke the wait; any other error, such as ECHILD for a child the
    // system reaped, leaves ended at -1 and falls through to SUCCEEDED.
    while ((ended = waitpid(pid, &status, options)) < 0 && errno == EINTR) {
    }
    // Under WNOHANG, 0 means the child still runs: the watch stays RUNNING and the next Get asks
    // again.
    if (ended == 0) return;
    // Without a status (children reaped by the system) nothing is known to have failed.
    const bool failed = ended == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    watch.Set(failed ? SpawnWatch::FAILED : SpawnWatch::SUCCEEDED);
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    IgnoreChildExits();
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // A name without '/' is searched on PATH, for example "xdg-open"; "./tool" or "/usr/bin/tool"
    // is taken as a path as written.
    const int result = argv[0].find('/') == std::string::npos
                           ? posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ)
                           : posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    return result == 0;
}

std::shared_ptr<SpawnWatch> SpawnWatched(const std::vector<std::string>& argv) {
    std::shared_ptr<SpawnWatch> watch = std::make_shared<SpawnWatch>();
    if (argv.empty() || argv[0].empty()) {
        watch->Set(SpawnWatch::FAILED);
        return watch;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int result = argv[0].find('/') == std::string::npos
                           ? posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ)
                           : posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (result != 0) {
        watch->Set(SpawnWatch::FAILED);
        return watch;
    }
    std::thread waiter;
    // The lambda holds its own copy of the shared pointer, so the watch lives until the wait ends
    // even if the caller drops it.
    if (StartThread(waiter, "marivel-watch", "waiting for a started program",
                    [pid, watch]() { Wait(pid, 0, *watch); })) {
        waiter.detach();
    } else {
        watch->Ask(pid);
    }
    return watch;
}

SpawnWatch::State SpawnWatch::Get() {
    // Polls only when no thread waits and nothing is set yet; SUCCEEDED or FAILED is final.
    if (_asked != 0 && _state.load() == RUNNING) Wait(_asked, WNOHANG, *this);
    return static_cast<State>(_state.load());
}

bool IsWebAddress(const std::string& address) {
    const std::string lower = Lower(address);
    const bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    for (char c : address) {
        // Any blank or control character anywhere refuses the whole address.
        if (static_cast<unsigned char>(c) <= ' ') return false;
    }
    return address.size() > (lower.rfind("https://", 0) == 0 ? 8u : 7u);
}

bool OpenWebAddress(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    return SpawnDetached({"xdg-open", address});
}

std::string ReadShortcutAddress(const std::string& fileText) {
    bool inSection = false;
    size_t pos = 0;
    // The test uses <= so that a last line without '\n' is still read; the break below stops after
    // it.
    while (pos <= fileText.size()) {
        size_t end = fileText.find('\n', pos);
        if (end == std::string::npos) end = fileText.size();
        const std::string line = Trim(fileText.substr(pos, end - pos));
        pos = end + 1;
        if (!line.empty() && line[0] == '[') {
            // Every header switches the section, so only lines under "[InternetShortcut]" (any
            // case) count, and the first match wins.
            inSection = Lower(line) == "[internetshortcut]";
        } else if (inSection && Lower(line.substr(0, 4)) == "url=") {
            // The key must be exactly "URL=" with no blank before '='; only the value is trimmed.
            return Trim(line.substr(4));
        }
        if (end == fileText.size()) break;
    }
    return std::string();
}

}  // namespace ProcessPort
