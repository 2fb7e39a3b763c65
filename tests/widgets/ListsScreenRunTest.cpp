// The demo lists screen in the game program, headless: I on the menu opens it; replayed keys and
// wheel steps move the list box's selection (the log holds each active name), clicks and wheel
// steps move the tabs and strips, and after two player switches the saved storage holds each
// player's tab order and strip positions. The screen matches its reference picture.
#include <gtest/gtest.h>

#include "tests/support/GameFolder.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::CountOf;
using testing_support::GameFolder;
using testing_support::RunOptions;
using testing_support::StoredVariable;

using ListsScreenRunTest = testing_support::ProgramTest;

TEST_F(ListsScreenRunTest, KeysWheelAndClicksMoveTheWidgetsAndEachPlayerKeepsHisOwn) {
    const GameFolder game("lists");
    game.StartOnMenu();
    const std::string shot = game.root + "lists.png";
    const std::string events = game.data + "dev/lists_events.txt";
    ASSERT_EQ(0, game.Run(RunOptions().Step(20).Frames(230).Events(events).Screenshot(shot)));
    const std::string log = game.Log();
    const size_t down = log.find("Lists active: Bream");
    const size_t page = log.find("Lists active: Discus");
    const size_t wheel = log.find("Lists active: Cod");
    EXPECT_NE(std::string::npos, down) << log;
    EXPECT_LT(down, page) << log;
    EXPECT_LT(page, wheel) << log;
    EXPECT_NE(std::string::npos, wheel) << log;
    EXPECT_EQ(1, CountOf(log, "Lists player: Second")) << log;
    EXPECT_EQ(1, CountOf(log, "Lists player: Player")) << log;
    EXPECT_TRUE(game.LogIsClean());

    const std::string storage = game.Stored();
    const std::string first = "<Player name=\"Player\" ";
    const std::string second = "<Player name=\"Second\" ";
    // Each player's tab order and strip positions.
    const struct {
        const std::string& player;
        const char* name;
        const char* stored;
    } kept[] = {
        {first, "lists_tabs tab order", "<Variable name=\"lists_tabs tab order\" type=\"string\" value=\"2 0 1\"/>"},
        {second, "lists_tabs tab order", "<Variable name=\"lists_tabs tab order\" type=\"string\" value=\"1 0 2\"/>"},
        {first, "lists_hpanel pos", "<Variable name=\"lists_hpanel pos\" type=\"int\" value=\"-60\"/>"},
        {second, "lists_hpanel pos", "<Variable name=\"lists_hpanel pos\" type=\"int\" value=\"0\"/>"},
        {first, "lists_vpanel pos", "<Variable name=\"lists_vpanel pos\" type=\"int\" value=\"60\"/>"},
        {second, "lists_vpanel pos", "<Variable name=\"lists_vpanel pos\" type=\"int\" value=\"0\"/>"},
    };
    for (const auto& k : kept) EXPECT_EQ(k.stored, StoredVariable(storage, k.player, k.name)) << storage;

    EXPECT_TRUE(
        testing_support::LooksLike(shot, MARIVEL_SOURCE_DIR "/tests/widgets/fixtures/lists-screen.png", 12, 200));
}

}  // namespace
