// Sequential layout: the step table, nesting, and children outside a parent.

#include "controls/SequentialControls.h"
#include "tests/controls/FlowTestSupport.h"

using testing_support::LogCapture;

namespace flow_test {
namespace {

// A sequential child at (x, y) with optional nested markup as its children.
std::string Child(const std::string& inner, int x = 0, int y = 0) {
    return "<SequentialChildControl>" + Pos(x, y) + "<children>" + inner + "</children></SequentialChildControl>";
}

// A sequential parent whose first child goes at (x1, y1), with each later child moved on by (dx,
// dy).
std::string Parent(const std::string& children, int x1, int y1, int dx, int dy) {
    return "<SequentialParentControl>" + Pos(0, 0) + "<sequence x1=\"" + std::to_string(x1) + "\" y1=\"" +
           std::to_string(y1) + "\" dx=\"" + std::to_string(dx) + "\" dy=\"" + std::to_string(dy) +
           "\"/><children>" + children + "</children></SequentialParentControl>";
}

using SequentialControlsTest = FlowTest;

// The position of the child at the given index inside its parent; the parent must be a
// FixedChildrenListControl.
Point PosOf(const ObjectWeakPointer<Control>& parent, std::size_t index) {
    return parent.Cast<FixedChildrenListControl>()->GetChildren()[index]->GetInParentPos();
}

TEST_F(SequentialControlsTest, ChildrenAreLaidOutAtFixedStepsInTheOrderTheyFinishBuilding) {
    LogCapture log;
    Build(Parent(Child("") + Child("") + Child(""), 10, 100, 0, -30));
    const ObjectWeakPointer<Control> root = container->GetRoot();
    // Child i is placed at (x1 + i·dx, y1 + i·dy): 100, then 100 − 30 = 70, then 40.
    EXPECT_EQ(PosOf(root, 0), Point(10, 100));
    EXPECT_EQ(PosOf(root, 1), Point(10, 70));
    EXPECT_EQ(PosOf(root, 2), Point(10, 40));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();

    // A child nested in another registers first; one inside a plain list is placed in its own parent.
    Build(Parent(Child(Child("")) + controls_test::ListXml(Child("")), 0, 0, 5, 0));
    const ObjectWeakPointer<Control> outer = container->GetRoot();
    const ObjectWeakPointer<Control> first = outer.Cast<FixedChildrenListControl>()->GetChildren()[0];
    // The inner child takes step 0, (0, 0), inside its own holder.
    EXPECT_EQ(PosOf(first, 0), Point(0, 0));
    EXPECT_EQ(PosOf(outer, 0), Point(5, 0));
    // The child in the plain list takes step 2, 0 + 2 × 5 = 10, and is placed in the list.
    EXPECT_EQ(PosOf(outer.Cast<FixedChildrenListControl>()->GetChildren()[1], 0), Point(10, 0));
    // After the build the registry is left empty, so the children of the next parent start fresh.
    EXPECT_TRUE(SequentialParentControl::Registry().empty());
}

TEST_F(SequentialControlsTest, MisplacedChildrenAndNestedParentsAreReportedAndLeftAlone) {
    {
        LogCapture log;
        // A control that is not a sequential child may sit among the parent's children without any
        // report.
        Build(Parent(RecorderXml("plain", 3, 3, 1, 1), 10, 10, 1, 1));
        EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    }
    {
        LogCapture log;
        Build(Child(""));
        // A sequential child with no sequential parent above it is reported, and the registry is
        // still cleared.
        EXPECT_TRUE(log.Failed("sequential-controls.children-size-above-0"));
        EXPECT_TRUE(SequentialParentControl::Registry().empty());
    }
    {
        LogCapture log;
        Build(Parent(Child("", 4, 0), 10, 10, 0, 0));
        // A child must start at (0, 0), since the parent sets its position; (4, 0) is reported.
        EXPECT_TRUE(log.Failed("get-in-parent-pos-is-point-0"));
    }
    {
        // The inner parent lays out its own children only; the outer one keeps its own.
        LogCapture log;
        Build(Parent(Child("") + Parent(Child("") + Child(""), 100, 0, 1, 0) + Child(""), 0, 50, 0, 10));
        // The nested parent finds children already registered by the outer one, and this is
        // reported.
        EXPECT_TRUE(log.Failed("children-size-is-0"));
        const ObjectWeakPointer<Control> outer = container->GetRoot();
        EXPECT_EQ(PosOf(outer, 0), Point(0, 50));
        // The outer parent's third child gets the second step, 50 + 10 = 60, because the inner
        // parent's children are not counted.
        EXPECT_EQ(PosOf(outer, 2), Point(0, 60));
        const ObjectWeakPointer<Control> inner = outer.Cast<FixedChildrenListControl>()->GetChildren()[1];
        EXPECT_EQ(PosOf(inner, 0), Point(100, 0));
        // The inner parent places its two children from (100, 0) with a step of (1, 0).
        EXPECT_EQ(PosOf(inner, 1), Point(101, 0));
        EXPECT_TRUE(SequentialParentControl::Registry().empty());
    }
}

}  // namespace
}  // namespace flow_test
