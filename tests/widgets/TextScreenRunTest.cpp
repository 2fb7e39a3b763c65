// The demo text screen in the game program, headless: opened from the menu by its key, its link
// clicked by replayed input; the frame is compared with the reference picture and the link's
// message reaches the script, which logs it. A mouse resting on a button brings up its framed
// help, which a press takes away.
#include <gtest/gtest.h>

#include "tests/support/GameFolder.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::CountOf;
using testing_support::FixturePath;
using testing_support::GameFolder;
using testing_support::LooksLike;
using testing_support::RunOptions;

using TextScreenRunTest = testing_support::ProgramTest;

// Runs the game from the menu with an input script of the fixtures to the frame; its exit code.
int RunTextScreen(const GameFolder& game, const std::string& events, int frames, const std::string& shot) {
    game.StartOnMenu();
    return game.Run(
        RunOptions().Step(20).Frames(frames).Events(FixturePath("widgets/fixtures/" + events)).Screenshot(shot));
}

TEST_F(TextScreenRunTest, ShowsRichTextAndCreditsAndTheLinkReachesTheScript) {
    const GameFolder game("text-screen");
    const std::string shot = game.root + "text.png";
    ASSERT_EQ(0, RunTextScreen(game, "text_events.txt", 200, shot));

    EXPECT_TRUE(LooksLike(shot, FixturePath("widgets/fixtures/text-screen.png"), 16, 40));

    const std::string log = game.Log();
    EXPECT_EQ(1, CountOf(log, "Text link: ten points")) << log;
    EXPECT_TRUE(game.LogIsClean());
}

TEST_F(TextScreenRunTest, ARestingMouseShowsTheFramedHelpAndAPressHidesIt) {
    struct Case {
        const char* events;
        const char* reference;
    };
    const Case cases[] = {{"text_help_events.txt", "text-help.png"},
                          {"text_help_press_events.txt", "text-help-pressed.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        const GameFolder game("text-help");
        const std::string shot = game.root + "help.png";
        EXPECT_EQ(0, RunTextScreen(game, c.events, 100, shot));
        EXPECT_TRUE(LooksLike(shot, FixturePath(std::string("widgets/fixtures/") + c.reference), 16, 40));
        EXPECT_TRUE(game.LogIsClean());
    }
}

}  // namespace
