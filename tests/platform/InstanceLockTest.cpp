// One running game per lock file: a later start gives way to a running game and waits for one that
// is ending (its last save under way) instead.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/shell/Desktop.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(InstanceLockTest, ALaterStartGivesWayToARunningGameAndWaitsForOneThatEnds) {
    const std::string path = testing_support::MakeTempDir("lock") + "Marivel.lock";
    SingleInstanceLock first;
    ASSERT_TRUE(first.Acquire(path));
    SingleInstanceLock later;
    EXPECT_FALSE(later.Acquire(path));
    // Ending: the later start has the lock once the first lets it go.
    first.MarkEnding();
    std::thread ending([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * SingleInstanceLock::ENDING_TRY_MICROSECONDS / 1000));
        first.Release();
    });
    EXPECT_TRUE(later.Acquire(path));
    ending.join();
    EXPECT_FALSE(SingleInstanceLock().Acquire(path));
}

}  // namespace
