// The demo animation screen in the game program, headless: opened from the menu by its key, a card
// skipped by a click, the hint shown and hidden, the time scale slowed by Pause. Three runs of the
// same input stop at different frames; each frame is compared with its reference picture.
#include <gtest/gtest.h>

#include "tests/support/GameFolder.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::CountOf;
using testing_support::FixturePath;
using testing_support::GameFolder;
using testing_support::RunOptions;

using AnimationScreenRunTest = testing_support::ProgramTest;

struct AnimationRun {
    std::string log;
    bool ran = false;
};

// Runs the screen to the frame and compares the last picture with the reference.
AnimationRun RunTo(int frames, const std::string& reference) {
    AnimationRun run;
    const GameFolder game("animation-screen");
    game.StartOnMenu();
    // The time scale keys are a developer's.
    EXPECT_TRUE(game.EnableDeveloperKeys());
    const std::string shot = game.root + "animation.png";
    const std::string events = FixturePath("widgets/fixtures/animation_events.txt");
    const int code = game.Run(RunOptions().Step(20).Frames(frames).Events(events).Screenshot(shot));
    EXPECT_EQ(0, code) << frames;
    if (code != 0) return run;
    // The logo's bubbles sway from random angles: their band is only checked roughly.
    const std::string path = FixturePath("widgets/fixtures/" + reference);
    struct Band {
        testing_support::PixelRegion region;
        std::size_t outliers;
    };
    const Band bands[] = {{{0, 0, 800, 95}, 60}, {{0, 95, 800, 105}, 4000}, {{0, 200, 800, 400}, 60}};
    for (const Band& band : bands) {
        EXPECT_TRUE(testing_support::LooksLike(shot, path, 16, band.outliers, band.region))
            << "from row " << band.region.y;
    }
    run.log = game.Log();
    run.ran = true;
    EXPECT_TRUE(game.LogIsClean());
    return run;
}

TEST_F(AnimationScreenRunTest, TheLogoTextAndCardsAnimateAndAFrameIsSkipped) {
    RunTo(60, "animation-appearing.png");
}

TEST_F(AnimationScreenRunTest, TheHintPanelComesUpAndPointsAtTheCards) {
    const AnimationRun run = RunTo(160, "animation-hint.png");
    EXPECT_EQ(0, CountOf(run.log, "Hint closed")) << run.log;
}

TEST_F(AnimationScreenRunTest, TheHintClosesAndPauseHalvesTheTimeScale) {
    const AnimationRun run = RunTo(300, "animation-slow.png");
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(1, CountOf(run.log, "Hint closed")) << run.log;
    EXPECT_EQ(1, CountOf(run.log, "Time scale: 0.5")) << run.log;
}

}  // namespace
