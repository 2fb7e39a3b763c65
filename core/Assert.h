#pragma once
// The one failure reporter: every check and error report of the program goes through it.

#include <string>

// What a failed check throws inside an AssertThrowGuard scope.
class AssertionFailedException {
public:
    explicit AssertionFailedException(const std::string& text) : _text(text) {}
    const std::string& GetText() const { return _text; }

private:
    std::string _text;
};

// Writes the failure to the log as an error; throws AssertionFailedException while a guard is open.
void ReportFailure(const std::string& title, const std::string& text, const char* path, int line);

// Forgets the reports written so far (each fault and place is written once, and a place at most a
// hundred times); a test that empties the log starts afresh.
void ForgetReportedFailures();

// Whether the key is new since the last ForgetReportedFailures, remembering it: a report that
// names a changing value (a clamp) is made the first time only.
bool IsFirstReportOf(const std::string& key);

// Whether that failure (its text at its place) is in the log already.
bool IsFailureWritten(const std::string& title, const std::string& text, const char* path, int line);

// The composed text: title ": " text "\n\n" path ", line " line.
std::string ComposeFailureText(const std::string& title, const std::string& text, const char* path,
                               int line);

// Scope under which failed checks throw instead of only being logged.
class AssertThrowGuard {
public:
    AssertThrowGuard();
    ~AssertThrowGuard();
    AssertThrowGuard(const AssertThrowGuard&) = delete;
    AssertThrowGuard& operator=(const AssertThrowGuard&) = delete;

    static int Depth();
};

// Scope under which a failed check only throws, neither logged nor told to the listener: for a try
// whose failure is dealt with another way (a faster reader that leaves an odd text to the full one).
// Open it inside an AssertThrowGuard.
class QuietChecks {
public:
    QuietChecks();
    ~QuietChecks();
    QuietChecks(const QuietChecks&) = delete;
    QuietChecks& operator=(const QuietChecks&) = delete;
};

// Scope under which failed checks are only logged, even inside an AssertThrowGuard: for work that
// deals with its own faults where they arise (a picture whose file cannot be read is told once and
// draws nothing), which a guard around it must not cut short. Guards opened inside it throw again.
class ChecksLoggedOnly {
public:
    ChecksLoggedOnly();
    ~ChecksLoggedOnly();
    ChecksLoggedOnly(const ChecksLoggedOnly&) = delete;
    ChecksLoggedOnly& operator=(const ChecksLoggedOnly&) = delete;

private:
    int _savedDepth = 0;
    int _savedQuiet = 0;
};

// A failure as it is reported: the check's own id ("" for an error report or a check without one)
// beside what the log gets.
struct FailureReport {
    const char* id = "";
    const std::string* title = nullptr;
    const std::string* text = nullptr;
    const char* path = "";
    int line = 0;
};

// Told of every failure reported, before the log; tests name the checks they expect by their ids
// this way. One listener at a time: gives the one it replaces.
using FailureListener = void (*)(const FailureReport& report);
FailureListener SetFailureListener(FailureListener listener);

// The failing branch of a check, out of line so that the passing one costs a compare; reports
// "Assertion failed" with the text through ReportFailure. The id, when given, goes to the listener.
[[gnu::cold, gnu::noinline]] void ReportCheckFailure(const char* text, const char* path, int line,
                                                     const char* id = nullptr);
[[gnu::cold, gnu::noinline]] void ReportCheckFailure(const std::string& text, const char* path, int line,
                                                     const char* id = nullptr);

// The id of a check written Assert(expr, "id"), or none.
constexpr const char* CheckId(const char* id = nullptr) { return id; }

// Assert(expr) or Assert(expr, "id"): a failed expression is logged as "Assertion failed" with the
// expression's text as written. The id is the check's own short name, which a test that expects the
// failure looks for (testing_support::LogCapture::Failed), so that renaming a member in the
// expression does not break the test; the log never shows it.
#define Assert(expr, ...)                                                             \
    do {                                                                              \
        if (__builtin_expect(!(expr), 0))                                             \
            ::ReportCheckFailure(#expr, __FILE__, __LINE__, ::CheckId(__VA_ARGS__)); \
    } while (false)

#define ReportError(text) ::ReportFailure("Error", (text), __FILE__, __LINE__)

// The core library's lock. Nothing initialises it: the program runs on one thread.
class CriticalSection {
public:
    void Enter() {}
    void Leave() {}
    bool IsInitialized() const { return _initialized; }

private:
    bool _initialized = false;
};

class CriticalSectionHolder {
public:
    explicit CriticalSectionHolder(CriticalSection& section) : _section(section) { _section.Enter(); }
    ~CriticalSectionHolder() { _section.Leave(); }
    CriticalSectionHolder(const CriticalSectionHolder&) = delete;
    CriticalSectionHolder& operator=(const CriticalSectionHolder&) = delete;

private:
    CriticalSection& _section;
};
