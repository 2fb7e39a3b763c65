// The demo controls screen in the game program, headless: V on the menu opens it; replayed input
// types into the edit box, clicks the check box and drags the slider. The log holds the edit box's
// answer, the saved storage the new values, and the progress bar's hint band matches its reference.
#include <gtest/gtest.h>

#include "tests/support/GameFolder.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::CountOf;
using testing_support::GameFolder;
using testing_support::RunOptions;
using testing_support::StoredVariable;

using ControlsScreenRunTest = testing_support::ProgramTest;

TEST_F(ControlsScreenRunTest, TypedTextClickAndDragAreStoredAndTheHintBandFlashes) {
    const GameFolder game("controls");
    game.StartOnMenu();
    const std::string shot = game.root + "controls.png";
    const std::string events = game.data + "dev/controls_events.txt";
    // Frame 80 catches the hint band near the peak of its flash.
    ASSERT_EQ(0, game.Run(RunOptions().Step(20).Frames(80).Events(events).Screenshot(shot)));
    const std::string log = game.Log();
    EXPECT_EQ(1, CountOf(log, "Edit box value: Acb")) << log;
    EXPECT_TRUE(game.LogIsClean());

    const std::string storage = game.Stored();
    EXPECT_EQ("<Variable name=\"demoSoundOn\" type=\"bool\" value=\"true\"/>",
              StoredVariable(storage, "<Player name=\"Player\" ", "demoSoundOn"))
        << storage;
    // The button dragged 60 units right from the middle: 162 of 204 positions.
    const std::string volume = "<Variable name=\"demoVolume\" type=\"float\" value=\"7.941176e-001/0x3F4B4B4B\"/>";
    EXPECT_EQ(volume, StoredVariable(storage, "<Globals>", "demoVolume")) << storage;
    EXPECT_EQ(volume, StoredVariable(storage, "<Player name=\"Player\" ", "demoVolume")) << storage;

    // The progress bar spans window x 280..519, y 406..429.
    EXPECT_TRUE(testing_support::LooksLike(shot, MARIVEL_SOURCE_DIR "/tests/widgets/fixtures/controls-progress.png", 12,
                                           20, testing_support::PixelRegion{276, 402, 248, 32}));
}

}  // namespace
