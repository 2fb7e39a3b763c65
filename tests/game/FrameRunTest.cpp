// What a fixed-step frame shows hangs on the input, the step and the seed alone: level 1's entry
// replayed as a player meets it (the first start's profile, the game's own settings, a step of
// 20 ms, seed 5, Play after ten seconds in the menu) on a quick machine and on one made slow, whose
// clock (tests/game/step-clock.c, preloaded) comes out later at every reading, so that work spread
// between frames and bounded by time does the least it can at each step. The frame library
// (bench/swap-times.c, preloaded) keeps the presented picture of the last frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FramePictures.h"
#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string PLAY_LATER = "600 move 400 275\n601 move 401 275\n603 down\n604 up\n";
const int FIRST = 596;
const int LAST = 700;
// Swaps whose pictures stay: the frames from FIRST on, and the few presents after the last.
const int KEPT = LAST - FIRST + 10;

class FrameRunTest : public testing_support::ProgramTest {};

struct Replay {
    std::string pictures;
    std::map<int, std::size_t> swaps;
};

// Level 1's entry replayed over a data home of its own with the first start's profile; a clock step
// of 0 leaves the clock as it is.
Replay RunEntry(const testing_support::GameFolder& game, const std::string& name, int clockStepUs) {
    const std::string home = game.root + name + "-home/";
    std::filesystem::create_directories(game.Profile(home));
    std::filesystem::copy_file(testing_support::FixturePath("game/fixtures/first_start_profile.xml"),
                               game.Profile(home) + "Storage.xml");
    Replay replay;
    replay.pictures = game.root + name + "/";
    std::filesystem::create_directories(replay.pictures);
    const std::string times = game.root + name + "-times.txt";
    const char* asan = std::getenv("ASAN_OPTIONS");
    testing_support::ProgramRun run(
        game.data, home,
        testing_support::RunOptions().Step(20).Seed(5).Frames(LAST).Events(game.Events("play", PLAY_LATER))
            .FrameTimes(times).Arguments(),
        std::string(),
        {"LD_PRELOAD=" MARIVEL_SWAP_TIMES ":" MARIVEL_STEP_CLOCK, "SWAP_PICTURES=" + replay.pictures,
         "SWAP_PICTURES_KEEP=" + std::to_string(KEPT), "STEP_CLOCK_US=" + std::to_string(clockStepUs),
         // A shader cache of its own, empty, as a first start's.
         "MESA_SHADER_CACHE_DIR=" + home + "shader-cache",
         // The sanitizer's runtime lies in the program, ahead of the preloaded libraries.
         std::string("ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=32:verify_asan_link_order=0") +
             (asan != nullptr ? std::string(":") + asan : std::string())});
    EXPECT_TRUE(run.Started());
    EXPECT_EQ(0, run.Wait()) << name;
    replay.swaps = testing_support::SwapsOfFrames(times);
    return replay;
}

TEST_F(FrameRunTest, Level1EntryShowsTheSameFramesOnASlowMachineAsOnAQuickOne) {
    const testing_support::GameFolder game("frames");
    const Replay quick = RunEntry(game, "quick", 0);
    // 5 ms a reading: every step bounded by a few milliseconds ends at its first look at the clock.
    const Replay slow = RunEntry(game, "slow", 5000);
    EXPECT_TRUE(game.LogIsClean(game.root + "quick-home/"));
    EXPECT_TRUE(game.LogIsClean(game.root + "slow-home/"));
    int compared = 0;
    std::string differing;
    for (int frame = FIRST; frame < LAST; ++frame) {
        const auto a = quick.swaps.find(frame);
        const auto b = slow.swaps.find(frame);
        ASSERT_TRUE(a != quick.swaps.end() && b != slow.swaps.end()) << "frame " << frame << " not presented";
        using testing_support::FramePicturePixels;
        const std::string pictureA = FramePicturePixels(quick.pictures + std::to_string(a->second) + ".ppm");
        const std::string pictureB = FramePicturePixels(slow.pictures + std::to_string(b->second) + ".ppm");
        ASSERT_FALSE(pictureA.empty() || pictureB.empty()) << "no picture of frame " << frame;
        ++compared;
        if (pictureA != pictureB && differing.size() < 400) {
            const long off = testing_support::PixelsOff(pictureA, pictureB);
            differing += " " + std::to_string(frame) + " (" + std::to_string(off) + " pixels off)";
        }
    }
    EXPECT_EQ(compared, LAST - FIRST);
    EXPECT_TRUE(differing.empty()) << "frames that the slow machine showed otherwise:" << differing;
}

}  // namespace
