// The game program with the control framework, headless on a copy of the demo content: replayed
// clicks on the demo screens reach the script, which switches the trees from inside the clicks.
#include <gtest/gtest.h>

#include "tests/support/GameFolder.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::CountOf;
using testing_support::GameFolder;
using testing_support::RunOptions;

using ProgramRunTest = testing_support::ProgramTest;

TEST_F(ProgramRunTest, ClicksOnTheDemoScreensReachTheScriptAndSwitchTrees) {
    const GameFolder game("run");
    // The first tree is the demo screen, with its script.
    game.Write("start0.lua", "dofile(\"dev/demo.lua\")\nLoadControlTree(\"dev\\\\demo_first.xml\")\n");
    // Window pixels, origin top-left: the first click in the middle of the area, the second one on
    // the second screen, whose area covers the whole screen.
    const std::string clicks = game.Events("click", "5 move 400 300\n6 down\n7 up\n10 move 100 100\n11 down\n12 up\n");
    ASSERT_EQ(0, game.Run(RunOptions().Frames(20).Events(clicks)));
    const std::string log = game.Log();
    EXPECT_EQ(1, CountOf(log, "Demo area clicked on the first screen")) << log;
    EXPECT_EQ(1, CountOf(log, "Demo area clicked on the second screen")) << log;
    EXPECT_TRUE(game.LogIsClean());
    EXPECT_EQ(1, CountOf(log, "Application shutdown!"));
}

}  // namespace
