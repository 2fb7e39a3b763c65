// The level editor's board work: tool rules, reshaping, trimming, level letters and the level
// file's entries.
#include <gtest/gtest.h>

#include "core/XmlDocument.h"
#include "core/XmlRead.h"
#include "match3/board/BoardEditing.h"
#include "tests/match3/BoardTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using board_test::BoardFixture;
using testing_support::LogCapture;

// Holds the four cell values that ApplyEditorTool reads and changes, so that a whole cell can be
// compared in one EXPECT_EQ.
struct CellState {
    bool born;
    int color;
    int painted;
    int locks;
    bool operator==(const CellState& o) const {
        return born == o.born && color == o.color && painted == o.painted && locks == o.locks;
    }
};

// Lets gtest print both sides of a failed CellState comparison.
std::ostream& operator<<(std::ostream& out, const CellState& v) {
    return out << "{" << v.born << ", " << v.color << ", " << v.painted << ", " << v.locks << "}";
}

// ApplyEditorTool changes the four values through its arguments. The changed copy is returned, and
// the tool's own result is stored only when a flag is asked for.
CellState Apply(int tool, bool erase, CellState v, bool* applied = nullptr) {
    const bool result = ApplyEditorTool(tool, erase, v.born, v.color, v.painted, v.locks);
    if (applied != nullptr) *applied = result;
    return v;
}

TEST(BoardEditingTest, ToolsPaintAndErase) {
    const CellState hole{false, NO_CELL, 0, 0};
    const CellState piece{false, 3, 1, 2};
    struct Case {
        int tool;
        bool erase;
        CellState before;
        CellState after;
    } cases[] = {
        // Painting makes a cell of the board without a piece and sets the tool's one property.
        {0, false, hole, {false, EMPTY_CELL, 0, 0}},
        {0, false, piece, {false, EMPTY_CELL, 1, 2}},
        {1, false, hole, {true, EMPTY_CELL, 0, 0}},
        {2, false, piece, {false, EMPTY_CELL, 1, 2}},
        {3, false, hole, {false, EMPTY_CELL, 2, 0}},
        {4, false, piece, {false, EMPTY_CELL, 1, 1}},
        {5, false, hole, {false, EMPTY_CELL, 0, 2}},
        {6, false, piece, piece},
        {15, false, hole, hole},
        // Erasing: one paint level, then the hole; locks one by one; the birth flag.
        {2, true, {true, EMPTY_CELL, 2, 1}, {true, EMPTY_CELL, 1, 1}},
        {3, true, {true, EMPTY_CELL, 0, 1}, hole},
        {0, true, hole, hole},
        {1, true, {true, 4, 0, 0}, {false, 4, 0, 0}},
        {4, true, piece, {false, 3, 1, 1}},
        {5, true, {false, 3, 1, 0}, {false, 3, 1, 0}},
        {9, true, piece, piece},
    };
    // Every listed tool reports that it applied, even where the cell comes out unchanged, as with
    // tools 6, 15 and 9.
    for (const Case& c : cases) {
        bool applied = false;
        EXPECT_EQ(c.after, Apply(c.tool, c.erase, c.before, &applied)) << "tool " << c.tool << " erase " << c.erase;
        EXPECT_TRUE(applied);
    }
    // Tool 16 is refused whether painting or erasing, and the cell is left exactly as it was.
    for (bool erase : {false, true}) {
        bool applied = true;
        EXPECT_EQ(piece, Apply(16, erase, piece, &applied));
        EXPECT_FALSE(applied);
    }
}

// Silver painted on a hole makes an empty cell with one paint level. The first erase removes the
// paint but keeps the cell; the second erase turns the cell back into a hole.
TEST(BoardEditingTest, SilverOnAHoleThenErasedTwice) {
    CellState v{false, NO_CELL, 0, 0};
    v = Apply(2, false, v);
    EXPECT_EQ((CellState{false, EMPTY_CELL, 1, 0}), v);
    v = Apply(2, true, v);
    EXPECT_EQ((CellState{false, EMPTY_CELL, 0, 0}), v);
    v = Apply(2, true, v);
    EXPECT_EQ((CellState{false, NO_CELL, 0, 0}), v);
}

// With offset (1,1) the old cells move one right and one down, and the new row and column become
// holes ('0'). The offset (−1,−1) takes them back. A width of 16 is refused with one error, and
// the board keeps its size.
TEST(BoardEditingTest, ReshapeMovesCellsAndFillsHoles) {
    BoardFixture f;
    f.Load({"ab", "dg"}, {"11", "22"});
    ASSERT_TRUE(ReshapeBoard(f.board, 3, 3, 1, 1));
    EXPECT_EQ(3, f.board.GetSizeX());
    EXPECT_EQ(3, f.board.GetSizeY());
    EXPECT_EQ((std::vector<std::string>{"000", "0ab", "0dg"}), BoardLevelLines(f.board));
    ASSERT_TRUE(ReshapeBoard(f.board, 2, 2, -1, -1));
    EXPECT_EQ((std::vector<std::string>{"ab", "dg"}), BoardLevelLines(f.board));
    LogCapture log;
    EXPECT_FALSE(ReshapeBoard(f.board, 16, 2, 0, 0));
    EXPECT_EQ(1, log.ErrorCount());
    EXPECT_EQ(2, f.board.GetSizeX());
}

// Whole rows and columns of holes are cut from every side until a piece of the board stands on
// each edge. A board made only of holes ends up 0 × 0, and trimming that empty board again changes
// nothing.
TEST(BoardEditingTest, TrimRemovesOuterLinesOfHolesAndStopsAtTheEmptyBoard) {
    BoardFixture f;
    f.Load({"00000", "00a00", "0000d", "00000"}, {".....", ".....", ".....", "....."});
    TrimBoard(f.board);
    EXPECT_EQ((std::vector<std::string>{"a00", "00d"}), BoardLevelLines(f.board));

    BoardFixture holes;
    holes.Load({"000", "000"}, {"...", "..."});
    TrimBoard(holes.board);
    EXPECT_EQ(0, holes.board.GetSizeX());
    EXPECT_EQ(0, holes.board.GetSizeY());
    TrimBoard(holes.board);  // an empty board stays empty
    EXPECT_EQ(0, holes.board.GetSizeY());
}

// Loading these letters and writing them back gives the same lines. A cell with paint level 3 has
// no letter: the call fails but still writes 'a'.
TEST(BoardEditingTest, LevelLettersFollowTheFileTable) {
    BoardFixture f;
    const std::vector<std::string> lines = {"0aAbBcC", "dDeEfFg", "GhHiI00"};
    f.Load(lines, {"1212121", "2121212", "1212121"});
    EXPECT_EQ(lines, BoardLevelLines(f.board));

    FieldCell odd;
    odd._color = EMPTY_CELL;
    odd._painted = 3;
    char letter = '?';
    EXPECT_FALSE(LevelCellLetter(odd, letter));
    EXPECT_EQ('a', letter);
}

// The ids are compared as bytes, and levels with equal ids keep the order they were in.
TEST(BoardEditingTest, LevelsAreAppendedAndSortedByIdInByteOrder) {
    const std::string text = "<Levels><Level id=\"b\" time=\"1\"/><Level id=\"\xC0\" time=\"2\"/>"
                             "<Level id=\"B\" time=\"3\"/><Level id=\"b\" time=\"4\"/></Levels>";
    ObjectSmartPointer<XmlDocument> doc(new XmlDocumentRead(text.data(), text.data() + text.size()));
    const ObjectWeakPointer<XmlElement> root = doc->GetRoot();
    // The appended level gets its id, its time, its chips and one Line child for each row, in the
    // order the rows are given.
    AppendLevel(root, "a", 30, "0123", {"aA", "d0"});
    SortLevelsById(root);
    std::vector<std::string> order;
    for (ObjectWeakPointer<XmlElement> l = root->GetFirstChildElement(); l != NULL; l = l->GetNextElement()) {
        order.push_back(l->GetStringAttribute("id") + ":" + l->GetStringAttribute("time"));
    }
    // Capitals before small letters, the byte 0xC0 last, the two "b" in their old order.
    EXPECT_EQ((std::vector<std::string>{"B:3", "a:30", "b:1", "b:4", "\xC0:2"}), order);
    // After sorting, the level with id "a" is second, behind "B".
    const ObjectWeakPointer<XmlElement> added = root->GetFirstChildElement()->GetNextElement();
    EXPECT_EQ("0123", added->GetStringAttribute("chips"));
    const ObjectWeakPointer<XmlElement> line = added->GetFirstChildElement("Line");
    ASSERT_NE(nullptr, line.Get());
    EXPECT_EQ("aA", line->GetText());
    EXPECT_EQ("d0", line->GetNextElement("Line")->GetText());
}

}  // namespace
