// Building by element name: registered classes, definitions among controls, unknown elements.

#include "controls/DefinitionContainerControl.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/SimpleTimeCounter.h"
#include "controls/TimerControl.h"
#include "core/XmlMessages.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controls_test;
using testing_support::LogCapture;

namespace {

using Lines = std::vector<std::string>;

// The fixture gives each test the framework and test classes registered, an empty trace and no
// root container.
class ControlFactoryTest : public ControlsFixture {
protected:
    // Builds the tree and checks the whole file as the script function does.
    Tree Load(const std::string& text) {
        Tree tree = Build(text);
        // The container has already read the tree when this runs, so it reports any part of the
        // file that no control or definition read; the tests that expect zero errors depend on
        // this check.
        tree.document->GetRoot()->CheckVisited();
        return tree;
    }
    // Assumes the container's root is the list that ListXml makes; i counts its children in
    // document order and is not range-checked.
    static ObjectSmartPointer<Control> RootChild(const Tree& tree, int i) {
        return tree.container->GetRoot().Cast<FixedChildrenListControl>()->GetChildren()[i];
    }
};

TEST_F(ControlFactoryTest, RegisteredNamesMakeTheirClasses) {
    LogCapture log;
    // The second child is a list with no children, so an empty nested list is also built by name.
    Tree tree = Load(TreeXml(ListXml("<TimerControl><position x=\"1\" y=\"2\"/></TimerControl>" +
                                     ListXml(""))));
    EXPECT_TRUE(RootChild(tree, 0).InstanceOf<TimerControl>());
    // The position element sets the offset within the parent, here (1, 2).
    EXPECT_EQ(RootChild(tree, 0)->GetInParentPos(), Point(1, 2));
    EXPECT_TRUE(RootChild(tree, 1).InstanceOf<FixedChildrenListControl>());
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ControlFactoryTest, DefinitionAmongControlsIsHeldByAContainerAndFullyRead) {
    LogCapture log;
    // The list sits at (7, 7), which is where the holder's absolute position comes from below.
    Tree tree = Load(TreeXml(ListXml(RecorderXml("before", 0, 0, 1, 1) +
                                     "<RecordingDefinition name=\"sample\"/>" + RecorderXml("after", 0, 0, 1, 1), 7, 7)));
    // The definition is created while the tree is built, in document order between the two
    // recorders.
    EXPECT_EQ(Trace(), (Lines{"before made", "sample defined", "after made"}));
    ObjectSmartPointer<Control> holder = RootChild(tree, 1);
    ASSERT_TRUE(holder.InstanceOf<DefinitionContainerControl>());
    // The holder sits at the list's origin: in-parent (0, 0), absolute (7, 7) from the list's
    // offset.
    EXPECT_EQ(holder->GetInParentPos(), Point(0, 0));
    EXPECT_EQ(holder->GetAbsolutePos(), Point(7, 7));
    EXPECT_EQ(holder.Cast<DefinitionContainerControl>()->GetDefinitions().size(), 1u);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_FALSE(log.Contains(XmlMessages::NOT_VISITED));

    // The definition lives exactly as long as the tree part that holds it.
    holder = nullptr;
    ClearTrace();
    // The holder pointer was dropped first, so releasing the container destroys the whole tree,
    // and the definition goes with its holder in child order.
    tree.container = nullptr;
    EXPECT_EQ(Trace(), (Lines{"before gone", "sample undefined", "after gone"}));
}

TEST_F(ControlFactoryTest, UnknownElementIsNamedInTheLog) {
    struct Case {
        std::string element;
        std::string name;
        int errors;  // the failed check, and the dump of a copy with parts nobody read
    };
    // Not every control base is made by name: these two end in the fallback too.
    const std::vector<Case> cases = {{"<StaticTexturControl/>", "StaticTexturControl", 1},
                                     {"<SingleChildControl><position x=\"0\" y=\"0\"/></SingleChildControl>",
                                      "SingleChildControl", 2},
                                     {"<MouseTransparentControl/>", "MouseTransparentControl", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Tree tree = Load(TreeXml(ListXml(c.element)));
        ObjectSmartPointer<Control> holder = RootChild(tree, 0);
        // An unknown element still takes its place in the list as a holder whose only definition
        // slot is null.
        ASSERT_TRUE(holder.InstanceOf<DefinitionContainerControl>());
        EXPECT_TRUE(holder.Cast<DefinitionContainerControl>()->GetDefinitions()[0] == NULL);
        EXPECT_TRUE(log.Contains("Element '" + c.name + "' is neither a control nor a definition"));
        // The failed check shows up in the log as the text "false".
        EXPECT_TRUE(log.Contains("false"));
        // The file itself counts as read.
        EXPECT_EQ(log.ErrorCount(), c.errors);
        // Both are released inside the loop, while this case's log capture is still active, so
        // nothing from this tree outlives its case.
        holder = nullptr;
        tree = Tree();
    }
}

TEST_F(ControlFactoryTest, CreatorThatDeclinesSendsTheElementToTheDefinitions) {
    // This creator returns an empty pointer, which declines the element; the factory then tries
    // the definition registered under the same name.
    ControlFactory::RegisterControl("Choosy", [](const ObjectWeakPointer<Control>&, const ObjectWeakPointer<XmlElement>&) {
        return ObjectSmartPointer<Control>();
    });
    ControlFactory::RegisterDefinition("Choosy", ControlFactory::MakeDefinition<RecordingDefinition>());
    LogCapture log;
    Tree tree = Load(TreeXml(ListXml("<Choosy name=\"picky\"/>")));
    // Both names are removed right after loading, so that no other test sees them.
    ControlFactory::UnregisterControl("Choosy");
    ControlFactory::UnregisterDefinition("Choosy");
    EXPECT_TRUE(RootChild(tree, 0).InstanceOf<DefinitionContainerControl>());
    EXPECT_EQ(Trace(), (Lines{"picky defined"}));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ControlFactoryTest, EmptyElementIsReported) {
    LogCapture log;
    // Each factory entry point answers an empty element with null and logs one error for its
    // xe-not-null check.
    EXPECT_TRUE(ControlFactory::CreateControl(ObjectWeakPointer<Control>(), ObjectWeakPointer<XmlElement>()) == NULL);
    EXPECT_TRUE(ControlFactory::CreateDefinition(ObjectWeakPointer<XmlElement>()) == NULL);
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_TRUE(log.Failed("xe-not-null"));
    // A container file without a root control builds an empty container that takes every entry.
    LogCapture empty;
    // Build skips the visit check of Load; the four calls below go to a container with no root
    // control.
    Tree tree = Build("<ControlContainer/>");
    tree.container->MouseDown(1, 1);
    tree.container->MouseUp(1, 1);
    tree.container->Update(0.1f);
    tree.container->Draw();
    // The build and the four calls together log exactly one error.
    EXPECT_EQ(empty.ErrorCount(), 1);
}

TEST_F(ControlFactoryTest, SecondRegistrationOfANameIsReported) {
    LogCapture log;
    // The name is already taken, so this logs the is-new failure; the load below shows the first
    // registration stays in effect.
    ControlFactory::RegisterControl("TimerControl", ControlFactory::Make<SimpleTimeCounter>());
    EXPECT_TRUE(log.Failed("is-new"));
    Tree tree = Load(TreeXml("<TimerControl><position x=\"0\" y=\"0\"/></TimerControl>"));
    EXPECT_TRUE(tree.container->GetRoot().InstanceOf<TimerControl>());
}

}  // namespace
