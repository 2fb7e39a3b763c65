// Level 1's entry as a player meets it, counted in memory first touched: a headless run of the game
// as it ships (its own settings, the first start's profile, a step of 20 ms, seed 5) with the frame
// library preloaded (bench/swap-times.c), which writes the main thread's page faults and the texels
// of the textures made in every frame. Play is clicked after ten seconds in the menu. The frame that
// builds the level's screen, and the one whose page of pictures grows for it, find most of their
// memory resident already. Built only with the pool and the C library's heap as the game ships (no
// sanitizer, whose allocator places memory its own way): the test command runs it in its release
// build.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace {

// Play at the menu's middle: the frame of its mouse-up builds the level's screen.
const std::string PLAY_LATER = "600 move 400 275\n601 move 401 275\n603 down\n604 up\n";
const int BUILT = 604;
const int LAST = 720;
// A page of pictures is 2048 texels wide; level 1's grows to well over a thousand rows.
const unsigned long long GROWN_PAGE_TEXELS = 2048ull * 1024;

struct Frame {
    int number = 0;
    long faults = 0;
    unsigned long long texels = 0;
};

// The running frames: numbers from the frame times, faults and texels from the frame library's
// lines (its first line is the first present, which the frame times leave out).
std::vector<Frame> RunningFrames(const std::string& times, const std::string& swaps) {
    std::vector<Frame> frames;
    std::ifstream timesFile(times);
    std::ifstream swapsFile(swaps);
    std::string line;
    std::getline(swapsFile, line);
    int number = 0;
    double ms = 0.0;
    std::string phase;
    while (timesFile >> number >> ms >> phase && std::getline(swapsFile, line)) {
        std::istringstream fields(line);
        Frame frame;
        unsigned long draws = 0;
        fields >> draws >> ms >> frame.faults >> frame.texels;
        frame.number = number;
        if (phase == "run") frames.push_back(frame);
    }
    return frames;
}

class LevelEntryMemoryTest : public testing_support::ProgramTest {};

// Today 120-160 faults in the frame that builds the screen (200-240 when the heap's and the pool's
// next memory was left for it to fault in) and a few in the page's growth (100-500 when its texture's
// memory was first written there).
TEST_F(LevelEntryMemoryTest, TheFramesThatBuildLevel1AndGrowItsPageFaultInLittleMemory) {
    const testing_support::GameFolder game("memory");
    std::filesystem::create_directories(game.Profile());
    std::filesystem::copy_file(testing_support::FixturePath("game/fixtures/first_start_profile.xml"),
                               game.Profile() + "Storage.xml");
    const std::string times = game.root + "times.txt";
    const std::string swaps = game.root + "frames.txt";
    testing_support::ProgramRun run(
        game.data, game.root,
        testing_support::RunOptions().Step(20).Seed(5).Frames(LAST).Events(game.Events("play", PLAY_LATER))
            .FrameTimes(times).Arguments(),
        std::string(),
        {"LD_PRELOAD=" MARIVEL_SWAP_TIMES, "SWAP_FRAMES=" + swaps, "MESA_SHADER_CACHE_DIR=" + game.root + "shader-cache"});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait());
    EXPECT_TRUE(game.LogIsClean());
    const std::vector<Frame> frames = RunningFrames(times, swaps);
    const Frame* built = nullptr;
    const Frame* grown = nullptr;
    for (const Frame& frame : frames) {
        if (frame.number == BUILT) built = &frame;
        if (frame.number > BUILT && grown == nullptr && frame.texels >= GROWN_PAGE_TEXELS) grown = &frame;
    }
    ASSERT_NE(built, nullptr) << "no frame " << BUILT << " in " << frames.size() << " running frames";
    ASSERT_NE(grown, nullptr) << "the page of level 1's pictures did not grow by frame " << LAST;
    std::printf("frame %d (the level's screen built): %ld faults; frame %d (its page grown): %ld faults\n", built->number,
                built->faults, grown->number, grown->faults);
    EXPECT_LT(built->faults, 180) << "frame " << built->number << ", which builds the level's screen";
    EXPECT_LT(grown->faults, 60) << "frame " << grown->number << ", which grows the page";
}

}  // namespace
