#pragma once
// Starts the built game program from a test, headless, with its own data home.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// How long a wait on a program may take before it counts as hung. Runs are paced by frames and
// scripted input, never by the clock; the limit only ends a run that would never end, and is long
// enough for a sanitised build on a machine busy with other work.
constexpr int HANG_SECONDS = 300;

// The game program in the build folder (one folder up from the running test program's folder).
std::string ProgramPath();

// A child's environment: the entries given ("NAME=value"; of two of one name the first counts),
// then those of this process whose names they lack.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries);
// Starts the program with the arguments (the first is the name it is started by) and environment
// in the folder; standard output and error go to the files named, if any. inChild, if given, runs in
// the new process before the program (system calls only); false from it ends the process. Its
// process id, or 0.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& folder, const std::string& outputFile, const std::string& errorFile,
            const std::function<bool()>& inChild = {});

// Whether the process has a handler of its own for the signal in place (the system's list of the
// signals it catches, /proc/<pid>/status).
bool CatchesSignal(pid_t pid, int signal);
// Whether the process is held still (stopped by SIGSTOP, /proc/<pid>/stat).
bool IsHeldStill(pid_t pid);

// Starts the game program: offscreen video, dummy audio, XDG_DATA_HOME set to home and leak checks
// off; the rest of the environment is passed on. It starts in folder. Its standard error stream
// goes to errorFile when one is named. Entries "NAME=value" of env replace those of the same name.
// Its process id, or 0. inChild as for Spawn.
pid_t StartProgram(const std::string& folder, const std::string& home, const std::vector<std::string>& args,
                   const std::string& errorFile = std::string(), const std::vector<std::string>& env = {},
                   const std::function<bool()>& inChild = {});
// The same with another build's game program.
pid_t StartProgramOf(const std::string& program, const std::string& folder, const std::string& home,
                     const std::vector<std::string>& args, const std::string& errorFile = std::string(),
                     const std::vector<std::string>& env = {}, const std::function<bool()>& inChild = {});

// A running game program (see StartProgram), killed if still running when destroyed.
class ProgramRun {
public:
    ProgramRun(const std::string& folder, const std::string& home, const std::vector<std::string>& args,
               const std::string& errorFile = std::string(), const std::vector<std::string>& env = {})
        : _pid(StartProgram(folder, home, args, errorFile, env)), _started(_pid > 0) {}
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Exit code (128 + signal when killed by one), or -1 when it does not end within the limit.
    int Wait(int seconds = HANG_SECONDS);
    // Waits until ready() holds (asked every few milliseconds): false when the program ended first
    // (its exit code is kept for Wait) or the limit passed.
    bool WaitUntil(const std::function<bool()>& ready, int seconds = HANG_SECONDS);
    // Waits until the file holds the text (a log line the program writes when it gets somewhere).
    bool WaitForText(const std::string& file, const std::string& text, int seconds = HANG_SECONDS);
    void Signal(int signal);
    bool Started() const { return _started; }
    pid_t Pid() const { return _pid; }
    // Its peak resident size in kilobytes, once it has ended; -1 before.
    long PeakKb() const { return _peakKb; }

private:
    // Reaps the program when it has ended; true then.
    bool Ended();

    pid_t _pid = 0;  // 0 once it has ended
    bool _started = false;
    int _exitCode = -1;
    long _peakKb = -1;
};

// The input script lines of a click at a window point (pixels, origin top-left) from the frame on:
// a move there, a small move, the press and the release.
std::string Click(int frame, int x, int y);

// Runs the program in the folder to its end; its exit code, or -1 when it does not start or hangs.
int RunProgram(const std::string& folder, const std::string& home, const std::vector<std::string>& args);

// The profile folder (log, Storage.xml) the game uses under a data home.
std::string ProfileFolder(const std::string& home);

// Runs this test program again on the cases the filter names (disabled ones too; every case in one
// run, not a shard of them) in the folder, with the environment entries given (see ChildEnvironment);
// its output to the file. Its exit code, or -1 when it does not start or is killed.
int RunTestCases(const std::string& filter, const std::vector<std::string>& env, const std::string& folder,
                 const std::string& outputFile);

}  // namespace testing_support
