/*
 * Starts child processes for tests and follows them to their end. Spawn forks, ties the child's
 * life to this process, moves it to its folder, redirects its output, runs the optional hook and
 * then execs. StartProgramOf builds the game's headless environment and argument list on top of
 * Spawn. ProgramRun keeps the child's pid, polls wait4 to reap it and to keep its exit code and
 * peak memory, and kills it if it is still running when destroyed. Other helpers read /proc for
 * caught signals and stopped state, and write input script lines for clicks.
 */
#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace testing_support {

// readlink writes no terminating zero, so n gives the length; on failure the path is empty. For
// "/b/tests/T" the two cuts give "/b/tests" and then "/b", which yields "/b/Marivel".
std::string ProgramPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    path = path.substr(0, path.find_last_of('/'));  // tests/
    path = path.substr(0, path.find_last_of('/'));  // the build folder
    return path + "/Marivel";
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries) {
    std::vector<std::string> env;
    const auto add = [&env](const std::string& entry) {
        // The name keeps its '=', so "HOME=" does not match "HOMEDIR=x". An entry without '='
        // gives npos + 1 = 0, an empty name that matches any entry already held, so it is added
        // only to an empty list.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const auto same = [&name](const std::string& present) { return present.compare(0, name.size(), name) == 0; };
        // Later entries of a name already present are skipped, so the first one given wins over
        // this process's own.
        if (std::none_of(env.begin(), env.end(), same)) env.push_back(entry);
    };
    for (const std::string& entry : entries) add(entry);
    for (char** e = environ; *e; ++e) add(*e);
    return env;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& folder, const std::string& outputFile, const std::string& errorFile,
            const std::function<bool()>& inChild) {
    // The strings are copied into writable buffers, and the pointer arrays are built before fork,
    // so the child only has to make system calls.
    std::vector<std::string> argv = args;
    std::vector<std::string> envp = env;
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(&s[0]);
    a.push_back(nullptr);
    std::vector<char*> e;
    for (auto& s : envp) e.push_back(&s[0]);
    e.push_back(nullptr);
    // fork rather than posix_spawn: the child asks to be killed with its test, so a test that a
    // time limit kills leaves no game running behind it. Only system calls between fork and exec.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Checking the parent after prctl catches the case where it died first: the child would
        // then have a new parent and never receive the kill.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent || chdir(folder.c_str()) != 0) _exit(127);
        const auto redirect = [](const std::string& file, int target) {
            if (file.empty()) return true;
            // dup2 gives the target a descriptor without close-on-exec, so only the original copy
            // closes at exec.
            const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            return fd >= 0 && dup2(fd, target) == target;
        };
        if (!redirect(outputFile, 1) || !redirect(errorFile, 2) || (inChild && !inChild())) _exit(127);
        execve(program.c_str(), a.data(), e.data());
        _exit(127);
    }
    // A fork failure gives 0, so callers treat any pid of 0 or less as not started.
    return pid < 0 ? 0 : pid;
}

pid_t StartProgram(const std::string& folder, const std::string& home, const std::vector<std::string>& args,
                   const std::string& errorFile, const std::vector<std::string>& extraEnv,
                   const std::function<bool()>& inChild) {
    return StartProgramOf(ProgramPath(), folder, home, args, errorFile, extraEnv, inChild);
}

pid_t StartProgramOf(const std::string& program, const std::string& folder, const std::string& home,
                     const std::vector<std::string>& args, const std::string& errorFile,
                     const std::vector<std::string>& extraEnv, const std::function<bool()>& inChild) {
    // The caller's entries come first, so they win over the fixed ones below for the same name.
    std::vector<std::string> env = extraEnv;
    // The OpenGL driver allocates and frees 1.4 MB a frame: with the sanitizer's default quarantine of
    // 256 MB, each of a run's first two hundred frames would take fresh pages (a sixth of the time).
    for (const std::string& entry : {std::string("SDL_VIDEODRIVER=offscreen"), std::string("SDL_AUDIODRIVER=dummy"),
                                     "XDG_DATA_HOME=" + home,
                                     std::string("ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=32")}) {
        env.push_back(entry);
    }
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv[0], argv, ChildEnvironment(env), folder, std::string(), errorFile, inChild);
}

std::string Click(int frame, int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    // Click(40, 400, 335) gives "40 move 400 335", "41 move 401 335", "43 down" and "44 up".
    return std::to_string(frame) + " move " + at + std::to_string(frame + 1) + " move " + std::to_string(x + 1) + " " +
           std::to_string(y) + "\n" + std::to_string(frame + 3) + " down\n" + std::to_string(frame + 4) + " up\n";
}

ProgramRun::~ProgramRun() {
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

bool ProgramRun::Ended() {
    if (_pid <= 0) return true;
    int status = 0;
    struct rusage usage {};
    // WNOHANG returns 0 while the child still runs; an error also leaves the process counted as
    // running.
    if (wait4(_pid, &status, WNOHANG, &usage) != _pid) return false;
    _pid = 0;
    _peakKb = usage.ru_maxrss;
    // A child killed by SIGKILL (9) reports 137.
    _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool ProgramRun::WaitUntil(const std::function<bool()>& ready, int seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (ready()) return true;
        // ready() is asked once more, so a condition met just as the program ended or the time ran
        // out still counts.
        if (Ended() || std::chrono::steady_clock::now() > giveUp) return ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool ProgramRun::WaitForText(const std::string& file, const std::string& text, int seconds) {
    return WaitUntil(
        [&] {
            std::ifstream in(file, std::ios::binary);
            // The whole file is read again on each poll; a missing file reads as empty and does
            // not match.
            const std::string held{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            return held.find(text) != std::string::npos;
        },
        seconds);
}

int ProgramRun::Wait(int seconds) {
    if (!_started) return -1;
    // Ended, called inside WaitUntil, sets _pid to 0 once it reaps the child.
    WaitUntil([this] { return _pid <= 0; }, seconds);
    return _pid > 0 ? -1 : _exitCode;
}

void ProgramRun::Signal(int signal) {
    if (_pid > 0) kill(_pid, signal);
}

bool CatchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 7, "SigCgt:") != 0) continue;
        // The mask is hex with bit signal - 1 set; SIGTERM (15) is bit 14.
        const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        return signal > 0 && signal <= 64 && ((caught >> (signal - 1)) & 1) != 0;
    }
    return false;
}

bool IsHeldStill(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the name, which is in parentheses and may hold any character.
    const size_t name = line.rfind(')');
    // 'T' is the stopped state.
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'T';
}

int RunProgram(const std::string& folder, const std::string& home, const std::vector<std::string>& args) {
    ProgramRun run(folder, home, args);
    // On a hang Wait gives -1, and the destructor of run kills the program.
    return run.Started() ? run.Wait() : -1;
}

// home is expected to end in '/'.
std::string ProfileFolder(const std::string& home) { return home + "Tornvik Entertainment/Marivel/"; }

int RunTestCases(const std::string& filter, const std::vector<std::string>& env, const std::string& folder,
                 const std::string& outputFile) {
    std::vector<std::string> entries = env;
    // These come after the caller's entries but before inherited ones, so the parent's own
    // sharding does not split the child's run.
    entries.insert(entries.end(), {"GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"});
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string program(self, n > 0 ? static_cast<size_t>(n) : 0);
    const pid_t pid = Spawn(program, {program, "--gtest_also_run_disabled_tests", "--gtest_filter=" + filter},
                            ChildEnvironment(entries), folder, outputFile, outputFile);
    int status = 0;
    // A child ended by a signal counts as -1, as does one that fails to start.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testing_support
