// The field's hint boxes stay out of the player's way: none opens while the board is busy, a
// press is held or the level's card is up, a press on the board sends an opening box away and
// still swaps, a box open through the player's pause goes with the first press after it, and the
// box about the move hint points where its arrows show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "tests/match3/FieldTestSupport.h"

namespace field_test {
namespace {

// One swap on it: (2, 0) with (2, 1) makes a row of three 1s.
const std::vector<std::string> ONE_SWAP = {"113213", "231231", "312312", "123123", "231231", "312312"};

class FieldHintTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        testing_support::WriteFile(dir + "local/FieldHints.xml",
                                   "<FieldHints><timer>The bar</timer><eye>Two arrows</eye><clear>Clear it</clear>"
                                   "<first>Swap two</first></FieldHints>");
        PermanentStorage::SetLocalBool("first_hint", true);
        MakeField();
        Load("One");
        Press(CellPoint(5, 5));  // the first press starts the timer
        Release();
        field->Board().Selection().clear();
        // The box holds the field paused while it is up, as the screen's hint panel does.
        for (const std::unique_ptr<TraceReceiver>& r : receivers) {
            if (r->GetReceiverName() != "GameFieldHint") continue;
            r->onMessage = [](const std::string& m) {
                if (m == "show") SendMessage("GameField", "Pause hint");
                if (m == "hide") SendMessage("GameField", "Continue hint");
            };
        }
        Paint(ONE_SWAP);
        Run(0.1f, 10);
    }
    long Boxes() const {
        const std::vector<std::string> sent = Sent("GameFieldScreen");
        return std::count(sent.begin(), sent.end(), "create top instance");
    }
    // A press on (2, 0) dragged up while a box holds the field: the box goes and the pair swaps.
    void PressSendsTheBoxAwayAndSwaps() {
        const Point a = CellPoint(2, 0);
        Press(a);
        Move(Point(a.x, a.y - 20), captured);
        EXPECT_TRUE(Contains(Sent("GameFieldHint"), "hide"));
        EXPECT_FALSE(field->IsPaused());
        EXPECT_EQ(2u, field->Board().Selection().size());
    }
};

TEST_F(FieldHintTest, ADragStartedWhileABoxOpensSendsTheBoxAwayAndSwaps) {
    SendMessage("GameField", "timer_hint");
    ASSERT_EQ(1, Boxes());
    ASSERT_TRUE(field->IsPaused());
    PressSendsTheBoxAwayAndSwaps();
    Played();
    Release();
    Run(0.05f, 20);
    EXPECT_TRUE(Contains(Played(), "play item_success")) << "the row of three counts";
}

TEST_F(FieldHintTest, NoBoxOpensWhileTheBoardIsBusyOrAPressIsHeld) {
    BoardEvent strike;
    strike.type = BoardEventType::DelayedMessage;
    strike.name = "GameField";
    strike.text = "Clear cell 9,9";  // beyond the board: it clears nothing when it comes
    strike.delay = 1.0f;
    const struct {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    } cases[] = {
        {"a held press", [this] { Press(CellPoint(4, 4)); }, [this] { Release(); }},
        {"a cell to refill", [this] { field->Board().Cell(3, 3)._color = EMPTY_CELL; }, [this] { Paint(ONE_SWAP); }},
        // The pieces rest between the strikes of a lightning.
        {"a lightning's cell still to clear", [&] { field->OnBoardEvent(strike); }, [] {}},
    };
    for (const auto& c : cases) {
        trace.clear();
        c.make();
        SendMessage("GameField", "timer_hint");
        Run(0.1f, 5);
        EXPECT_EQ(0, Boxes()) << c.what;
        c.undo();
        Run(0.1f, 40);
        EXPECT_EQ(1, Boxes()) << c.what << ": the request comes back until the board rests";
        SendMessage("GameField", "Continue hint");
        Paint(ONE_SWAP);
        Run(0.1f, 10);
    }
}

// While the level's card is up it tells its lesson alone: a box asked for waits however long the
// card stays, and so does the first box, which comes with the move hint's arrows; each opens once
// the card has gone.
TEST_F(FieldHintTest, NoBoxOpensWhileTheLevelsCardIsUp) {
    LevelCard card;
    const struct {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"timer", [] { SendMessage("GameField", "timer_hint"); }},
        {"eye", [] { SendMessage("GameField", "eye_hint"); }},
        {"first", [] { PermanentStorage::SetLocalBool("first_hint", false); }},
    };
    const auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) {
            field->Update(0.1f);
            field->Draw();
        }
    };
    for (const auto& c : cases) {
        trace.clear();
        card.up = true;
        c.ask();
        frames(100);
        EXPECT_EQ(0, Boxes()) << c.what;
        card.up = false;
        frames(12);
        EXPECT_EQ(1, Boxes()) << c.what << ": the box comes once the card has gone";
        SendMessage("GameField", "Continue hint");
    }
}

TEST_F(FieldHintTest, AnOpenBoxStaysThroughThePlayersPauseAndThePressAfterItSwaps) {
    SendMessage("GameField", "timer_hint");
    ASSERT_TRUE(field->IsHintOpen());
    const std::size_t sent = Sent("GameFieldScreen").size();
    SendMessage("GameField", "Pause");
    EXPECT_TRUE(field->IsHintOpen());
    EXPECT_EQ(sent, Sent("GameFieldScreen").size()) << "the box stays on the screen";
    SendMessage("GameField", "Continue");
    EXPECT_TRUE(field->IsPaused()) << "the box holds the field until it goes";
    Run(0.1f, 4);
    field->Draw();
    EXPECT_EQ(1, Boxes()) << "the same box, not a second one";
    // The first press after the pause sends the box away and swaps.
    PressSendsTheBoxAwayAndSwaps();
    Release();
}

TEST_F(FieldHintTest, TheBoxAboutTheMoveHintPointsBetweenItsTwoCells) {
    ASSERT_TRUE(field->Board().HasMove());
    SendMessage("GameField", "eye_hint");
    ASSERT_EQ(1, Boxes());
    const BoardPoint p0 = field->Board().GetHintMove().first;
    const BoardPoint p1 = field->Board().GetHintMove().second;
    const Point a = field->GetAbsolutePos();
    const int half = field->Board().GetCellSize() / 2;
    const FieldHintMessage::ShownHint& hint = field->GetShownHint();
    EXPECT_EQ(a.x + static_cast<int>(field->Board().CellX(p0.x) + field->Board().CellX(p1.x)) / 2 + half, hint.arrowX);
    EXPECT_EQ(a.y + static_cast<int>(field->Board().CellY(p0.y) + field->Board().CellY(p1.y)) / 2 + half, hint.arrowY);
}

}  // namespace
}  // namespace field_test
