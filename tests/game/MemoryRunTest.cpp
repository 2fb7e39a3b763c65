// Level 1's entry as a player meets it, counted in memory first touched: a headless run of the game
// as it ships (its own settings, the first start's profile, a step of 20 ms, seed 5) with the frame
// library preloaded (bench/swap-times.c), which writes for every frame the main thread's page
// faults, the huge pages the process made resident, the texels of the textures made and the heap's
// trims. Play is clicked after ten seconds in the menu. What the level takes new comes ahead of its
// need, made resident in one call (the pool's runs, a page's growth): no frame from the click on
// faults more than the 800 x 600 background's frame, the frame that builds the screen touches about
// 4 MB for the first time, and the heap gives nothing back while the entry is under way. The game
// asks for no huge page: where the process gets them only on request (the kernel's modes, read
// here, and its own switch), none is made resident. Built only with the pool and the C library's
// heap as the game ships (no sanitizer, whose allocator places memory its own way): the test
// command runs it in its release build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/FrameLines.h"
#include "tests/support/GameFolder.h"
#include "tests/support/HugePages.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::HeapInHugePages;
using testing_support::HugePageMode;
using testing_support::HugePageModes;
using testing_support::KernelModes;
using testing_support::Modes;
using testing_support::ParseHugePageMode;

TEST(HugePageModeTest, TheKernelsModesAndTheLibrarysTunableTellWhetherTheHeapTakesHugePages) {
    const struct {
        const char* general;
        const char* whole;
        const char* tunables;
        bool heapHuge;
    } cases[] = {
        {"[always] madvise never", "", "", true},
        {"[always] madvise never", "always [inherit] madvise never", "glibc.malloc.hugetlb=0", true},
        {"[always] madvise never", "always inherit madvise [never]", "", false},
        {"[always] madvise never", "always inherit [madvise] never", "glibc.malloc.hugetlb=1", false},
        {"always [madvise] never", "", "", false},
        {"always [madvise] never", "always [inherit] madvise never", "", false},
        {"always [madvise] never", "[always] inherit madvise never", "", true},
        {"always [madvise] never", "", "glibc.malloc.hugetlb=1", true},
        {"always [madvise] never", "always [inherit] madvise never", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1",
         true},
        {"always [madvise] never", "always inherit madvise [never]", "glibc.malloc.hugetlb=1", false},
        {"always [madvise] never", "", "glibc.malloc.hugetlb=1:glibc.malloc.hugetlb=0", false},
        {"always [madvise] never", "", "glibc.malloc.hugetlb=2", false},
        {"always [madvise] never", "", "glibc.malloc.arena_max=1", false},
        {"always madvise [never]", "", "glibc.malloc.hugetlb=1", false},
        {"always madvise [never]", "[always] inherit madvise never", "", true},
        {"always madvise [never]", "always inherit [madvise] never", "glibc.malloc.hugetlb=1", false},
        {"", "", "glibc.malloc.hugetlb=1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeapInHugePages(Modes(c.general, c.whole), c.tunables), c.heapHuge)
            << Modes(c.general, c.whole).text << ", GLIBC_TUNABLES=" << c.tunables;
    }
    EXPECT_EQ(ParseHugePageMode("always madvise never"), HugePageMode::UNKNOWN);
    EXPECT_EQ(ParseHugePageMode("[sometimes] always madvise never"), HugePageMode::UNKNOWN);
    EXPECT_EQ(Modes("always [madvise] never", "[sometimes]").whole, HugePageMode::UNKNOWN);
    EXPECT_EQ(Modes("[inherit] always madvise never", "").whole, HugePageMode::UNKNOWN);
}

// Play at the menu's middle: the frame of its mouse-up builds the level's screen.
const std::string PLAY_LATER = "600 move 400 275\n601 move 401 275\n603 down\n604 up\n";
const int BUILT = 604;
const int LAST = 720;
// A page of pictures is 2048 texels wide; level 1's grows to well over a thousand rows.
const unsigned long long GROWN_PAGE_TEXELS = 2048ull * 1024;

struct Frame {
    int number = 0;
    long faults = 0;   // the page faults the main thread took (its traps, where they are counted)
    long touched = 0;  // the pages it touched first, those made resident in one call of its own too
    unsigned long long texels = 0;
    long hugeKb = 0;
    long trims = 0;    // the heap's free pages given back
};

// The running frames: numbers from the frame times, faults and texels from the frame library's
// lines. Where the system keeps the traps from the library, the faults are those the kernel counts,
// the pages made resident at once among them.
std::vector<Frame> RunningFrames(const std::string& times, const std::string& swaps) {
    std::vector<Frame> frames;
    std::ifstream timesFile(times);
    const std::vector<testing_support::FrameLine> lines = testing_support::ReadFrameLines(swaps);
    int number = 0;
    double ms = 0.0;
    std::string phase;
    for (std::size_t line = 1; line < lines.size() && timesFile >> number >> ms >> phase; ++line) {
        if (phase != "run") continue;
        Frame frame;
        frame.number = number;
        frame.faults = lines[line].Faults();
        frame.touched = lines[line].touched;
        frame.texels = lines[line].texels;
        frame.hugeKb = lines[line].hugeKb;
        frame.trims = lines[line].trims;
        frames.push_back(frame);
    }
    return frames;
}

class LevelEntryMemoryTest : public testing_support::ProgramTest {};

// The profile of a game folder's runs: the fixture's.
void UseProfile(const testing_support::GameFolder& game, const char* fixture) {
    std::filesystem::create_directories(game.Profile());
    std::filesystem::copy_file(testing_support::FixturePath(fixture), game.Profile() + "Storage.xml");
}

// The environment of a run with the frame library preloaded, its lines to swaps.
std::vector<std::string> FrameLibrary(const testing_support::GameFolder& game, const std::string& swaps) {
    return {"LD_PRELOAD=" MARIVEL_SWAP_TIMES, "SWAP_FRAMES=" + swaps, "SWAP_HUGE=1",
            "MESA_SHADER_CACHE_DIR=" + game.root + "shader-cache"};
}

// A frame's memory first touched, in small pages: its pages touched first, and its huge pages as
// the small pages they hold.
long PagesFirstTouched(const Frame& frame) {
    return frame.touched + frame.hugeKb * 1024 / static_cast<long>(sysconf(_SC_PAGESIZE));
}

// The frame that builds the screen faults some 60 times (the pool's runs come resident, not a
// fault a page) and touches about 4 MB for the first time (the tanks' catalogues read whole again,
// 8 MB); the frame after it makes the 800 x 600 background, some 950 faults; the memory of the
// page's growth comes resident in one call a step, and the frame that grows the page finds it there
// (under 60 faults): no frame faults more than 1,200 times (the growth's first 8 MB written page by
// page beside the background made the frame after the build fault 2,950 times). The heap's free
// pages (tens of milliseconds of a trim) go back in no frame from the click to the page grown. Where
// the process gets huge pages only on request, and its heap none, no frame makes one resident.
TEST_F(LevelEntryMemoryTest, EveryFrameOfLevel1sEntryTouchesLittleMemoryForTheFirstTime) {
    const testing_support::GameFolder game("memory");
    UseProfile(game, "game/fixtures/first_start_profile.xml");
    const std::string times = game.root + "times.txt";
    const std::string swaps = game.root + "frames.txt";
    const testing_support::HugePagesOnlyOnRequest onRequest;
    const HugePageModes modes = KernelModes();
    ASSERT_NE(modes.whole, HugePageMode::UNKNOWN) << "the kernel's huge page modes: " << modes.text;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const bool heapHuge = HeapInHugePages(modes, tunables != nullptr ? tunables : "");
    testing_support::ProgramRun run(
        game.data, game.root,
        testing_support::RunOptions().EveryFrameRasterised().Step(20).Seed(5).Frames(LAST).Events(game.Events("play", PLAY_LATER))
            .FrameTimes(times).Arguments(),
        std::string(), FrameLibrary(game, swaps));
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait());
    EXPECT_TRUE(game.LogIsClean());
    const std::vector<Frame> frames = RunningFrames(times, swaps);
    const Frame* built = nullptr;
    const Frame* grown = nullptr;
    const Frame* worst = nullptr;
    for (const Frame& frame : frames) {
        if (frame.number == BUILT) built = &frame;
        if (frame.number > BUILT && grown == nullptr && frame.texels >= GROWN_PAGE_TEXELS) grown = &frame;
        if (frame.number > BUILT && (worst == nullptr || frame.faults > worst->faults)) worst = &frame;
    }
    ASSERT_NE(built, nullptr) << "no frame " << BUILT << " in " << frames.size() << " running frames";
    ASSERT_NE(grown, nullptr) << "the page of level 1's pictures did not grow by frame " << LAST;
    ASSERT_NE(worst, nullptr);
    std::printf("huge pages %s, %s; frame %d (the level's screen built): %ld faults; frame %d (the most faults "
                "after it): %ld faults; frame %d (its page grown): %ld faults\n",
                modes.text.c_str(), onRequest.How().c_str(), built->number, built->faults, worst->number,
                worst->faults, grown->number, grown->faults);
    long trims = 0;
    for (const Frame& frame : frames) {
        if (frame.number >= BUILT && frame.number <= grown->number) trims += frame.trims;
        if (!heapHuge && frame.hugeKb != 0) {
            ADD_FAILURE() << "frame " << frame.number << " made " << frame.hugeKb << " kB of huge pages resident";
        }
    }
    EXPECT_EQ(trims, 0) << "the heap's free pages given back from frame " << BUILT << " to " << grown->number;
    EXPECT_LE(built->faults, 300) << "frame " << built->number << ", which builds the level's screen";
    const long pages = (6l << 20) / static_cast<long>(sysconf(_SC_PAGESIZE));
    EXPECT_LE(PagesFirstTouched(*built), pages) << "pages first touched in frame " << built->number
                                                << ", which builds the level's screen (6 MB of them)";
    EXPECT_LE(worst->faults, 1200) << "frame " << worst->number << ", after the build";
    EXPECT_LT(grown->faults, 60) << "frame " << grown->number << ", which grows the page";
}

// A level played on from the aquarium shows a screen built before: its frame loads no control tree,
// but its pictures' group is uploaded in steps, their page's growth planned, and the next frame makes
// the 800 x 600 background (some 950 pages first touched). The growth's memory comes after that
// frame: its first 8 MB made resident right after the click joined the background's frame (2,048
// pages more).
TEST_F(LevelEntryMemoryTest, ALevelPlayedOnMakesItsBackgroundBeforeTheMemoryOfItsPagesGrowth) {
    const testing_support::GameFolder game("played-on");
    UseProfile(game, "game/fixtures/played-on-box-storage.xml");
    const std::string times = game.root + "times.txt";
    const std::string swaps = game.root + "frames.txt";
    const int up = 124;
    const std::string events = testing_support::Click(60, 400, 335) + testing_support::Click(up - 4, 670, 572);
    testing_support::ProgramRun run(
        game.data, game.root,
        testing_support::RunOptions().EveryFrameRasterised().Step(20).Seed(5).Frames(180).Events(game.Events("play", events))
            .FrameTimes(times).Arguments(),
        std::string(), FrameLibrary(game, swaps));
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait());
    EXPECT_TRUE(game.LogIsClean());
    const Frame* background = nullptr;
    const Frame* grown = nullptr;
    const std::vector<Frame> frames = RunningFrames(times, swaps);
    for (const Frame& frame : frames) {
        if (frame.number < up) continue;
        if (background == nullptr && frame.texels >= 800ull * 600) background = &frame;
        if (grown == nullptr && frame.texels >= GROWN_PAGE_TEXELS) grown = &frame;
    }
    ASSERT_NE(background, nullptr) << "no frame from " << up << " on made the level's background";
    ASSERT_NE(grown, nullptr) << "the page of the level's pictures did not grow";
    std::printf("frame %d (the background): %ld pages first touched, %ld kB in huge pages; frame %d: the page grown\n",
                background->number, PagesFirstTouched(*background), background->hugeKb, grown->number);
    EXPECT_LT(background->number, grown->number);
    EXPECT_LE(PagesFirstTouched(*background), 1500) << "frame " << background->number << ", the background's";
}

// A level played on from the aquarium (its Play at frame 120) holds the run's largest screen in its
// last frames. What the heap kept of the game's freed memory goes back before the exit, whose
// libraries' teardown reads in some 1.5 MB of their code: the run's peak is that of its frames (kept,
// the exit raised it by 0.9-1.5 MB).
TEST_F(LevelEntryMemoryTest, TheExitRaisesNoPeak) {
    const testing_support::GameFolder game("exit-peak");
    UseProfile(game, "game/fixtures/played-on-box-storage.xml");
    const std::string swaps = game.root + "frames.txt";
    const std::string events = testing_support::Click(60, 400, 335) + testing_support::Click(120, 670, 572);
    testing_support::ProgramRun run(
        game.data, game.root,
        testing_support::RunOptions().Step(20).Seed(5).Frames(200).Events(game.Events("play", events)).Arguments(),
        std::string(), FrameLibrary(game, swaps));
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(0, run.Wait());
    EXPECT_TRUE(game.LogIsClean());
    const std::vector<testing_support::FrameLine> lines = testing_support::ReadFrameLines(swaps);
    ASSERT_FALSE(lines.empty());
    ASSERT_GT(lines.back().peakKb, 0) << "the frame library read no peak";
    EXPECT_LE(run.PeakKb() - lines.back().peakKb, 128)
        << "kB the exit added to the peak of the frames, " << lines.back().peakKb << " kB";
}

}  // namespace
