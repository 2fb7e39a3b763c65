// A level the window was closed on comes back whole at once, in headless runs of the game: its
// board, its panel, its time bar as saved (whatever its screen's start delays) and the box that was
// up in the first frames after Play, and a swap made right away counts. A profile an older build
// saved right after the first swap, and a table of the moments of level 1 a new player may close
// the window at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "match3/StoredValues.h"
#include "tests/game/GameRunSupport.h"
#include "tests/support/ProgramRun.h"

namespace {

using namespace game_run;
using testing_support::Click;
using testing_support::ComparePictures;
using testing_support::ProfileFolder;
using testing_support::StoredInt;

// Every run needs the game program.
using RestoreRunTest = testing_support::ProgramTest;

// The time bar, its tube and the fish on its top, in window pixels: beside the bubbles rising in
// it, a bar a few rows off its saved height differs in hundreds of pixels, an empty one in thousands.
const testing_support::PixelRegion TIME_BAR = {725, 200, 75, 245};

// Closed by an older build as the box of the first swap had come up: the level comes back from the
// menu's Play and from the aquarium's with its board, its panel, its full time bar and that box
// (not the box about the paint, which the player had not seen), for as long as one waits.
TEST_F(RestoreRunTest, ALevelClosedRightAfterItsFirstSwapComesBackWithItsBoard) {
    const GameFolder game = OwnGame(
        "closed-after-swap", testing_support::ReadFile(FixturePath("game/fixtures/level1-closed-after-first-swap.xml")),
        false);
    const std::string played = RunOwn(game, Click(100, MENU_X, MENU_PLAY_Y), 400);
    ExpectLooksLike(played, "level-closed-after-first-swap.png");

    const GameFolder aquarium = OwnGame(
        "closed-after-swap-aquarium",
        testing_support::ReadFile(FixturePath("game/fixtures/level1-closed-after-first-swap.xml")), false);
    const std::string shot =
        RunOwn(aquarium, Click(40, MENU_X, MENU_AQUARIUM_Y) + Click(80, PANEL_PLAY_X, PANEL_Y), 380);
    // The board, the box over it, the panel and the time bar (without the plants, which sway); the
    // box's arrow pulses on a clock of its own and the pointer rests elsewhere: a board or a box
    // missing would differ in tens of thousands of pixels.
    const testing_support::PixelRegion level = {0, 0, 780, 440};
    const testing_support::ScreenComparison same = ComparePictures(played, shot, 16, 2000, level);
    EXPECT_TRUE(same.matches) << same.report;
}

// The level's start delays of its screen outlast its appearance, which a restored level runs
// through at once (the bar's rise waits for them): the bar shows the time saved all the same, from
// the first frames on, with the box that was up.
TEST_F(RestoreRunTest, ALevelComesBackWithItsSavedTimeOnItsBarWhateverItsScreensStartDelays) {
    const std::string saved = testing_support::ReadFile(FixturePath("game/fixtures/level1-closed-after-first-swap.xml"));
    const GameFolder game = OwnGame("late-start", saved, false);
    const std::string screen = testing_support::ReadFile(game.data + "screens/game.xml");
    const std::string late =
        testing_support::Replaced(screen, "readyGoEffectStart=\"0.5\"", "readyGoEffectStart=\"4.0\"");
    ASSERT_NE(screen, late);
    game.Write("screens/game.xml", late);
    const std::string shot = RunOwn(game, Click(100, MENU_X, MENU_PLAY_Y), 130);
    EXPECT_TRUE(testing_support::LooksLike(shot, FixturePath("game/fixtures/level-closed-after-first-swap.png"), 16,
                                           300, TIME_BAR));
}

// The name of the box the saved running level had up, "" for none.
std::string SavedBox(const std::string& stored) {
    const std::string head = "<hints message=\"";
    const std::size_t at = stored.find(head);
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + head.size();
    return stored.substr(from, stored.find('"', from) - from);
}

// The board's cells, 44 units square, centred on the field's place (380, 280).
constexpr int CELL = 44;
constexpr int FIELD_X = 380;
constexpr int FIELD_Y = 280;

// The colours of the saved running level's cells, its top row first.
std::vector<std::vector<int>> SavedColours(const std::string& stored) {
    std::vector<std::vector<int>> rows;
    const std::size_t end = stored.find("</Field>");
    for (std::size_t at = stored.find("<Line>"); at < end; at = stored.find("<Line>", at + 1)) {
        rows.emplace_back();
        const std::size_t lineEnd = stored.find("</Line>", at);
        for (std::size_t cell = stored.find("color=\"", at); cell < lineEnd; cell = stored.find("color=\"", cell + 1)) {
            rows.back().push_back(std::stoi(stored.substr(cell + 7)));
        }
    }
    return rows;
}

// Three alike in a row or a column through the cell.
bool InLine(const std::vector<std::vector<int>>& rows, int x, int y) {
    const auto at = [&rows](int cx, int cy) {
        const bool inside = cy >= 0 && cy < static_cast<int>(rows.size()) && cx >= 0 &&
                            cx < static_cast<int>(rows[static_cast<std::size_t>(cy)].size());
        return inside ? rows[static_cast<std::size_t>(cy)][static_cast<std::size_t>(cx)] : -1;
    };
    const int c = at(x, y);
    const auto run = [&](int dx, int dy) {
        int n = 1;
        for (int s = 1; at(x + s * dx, y + s * dy) == c; ++s) ++n;
        for (int s = 1; at(x - s * dx, y - s * dy) == c; ++s) ++n;
        return n;
    };
    return c >= 0 && (run(1, 0) >= 3 || run(0, 1) >= 3);
}

// The input of a drag of a piece of the saved board onto its neighbour that makes a line of three,
// from the frame on; empty when there is none.
std::string SwapOnSavedBoard(const std::string& stored, int frame) {
    std::vector<std::vector<int>> rows = SavedColours(stored);
    const int height = static_cast<int>(rows.size());
    for (int y = 0; y < height; ++y) {
        const int width = static_cast<int>(rows[static_cast<std::size_t>(y)].size());
        for (int x = 0; x < width; ++x) {
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (x + dx >= width || y + dy >= height) continue;
                int& a = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                int& b = rows[static_cast<std::size_t>(y + dy)][static_cast<std::size_t>(x + dx)];
                if (a < 0 || b < 0) continue;
                std::swap(a, b);
                const bool line = InLine(rows, x, y) || InLine(rows, x + dx, y + dy);
                std::swap(a, b);
                if (!line) continue;
                // Window pixels: the field's left edge and top edge, y down.
                const int left = FIELD_X - width * CELL / 2;
                const int top = 600 - (FIELD_Y + height * CELL / 2);
                const int fromX = left + x * CELL + CELL / 2;
                const int fromY = top + y * CELL + CELL / 2;
                const auto at = [frame](int later, int px, int py) {
                    return std::to_string(frame + later) + " move " + std::to_string(px) + " " + std::to_string(py) + "\n";
                };
                return at(0, fromX, fromY) + at(1, fromX + 1, fromY) + std::to_string(frame + 3) + " down\n" +
                       at(5, fromX + dx * CELL / 3, fromY + dy * CELL / 3) +
                       at(7, fromX + dx * CELL * 2 / 3, fromY + dy * CELL * 2 / 3) +
                       at(9, fromX + dx * CELL, fromY + dy * CELL) + std::to_string(frame + 13) + " up\n";
            }
        }
    }
    return std::string();
}

// Level 1 from a new player's first Play (frame 40), as the campaign shows it with this seed: the
// board shines in and its card comes (frame 180); the hinted swap (frame 250); the box about swaps
// once the board rests (330), sent away by a click beside the board (390); the box about the
// paint (from 445), sent away (515); a second swap (540).
const std::string PLAY = Click(40, MENU_X, MENU_PLAY_Y);
const std::string FIRST_SWAP = PLAY + DragTheStar(250);
const std::string FIRST_BOX_AWAY = FIRST_SWAP + Click(390, 650, 120);
const std::string SECOND_SWAP = FIRST_BOX_AWAY + Click(512, 650, 120) + "540 move 402 254\n541 move 403 254\n543 down\n"
                                "545 move 420 254\n547 move 435 254\n549 move 446 254\n553 up\n";

// Closed before, during and after each of level 1's boxes and its first swaps, then started again:
// Play shows the level whole (the reference, 15 frames after Play), and a swap made at once counts.
// Each close is checked to be the moment it names: the box the level saved as up, whether its clock
// had run. A test each, so that the runs spread over the processors.
struct Moment {
    const char* name;
    std::string events;
    int close;
    const char* box;  // saved as up; "" for none
    bool clockRan;
    const char* shows;  // the reference: level-restored-<shows>.png
};

std::vector<Moment> Moments() {
    return {
        // The board shining in, its card to come; the card up, the move hint showing: both come
        // back as the level starts, with the card.
        {"appearing", PLAY, 150, "", false, "card"},
        {"card", PLAY, 230, "", false, "card"},
        {"swapping", FIRST_SWAP, 266, "", true, "swapping"},                // its pieces on their way
        {"first-box", FIRST_SWAP, 380, "first", true, "first-box"},         // the box about swaps up
        {"between-boxes", FIRST_BOX_AWAY, 420, "", true, "between-boxes"},  // the next box to come
        {"clear-box", FIRST_BOX_AWAY, 500, "clear", true, "clear-box"},     // the box about the paint
        {"second-swap", SECOND_SWAP, 600, "", true, "second-swap"},         // both boxes gone
    };
}

class RestoreMomentRunTest : public testing_support::ProgramTest, public testing::WithParamInterface<Moment> {};

TEST_P(RestoreMomentRunTest, ALevelClosedThereComesBackWholeAndPlayable) {
    const Moment& m = GetParam();
    const GameFolder game = OwnGame(std::string("restore-") + m.name, OnePlayer("Ann", ""), false);
    const std::string home = game.root + m.name + "/";
    std::filesystem::create_directories(home);
    EXPECT_EQ(0, game.Run(RunOptions().Step(20).Seed(5).Events(game.Events(
                              std::string(m.name) + "-closing", m.events + std::to_string(m.close) + " close\n")),
                          home));
    ASSERT_TRUE(game.LogIsClean(home));
    const std::string closed = game.Stored(home);
    ASSERT_NE(std::string::npos, closed.find("levelTimeCounter=")) << "no level running at the close";
    EXPECT_EQ(m.box, SavedBox(closed));
    EXPECT_EQ(m.clockRan, closed.find("levelTime=\"90\" levelTimeCounter=\"9.000000e+001") == std::string::npos);

    const std::string shot = game.RunShot(m.name, PLAY, RunOptions().Step(20).Seed(5).Frames(60), home);
    EXPECT_TRUE(game.LogIsClean(home));
    const std::string reference = std::string("level-restored-") + m.shows + ".png";
    ExpectLooksLike(shot, reference);
    EXPECT_TRUE(testing_support::LooksLike(shot, FixturePath("game/fixtures/" + reference), 16, 30, TIME_BAR));

    // From the profile the close left, a swap right after Play.
    const std::string again = game.root + m.name + "-swap/";
    std::filesystem::create_directories(ProfileFolder(again));
    testing_support::WriteFile(ProfileFolder(again) + "Storage.xml", closed);
    const std::string swap = SwapOnSavedBoard(closed, 50);
    ASSERT_FALSE(swap.empty()) << closed;
    EXPECT_EQ(0, game.Run(RunOptions().Step(20).Seed(5).Events(
                              game.Events(std::string(m.name) + "-swap", PLAY + swap + "100 close\n")),
                          again));
    EXPECT_TRUE(game.LogIsClean(again));
    EXPECT_LT(StoredInt(closed, Values::LEVEL_SCORE_AT_REST.Name()),
              StoredInt(game.Stored(again), Values::LEVEL_SCORE_AT_REST.Name()));
}

INSTANTIATE_TEST_SUITE_P(Moments, RestoreMomentRunTest, testing::ValuesIn(Moments()),
                         [](const testing::TestParamInfo<Moment>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
