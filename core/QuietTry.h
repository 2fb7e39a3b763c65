#pragma once
// A try whose failed check its caller deals with: neither logged nor told.

#include "core/Assert.h"

// Whether the work runs to its end without a failed check.
template <typename Work>
bool RunsWithoutFailedCheck(const Work& work) {
    try {
        AssertThrowGuard guard;
        QuietChecks quiet;
        work();
        return true;
    } catch (const AssertionFailedException&) {
        return false;
    }
}
