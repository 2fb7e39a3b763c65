/*
 * Checks Timer against a fake machine whose counter runs at 1000 ticks a second. Each test's SetUp
 * resets the timer's call count and installs FakeMachine's system calls, and TearDown puts the
 * real calls back. The tests move the counter by hand between Start, Pause, Resume and Stop, and
 * read the step Stop returns in seconds. Every thread-affinity mask the timer sets is recorded in
 * pins, and LogCapture collects the failed checks. Only the last test switches to the real calls,
 * to see a real counter move.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/Timer.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

namespace {

// A machine whose counter, processors and random numbers the test sets.
struct FakeMachine {
    // Value the counter query hands back; at the fixed frequency of 1000, one unit is one
    // millisecond.
    std::int64_t counter = 0;
    // Processors the process may run on, given to getProcessAffinity: four by default.
    std::uint64_t processMask = 0b1111;
    // Handed back as the previous mask each time setThreadAffinity stores a new one.
    std::uint64_t threadMask = 0b1111;
    // Returned by every random call; tests set it to choose which allowed processor the timer pins
    // to.
    int randomValue = 0;
    // Every mask passed to setThreadAffinity, in call order; empty means the thread was never
    // pinned.
    std::vector<std::uint64_t> pins;

    Timer::SystemCalls Calls() {
        Timer::SystemCalls calls;
        calls.queryCounter = [this](std::int64_t& c) {
            c = counter;
            return true;
        };
        // The fixed frequency of 1000 ticks a second makes counter differences read as
        // milliseconds.
        calls.queryFrequency = [](std::int64_t& f) {
            f = 1000;
            return true;
        };
        calls.getProcessAffinity = [this](std::uint64_t& process, std::uint64_t& system) {
            process = processMask;
            // The system mask is wider than the process mask; PinsToTheKthSetBitOfTheProcessMask
            // shows the pick comes from the process mask.
            system = 0xFF;
            return true;
        };
        calls.setThreadAffinity = [this](std::uint64_t mask) {
            pins.push_back(mask);
            const std::uint64_t old = threadMask;
            threadMask = mask;
            return old;
        };
        calls.random = [this] { return randomValue; };
        // Seeding does nothing, so randomValue alone decides the pick.
        calls.seedRandom = [](std::uint32_t) {};
        return calls;
    }
};

class TimerTest : public testing::Test {
protected:
    // The count is kept on Timer rather than on the fixture, and a Timer constructed while it is
    // not zero is reported, so it is reset before each test.
    void SetUp() override {
        Timer::ResetCallCount();
        Timer::SetSystemCalls(machine.Calls());
    }
    // Puts the real calls back so that nothing after this fixture reads the fake machine.
    void TearDown() override { Timer::SetSystemCalls(Timer::RealSystemCalls()); }

    // A shared option lets a test read afterwards whether the timer switched it off.
    ObjectSmartPointer<SimpleVariable<bool>> Option(bool value) {
        return ObjectSmartPointer<SimpleVariable<bool>>(new SimpleVariable<bool>(value));
    }

    FakeMachine machine;
};

// Start at 500, Pause at 600 (100 ms run), Resume at 3600 (3000 ms paused and left out), Stop at
// 3850 (250 ms more): 100 + 250 = 350 ms, that is 0.35 s. A positive step pins nothing.
TEST_F(TimerTest, PausedTimeIsLeftOutOfTheStep) {
    Timer timer(Option(false));
    machine.counter = 500;
    timer.Start();
    machine.counter = 600;
    timer.Pause();
    machine.counter = 3600;  // three seconds of loading
    timer.Resume();
    machine.counter = 3850;
    EXPECT_FLOAT_EQ(timer.Stop(), 0.35f);
    EXPECT_TRUE(machine.pins.empty());
}

// Start and Stop both read 1000. The zero step comes back as 0.001 s, and the thread is pinned
// once, to 0b0001: random 0 picks the lowest set bit of 0b1111. No error is logged.
TEST_F(TimerTest, ZeroOrBackwardStepBecomesAMillisecondAndPinsTheThread) {
    Timer timer(Option(false));
    LogCapture log;
    machine.counter = 1000;
    timer.Start();
    EXPECT_FLOAT_EQ(timer.Stop(), 0.001f);
    ASSERT_EQ(machine.pins.size(), 1u);
    EXPECT_EQ(machine.pins[0], 0b0001u);
    EXPECT_EQ(log.ErrorCount(), 0);

    // Once pinned, a counter running backwards is reported.
    timer.Start();
    // Already pinned, the counter going back from 1000 to 900 still gives 0.001 s, but now the
    // not-already-single-core-mode check fails, once.
    machine.counter = 900;
    EXPECT_FLOAT_EQ(timer.Stop(), 0.001f);
    EXPECT_TRUE(log.Failed("not-already-single-core-mode"));
    EXPECT_EQ(log.ErrorCount(), 1);
}

// 0b1010 has two set bits. Random 0 and 2 pick the lower one (0b0010), and 1 and 32767 pick the
// higher (0b1000). So the pick is the random value modulo the number of allowed processors,
// counted from the lowest bit. Each SetSingleCoreMode call pins exactly once.
TEST_F(TimerTest, PinsToTheKthSetBitOfTheProcessMask) {
    machine.processMask = 0b1010;
    machine.threadMask = 0b1010;
    Timer timer(Option(false));
    for (int random : {0, 1, 2, 32767}) {
        machine.randomValue = random;
        machine.pins.clear();
        bool already = true;
        timer.SetSingleCoreMode(already);
        ASSERT_EQ(machine.pins.size(), 1u);
        EXPECT_EQ(machine.pins[0], random % 2 == 0 ? 0b0010u : 0b1000u) << random;
    }
}

// With the option on, construction pins the thread when more than one processor is allowed. With
// one allowed processor it pins nothing and writes false back into the option.
TEST_F(TimerTest, SingleCoreOption) {
    {
        // Several processors: the thread is pinned and the option stays.
        auto option = Option(true);
        Timer timer(option);
        EXPECT_EQ(machine.pins.size(), 1u);
        EXPECT_TRUE(option->GetValue());
    }
    {
        // One processor: nothing to pin, and the option is switched off.
        Timer::ResetCallCount();
        // The count is reset just before, so the second Timer in this test is not reported as a
        // second timer.
        machine.processMask = 0b0100;
        machine.pins.clear();
        auto option = Option(true);
        Timer timer(option);
        EXPECT_TRUE(machine.pins.empty());
        EXPECT_FALSE(option->GetValue());
    }
}

// Stop before Start fails is-started, and Resume without Pause fails is-paused. A second Timer
// while the count is one fails get-call-count-is-1. With no guard these are only logged, so the
// test runs on.
TEST_F(TimerTest, CallsOutOfOrderAndASecondTimerAreReported) {
    Timer timer(Option(false));
    LogCapture log;
    timer.Stop();
    EXPECT_TRUE(log.Failed("is-started"));
    timer.Start();
    timer.Resume();
    EXPECT_TRUE(log.Failed("is-paused"));
    Timer second(Option(false));
    EXPECT_TRUE(log.Failed("get-call-count-is-1"));
}

// With the real calls, a Start followed at once by Stop must give a step above zero and below one
// second.
TEST_F(TimerTest, RealCounterAdvances) {
    Timer::SetSystemCalls(Timer::RealSystemCalls());
    Timer timer(Option(false));
    timer.Start();
    const float step = timer.Stop();
    EXPECT_GT(step, 0.0f);
    EXPECT_LT(step, 1.0f);
}

}  // namespace
