// Programs started with a watch on their exit: success, a non-zero exit, and a start that fails;
// with a thread that waits for the exit, or without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/Process.h"
#include "platform/shell/Threads.h"
#include "tests/support/TestSupport.h"

namespace {

using ProcessPort::SpawnWatch;

SpawnWatch::State WaitForEnd(const std::shared_ptr<SpawnWatch>& watch) {
    for (int i = 0; i < 1000 && watch->Get() == SpawnWatch::RUNNING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return watch->Get();
}

TEST(ProcessWatchTest, TheExitStatusDecidesTheOutcome) {
    EXPECT_EQ(SpawnWatch::SUCCEEDED, WaitForEnd(ProcessPort::SpawnWatched({"true"})));
    EXPECT_EQ(SpawnWatch::FAILED, WaitForEnd(ProcessPort::SpawnWatched({"false"})));
    EXPECT_EQ(SpawnWatch::FAILED, WaitForEnd(ProcessPort::SpawnWatched({"sh", "-c", "exit 3"})));
}

// The thread that waits for a program is listed under its name while the program runs.
TEST(ProcessWatchTest, TheWaitingThreadIsNamed) {
    const std::string go = testing_support::MakeTempDir("watch") + "go";
    const auto watch = ProcessPort::SpawnWatched({"sh", "-c", "while [ ! -e '" + go + "' ]; do sleep 0.01; done"});
    const std::vector<std::string> names = testing_support::ThreadNames();
    testing_support::WriteFile(go, "");
    EXPECT_EQ(SpawnWatch::SUCCEEDED, WaitForEnd(watch));
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "marivel-watch"));
}

TEST(ProcessWatchTest, AProgramThatCannotStartFailsAtOnce) {
    EXPECT_EQ(SpawnWatch::FAILED, ProcessPort::SpawnWatched({"/nonexistent/marivel-opener"})->Get());
    EXPECT_EQ(SpawnWatch::FAILED, ProcessPort::SpawnWatched({"marivel-no-such-opener"})->Get());
    EXPECT_EQ(SpawnWatch::FAILED, ProcessPort::SpawnWatched({})->Get());
}

// Without a thread to wait for the program (the system gives none), the watch asks after it when
// asked.
TEST(ProcessWatchTest, WithoutAThreadTheWatchAsksAfterItsProgram) {
    RefuseThreads(true);
    EXPECT_EQ(SpawnWatch::SUCCEEDED, WaitForEnd(ProcessPort::SpawnWatched({"true"})));
    EXPECT_EQ(SpawnWatch::FAILED, WaitForEnd(ProcessPort::SpawnWatched({"false"})));
    RefuseThreads(false);
}

}  // namespace
