#pragma once
// Helpers shared by the test programs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// A fresh folder under the process's temporary folder, ending with '/'. One made while a test runs
// is removed at that test's end, pass or fail (see SettleTempDirs); one made outside a test goes as
// a shared one does.
std::string MakeTempDir(const std::string& hint = "t");
// A fresh temporary folder that later tests of the program use too: removed when the program ends.
std::string MakeSharedTempDir(const std::string& hint);
// Makes a fresh temporary folder (of the running test) the working folder and gives it ("" when the
// change fails); the folder worked in before goes to *previous.
std::string EnterTempDir(const std::string& hint, std::string* previous);
// The end of a test, or of the program (shared is true): its temporary folders are removed. Only
// with MARIVEL_KEEP_TEST_FILES set, those of a test (or program) that failed and hold anything are
// kept for a look, their paths printed. The test entry calls it.
void SettleTempDirs(bool shared, bool passed);
// Whether the environment variable is set to something.
bool EnvironmentSet(const char* name);
// MARIVEL_OFF set to the names for the span of a scope, and unset again
// (platform/shell/MechanismSwitch.h).
class SwitchedOff {
public:
    explicit SwitchedOff(const char* names);
    ~SwitchedOff();
    SwitchedOff(const SwitchedOff&) = delete;
    SwitchedOff& operator=(const SwitchedOff&) = delete;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// How often what stands in text (overlapping places counted).
int CountOf(const std::string& text, const std::string& what);
// The kinds of goods of a tank's records in the text, in order: a fish's template, a floor item's
// shop item.
std::vector<std::string> TankKinds(const std::string& text);
// A case's words as the name of a test of its own: letters and digits kept, any other byte '_'.
std::string CaseName(std::string words);
// The text with its first from made to; unchanged when from is not in it.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// What a child process did: its exit code (-1 when it could not be started or waited for), what its
// body returned and what it wrote on its standard error stream.
struct ChildRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};
// Runs body in a child process whose working folder is the folder, as a user who cannot read a file
// of mode 000: this process's user, or nobody (65534) when that is root, for whom no mode stops a
// read; the folder is then given to nobody. The child checks that such a file cannot be read (exit
// code 121 when it can, 120 when it cannot become nobody) and ends when the body returns (exit code
// 0), without running the program's exit; a body may instead replace the child (exec).
ChildRun RunWhereMode000StopsReads(const std::string& folder, const std::function<std::string()>& body);

// Folder of the source tree's test fixtures for a subsystem ("core", "shell", ...).
std::string FixturePath(const std::string& relative);

// The names of this process's threads, as the system lists them (/proc/self/task/*/comm).
std::vector<std::string> ThreadNames();

// The calling thread's page faults so far (memory it touched for the first time).
long ThreadPageFaults();

// Runs the one case of this test program ("Suite.Case", a disabled one too) again in a process of
// its own, with the environment entries given (see ChildEnvironment): a success when it passed. Its
// output (standard output and error) goes to *output.
testing::AssertionResult PassesAlone(const std::string& test, const std::vector<std::string>& env,
                                     std::string* output = nullptr);

// Empties the log and returns what is written to it from now on.
class LogCapture {
public:
    LogCapture();
    std::string Text() const;
    // How many ERROR entries were written since construction.
    int ErrorCount() const;
    bool Contains(const std::string& text) const;
    // Whether the check of that id (Assert(expr, "id")) failed since construction: a test names the
    // check it expects by its id, not by the expression the log shows.
    bool Failed(const std::string& id) const;
    // Failed(what), or the log holds what: for tables that mix checks with reports of their own text.
    bool Reports(const std::string& what) const { return Failed(what) || Contains(what); }
    // The ids of the checks failed since construction, one a line (for a test's failure message).
    std::string FailedIds() const;

private:
    std::size_t _firstFailure = 0;
};

}  // namespace testing_support
