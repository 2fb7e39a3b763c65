// The demo aquarium screen in the game program, headless: the menu's key opens it, and a mouse
// held down since a press on the Menu button opens the sell basket when it comes over it; a
// mouse that only hovers leaves the basket closed.
#include <gtest/gtest.h>

#include "tests/support/GameFolder.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::CompareWithReference;
using testing_support::PixelRegion;
using testing_support::ScreenComparison;

// Window pixels, origin top-left. Frame 10: the key A on the menu; then onto the Menu button of
// the aquarium screen and over the basket at its lower right.
const char* const HELD_EVENTS =
    "10 key 65\n"
    "30 move 130 572\n"
    "31 move 131 572\n"
    "40 down\n"
    "45 move 400 400\n"
    "50 move 720 510\n"
    "51 move 721 510\n";
const char* const HOVER_EVENTS =
    "10 key 65\n"
    "30 move 130 572\n"
    "45 move 400 400\n"
    "50 move 720 510\n"
    "51 move 721 510\n";

// The basket and its lid, in window pixels.
const PixelRegion BASKET = {670, 400, 120, 145};

class AquariumRunTest : public testing_support::ProgramTest {
protected:
    AquariumRunTest() { game.StartOnMenu(); }
    // Runs 70 frames of the input and gives the last frame's screenshot.
    std::string Run(const std::string& name, const std::string& events) {
        return game.RunShot(name, events, testing_support::RunOptions().Step(20).Frames(70));
    }

    const testing_support::GameFolder game{"aquarium"};
};

TEST_F(AquariumRunTest, TheBasketOpensUnderAHeldMouseOnly) {
    const std::string reference = testing_support::FixturePath("aquarium/fixtures/aquarium-screen.png");
    EXPECT_TRUE(testing_support::LooksLike(Run("held", HELD_EVENTS), reference, 12, 200));
    EXPECT_TRUE(game.LogIsClean());

    const ScreenComparison hovered = CompareWithReference(Run("hover", HOVER_EVENTS), reference, 12, 200, BASKET);
    EXPECT_FALSE(hovered.matches) << "the basket opened without a held mouse";
}

}  // namespace
