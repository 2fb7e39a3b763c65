// The game field control: level files, swaps and their resolution, input rules, the frame's
// clocks, the level's end, messages and hints.
#include <errno.h>  // program_invocation_short_name

#include <gtest/gtest.h>

#include <algorithm>

#include "content/TemplateLib.h"
#include "core/Int.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/XmlElement.h"
#include "match3/StoredValues.h"
#include "shell/StoredValues.h"
#include "tests/match3/FieldTestSupport.h"
#include "widgets/StoredValues.h"

namespace field_test {
namespace {

// Level files.

TEST_F(FieldTest, TheThreeByTwoExampleLevel) {
    // The level has two rows; the expectations below read the first row "aA0" as an empty cell, a
    // newly born piece and a cell outside the field, and the second row "dgb" as cells painted
    // once and twice and a locked cell.
    WriteLevels("<Levels><Level id=\"Ex\" time=\"30\"><Line>aA0</Line><Line>dgb</Line></Level></Levels>");
    MakeField();
    std::string name;
    // LoadLevel takes the name by reference and writes back the id it loaded: the name starts
    // empty here and comes back as "Ex", the file's only level.
    ASSERT_TRUE(field->LoadLevel(name));
    EXPECT_EQ("Ex", name);
    GameBoard& b = field->Board();
    // Three characters per line give the width of 3, and two Line elements give the height of 2.
    EXPECT_EQ(3, b.GetSizeX());
    EXPECT_EQ(2, b.GetSizeY());
    // Board row 0 is the first Line element, so (0, 0), (1, 0) and (2, 0) are the three characters
    // of "aA0".
    EXPECT_EQ(EMPTY_CELL, b.Cell(0, 0)._color);
    EXPECT_TRUE(b.Cell(1, 0)._born);
    EXPECT_GE(b.Cell(1, 0)._color, 0);
    EXPECT_EQ(NO_CELL, b.Cell(2, 0)._color);
    EXPECT_EQ(1, b.Cell(0, 1)._painted);
    EXPECT_EQ(2, b.Cell(1, 1)._painted);
    EXPECT_EQ(1, b.Cell(2, 1)._locks);
    // Each cell of the second row holds a coloured piece (a colour index of 0 or more), whether it
    // is painted or locked.
    for (int x = 0; x < 3; ++x) EXPECT_GE(b.Cell(x, 1)._color, 0);
    EXPECT_EQ(2, b.GetAllPaints());
    EXPECT_EQ(2, b.GetSilverCount());
    EXPECT_EQ(1, b.GetGoldenCount());
    // The stored values carry the counts as text with an "x" before the number.
    EXPECT_EQ("x2", Values::SILVER_COUNT.Get());
    EXPECT_EQ("x1", Values::GOLDEN_COUNT.Get());
    // The level's position in the file, counted from 1, and its time attribute are stored as well.
    EXPECT_EQ(1, Values::LEVEL_FILE_ORDER.Get());
    EXPECT_EQ(30, Values::LEVEL_FILE_TIME.Get());
    // Without a script the file's time holds.
    EXPECT_EQ(30, field->GetLevelTime());
}

TEST_F(FieldTest, AnUnknownLevelChangesNothing) {
    MakeField();
    // A good load comes first, so the failed one below can be shown to keep the level and board it
    // left in place.
    Load("Two");
    std::string name = "Nowhere";
    // The call returns false and neither the level name nor the board width changes.
    EXPECT_FALSE(field->LoadLevel(name));
    EXPECT_EQ("Two", field->GetLevelName());
    EXPECT_EQ(3, field->Board().GetSizeX());
}

TEST_F(FieldTest, ChipSetsWithoutSetsFailTheLoad) {
    // A ChipSets file with no set elements leaves the load nothing to choose from.
    WriteChipSets("<ChipSets/>");
    MakeField();
    std::string name = "One";
    EXPECT_FALSE(field->LoadLevel(name));
    // The failed load leaves a board with no columns.
    EXPECT_EQ(0, field->Board().GetSizeX());
}

TEST_F(FieldTest, TwoChipSetsCycleOverThreeLoads) {
    // Two sets are written, and MakeField's own load already uses one of them.
    WriteChipSets("<ChipSets><set chips=\"123\"/><set chips=\"456\"/></ChipSets>");
    MakeField();  // the first load
    // The chips of the first load are kept to compare with those of the second.
    const std::vector<int> first = field->Board().GetChips();
    std::string name = "Two";
    ASSERT_TRUE(field->LoadLevel(name));
    // The second load takes the other set, so its chips differ and the list of sets still unused
    // is empty.
    EXPECT_NE(first, field->Board().GetChips());
    EXPECT_TRUE(field->GetChipSetList().empty());
    // The third load starts a new cycle and leaves one set for the fourth.
    ASSERT_TRUE(field->LoadLevel(name));
    EXPECT_EQ(1u, field->GetChipSetList().size());
    // The sets still unused are also written back to local storage under CHIP_SETS, so counting
    // the set children there gives the same single set.
    ObjectWeakPointer<XmlElement> sets = PermanentStorage::GetLocalXml(Values::CHIP_SETS.Name());
    int left = 0;
    for (ObjectWeakPointer<XmlElement> s = sets->GetFirstChildElement("set"); s != NULL; s = s->GetNextElement("set")) ++left;
    EXPECT_EQ(1, left);
}

TEST_F(FieldTest, NextLevelNameWrapsToTheCycleLevelAndCountsALap) {
    // CYCLE_LEVEL is counted from 1, so 2 names "Two", the level play returns to after the last
    // one.
    testing_support::WriteFile(dir + "ini.xml", "<ini CYCLE_LEVEL=\"2\"/>");
    MakeField();
    // A plain step goes to the next level in file order; the lap count reads 1 at this point.
    EXPECT_EQ("Two", field->NextLevelName("One"));
    EXPECT_EQ(1, Values::LAP_NUMBER.Get());
    // After "Three", the last level, the name wraps to the cycle level and the lap count rises by
    // one, from 1 to 2.
    EXPECT_EQ("Two", field->NextLevelName("Three"));
    EXPECT_EQ(2, Values::LAP_NUMBER.Get());
    // A name that is not in the file yields the first level and leaves the lap count as it was.
    EXPECT_EQ("One", field->NextLevelName("Missing"));
    EXPECT_EQ(2, Values::LAP_NUMBER.Get());
    // A count a profile holds at the top of the range stays there.
    Values::LAP_NUMBER.Set(Int::MAX_VALUE);
    // The wrap that would raise the count past Int::MAX_VALUE leaves it at that value.
    EXPECT_EQ("Two", field->NextLevelName("Three"));
    EXPECT_EQ(Int::MAX_VALUE, Values::LAP_NUMBER.Get());
    // A cycle level beyond the file is clamped to its last level.
    field->Tuning().CYCLE_LEVEL = 40;
    // A CYCLE_LEVEL of 40 in a file of three levels gives "Three", the last one.
    EXPECT_EQ("Three", field->NextLevelName("Three"));
    field->Tuning().CYCLE_LEVEL = 0;
    // A CYCLE_LEVEL of zero gives "One", the first level.
    EXPECT_EQ("One", field->NextLevelName("Three"));
}

// A level that is not there is told in a box (headless, on the standard error stream), and the
// file is left as it was.
TEST_F(FieldTest, LevelIdsAndDeleteLevel) {
    MakeField();
    // LevelIds lists the ids in file order.
    EXPECT_EQ((std::vector<std::string>{"One", "Two", "Three"}), field->LevelIds());
    testing::internal::CaptureStderr();
    // Deleting a level that exists writes nothing to the error stream.
    field->DeleteLevel("Two");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ((std::vector<std::string>{"One", "Three"}), field->LevelIds());
    // The file's text is kept so the failing delete below can be shown to leave it unchanged.
    const std::string levels = testing_support::ReadFile(dir + "PlLevels.xml");
    testing::internal::CaptureStderr();
    field->DeleteLevel("Two");
    // The box text starts with the program's short name, followed by the file name and the reason.
    EXPECT_EQ(std::string(program_invocation_short_name) + ": File PlLevels.xml error! Level not found!\n",
              testing::internal::GetCapturedStderr());
    // The file is read back and compared with the text kept before the failing delete.
    EXPECT_EQ(levels, testing_support::ReadFile(dir + "PlLevels.xml"));
}

TEST_F(FieldTest, LockedLevelQueuesTheDoubleLockHintOnly) {
    WriteLevels("<Levels><Level id=\"L\" time=\"30\"><Line>AAA</Line><Line>dcb</Line><Line>aaa</Line></Level></Levels>");
    MakeField();
    Load("L");
    // Twelve half-second frames, 6 s in all, give any queued hint time to be sent; the
    // "nemb-template" box, which AHintBoxIsBuiltFromEscapedLines ties to the "double" hint, is
    // never sent.
    Run(0.5f, 12);
    EXPECT_FALSE(Contains(Sent("GameFieldScreen"), "template nemb-template"));
}

// Swaps and their resolution.

class SwapTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        MakeField();
        Load("One");
        // Without this press the level timer would not run in the tests built on SwapTest.
        Press(CellPoint(0, 0));  // the first press starts the timer
        Release();
        // The setup press leaves a selected cell, and clearing it lets each test start with
        // nothing selected.
        field->Board().Selection().clear();
    }
    // Presses a, drags to its neighbour b and lets the pieces settle.
    void Swap(int ax, int ay, int bx, int by) {
        const Point a = CellPoint(ax, ay);
        Press(a);
        // Board y runs opposite to screen y, hence the minus; a 20-unit drag is well past the 8
        // units that ADragOfSevenUnitsDoesNothingAndEightSwaps needs for a swap.
        Move(Point(a.x + (bx - ax) * 20, a.y - (by - ay) * 20), captured);
        Release();
    }
};

TEST_F(SwapTest, APlainSwapWithoutAMatchSwapsBack) {
    // Three colours repeat so that no three in a row or column match, before or after the first
    // two cells trade places.
    Paint({"123123", "231231", "312312", "123123", "231231", "312312"});
    Swap(0, 0, 1, 0);
    // Right after the release both cells of the swap are still selected.
    EXPECT_EQ(2u, field->Board().Selection().size());
    Run(0.05f, 20);
    // One second later the selection is gone.
    EXPECT_TRUE(field->Board().Selection().empty());
    Run(0.05f, 20);
    // After another second the pieces are back where they started, with colours 1 and 2.
    EXPECT_EQ(1, field->Board().Cell(0, 0)._color);
    EXPECT_EQ(2, field->Board().Cell(1, 0)._color);
}

TEST_F(SwapTest, ALightningWithAPlainPieceStrikesItsColour) {
    Paint({"L21231", "231231", "312312", "123123", "231231", "312312"});
    // The sounds so far are read off, so that the next read holds only the sounds of the swap.
    Played();
    Swap(0, 0, 1, 0);
    Run(0.05f, 6);
    // After 0.3 s neither cell of the pair still holds the lightning.
    EXPECT_NE(LIGHTNING, field->Board().Cell(0, 0)._bonus);
    EXPECT_NE(LIGHTNING, field->Board().Cell(1, 0)._bonus);
    EXPECT_TRUE(Contains(Played(), "play lightning"));
    Run(0.1f, 20);
    // Two more seconds let the struck pieces clear and add to the score.
    EXPECT_GT(field->Board().LevelScore().GetRealScore(), 0);
}

TEST_F(SwapTest, ABombIsNeverSwappedBack) {
    Paint({"B21231", "231231", "312312", "123123", "231231", "312312"});
    Played();
    Swap(0, 0, 1, 0);
    Run(0.05f, 6);
    const std::vector<std::string> sounds = Played();
    // The bomb goes off, and the wrong-move sound is never played.
    EXPECT_TRUE(Contains(sounds, "play bomb2"));
    EXPECT_FALSE(Contains(sounds, "play item_wrong"));
}

// The cell selected first decides: after the swap it holds the partner's piece.
TEST_F(SwapTest, ABombDraggedOntoALightningSetsOffTheBombThenTheLightning) {
    Paint({"BL1231", "231231", "312312", "123123", "231231", "312312"});
    Played();
    Swap(0, 0, 1, 0);
    Run(0.05f, 6);
    std::vector<std::string> sounds = Played();
    // Only the two effect sounds are kept, in the order they were played, so other sounds between
    // them do not matter.
    sounds.erase(std::remove_if(sounds.begin(), sounds.end(),
                                [](const std::string& s) { return s != "play bomb2" && s != "play lightning"; }),
                 sounds.end());
    // Both sounds must be present before their order is compared.
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ("play bomb2", sounds[0]);
    EXPECT_EQ("play lightning", sounds[1]);
}

TEST_F(SwapTest, ALightningDraggedOntoABombSetsTheBombOff) {
    Paint({"LB1231", "231231", "312312", "123123", "231231", "312312"});
    Played();
    Swap(0, 0, 1, 0);
    Run(0.05f, 6);
    const std::vector<std::string> played = Played();
    EXPECT_TRUE(Contains(played, "play bomb2"));
    EXPECT_FALSE(Contains(played, "play item_wrong"));
}

// Input rules.

TEST_F(SwapTest, ADragOfSevenUnitsDoesNothingAndEightSwaps) {
    Paint({"123123", "231231", "312312", "123123", "231231", "312312"});
    // The centre cell (2, 2) has a neighbour on every side.
    const Point a = CellPoint(2, 2);
    Press(a);
    // A drag of seven units keeps the single selection that the press made.
    Move(Point(a.x + 7, a.y), captured);
    EXPECT_EQ(1u, field->Board().Selection().size());
    // One more unit makes the drag long enough, and the neighbour is added to the selection.
    Move(Point(a.x + 8, a.y), captured);
    EXPECT_EQ(2u, field->Board().Selection().size());
    Release();
}

TEST_F(SwapTest, ADiagonalDragMakesNoSwap) {
    Paint({"123123", "231231", "312312", "123123", "231231", "312312"});
    const Point a = CellPoint(2, 2);
    Press(a);
    // A drag of 40 units right and 40 up is equal on both axes, so neither direction is chosen.
    Move(Point(a.x + 40, a.y - 40), captured);
    EXPECT_EQ(1u, field->Board().Selection().size());
    Release();
}

TEST_F(SwapTest, LockedEmptyHoleAndFallingCellsCannotBeSelected) {
    Paint({"123123", "2.#231", "312312", "123123", "231231", "312312"});
    // Per the test's name, x from 1 to 4 in row 1 are the empty cell, the hole, the locked cell
    // and the falling one.
    field->Board().Cell(3, 1)._locks = 1;
    // Starting a move on (4, 1) makes that cell count as falling.
    field->Pieces().StartMove(4, 1, PieceMove{0, 0, 0, 100, 1, 1, 5.0f, 0, 0, 0, 0});
    for (int x : {1, 2, 3, 4}) {
        EXPECT_FALSE(field->SelectCell(x, 1)) << x;
        EXPECT_TRUE(field->Board().Selection().empty()) << x;
    }
    // Cell (0, 1) holds a plain piece and can be selected, so the refusals above come from the
    // cells themselves.
    EXPECT_TRUE(field->SelectCell(0, 1));
}

TEST_F(SwapTest, SelectingAgainDropsTheSelectionAndAFarCellMovesIt) {
    Paint({"123123", "231231", "312312", "123123", "231231", "312312"});
    EXPECT_TRUE(field->SelectCell(2, 2));
    // Selecting the same cell a second time returns false and drops the selection.
    EXPECT_FALSE(field->SelectCell(2, 2));
    EXPECT_TRUE(field->Board().Selection().empty());
    EXPECT_TRUE(field->SelectCell(2, 2));
    // (4, 2) is two cells from (2, 2), so it is no neighbour for a swap, and the selection moves
    // to it.
    EXPECT_TRUE(field->SelectCell(4, 2));
    ASSERT_EQ(1u, field->Board().Selection().size());
    EXPECT_EQ(4, field->Board().Selection()[0].x);
}

// The frame's clocks.

TEST_F(FieldTest, ALongFrameMovesThePiecesOnlyATenthButTheAfterWinTimerFully) {
    MakeField();
    Load("Two");
    Press(CellPoint(0, 0));
    Release();
    // The piece clock is read before the long frame so only its change is compared.
    const float before = field->GetPieceClock();
    // A 0.5 s frame moves the piece clock by only 0.1 s.
    field->Update(0.5f);
    EXPECT_FLOAT_EQ(0.1f, field->GetPieceClock() - before);
    Key(0x54);  // the developer key that clears every paint
    // Five frames of 0.1 s let the win be registered and the after-win timer start.
    Run(0.1f, 5);
    ASSERT_GT(field->GetAfterWinTime(), 0.0f);
    const float win = field->GetAfterWinTime();
    field->Update(0.5f);
    // The after-win timer takes the whole 0.5 s of the frame.
    EXPECT_FLOAT_EQ(0.5f, field->GetAfterWinTime() - win);
}

TEST_F(FieldTest, TheTimerWaitsForTheFirstPress) {
    MakeField();
    Load("Two");
    // Two seconds pass without a press.
    Run(0.1f, 20);
    EXPECT_TRUE(field->IsWaitingFirstClick());
    // Level Two's 100 s are still untouched while the field waits.
    EXPECT_FLOAT_EQ(100.0f, field->GetTimeLeft());
    Press(CellPoint(1, 1));
    Release();
    EXPECT_FALSE(field->IsWaitingFirstClick());
    Run(0.1f, 10);
    // One second after the first press, 99 s are left.
    EXPECT_NEAR(99.0f, field->GetTimeLeft(), 0.01f);
}

TEST_F(FieldTest, HurryUpStartsOnceBelowAFifthOfTheTime) {
    WriteLevels("<Levels><Level id=\"T\" time=\"10\"><Line>AAA</Line><Line>ddd</Line><Line>aaa</Line></Level></Levels>");
    MakeField();
    Load("T");
    Press(CellPoint(1, 2));
    Release();
    Run(0.1f, 79);  // 2.1 s of 10 left
    EXPECT_FALSE(field->IsHurryShown());
    // Two more frames give 8.1 s, leaving 1.9 s, which is below the 2 s that make a fifth of 10.
    Run(0.1f, 2);
    EXPECT_TRUE(field->IsHurryShown());
    Run(0.1f, 5);
    const std::vector<std::string> sent = Sent("FieldHurryUpScreen");
    // Five more frames stay below the mark, yet the hurry-up template is sent only once.
    EXPECT_EQ(1, std::count(sent.begin(), sent.end(), "template HurryUpTemplate"));
}

// The level's end.

TEST_F(FieldTest, TheMoneyExampleOfAWin) {
    WriteLevels("<Levels><Level id=\"M\" time=\"100\"><Line>AAAA</Line><Line>ddgg</Line><Line>dda0</Line></Level></Levels>");
    MakeField();
    Load("M");
    Press(CellPoint(0, 0));
    Release();
    // The money before the win is set so the gain can be seen.
    Values::MONEY.Set(7);
    Key(0x54);
    Run(0.1f, 5);
    EXPECT_NEAR(114.545f / 6.0f, Values::SILVER_COUNT_MUL.Get(), 0.01f);
    EXPECT_NEAR(95.455f / 2.0f, Values::GOLDEN_COUNT_MUL.Get(), 0.01f);
    EXPECT_GT(Values::MONEY.Get(), 7);
    // A win moves the level number on, to 2 here.
    EXPECT_EQ(2, Values::LEVEL_NUMBER.Get());
    EXPECT_EQ(0, Values::LEVELS_LOST.Get());
    EXPECT_TRUE(Contains(Sent("Statistics modal dialog"), "instantiate ZovFieldStatisticTemplate"));
    // The level time reads 0 after the win, as it does after a timeout.
    EXPECT_EQ(0, field->GetLevelTime());
}

TEST_F(FieldTest, ATimeOutLeavesTheMoneyShowsNoneWonAndClearsTheHurryUpSign) {
    WriteLevels("<Levels><Level id=\"T\" time=\"2\"><Line>AAA</Line><Line>ddd</Line><Line>aaa</Line></Level></Levels>");
    MakeField();
    Load("T");
    Values::MONEY.Set(7);
    Values::LEVEL_SCORE_AT_REST.Set(5);
    Press(CellPoint(1, 2));
    Release();
    // 18 frames of 0.1 s pass 1.8 s of the level's 2.
    Run(0.1f, 18);
    // A money text is planted so that the timeout's overwrite with "0" can be seen.
    PermanentStorage::SetLocalString("FieldMoney", "$12");
    // Seven more frames take the time past 2 s.
    Run(0.1f, 7);
    EXPECT_EQ("0", PermanentStorage::GetLocalString("FieldMoney"));  // no money affixes here
    const std::vector<std::string> hurry = Sent("FieldHurryUpScreen");
    ASSERT_FALSE(hurry.empty());
    // The last message to the hurry-up screen clears its children, so the sign is gone.
    EXPECT_EQ("clear children list", hurry.back());
    // A lost level leaves the money that was set before it.
    EXPECT_EQ(7, Values::MONEY.Get());
    EXPECT_EQ(1, Values::LEVELS_LOST.Get());
    // The score and money at rest both go back to 0 after the loss.
    EXPECT_EQ(0, Values::LEVEL_SCORE_AT_REST.Get());
    EXPECT_EQ(0, Values::LEVEL_MONEY_AT_REST.Get());
    EXPECT_TRUE(Contains(Sent("Game field modal dialog"), "instantiate OutOfTimeDialogTemplate"));
    EXPECT_EQ(0, field->GetLevelTime());
    // A count of lost levels a profile holds at the top of the range stays there.
    Values::LEVELS_LOST.Set(Int::MAX_VALUE);
    Load("T");
    Press(CellPoint(1, 2));
    Release();
    // 25 frames, 2.5 s, go past the 2 s of the reloaded level.
    Run(0.1f, 25);
    const std::vector<std::string> dialogs = Sent("Game field modal dialog");
    // The out-of-time dialog comes a second time, while the count of lost levels stays at the top
    // of the range.
    EXPECT_EQ(2, std::count(dialogs.begin(), dialogs.end(), "instantiate OutOfTimeDialogTemplate"));
    EXPECT_EQ(Int::MAX_VALUE, Values::LEVELS_LOST.Get());
}

// Messages.

TEST_F(FieldTest, MessagesInTheirOrder) {
    MakeField();
    Load("One");
    // "Pause hint" pauses the field and opens the hint, "Continue hint" undoes both, and a plain
    // "Pause" leaves the hint closed.
    SendMessage("GameField", "Pause hint");
    EXPECT_TRUE(field->IsPaused());
    EXPECT_TRUE(field->IsHintOpen());
    SendMessage("GameField", "Continue hint");
    EXPECT_FALSE(field->IsPaused());
    EXPECT_FALSE(field->IsHintOpen());
    SendMessage("GameField", "Pause");
    EXPECT_TRUE(field->IsPaused());
    EXPECT_FALSE(field->IsHintOpen());
    SendMessage("GameField", "Continue");
    EXPECT_FALSE(field->IsPaused());

    // A number after "Set timer" becomes the timer's progress.
    SendMessage("GameField", "Set timer 0.5");
    EXPECT_FLOAT_EQ(0.5f, field->Timer()->GetProgress());
    SendMessage("GameField", "Set timer shine on");
    EXPECT_TRUE(field->Timer()->shining);
    SendMessage("GameField", "Set timer shine off");
    EXPECT_FALSE(field->Timer()->shining);
    // After the shine is switched off, shineTime reads 0.75.
    EXPECT_FLOAT_EQ(0.75f, field->Timer()->shineTime);

    const int paints = field->Board().GetAllPaints();
    // "Clear cell x,y" takes the paint off one cell; (3, 3) holds paint in level One.
    SendMessage("GameField", "Clear cell 3,3");
    EXPECT_EQ(paints - 1, field->Board().GetAllPaints());
    // Cells off the board, far away or at a negative column, are ignored and the paint count stays
    // one lower.
    SendMessage("GameField", "Clear cell 30,40");
    SendMessage("GameField", "Clear cell -1,2");
    EXPECT_EQ(paints - 1, field->Board().GetAllPaints());

    // "Reshufle" is the text the field answers to, and it asks the reminder to offer the
    // ContinueTimer message.
    SendMessage("GameField", "Reshufle");
    EXPECT_TRUE(Contains(Sent("fieldReminder"), "set message ContinueTimer"));
    // The timer is stopped by hand so that ContinueTimer can be seen to restart it.
    field->Board().SetTimerStopped(true);
    SendMessage("GameField", "ContinueTimer");
    EXPECT_FALSE(field->Board().IsTimerStopped());

    SendMessage("GameField", "Lose money ok");
    // The answer to "Lose money ok" hides the field's modal dialog and sends "exit".
    EXPECT_TRUE(Contains(Sent("Game field modal dialog"), "hide"));
    EXPECT_TRUE(Contains(Sent("Exit"), "exit"));

    // A text the field has no branch for is told, once; a hint request after the board's paint is
    // gone is not.
    {
        testing_support::LogCapture log;
        // "Restrat" matches no branch, and the single error logged names that text.
        SendMessage("GameField", "Restrat");
        EXPECT_EQ(1, log.ErrorCount());
        EXPECT_TRUE(log.Contains("Restrat")) << log.Text();
    }
    for (int x = 0; x < field->Board().GetSizeX(); ++x) {
        for (int y = 0; y < field->Board().GetSizeY(); ++y) {
            // Every cell is cleared, so the board has no paint left.
            SendMessage("GameField", "Clear cell " + std::to_string(x) + "," + std::to_string(y));
        }
    }
    ASSERT_EQ(0, field->Board().GetAllPaints());
    testing_support::LogCapture log;
    // "timer_hint" on a board without paint logs no error.
    SendMessage("GameField", "timer_hint");
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(FieldTest, TheDoubleHintOnALevelWithoutGoldDoesNothing) {
    MakeField();
    Load("Two");
    // The trace is cleared so only messages sent after this point are counted.
    trace.clear();
    SendMessage("GameField", "double_hint");
    // Three seconds give a queued hint time to be sent; nothing is sent to the screen.
    Run(0.5f, 6);
    EXPECT_TRUE(Sent("GameFieldScreen").empty());
}

TEST_F(FieldTest, RestartReloadsTheLevelWithAFreshTimer) {
    MakeField();
    Load("Two");
    Press(CellPoint(1, 1));
    Release();
    Run(0.1f, 10);
    // Restart after one second of play reloads level Two and waits for a first press again.
    SendMessage("GameField", "Restart");
    EXPECT_TRUE(field->IsWaitingFirstClick());
    EXPECT_FLOAT_EQ(100.0f, field->GetTimeLeft());
    EXPECT_EQ("Two", field->GetLevelName());
}

// Hints.

TEST(FieldHintLayoutTest, BoxGrowsByOneFontHeightPerLine) {
    // Three lines put the text 40 units higher than one line (140 against 100), two heights of 20;
    // the box height is the text's y plus 29 in both cases.
    EXPECT_EQ(140, FieldHintMessage::HintTextY(20, 3));
    EXPECT_EQ(169, FieldHintMessage::HintHeight(20, 3));
    EXPECT_EQ(100, FieldHintMessage::HintTextY(20, 1));
    EXPECT_EQ(129, FieldHintMessage::HintHeight(20, 1));
}

TEST_F(FieldTest, AHintBoxIsBuiltFromEscapedLines) {
    MakeField();
    Load("Three");
    std::string lineText;
    // The hook catches the moment the template exists, since it is removed again once the box is
    // built.
    receivers.front()->onMessage = [&](const std::string& message) {
        if (message != "template nemb-template") return;
        ObjectWeakPointer<XmlElement> t = TemplateLib::GetTemplate("nemb-template");
        // The first line of the hint sits in a div nested in a div of the template's
        // StaticTextControl.
        ObjectWeakPointer<XmlElement> div = t->GetFirstChildElement("children")
                                                ->GetFirstChildElement("StaticTextControl")
                                                ->GetFirstChildElement("div")
                                                ->GetFirstChildElement("div");
        lineText = div->GetFirstChildElement("line")->GetText();
    };
    // The hint "double" is shown at (10, 300) with its arrow at 50, 60.
    EXPECT_TRUE(field->ShowHint(10, 300, "double", 50, 60, 0.0f));
    // The line comes back with its & and < as plain characters, so they were escaped when the
    // template's XML was written.
    EXPECT_EQ("Gold & <more>", lineText);
    const std::vector<std::string> sent = Sent("GameFieldScreen");
    EXPECT_TRUE(Contains(sent, "defineText [arrowX] 50"));
    EXPECT_TRUE(Contains(sent, "create top instance"));
    // Showing the hint records "double_hint" in local storage.
    EXPECT_TRUE(PermanentStorage::GetLocalBool("double_hint"));
    // The template is removed once the box is created.
    EXPECT_FALSE(TemplateLib::HasTemplate("nemb-template"));
}

TEST_F(FieldTest, HintsSwitchedOffUnknownOrEmptyShowNothing) {
    MakeField();
    Load("Two");
    trace.clear();
    // An id with no hint text and one whose text is empty both show nothing.
    EXPECT_FALSE(field->ShowHint(10, 300, "missing", 0, 0, 0.0f));
    EXPECT_FALSE(field->ShowHint(10, 300, "empty", 0, 0, 0.0f));
    Values::SHOW_GAME_FIELD_HINTS.Set(false);
    // With hints switched off, even the known "clear" hint is refused.
    EXPECT_FALSE(field->ShowHint(10, 300, "clear", 0, 0, 0.0f));
    Values::SHOW_GAME_FIELD_HINTS.Set(true);
    field->SetHintOpen(true);
    // While a hint is open, another one is refused.
    EXPECT_FALSE(field->ShowHint(10, 300, "clear", 0, 0, 0.0f));
    // None of the refused calls sent anything to the screen.
    EXPECT_TRUE(Sent("GameFieldScreen").empty());
}

}  // namespace
}  // namespace field_test
