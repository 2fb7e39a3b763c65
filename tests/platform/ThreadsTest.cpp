// Threads started the one way: when the system gives none, the start is refused and told once.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/Threads.h"
#include "tests/support/TestSupport.h"

namespace {

// A refused start runs nothing and is told once for its work, whatever the number of refusals; a
// start given a thread runs the work there.
TEST(ThreadsTest, ARefusedStartRunsNothingAndIsToldOnceForItsWork) {
    bool ran = false;
    std::thread thread;
    testing::internal::CaptureStderr();
    RefuseThreads(true);
    EXPECT_FALSE(StartThread(thread, "marivel-test", "the tests' work", [&ran] { ran = true; }));
    EXPECT_FALSE(StartThread(thread, "marivel-test", "the tests' work", [&ran] { ran = true; }));
    EXPECT_FALSE(StartThread(thread, "marivel-test", "the tests' other work", [&ran] { ran = true; }));
    RefuseThreads(false);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(ran);
    EXPECT_EQ("Marivel: no thread for the tests' work (Resource temporarily unavailable); the game goes on without "
              "one\nMarivel: no thread for the tests' other work (Resource temporarily unavailable); the game goes "
              "on without one\n",
              told);
    ASSERT_TRUE(StartThread(thread, "marivel-test", "the tests' work", [&ran] { ran = true; }));
    thread.join();
    EXPECT_TRUE(ran);
}

// A started thread carries its name from the start on, as the system's tools list it.
TEST(ThreadsTest, AStartedThreadIsListedUnderItsName) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread thread;
    ASSERT_TRUE(StartThread(thread, "marivel-test", "the tests' work", [released] { released.wait(); }));
    const std::vector<std::string> names = testing_support::ThreadNames();
    release.set_value();
    thread.join();
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "marivel-test"));
}

}  // namespace
