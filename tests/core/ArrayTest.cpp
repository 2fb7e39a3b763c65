/*
 * Exercises the checked array templates: one- and two-dimensional dynamic arrays and fixed-size
 * static arrays. Most tests touch indices outside the bounds inside a LogCapture, then check two
 * things: the report, found through Reported by its check id, and that the access yields 0 while
 * the real elements stay unchanged. Repeated failures of one check at one place count once in
 * ErrorCount. Under an AssertThrowGuard the same failures throw AssertionFailedException. One test
 * follows smart pointers held in arrays to show that Resize and destruction release them.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/DynamicArray.h"
#include "core/DynamicArray2D.h"
#include "core/FPoint.h"
#include "core/ObjectSmartPointer.h"
#include "core/StaticArray.h"
#include "core/StaticArray2D.h"
#include "tests/core/CheckReports.h"
#include "tests/core/Counted.h"

using check_reports::Reported;
using testing_support::LogCapture;

namespace {
// Check id that Reported looks for when a DynamicArray index fails its range check; STATIC_RANGE
// is the StaticArray counterpart.
const char* const DYNAMIC_RANGE = "dynamic-array.0-upto-pos-and-pos-below-size";
const char* const STATIC_RANGE = "static-array.0-upto-pos-and-pos-below-size";
}  // namespace

TEST(DynamicArrayTest, ResizeDiscardsOldContents) {
    DynamicArray<int> a(3, 7);
    a[1] = 99;
    // Resize refills every element with the new value even at an unchanged size, so the 99 written
    // at index 1 is gone.
    a.Resize(3, 5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], 5);
    DynamicArray<FPoint> points(2);
    // Constructing with only a size default-constructs each element.
    EXPECT_EQ(points[1], FPoint());

    LogCapture capture;
    // A size of zero is accepted without a report and frees the storage, leaving GetData null.
    a.Resize(0, 1);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(capture.ErrorCount(), 0);
    // A negative size fails "size-above-0", and the array is left empty rather than kept at a bad
    // size.
    a.Resize(-1, 1);
    EXPECT_TRUE(capture.Failed("size-above-0"));
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(DynamicArrayTest, OutOfRangeReportsAndStaysInsideTheStorage) {
    DynamicArray<std::uint8_t> a(4, 1);
    LogCapture capture;
    // Just below, just past and far past the end of the four elements.
    for (int pos : {-1, 4, 1000}) {
        a[pos] = 0xEE;  // under AddressSanitizer a stray write would be caught here
        // Reading back gives 0, not the 0xEE just written, and the loop after this one shows that
        // the four real elements kept their 1.
        EXPECT_EQ(static_cast<const DynamicArray<std::uint8_t>&>(a)[pos], 0);
    }
    EXPECT_TRUE(Reported(capture, DYNAMIC_RANGE));
    // Each fault is written once per place: the writing and the reading access.
    EXPECT_EQ(capture.ErrorCount(), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 1);

    DynamicArray<int> empty;
    // An array emptied by Resize(0, ...) still reports any index as out of range.
    empty.Resize(0, 3);
    LogCapture emptyCapture;
    empty[0] = 5;
    EXPECT_TRUE(Reported(emptyCapture, DYNAMIC_RANGE));
}

TEST(DynamicArrayTest, OutOfRangeThrowsUnderGuard) {
    DynamicArray<int> a(2, 0);
    // While the guard lives, a failed check throws instead of logging and carrying on.
    AssertThrowGuard guard;
    EXPECT_THROW(a[2], AssertionFailedException);
    EXPECT_THROW(a.Resize(-3, 0), AssertionFailedException);
    // The negative Resize has emptied the array by the time the exception escapes.
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(DynamicArrayTest, CopyAndSelfAssignment) {
    DynamicArray<int> source(5, 0);
    for (int i = 0; i < 5; ++i) source[i] = i * i;
    DynamicArray<int> target(2, 9);
    // Assigning a larger array replaces both the size and the contents of the target.
    target = source;
    ASSERT_EQ(target.GetSize(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(target[i], i * i);
    target[0] = 42;
    EXPECT_EQ(source[0], 0);  // deep copy

    DynamicArray<int>& alias = target;
    // Self-assignment through a reference must leave size and data intact.
    target = alias;
    ASSERT_EQ(target.GetSize(), 5);
    EXPECT_EQ(target[0], 42);
    const DynamicArray<int> copy(target);
    EXPECT_EQ(copy[4], 16);
}

TEST(DynamicArrayTest, HeldObjectsAreReleasedByResizeAndDestruction) {
    int alive = 0;
    {
        ObjectSmartPointer<Counted> one(new Counted(&alive));
        // All three elements share one Counted, so dropping the local pointer leaves alive at 1.
        DynamicArray<ObjectSmartPointer<Counted>> held(3, one);
        one = nullptr;
        EXPECT_EQ(alive, 1);
        DynamicArray<ObjectSmartPointer<Counted>> copy(held);
        // Resize discards contents, so held's two new elements are null pointers. Copy's three
        // references keep alive at 1, and emptying copy releases the last of them.
        held.Resize(2);
        EXPECT_EQ(alive, 1);
        copy.Resize(0);
        EXPECT_EQ(alive, 0);
        held[0] = ObjectSmartPointer<Counted>(new Counted(&alive));
        EXPECT_EQ(alive, 1);
    }
    // Leaving the scope destroys held, which releases the object stored in its first element.
    EXPECT_EQ(alive, 0);
}

TEST(DynamicArray2DTest, GridOfOneValueWithCheckedRowsAndColumns) {
    // Three rows of four columns with every cell 8; the outer index picks a row array.
    DynamicArray2D<int> grid(3, 4, 8);
    ASSERT_EQ(grid.GetSize(), 3);
    for (int x = 0; x < 3; ++x) {
        ASSERT_EQ(grid[x].GetSize(), 4);
        for (int y = 0; y < 4; ++y) EXPECT_EQ(grid[x][y], 8);
    }
    grid[2][3] = 1;
    {
        LogCapture capture;
        // Reading a cell of a row that does not exist yields 0.
        EXPECT_EQ(grid[3][0], 0);
        EXPECT_TRUE(Reported(capture, DYNAMIC_RANGE));
        EXPECT_EQ(capture.ErrorCount(), 1);  // only the row index is reported
    }
    {
        LogCapture capture;
        // The row exists, so here it is the column check inside that row's DynamicArray that
        // reports.
        grid[0][4] = 5;
        EXPECT_TRUE(Reported(capture, DYNAMIC_RANGE));
        EXPECT_EQ(capture.ErrorCount(), 1);
    }
    DynamicArray2D<int> copy;
    copy = grid;
    EXPECT_EQ(copy[2][3], 1);
    const DynamicArray2D<int>& self = copy;
    copy = self;
    EXPECT_EQ(copy[2][3], 1);

    LogCapture capture;
    // The grid's Resize follows the one-dimensional rule: zero rows empties it silently, and a
    // negative count fails "size-above-0" and leaves no rows.
    grid.Resize(0, 4, 1);
    EXPECT_EQ(grid.GetSize(), 0);
    EXPECT_EQ(capture.ErrorCount(), 0);
    grid.Resize(-2, 4, 1);
    EXPECT_TRUE(capture.Failed("size-above-0"));
    EXPECT_EQ(grid.GetSize(), 0);
}

TEST(StaticArrayTest, FieldGridChecksBothIndices) {
    StaticArray2D<std::int32_t, 15, 13> field;
    // A default-constructed static grid starts out zeroed.
    EXPECT_EQ(field[0][0], 0);
    field[14][12] = 3;
    EXPECT_EQ(field[14][12], 3);
    {
        LogCapture capture;
        // Only the row index 15 is outside the range 0 to 14, giving one report.
        field[15][0] = 1;
        EXPECT_TRUE(Reported(capture, STATIC_RANGE));
        EXPECT_EQ(capture.ErrorCount(), 1);
    }
    {
        LogCapture capture;
        field[0][13] = 1;
        field[-1][-1] = 1;
        EXPECT_TRUE(Reported(capture, STATIC_RANGE));
        EXPECT_EQ(capture.ErrorCount(), 2);  // the row check fails twice at its one place: written once
    }
    StaticArray<int, 4> small;
    small[3] = 4;
    LogCapture capture;
    // The bad read of a one-dimensional StaticArray gives 0 and leaves the value at index 3 alone.
    EXPECT_EQ(small[4], 0);
    EXPECT_EQ(small[3], 4);
    EXPECT_TRUE(Reported(capture, STATIC_RANGE));
}
