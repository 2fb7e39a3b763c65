#pragma once
// Helpers for tests that look for a failed check: by its id (Assert(expr, "id")), or, for a check
// that writes its text out itself, by that text in the log.

#include <string>

#include "tests/support/TestSupport.h"

namespace check_reports {

// True when the check of that id failed, or the log holds the failed check "text" (the whole
// text, not a prefix of one).
inline bool Reported(const testing_support::LogCapture& capture, const std::string& idOrText) {
    return capture.Failed(idOrText) || capture.Contains("Assertion failed: " + idOrText + "\n");
}

inline bool ErrorReported(const testing_support::LogCapture& capture, const std::string& text) {
    return capture.Contains("Error: " + text + "\n");
}

}  // namespace check_reports
