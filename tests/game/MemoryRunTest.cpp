// Level 1's entry as a player meets it, counted in memory first touched: a headless run of the game
// as it ships (its own settings, the first start's profile, a step of 20 ms, seed 5) with the frame
// library preloaded (bench/swap-times.c), which writes for every frame the main thread's page
// faults, the huge pages the process made resident and the texels of the textures made. Play is
// clicked after ten seconds in the menu. The frame whose page of pictures grows for the level finds
// its memory resident already, and neither it nor the frame that builds the level's screen clears a
// huge page (2 MB at one fault, which a fault count does not show: in a virtual machine about 5 ms
// each). Built only with the pool and the C library's heap as the game ships (no sanitizer, whose
// allocator places memory its own way): the test command runs it in its release build.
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
    long hugeKb = 0;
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
        fields >> draws >> ms >> frame.faults >> frame.texels >> frame.hugeKb;
        frame.number = number;
        if (phase == "run") frames.push_back(frame);
    }
    return frames;
}

class LevelEntryMemoryTest : public testing_support::ProgramTest {};

// The screen's build makes some 6 MB resident in small pages (three regions of the pool as huge
// pages before); the growth finds its 13 MB resident (100-500 faults and huge pages before).
TEST_F(LevelEntryMemoryTest, TheFramesThatBuildLevel1AndGrowItsPageClearNoHugePageAndTheGrowthFaultsLittle) {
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
        {"LD_PRELOAD=" MARIVEL_SWAP_TIMES, "SWAP_FRAMES=" + swaps, "SWAP_HUGE=1", "MESA_SHADER_CACHE_DIR=" + game.root + "shader-cache"});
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
    std::printf("frame %d (the level's screen built): %ld faults, %ld kB in huge pages; frame %d (its page grown): %ld "
                "faults, %ld kB in huge pages\n",
                built->number, built->faults, built->hugeKb, grown->number, grown->faults, grown->hugeKb);
    EXPECT_EQ(built->hugeKb, 0) << "frame " << built->number << ", which builds the level's screen";
    EXPECT_EQ(grown->hugeKb, 0) << "frame " << grown->number << ", which grows the page";
    EXPECT_LT(grown->faults, 60) << "frame " << grown->number << ", which grows the page";
}

}  // namespace
