#pragma once
// What the game's headless runs share: events that carry the mouse, runs at a fixed step and seed
// whose logs must stay clean, the comparison with the checked-in pictures, a game folder with its
// own profile, and the window pixels of the menus' buttons and the shop's goods.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameFolder.h"
#include "tests/support/TestSupport.h"

namespace game_run {

using testing_support::FixturePath;
using testing_support::GameFolder;
using testing_support::LooksLike;
using testing_support::RunOptions;

// A goldfish swimming in the first tank, as a player's profile keeps it.
inline const std::string GOLDFISH_TANK =
    "<Variable name=\"1 Aquarium bottom\" type=\"xml\"><ZOrderControlState><FishControl><position x=\"0\" y=\"0\"/>"
    "<animations side=\"fish_goldfish_side\" front=\"fish_goldfish_front\" back=\"fish_goldfish_back\" "
    "shadow=\"fish_shadow\"/><fishInfo templateId=\"Goldfish\" acceleration=\"120.0\" accTime=\"1.0\" "
    "maxAngle=\"0.25\" minPause=\"2.0\" maxPause=\"5.0\" minSpeed=\"45.0\" minAction=\"8\" hippocampus=\"false\" "
    "study=\"false\" school=\"0.002\" race=\"0.5\" curiosity=\"0.3\"/><state isObject=\"false\" stateId=\"1\" "
    "angle=\"0.0\" turnTime=\"0.0\" nFrame=\"1\"><position x=\"275.0\" y=\"291.0\" z=\"173\"/>"
    "<currentDest x=\"166.0\" y=\"295.0\" z=\"173\"/><oldDest x=\"544.0\" y=\"225.0\" z=\"173\"/></state>"
    "</FishControl></ZOrderControlState></Variable>";

// A press at one point, carried in steps to another and released there, from the frame on.
inline std::string Carry(int frame, int fromX, int fromY, int toX, int toY) {
    const auto at = [](int f, const std::string& what) { return std::to_string(f) + " " + what + "\n"; };
    const auto point = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    std::string events = at(frame, "move " + point(fromX, fromY)) + at(frame + 1, "move " + point(fromX + 1, fromY)) +
                         at(frame + 3, "down");
    for (int step = 1; step <= 6; ++step) {
        events += at(frame + 3 + 2 * step,
                     "move " + point(fromX + (toX - fromX) * step / 6, fromY + (toY - fromY) * step / 6));
    }
    return events + at(frame + 17, "move " + point(toX + 1, toY)) + at(frame + 20, "up");
}

// A board of the tests' own level and colours, whatever the campaign's are, on which the star at
// (314, 386) dragged from the frame on onto the triangle to its right (DragTheStar) makes a row of
// three.
inline void WriteStarBoard(const GameFolder& game) {
    game.Write("PlLevels.xml", "<Levels><Level id=\"Board\" time=\"90\" chips=\"01234\"><Line>AAAAAA</Line>"
                               "<Line>aaaaaa</Line><Line>adddda</Line><Line>adddda</Line><Line>adddda</Line>"
                               "<Line>aaaaaa</Line></Level></Levels>");
    game.Write("ChipSets.xml", "<ChipSets><set chips=\"01234\"/></ChipSets>");
}
inline std::string DragTheStar(int frame) {
    const auto at = [frame](int later, const std::string& what) { return std::to_string(frame + later) + " " + what + "\n"; };
    return at(0, "move 314 386") + at(1, "move 315 386") + at(3, "down") + at(5, "move 325 386") +
           at(7, "move 340 386") + at(9, "move 358 386") + at(13, "up");
}

// The frame of a script's last event.
inline int LastFrame(const std::string& script) {
    int last = 0;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        last = std::max(last, std::stoi(line));
    }
    return last;
}

// Runs the game with 20 ms frames and a fixed seed (after the first arguments) and gives the last
// frame's picture; the log of the run must hold no error.
inline std::string RunOn(const GameFolder& game, const std::string& name, const std::string& events, int frames,
                         const std::vector<std::string>& first) {
    const std::string shot = game.RunShot(name, events, RunOptions().First(first).Step(20).Seed(5).Frames(frames));
    EXPECT_TRUE(game.LogIsClean()) << name;
    return shot;
}

inline void ExpectLooksLike(const std::string& shot, const std::string& reference) {
    EXPECT_TRUE(LooksLike(shot, FixturePath("game/fixtures/" + reference), 16, 600));
}

// Window pixels of the buttons: the main menu's column, the aquarium's bottom row.
inline constexpr int MENU_X = 400;
inline constexpr int MENU_PLAY_Y = 275;
inline constexpr int MENU_AQUARIUM_Y = 335;
inline constexpr int MENU_PLAYERS_Y = 395;
inline constexpr int MENU_OPTIONS_Y = 455;
inline constexpr int MENU_QUIT_Y = 515;
inline constexpr int PANEL_Y = 572;
inline constexpr int PANEL_MENU_X = 130;
inline constexpr int PANEL_SHOP_X = 400;
inline constexpr int PANEL_PLAY_X = 670;
// The neon's buy arrow on the shop's fish shelf, its sell arrow under it, its picture beside them.
inline constexpr int NEON_BUY_X = 205;
inline constexpr int NEON_BUY_Y = 422;
inline constexpr int NEON_SELL_Y = 452;
inline constexpr int NEON_PICTURE_X = 160;
// The weed's icon on the plants shelf, and a height on the sand of the shop's tank.
inline constexpr int WEED_X = 70;
inline constexpr int WEED_Y = 501;
inline constexpr int WEED_SAND_Y = 290;
// The equipment shelf: the compressor, the thermoregulator, the aqua filter, the sunlight, the fish
// feeder.
inline constexpr int ICON_Y = 556;
inline constexpr int COMPRESSOR_X = 64;
inline constexpr int SUNLIGHT_X = 340;
inline constexpr int FEEDER_X = 432;

// A fresh game folder with its own profile.
inline GameFolder OwnGame(const std::string& hint, const std::string& storage, bool dev) {
    GameFolder game(hint);
    game.Write("Storage.xml", storage);
    game.WriteSettings(dev);
    return game;
}

// Runs the game of OwnGame with the events and gives the last frame; the log holds no error.
inline std::string RunOwn(const GameFolder& game, const std::string& events, int frames,
                          const std::vector<std::string>& first = {}) {
    return RunOn(game, "shot", events, frames, first);
}

// A storage of one active player with the variables' elements, and one such element.
inline std::string OnePlayer(const std::string& name, const std::string& variables) {
    return "<Storage><Globals/><Player name=\"" + name + "\">" + variables + "</Player><ActivePlayer name=\"" + name +
           "\"/></Storage>";
}
inline std::string Variable(const std::string& name, const std::string& type, const std::string& value) {
    return "<Variable name=\"" + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
}

// A player at level 2 with $30, who has switched the field's hints off.
inline constexpr const char* ED_AT_LEVEL_TWO =
    "<Storage><Globals/><Player name=\"Ed\">"
    "<Variable name=\"LevelNumber\" type=\"int\" value=\"2\"/>"
    "<Variable name=\"Money\" type=\"int\" value=\"30\"/>"
    "<Variable name=\"Show game field hints\" type=\"bool\" value=\"false\"/>"
    "</Player><ActivePlayer name=\"Ed\"/></Storage>";

}  // namespace game_run
