// What a frame of the main loop shows hangs on the input, the step and the seed alone, with every
// step between frames running as in the shipped game (the pool, the C library's heap keeping its
// blocks: built only so). Each entry a player meets (level 1 as a new player meets it, clicked early
// while the start's steps still run, and after the menu, the busy level, a level played on from the
// aquarium, the aquarium and the other tanks with 60 fish, the shop) is replayed on a quick machine
// and on one made slow, whose clock (tests/game/step-clock.c, preloaded) comes out later at every
// reading, so that work spread between frames and bounded by time does the least it can at each
// step: every frame from the click to the screen whole and a little after must be the same bytes in
// both. The quick replay's frames must also be those of the checked-in references (fixtures/frames/),
// so that a picture held back fails whether or not the hold hangs on the clock: the level entries'
// every frame at full size (a reel, tests/support/FrameReel.h), the others' every frame made eight
// times smaller, side by side in one picture of the entry, and a few frames whole. The frame library
// (bench/swap-times.c, preloaded) keeps the presented pictures of the last frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bench/GameProfile.h"
#include "platform/render/PngFile.h"
#include "tests/support/FramePictures.h"
#include "tests/support/FrameReel.h"
#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::Click;
using testing_support::FramePicture;
using testing_support::GameFolder;

struct Entry {
    const char* name = nullptr;     // the test's ('_' for '-') and its references' (fixtures/frames/<name>*.png)
    const char* fixture = nullptr;  // the profile it starts from, a fixture of the tests; else storage
    std::string storage;
    std::string events;
    int step = 20;
    bool developer = false;  // the developer's settings (its keys), else the game's own
    bool busy = false;       // the busy level: a board of 15 x 13
    int first = 0;           // the frames compared: first to last, last left out
    int last = 0;
    std::vector<int> whole;  // frames compared with references of their own size
    // Every frame compared at full size with a reel (fixtures/frames/<name>.reel), that of the entry
    // named when its frames from the first are the same, else its own; else made smaller.
    bool reel = false;
    const char* sameAs = nullptr;
};

// An entry by its name, in the tests' output.
void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.name; }

// Developer key Q (a splash of effects) every 8 frames from frame 160 on.
std::string Splashes(int last) {
    std::string events;
    for (int frame = 160; frame < last; frame += 8) events += std::to_string(frame) + " key 81\n";
    return events;
}

const std::string AQUARIUM = Click(60, 400, 335);

std::vector<Entry> Entries() {
    // Play a second after the menu shows, and a press on the board that brings it at once.
    const std::string play = Click(60, 400, 275) + Click(130, 358, 298);
    // Play on the first start's profile as the game ships: level 1 after ten seconds in the menu, and
    // while the start's steps still run; its frames from the click on the same wherever it falls.
    const char* const firstStart = "game/fixtures/first_start_profile.xml";
    return {
        {"level1-new-player", firstStart, "", Click(600, 400, 275), 20, false, false, 600, 770, {}, true},
        {"level1-clicked-at-40", firstStart, "", Click(40, 400, 275), 20, false, false, 40, 210, {}, true,
         "level1-new-player"},
        {"level1-clicked-at-120", firstStart, "", Click(120, 400, 275), 20, false, false, 120, 290, {}, true,
         "level1-new-player"},
        {"level1-after-the-menu", nullptr, BenchProfile("", 0), play, 16, false, false, 60, 170, {}, true},
        {"busy-level", nullptr, BenchProfile("", 0), play + Splashes(176), 16, true, true, 60, 176, {}, true},
        // A level left running, with its box up: the aquarium from the menu, its Play.
        {"level-played-on", "game/fixtures/played-on-box-storage.xml", "",
         AQUARIUM + Click(120, 670, 572), 20, false, false, 116, 200, {148, 190}},
        {"aquarium-60-fish", nullptr, BenchProfile(BenchFish(60), 0), AQUARIUM, 16, false, false, 60, 150, {64, 140}},
        {"tank2-60-fish", nullptr, BenchProfile(BenchFish(60), 0, 2), AQUARIUM, 16, false, false, 60, 150, {64, 140}},
        {"tank3-60-fish", nullptr, BenchProfile(BenchFish(60), 0, 3), AQUARIUM, 16, false, false, 60, 150, {64, 140}},
        {"shop-24-plants", nullptr, BenchProfile(BenchPlants(24, 1, 2, 6), 24), AQUARIUM + Click(110, 400, 572), 16,
         false, false, 110, 160, {114, 150}},
    };
}

// A clock step of 5 ms a reading: every step bounded by a few milliseconds ends at its first look.
const int SLOW_CLOCK_US = 5000;
// The frames made smaller by this much, COLUMNS of them a row in the entry's reference.
const int SMALLER = 8;
const int COLUMNS = 10;
// A channel of a frame may differ from its reference by this much (the tests' tolerance), no pixel
// more; one of a frame made smaller, a mean of 64, by a third of it: a picture held back shows there
// as a smaller difference (the time bar in the fade from black, by 14).
const int TOLERANCE = 24;
const int SMALLER_TOLERANCE = 8;
// A reel keeps each channel within this much of the frame it was made of, and a frame is held to the
// reel's within the rest of the tolerance: a channel off by more than TOLERANCE from the frame the
// reel was made of fails for certain, one within TOLERANCE - 2 * REEL_BOUND passes.
const int REEL_BOUND = 8;
const int REEL_TOLERANCE = TOLERANCE - REEL_BOUND;

bool UpdatingReferences() {
    const char* update = std::getenv("MARIVEL_UPDATE_REFERENCES");
    return update != nullptr && std::string(update) == "1";
}

// A replay of the entry's events over a data home of its own named by the replay (its pictures in the
// folder of that name), started at once; a clock step of 0 leaves the clock as it is.
std::unique_ptr<testing_support::ProgramRun> StartReplay(const GameFolder& game, const Entry& entry,
                                                         const std::string& events, const std::string& name,
                                                         int clockStepUs) {
    const std::string home = game.root + name + "-home/";
    std::filesystem::create_directories(game.Profile(home));
    testing_support::WriteFile(game.Profile(home) + "Storage.xml",
                               entry.fixture != nullptr
                                   ? testing_support::ReadFile(testing_support::FixturePath(entry.fixture))
                                   : entry.storage);
    std::filesystem::create_directories(game.root + name);
    return std::make_unique<testing_support::ProgramRun>(
        game.data, home,
        testing_support::RunOptions().EveryFrameRasterised().Step(entry.step).Seed(5).Frames(entry.last).Events(events)
            .FrameTimes(game.root + name + "-times.txt").Arguments(),
        std::string(),
        std::vector<std::string>{"LD_PRELOAD=" MARIVEL_SWAP_TIMES ":" MARIVEL_STEP_CLOCK,
                                 "SWAP_PICTURES=" + game.root + name + "/",
                                 // The frames compared, and the few presents after the last: a frame
                                 // comes with a later swap than its number (the load screen's before).
                                 "SWAP_PICTURES_FROM=" + std::to_string(entry.first),
                                 "SWAP_PICTURES_KEEP=" + std::to_string(entry.last - entry.first + 10),
                                 "STEP_CLOCK_US=" + std::to_string(clockStepUs),
                                 // Every mechanism of the game as it ships, unless the test's
                                 // environment leaves some out (to tell which one a failure hangs on).
                                 std::string("MARIVEL_OFF=") +
                                     (std::getenv("MARIVEL_OFF") != nullptr ? std::getenv("MARIVEL_OFF") : ""),
                                 // A shader cache of its own, empty, as a first start's.
                                 "MESA_SHADER_CACHE_DIR=" + home + "shader-cache"});
}

// The picture of a frame of the replay; empty when it was not presented.
FramePicture PictureOfFrame(const std::map<int, std::size_t>& swaps, const std::string& pictures, int frame) {
    const auto swap = swaps.find(frame);
    if (swap == swaps.end()) return FramePicture();
    return testing_support::ReadFramePicture(pictures + std::to_string(swap->second) + ".ppm");
}

// The picture made smaller: each pixel the mean of a square of SMALLER x SMALLER.
FramePicture Smaller(const FramePicture& picture) {
    FramePicture small;
    small.width = picture.width / SMALLER;
    small.height = picture.height / SMALLER;
    const std::size_t width = static_cast<std::size_t>(picture.width);
    const std::size_t smallWidth = static_cast<std::size_t>(small.width);
    const std::size_t factor = SMALLER;
    std::vector<int> sums(smallWidth * static_cast<std::size_t>(small.height) * 3);
    for (std::size_t y = 0; y < static_cast<std::size_t>(small.height) * factor; ++y) {
        for (std::size_t x = 0; x < smallWidth * factor * 3; ++x) {
            sums[(y / factor * smallWidth + x / 3 / factor) * 3 + x % 3] +=
                static_cast<unsigned char>(picture.pixels[y * width * 3 + x]);
        }
    }
    for (const int sum : sums) small.pixels += static_cast<char>((sum + SMALLER * SMALLER / 2) / (SMALLER * SMALLER));
    return small;
}

// Pictures of one size side by side, so many a row, as a PNG picture; and the one at an index back.
render_layer::PngPicture SideBySide(const std::vector<FramePicture>& pictures, int columns) {
    const int width = pictures.front().width;
    const int height = pictures.front().height;
    const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    render_layer::PngPicture sheet;
    sheet.width = static_cast<unsigned>(columns * width);
    sheet.height = static_cast<unsigned>(rows * height);
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0xFF000000u);
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        const std::string& pixels = pictures[index].pixels;
        const int left = static_cast<int>(index) % columns * width;
        const int top = static_cast<int>(index) / columns * height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t from = static_cast<std::size_t>(y * width + x) * 3;
                const auto channel = [&pixels, from](std::size_t c) {
                    return static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[from + c]));
                };
                sheet.pixels[static_cast<std::size_t>(top + y) * sheet.width + static_cast<std::size_t>(left + x)] =
                    0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
            }
        }
    }
    return sheet;
}

FramePicture Cut(const render_layer::PngPicture& sheet, int columns, int index, int width, int height) {
    FramePicture picture;
    picture.width = width;
    picture.height = height;
    const int left = index % columns * width;
    const int top = index / columns * height;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * sheet.width + static_cast<std::size_t>(x);
            const std::uint32_t word = at < sheet.pixels.size() ? sheet.pixels[at] : 0u;
            for (const int shift : {16, 8, 0}) picture.pixels += static_cast<char>(word >> shift & 0xFF);
        }
    }
    return picture;
}

// The picture as a PNG file at the path, compared with the reference within the tolerance (written
// over it with MARIVEL_UPDATE_REFERENCES=1).
testing_support::ScreenComparison CompareAsPng(const render_layer::PngPicture& picture, const std::string& path,
                                               const std::string& reference, int tolerance) {
    std::string error;
    if (!render_layer::WritePng(path, picture, false, &error)) {
        testing_support::ScreenComparison failed;
        failed.report = path + ": " + error;
        return failed;
    }
    return testing_support::CompareWithReference(path, reference, tolerance, 0);
}

// Where a frame differs from its reference of the same size by more than the tolerance: the pixels, the
// largest difference and the place they lie in; empty where it does not.
std::string Differences(const FramePicture& frame, const std::string& reference, int tolerance) {
    if (frame.pixels.size() != reference.size()) return "another size";
    long off = 0;
    int largest = 0;
    int left = frame.width, right = -1, top = frame.height, bottom = -1;
    for (std::size_t at = 0; at + 2 < reference.size(); at += 3) {
        int difference = 0;
        for (std::size_t channel = at; channel < at + 3; ++channel) {
            difference = std::max(difference, std::abs(static_cast<unsigned char>(frame.pixels[channel]) -
                                                       static_cast<unsigned char>(reference[channel])));
        }
        if (difference <= tolerance) continue;
        ++off;
        largest = std::max(largest, difference);
        const int pixel = static_cast<int>(at / 3);
        left = std::min(left, pixel % frame.width);
        right = std::max(right, pixel % frame.width);
        top = std::min(top, pixel / frame.width);
        bottom = std::max(bottom, pixel / frame.width);
    }
    if (off == 0) return std::string();
    return std::to_string(off) + " pixels, by up to " + std::to_string(largest) + ", x " + std::to_string(left) + "-" +
           std::to_string(right) + " y " + std::to_string(top) + "-" + std::to_string(bottom);
}

class FrameRunTest : public testing_support::ProgramTest, public testing::WithParamInterface<Entry> {};

TEST_P(FrameRunTest, ShowsTheFramesOfItsReferencesOnAQuickMachineAndOnASlowOne) {
    const Entry& entry = GetParam();
    const GameFolder game(entry.name);
    if (entry.developer) game.WriteSettings(true);
    if (entry.busy) game.Write("PlLevels.xml", BenchBusyLevels());
    const std::string events = game.Events("events", entry.events);
    const auto quickRun = StartReplay(game, entry, events, "quick", 0);
    const auto slowRun = StartReplay(game, entry, events, "slow", SLOW_CLOCK_US);
    ASSERT_EQ(0, quickRun->Wait());
    ASSERT_EQ(0, slowRun->Wait());
    EXPECT_TRUE(game.LogIsClean(game.root + "quick-home/"));
    EXPECT_TRUE(game.LogIsClean(game.root + "slow-home/"));
    const std::map<int, std::size_t> quickSwaps = testing_support::SwapsOfFrames(game.root + "quick-times.txt");
    const std::map<int, std::size_t> slowSwaps = testing_support::SwapsOfFrames(game.root + "slow-times.txt");
    const std::string references = testing_support::FixturePath("game/fixtures/frames/") + entry.name;
    std::string slowShowed;
    std::vector<FramePicture> smaller;
    // The entry's reel: read, or written anew from the quick replay by the entry it belongs to.
    const std::string reelPath =
        testing_support::FixturePath("game/fixtures/frames/") + (entry.sameAs != nullptr ? entry.sameAs : entry.name) +
        ".reel";
    const bool writingReel = entry.reel && entry.sameAs == nullptr && UpdatingReferences();
    std::unique_ptr<testing_support::FrameReelReader> reel;
    std::unique_ptr<testing_support::FrameReelWriter> newReel;
    std::string offTheReel;
    if (entry.reel && !writingReel) {
        reel = std::make_unique<testing_support::FrameReelReader>(reelPath);
        ASSERT_TRUE(reel->Opened()) << reel->Error();
        ASSERT_EQ(REEL_BOUND, reel->Bound()) << reelPath;
    }
    for (int frame = entry.first; frame < entry.last; ++frame) {
        const FramePicture quick = PictureOfFrame(quickSwaps, game.root + "quick/", frame);
        const FramePicture slow = PictureOfFrame(slowSwaps, game.root + "slow/", frame);
        ASSERT_FALSE(quick.pixels.empty() || slow.pixels.empty()) << "no picture of frame " << frame;
        if (quick.pixels != slow.pixels && slowShowed.size() < 400) {
            using testing_support::PixelsOff;
            slowShowed += " " + std::to_string(frame) + " (" + std::to_string(PixelsOff(quick.pixels, slow.pixels, 0)) +
                          " pixels, " + std::to_string(PixelsOff(quick.pixels, slow.pixels)) + " beyond the tolerance)";
        }
        if (writingReel) {
            if (newReel == nullptr) {
                newReel = std::make_unique<testing_support::FrameReelWriter>(reelPath, quick.width, quick.height,
                                                                             REEL_BOUND);
            }
            newReel->Add(quick.pixels);
            continue;
        }
        if (reel != nullptr) {
            std::string kept;
            ASSERT_TRUE(reel->Next(&kept)) << reelPath << " ends before frame " << frame << " " << reel->Error();
            const std::string off = Differences(quick, kept, REEL_TOLERANCE);
            if (!off.empty() && offTheReel.size() < 600) offTheReel += " " + std::to_string(frame) + " (" + off + ")";
            continue;
        }
        smaller.push_back(Smaller(quick));
        if (std::find(entry.whole.begin(), entry.whole.end(), frame) != entry.whole.end()) {
            const std::string name = "-" + std::to_string(frame) + ".png";
            const auto compared =
                CompareAsPng(SideBySide({quick}, 1), game.root + "frame" + name, references + name, TOLERANCE);
            EXPECT_TRUE(compared.matches) << "frame " << frame << ": " << compared.report;
        }
    }
    EXPECT_TRUE(slowShowed.empty()) << "frames that the slow machine showed otherwise:" << slowShowed;
    if (entry.reel) {
        std::string error;
        EXPECT_TRUE(newReel == nullptr || newReel->Finish(&error)) << error;
        std::string more;
        EXPECT_FALSE(reel != nullptr && reel->Next(&more)) << reelPath << " holds more frames than the entry";
        EXPECT_TRUE(offTheReel.empty()) << "frames off their reel " << reelPath << " (beyond " << REEL_TOLERANCE
                                        << " a channel at full size):" << offTheReel;
        return;
    }
    const auto compared =
        CompareAsPng(SideBySide(smaller, COLUMNS), game.root + "frames.png", references + ".png", SMALLER_TOLERANCE);
    if (!compared.matches) {
        // The frames that differ, by their place in the reference.
        std::string differing;
        render_layer::PngPicture reference;
        std::string error;
        if (render_layer::ReadPng(references + ".png", &reference, &error)) {
            for (int index = 0; index < static_cast<int>(smaller.size()); ++index) {
                const FramePicture& small = smaller[static_cast<std::size_t>(index)];
                const FramePicture shown = Cut(reference, COLUMNS, index, small.width, small.height);
                const long off = testing_support::PixelsOff(small.pixels, shown.pixels, SMALLER_TOLERANCE);
                if (off > 0) differing += " " + std::to_string(entry.first + index) + " (" + std::to_string(off) + ")";
            }
        }
        ADD_FAILURE() << compared.report << "; frames off their references (pixels eight times smaller):" << differing;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, FrameRunTest, testing::ValuesIn(Entries()),
                         [](const testing::TestParamInfo<Entry>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
