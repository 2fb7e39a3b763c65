// Threads started the one way: when the system gives none, the start is refused and told once.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/shell/Threads.h"

namespace {

// A refused start runs nothing and is told once for its work, whatever the number of refusals; a
// start given a thread runs the work there.
TEST(ThreadsTest, ARefusedStartRunsNothingAndIsToldOnceForItsWork) {
    bool ran = false;
    std::thread thread;
    testing::internal::CaptureStderr();
    RefuseThreads(true);
    EXPECT_FALSE(StartThread(thread, "the tests' work", [&ran] { ran = true; }));
    EXPECT_FALSE(StartThread(thread, "the tests' work", [&ran] { ran = true; }));
    EXPECT_FALSE(StartThread(thread, "the tests' other work", [&ran] { ran = true; }));
    RefuseThreads(false);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(ran);
    EXPECT_EQ("Marivel: no thread for the tests' work (Resource temporarily unavailable); the game goes on without "
              "one\nMarivel: no thread for the tests' other work (Resource temporarily unavailable); the game goes "
              "on without one\n",
              told);
    ASSERT_TRUE(StartThread(thread, "the tests' work", [&ran] { ran = true; }));
    thread.join();
    EXPECT_TRUE(ran);
}

}  // namespace
