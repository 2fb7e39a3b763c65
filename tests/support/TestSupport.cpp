/*
 * Gives the test programs temporary folders, file and text helpers, a child process run under a
 * user whom mode 000 stops, and log capture. NewTempDir records each folder it makes in one of two
 * static lists, the running test's or the whole program's, and SettleTempDirs empties a list when
 * the test entry reports that test's end or the program's. LogCapture installs RecordFailure as
 * the failure listener, so the ids of failed checks collect in one program-wide static list. Each
 * capture remembers the list's size at construction and looks only at ids added after it.
 * PassesAlone runs one case again in a process of its own through RunTestCases.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "tests/support/ProgramRun.h"

namespace testing_support {

namespace {

// The temporary folders of the running test and those of the whole program.
std::vector<std::string>& TempDirs(bool shared) {
    // Function-local statics, made on first use rather than at program start.
    static std::vector<std::string> test;
    static std::vector<std::string> program;
    return shared ? program : test;
}

std::string NewTempDir(const std::string& hint, bool shared) {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable string
    // passed by data(). When TMPDIR is unset or empty, /tmp is the base, so hint "data" gives
    // /tmp/marivel-data- followed by six characters.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/marivel-" + hint + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    // The path is recorded with its trailing '/', the same string callers join names onto, so
    // SettleTempDirs removes exactly what was handed out.
    TempDirs(shared).push_back(pattern + "/");
    return pattern + "/";
}

}  // namespace

std::string MakeTempDir(const std::string& hint) {
    // With no current test info the call comes from outside any test (main, before or after the
    // run), so the folder joins the program's list and outlives every test.
    return NewTempDir(hint, testing::UnitTest::GetInstance()->current_test_info() == nullptr);
}

std::string MakeSharedTempDir(const std::string& hint) { return NewTempDir(hint, true); }

bool EnvironmentSet(const char* name) {
    const char* const value = std::getenv(name);
    // A variable set to the empty string counts as unset.
    return value != nullptr && *value != 0;
}

// The third argument 1 overwrites any MARIVEL_OFF already set. The destructor unsets it rather
// than restoring an earlier value.
SwitchedOff::SwitchedOff(const char* names) { setenv("MARIVEL_OFF", names, 1); }

SwitchedOff::~SwitchedOff() { unsetenv("MARIVEL_OFF"); }

void SettleTempDirs(bool shared, bool passed) {
    for (const std::string& dir : TempDirs(shared)) {
        // The error_code overloads keep exists, is_empty and remove_all from throwing at a test's
        // end; their errors are dropped.
        std::error_code ignored;
        // An empty folder, or one already gone, has nothing to show.
        if (passed || !EnvironmentSet("MARIVEL_KEEP_TEST_FILES") || !std::filesystem::exists(dir, ignored) ||
            std::filesystem::is_empty(dir, ignored)) {
            std::filesystem::remove_all(dir, ignored);
        } else {
            std::printf("Kept for a look: %s\n", dir.c_str());
        }
    }
    std::fflush(stdout);
    // Cleared so the next test starts from an empty list and no folder is settled twice.
    TempDirs(shared).clear();
}

std::string EnterTempDir(const std::string& hint, std::string* previous) {
    char buffer[4096];
    *previous = getcwd(buffer, sizeof buffer) ? buffer : ".";
    const std::string dir = MakeTempDir(hint);
    // The folder is made and recorded for removal even when chdir fails; only the returned path is
    // empty then.
    return chdir(dir.c_str()) == 0 ? dir : std::string();
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    // The search restarts one byte after each hit, so overlaps count: "aa" in "aaa" gives 2.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<std::string> TankKinds(const std::string& text) {
    std::vector<std::string> kinds;
    for (std::size_t at = 0;;) {
        // Both marks are 12 bytes long.
        at = std::min(text.find("templateId=\"", at), text.find("tankItemId=\"", at));
        if (at == std::string::npos) return kinds;
        at += 12;
        // With no closing quote, find gives npos, and substr then takes the rest of the text.
        kinds.push_back(text.substr(at, text.find('"', at) - at));
    }
}

std::string CaseName(std::string words) {
    for (char& c : words) {
        // The cast to unsigned char keeps bytes above 127 from reaching isalnum as negative
        // values. In the C locale that main sets, such bytes become '_'.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return words;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> ThreadNames() {
    std::vector<std::string> names;
    // Each entry under /proc/self/task is one thread. Its comm file holds the name and a newline,
    // and the newline is dropped.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name = ReadFile(task.path().string() + "/comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        names.push_back(name);
    }
    return names;
}

ChildRun RunWhereMode000StopsReads(const std::string& folder, const std::function<std::string()>& body) {
    ChildRun run;
    // The child's standard error goes to a file rather than a pipe, so only one pipe needs
    // draining, and the parent reads the file after the child is reaped.
    const std::string errorFile = MakeTempDir("child") + "stderr.txt";
    // O_CLOEXEC on the file and the pipe keeps them out of any program a body execs; dup2 onto 2
    // then makes a copy without that flag.
    const int errors = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int ends[2] = {-1, -1};
    if (errors < 0 || ::pipe2(ends, O_CLOEXEC) != 0) {
        if (errors >= 0) ::close(errors);
        return run;
    }
    // Buffered output is flushed before fork so that neither process writes it a second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        if (::dup2(errors, 2) != 2 || ::chdir(folder.c_str()) != 0) ::_exit(120);
        // Root reads any file whatever its mode, so the child becomes nobody. The folder is handed
        // to nobody first, while the child still may, so the probe and the body can create files
        // in it.
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            if (::chown(".", nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 ||
                ::setuid(nobody) != 0) {
                ::_exit(120);
            }
        }
        // The probe is made with mode 0 and then opened for reading. Success means mode 000 does
        // not stop this user, and the child exits with 121.
        const char* const probe = ".mode-000-probe";
        const int made = ::open(probe, O_WRONLY | O_CREAT | O_EXCL, 0);
        if (made < 0) ::_exit(120);
        ::close(made);
        const int read = ::open(probe, O_RDONLY);
        ::unlink(probe);
        if (read >= 0) ::_exit(121);
        const std::string output = body();
        // write may take fewer bytes than asked, so the loop resumes at done until everything is
        // sent; the child exits with 122 when a write fails.
        for (std::size_t done = 0; done < output.size();) {
            const ssize_t n = ::write(ends[1], output.data() + done, output.size() - done);
            if (n <= 0) ::_exit(122);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    ::close(errors);
    // When fork fails, pid is -1 and exitCode stays -1, but the error file is still read.
    if (pid > 0) {
        char buffer[4096];
        // Reading to end of file before waitpid keeps a child with much output from blocking on a
        // full pipe. End of file comes once the child's write end closes.
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
            run.output.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid) {
            // A death by signal reads as 128 plus the signal number, as shells report it: SIGKILL
            // gives 137.
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    ::close(ends[0]);
    run.errors = ReadFile(errorFile);
    return run;
}

std::string FixturePath(const std::string& relative) {
    // The root comes from the MARIVEL_SOURCE_DIR macro, so fixtures are read from the source tree
    // rather than from beside the binary.
    return std::string(MARIVEL_SOURCE_DIR) + "/tests/" + relative;
}

namespace {

// The ids of the failed checks of the whole test program, in order.
std::vector<std::string>& FailedCheckIds() {
    static std::vector<std::string> ids;
    return ids;
}

void RecordFailure(const FailureReport& report) {
    // Checks with an empty id are left out of the list.
    if (*report.id != '\0') FailedCheckIds().push_back(report.id);
}

}  // namespace

long ThreadPageFaults() {
    struct rusage usage = {};
    // RUSAGE_THREAD counts only the calling thread. ru_minflt counts the faults served without
    // reading from disk.
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

testing::AssertionResult PassesAlone(const std::string& test, const std::vector<std::string>& env,
                                     std::string* output) {
    const std::string folder = MakeTempDir("alone");
    const int code = RunTestCases(test, env, folder, folder + "out.txt");
    const std::string text = ReadFile(folder + "out.txt");
    if (output != nullptr) *output = text;
    // A pass needs both exit code 0 and gtest's summary of exactly one passed test, so a name that
    // matched no case fails.
    if (code == 0 && text.find("[  PASSED  ] 1 test.") != std::string::npos) return testing::AssertionSuccess();
    return testing::AssertionFailure() << test << " run alone with " << testing::PrintToString(env) << ":\n" << text;
}

// _firstFailure marks where this capture's ids begin in the program-wide list, which hides the ids
// of earlier captures and tests.
LogCapture::LogCapture() : _firstFailure(FailedCheckIds().size()) {
    SetFailureListener(&RecordFailure);
    // Forgetting earlier reports lets a check already reported once be written again, into this
    // capture's log.
    ForgetReportedFailures();
    // Opening the log with "wb" and closing it at once empties the file.
    if (std::FILE* f = std::fopen(HtmlLog::FileName().c_str(), "wb")) {
        std::fclose(f);
    }
}

std::string LogCapture::Text() const { return ReadFile(HtmlLog::FileName()); }

int LogCapture::ErrorCount() const {
    const std::string text = Text();
    const std::string label = ">ERROR : <";
    int count = 0;
    for (std::size_t pos = text.find(label); pos != std::string::npos; pos = text.find(label, pos + 1)) {
        ++count;
    }
    return count;
}

bool LogCapture::Contains(const std::string& text) const {
    std::string needle;
    // The text is escaped the way the log writes it, and each '\n' gets a '\r' before it to match
    // the log's line ends, so "a\nb" is looked for as "a\r\nb".
    for (char c : HtmlLog::Escape(text)) {
        if (c == '\n') needle += '\r';
        needle += c;
    }
    return Text().find(needle) != std::string::npos;
}

bool LogCapture::Failed(const std::string& id) const {
    const std::vector<std::string>& ids = FailedCheckIds();
    // Starting the search at _firstFailure limits it to failures since construction.
    return std::find(ids.begin() + static_cast<std::ptrdiff_t>(_firstFailure), ids.end(), id) != ids.end();
}

std::string LogCapture::FailedIds() const {
    std::string list;
    const std::vector<std::string>& ids = FailedCheckIds();
    for (std::size_t i = _firstFailure; i < ids.size(); ++i) list += ids[i] + "\n";
    return list;
}

}  // namespace testing_support
