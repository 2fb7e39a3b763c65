// The match-three effects demo in the game program, headless: the menu's key E opens it, and one
// second later every effect is on the screen mid-flight; the frame is compared with the reference.
#include <gtest/gtest.h>

#include "tests/support/GameFolder.h"

namespace {

using testing_support::GameFolder;
using testing_support::RunOptions;

using EffectsScreenRunTest = testing_support::ProgramTest;

TEST_F(EffectsScreenRunTest, EveryEffectShowsMidFlightAsInTheReference) {
    const GameFolder game("effects-run");
    game.StartOnMenu();
    // Key E on the menu at frame 5; the demo's schedule is one second in by frame 56 (20 ms a frame).
    const std::string shot = game.root + "effects.png";
    const std::string events = game.Events("events", "5 key 69\n");
    ASSERT_EQ(0, game.Run(RunOptions().Step(20).Frames(56).Events(events).Screenshot(shot)));
    EXPECT_TRUE(game.LogIsClean());
    EXPECT_TRUE(testing_support::LooksLike(shot, MARIVEL_SOURCE_DIR "/tests/match3/fixtures/effects.png", 24, 800));
}

}  // namespace
