// The demo scenery tank in the game program, headless and seeded: the menu's key Y opens it and
// key B takes every piece of equipment a step. Three runs show the equipment not bought, bought
// (at frame 95, its flares ending) and upgraded (at frame 170, the thermoregulator still
// flaring); each matches its reference picture whole, and between the first two the plants sway.
#include <gtest/gtest.h>

#include "tests/support/GameFolder.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::ComparePictures;
using testing_support::PixelRegion;

// Window pixels, origin top-left: the plants in the middle of the floor; the equipment on the
// left wall (thermoregulator, filter), at the surface (feeder) and on the right (compressor).
const PixelRegion PLANTS = {300, 400, 220, 180};
const PixelRegion LEFT_WALL = {10, 100, 140, 210};
const PixelRegion FEEDER = {250, 70, 70, 90};
const PixelRegion COMPRESSOR = {710, 320, 80, 90};

class SceneryRunTest : public testing_support::ProgramTest {
protected:
    SceneryRunTest() { game.StartOnMenu(); }
    // Frame 10: the key Y on the menu, then the key B once per step of the equipment; each run
    // keeps its own storage. Gives the screenshot of the last frame; the log stays free of errors.
    std::string Run(const std::string& name, int frames, int equipmentSteps) {
        const std::string home = game.root + name + "/";
        std::string events = "10 key 89\n";
        for (int i = 0; i < equipmentSteps; ++i) events += std::to_string(12 + 2 * i) + " key 66\n";
        const std::string shot =
            game.RunShot(name, events, testing_support::RunOptions().Step(20).Seed(5).Frames(frames), home);
        EXPECT_TRUE(game.LogIsClean(home)) << name;
        return shot;
    }
    static void ExpectReference(const std::string& shot, const std::string& reference) {
        EXPECT_TRUE(
            testing_support::LooksLike(shot, testing_support::FixturePath("aquarium/fixtures/" + reference), 12, 200));
    }

    const testing_support::GameFolder game{"scenery"};
};

TEST_F(SceneryRunTest, TheSceneryTankShowsItsEquipmentNotBoughtBoughtAndUpgraded) {
    const std::string none = Run("none", 60, 0);
    ExpectReference(none, "scenery-none-60.png");
    const std::string bought = Run("bought", 95, 1);
    ExpectReference(bought, "scenery-bought-95.png");
    const std::string upgraded = Run("upgraded", 170, 2);
    ExpectReference(upgraded, "scenery-upgraded-170.png");

    for (const PixelRegion& piece : {LEFT_WALL, FEEDER, COMPRESSOR}) {
        EXPECT_FALSE(ComparePictures(none, bought, 12, 20, piece).matches) << "nothing was bought";
        EXPECT_FALSE(ComparePictures(bought, upgraded, 12, 20, piece).matches) << "nothing was upgraded";
    }
    EXPECT_FALSE(ComparePictures(none, bought, 12, 200, PLANTS).matches) << "the plants stood still";
}

}  // namespace
