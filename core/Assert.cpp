/*
 * Keeps the reporter's state as file globals: the throw and quiet depths that the scope classes
 * raise and restore, the listener, and per-place counts and keys that limit repeats.
 * ReportFailureWithId carries every failure. It drops a failure while an exception unwinds and
 * throws it unlogged when quiet inside a guard. Otherwise it tells the listener, writes to the log
 * (limited per place when the log is bounded) and throws when a guard is open.
 */
#include "core/Assert.h"

#include <exception>
#include <map>
#include <set>
#include <utility>

#include "core/HtmlLog.h"

namespace {
int assertThrowDepth = 0;
int quietDepth = 0;
FailureListener failureListener = nullptr;

void ReportFailureWithId(const std::string& title, const std::string& text, const char* path, int line,
                         const char* id);

// Reports written per place of the source. A place that reports ever new texts (one per character
// of a long bad value) is cut off after MAX_REPORTS_PER_PLACE, with one line saying so.
constexpr int MAX_REPORTS_PER_PLACE = 100;
std::map<std::pair<std::string, int>, int>& ReportsPerPlace() {
    static std::map<std::pair<std::string, int>, int> places;
    return places;
}

// Source paths are relative to the project (the build maps the source folder away). A build whose
// compiler was handed paths relative to its build folder (a compiler cache with a base folder does
// that) gives "../../core/X.cpp": the leading steps up are dropped too.
const char* ProjectPath(const char* path) {
    // Strips every leading "./" and "../" step, so "../../core/X.cpp" becomes "core/X.cpp"; a null
    // path gives an empty one.
    if (path == nullptr) return "";
    for (;;) {
        if (path[0] == '.' && path[1] == '/') {
            path += 2;
        } else if (path[0] == '.' && path[1] == '.' && path[2] == '/') {
            path += 3;
        } else {
            return path;
        }
    }
}
}  // namespace

std::string ComposeFailureText(const std::string& title, const std::string& text, const char* path,
                               int line) {
    std::string result = title;
    result += ": ";
    result += text;
    result += "\n\n";
    result += ProjectPath(path);
    result += ", line ";
    result += std::to_string(line);
    return result;
}

FailureListener SetFailureListener(FailureListener listener) {
    const FailureListener previous = failureListener;
    failureListener = listener;
    return previous;
}

void ReportFailure(const std::string& title, const std::string& text, const char* path, int line) {
    ReportFailureWithId(title, text, path, line, nullptr);
}

namespace {

void ReportFailureWithId(const std::string& title, const std::string& text, const char* path, int line,
                         const char* id) {
    // A throw from a report made during unwinding, as in a destructor, would end the program, so
    // such a report is dropped, log and listener included.
    if (std::uncaught_exceptions() > 0) {
        return;
    }
    // Quiet checks only apply inside a guard; outside one, a quiet scope logs as usual.
    if (quietDepth > 0 && assertThrowDepth > 0) throw AssertionFailedException(ComposeFailureText(title, text, path, line));
    if (failureListener != nullptr) {
        FailureReport report;
        report.id = id != nullptr ? id : "";
        report.title = &title;
        report.text = &text;
        report.path = ProjectPath(path);
        report.line = line;
        failureListener(report);
    }
    const std::string composed = ComposeFailureText(title, text, path, line);
    if (!HtmlLog::IsBounded()) {
        HtmlLog::WriteError(composed);
    } else {
        // A report is counted only when the log takes the text, so repeats it rejects do not use
        // up the place's hundred.
        int& reports = ReportsPerPlace()[std::make_pair(std::string(ProjectPath(path)), line)];
        if (reports < MAX_REPORTS_PER_PLACE) {
            if (HtmlLog::WriteError(composed)) ++reports;
        } else if (reports == MAX_REPORTS_PER_PLACE && !HtmlLog::IsErrorWritten(composed)) {
            ++reports;
            HtmlLog::WriteError("Further reports from " + std::string(ProjectPath(path)) + ", line " +
                                std::to_string(line) + " are left out");
        }
    }
    if (assertThrowDepth > 0) {
        throw AssertionFailedException(composed);
    }
}

}  // namespace

bool IsFailureWritten(const std::string& title, const std::string& text, const char* path, int line) {
    return HtmlLog::IsErrorWritten(ComposeFailureText(title, text, path, line));
}

void ReportCheckFailure(const char* text, const char* path, int line, const char* id) {
    ReportFailureWithId("Assertion failed", text, path, line, id);
}

void ReportCheckFailure(const std::string& text, const char* path, int line, const char* id) {
    ReportFailureWithId("Assertion failed", text, path, line, id);
}

namespace {
std::set<std::string>& ReportedKeys() {
    static std::set<std::string> keys;
    return keys;
}
}  // namespace

// The second member of insert's result is true only for a key not yet in the set.
bool IsFirstReportOf(const std::string& key) { return ReportedKeys().insert(key).second; }

void ForgetReportedFailures() {
    ReportedKeys().clear();
    ReportsPerPlace().clear();
    HtmlLog::ForgetWrittenErrors();
}

AssertThrowGuard::AssertThrowGuard() { ++assertThrowDepth; }

AssertThrowGuard::~AssertThrowGuard() { --assertThrowDepth; }

int AssertThrowGuard::Depth() { return assertThrowDepth; }

// Saves both depths and zeroes them, so nothing below throws or stays quiet until the destructor
// restores them; guards opened inside count up from zero again.
ChecksLoggedOnly::ChecksLoggedOnly() : _savedDepth(assertThrowDepth), _savedQuiet(quietDepth) {
    assertThrowDepth = 0;
    quietDepth = 0;
}

ChecksLoggedOnly::~ChecksLoggedOnly() {
    assertThrowDepth = _savedDepth;
    quietDepth = _savedQuiet;
}

QuietChecks::QuietChecks() { ++quietDepth; }

QuietChecks::~QuietChecks() { --quietDepth; }
