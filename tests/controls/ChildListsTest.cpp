// Fixed children lists, the single replaceable child and the collection of text controls.

#include "controls/FixedChildrenListControl.h"
#include "controls/InscribableConsumer.h"
#include "controls/SingleChildControl.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controls_test;
using testing_support::LogCapture;

namespace {

using Lines = std::vector<std::string>;

// Adds nothing to ControlsFixture; it is the shared base for the plain list tests here and for the
// SingleChildTest and ConsumerTest fixtures below.
class ChildListsTest : public ControlsFixture {};

// Three recorders at the same place show the order each kind of call takes through a
// FixedChildrenListControl: construction, update and destruction follow document order, while
// drawing runs the other way.
TEST_F(ChildListsTest, FirstChildGetsInputAndFramesFirstAndIsDrawnLast) {
    Tree tree = Build(TreeXml(
        ListXml(RecorderXml("first", 0, 0, 10, 10) + RecorderXml("second", 0, 0, 10, 10) + RecorderXml("third", 0, 0, 10, 10))));
    EXPECT_EQ(Trace(), (Lines{"first made", "second made", "third made"}));
    ClearTrace();
    // A single container update reaches each child once, with the same step, in list order.
    tree.container->Update(0.5f);
    EXPECT_EQ(Trace(), (Lines{"first update 0.500000", "second update 0.500000", "third update 0.500000"}));
    ClearTrace();
    // Draw first repeats the mouse move at the stored pointer position (0,0, since nothing moved
    // yet) front to back, and only the first child sees it unflagged; then it draws last to first,
    // so the first child ends up on top.
    tree.container->Draw();
    EXPECT_EQ(Trace(), (Lines{"first move 0,0 --", "second move 0,0 -H", "third move 0,0 -H", "third draw",
                              "second draw", "first draw"}));
    ClearTrace();
    // Dropping the container's pointer destroys the tree; the children go in list order, not in
    // reverse.
    tree.container = nullptr;
    EXPECT_EQ(Trace(), (Lines{"first gone", "second gone", "third gone"}));
}

// A list with no children takes a press, a release, an update and a draw without logging any
// error.
TEST_F(ChildListsTest, ListWithoutChildrenIsQuiet) {
    LogCapture log;
    Tree tree = Build(TreeXml("<FixedChildrenListControl><position x=\"0\" y=\"0\"/></FixedChildrenListControl>"));
    tree.container->MouseDown(1, 1);
    tree.container->MouseUp(1, 1);
    tree.container->Update(0.1f);
    tree.container->Draw();
    EXPECT_TRUE(tree.container->GetRoot().Cast<FixedChildrenListControl>()->GetChildren().empty());
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Element "Holder": a single child built from its "content" element.
class Holder : public SingleChildControl {
public:
    // The Holder keeps its own XmlElement built from "content" so that Content can hand out the
    // child's XML again for every later CreateChild call, not just the one made here.
    Holder(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
        : SingleChildControl(parent, xml), _content(new XmlElement(xml->GetFirstChildElement("content"))) {
        CreateChild(Content());
    }
    // Returns the first element inside "content", the single child's description; the weak pointer
    // stays valid only while the Holder keeps _content.
    ObjectWeakPointer<XmlElement> Content() const { return _content->GetFirstChildElement(); }

private:
    // Owned by the Holder, so the XML that Content points into lives exactly as long as the
    // control.
    ObjectSmartPointer<XmlElement> _content;
};

class SingleChildTest : public ChildListsTest {
protected:
    // Registers the Holder element name before building, since the factory must know it when the
    // tree is made; the trace is cleared so each test sees only its own calls.
    void SetUp() override {
        ChildListsTest::SetUp();
        ControlFactory::RegisterControl("Holder", ControlFactory::Make<Holder>());
        _tree = Build(TreeXml("<Holder><position x=\"0\" y=\"0\"/><content>" + RecorderXml("child", 0, 0, 10, 10) +
                              "</content></Holder>"));
        ClearTrace();
    }
    // Drops the tree before unregistering Holder and before the base teardown, so the control and
    // its child are destroyed while both are still in place.
    void TearDown() override {
        _tree = Tree();
        ControlFactory::UnregisterControl("Holder");
        ChildListsTest::TearDown();
    }
    // Both accessors cast by reference, so a root or child of another type throws std::bad_cast;
    // Child always returns the current child, which after a replacement is the new one.
    Holder& H() { return dynamic_cast<Holder&>(*_tree.container->GetRoot().Get()); }
    Recorder& Child() { return dynamic_cast<Recorder&>(*H().GetChild().Get()); }

    Tree _tree;
};

// Called from outside any dispatch, each CreateChild destroys the old child before building the
// new one at once, with no error; after two replacements a single child is left to receive
// updates.
TEST_F(SingleChildTest, CreateChildTwiceGivesAFreshChildEachTime) {
    LogCapture log;
    H().CreateChild(H().Content());
    H().CreateChild(H().Content());
    EXPECT_EQ(Trace(), (Lines{"child gone", "child made", "child gone", "child made"}));
    EXPECT_EQ(log.ErrorCount(), 0);
    ClearTrace();
    _tree.container->Update(0.5f);
    EXPECT_EQ(Trace(), (Lines{"child update 0.500000"}));
}

// The child asks for its own replacement from inside its update: the request returns first
// ("asked"), and the swap happens only after the child's call ends; the request inside control
// flow is logged as one failure.
TEST_F(SingleChildTest, ReplacementAskedForByTheRunningChildWaitsForItsCall) {
    Child().onUpdate = [this] {
        H().CreateChild(H().Content());
        Trace().push_back("asked");
    };
    LogCapture log;
    _tree.container->Update(0.5f);
    EXPECT_EQ(Trace(), (Lines{"child update 0.500000", "asked", "child gone", "child made"}));
    EXPECT_TRUE(log.Failed("not-is-control-flow-inside"));
    EXPECT_EQ(log.ErrorCount(), 1);
    ClearTrace();
    // The next update reaches only the fresh child, so the deferred swap left no trace of the old
    // one.
    _tree.container->Update(0.5f);
    EXPECT_EQ(Trace(), (Lines{"child update 0.500000"}));
}

// SetChild with a control built elsewhere (with no parent) behaves like CreateChild: asked during
// the child's move, it is logged once, and the old child finishes its move before it goes.
TEST_F(SingleChildTest, SetChildAdoptsAControlAndIsDeferredTheSameWay) {
    ObjectSmartPointer<XmlDocument> other = Read(RecorderXml("adopted", 0, 0, 1, 1));
    ObjectSmartPointer<Control> adopted = ControlFactory::CreateControl(ObjectWeakPointer<Control>(), other->GetRoot());
    Child().onMove = [this, adopted](ObjectWeakPointer<MouseMoveEvent>) { H().SetChild(adopted); };
    LogCapture log;
    _tree.container->MouseMove(3, 3);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(Trace(), (Lines{"adopted made", "child move 3,3 --", "child gone"}));
    ClearTrace();
    _tree.container->MouseMove(4, 4);
    EXPECT_EQ(Trace(), (Lines{"adopted move 4,4 --"}));
}

// Stands in for a text control: announces itself to the consumer being built.
class Inscribable : public Recorder {
public:
    // Registers itself with InscribableConsumer while the tree is still being built, which is how
    // a consumer under construction can collect text controls at any depth.
    Inscribable(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml) : Recorder(parent, xml) {
        InscribableConsumer::AddGlobalChild(ObjectWeakPointer<Control>(this));
    }
};

// Each text control is 1 by 1 at (0,0) of its parent, so its absolute x comes only from the lists
// that wrap it.
std::string InscribableXml(const std::string& name) {
    return "<Inscribable name=\"" + name + "\" width=\"1\" height=\"1\"><position x=\"0\" y=\"0\"/></Inscribable>";
}

std::string ConsumerXml(const std::string& children) {
    return "<InscribableConsumer><position x=\"0\" y=\"0\"/><children>" + children + "</children></InscribableConsumer>";
}

// Registers both element names for each test and removes them afterwards so other fixtures never
// see them.
class ConsumerTest : public ChildListsTest {
protected:
    void SetUp() override {
        ChildListsTest::SetUp();
        ControlFactory::RegisterControl("Inscribable", ControlFactory::Make<Inscribable>());
        ControlFactory::RegisterControl("InscribableConsumer", ControlFactory::Make<InscribableConsumer>());
    }
    void TearDown() override {
        ControlFactory::UnregisterControl("Inscribable");
        ControlFactory::UnregisterControl("InscribableConsumer");
        ChildListsTest::TearDown();
    }
    // Names each collected child by its absolute x, because the tests place every text control at
    // a distinct x through the list that wraps it.
    static std::vector<std::string> Collected(const ObjectWeakPointer<Control>& consumer) {
        std::vector<std::string> names;
        for (const auto& child : consumer.Cast<InscribableConsumer>()->GetInscribableChildren()) {
            names.push_back(std::to_string(child.Cast<Control>()->GetAbsolutePos().x));
        }
        return names;
    }
};

TEST_F(ConsumerTest, CollectsTextControlsAtAnyDepthInConstructionOrder) {
    LogCapture log;
    // One text control nested inside a list, one directly; the one outside is not collected.
    Tree outside = Build(TreeXml(InscribableXml("loose")));
    // "a" sits in a list at x 1 and "b" in one at x 2, giving "1" and "2"; the plain recorder is
    // not collected, and neither is "loose", built before any consumer.
    Tree tree = Build(TreeXml(ConsumerXml(ListXml(InscribableXml("a"), 1, 0) + RecorderXml("plain", 0, 0, 1, 1) +
                                          ListXml(InscribableXml("b"), 2, 0))));
    EXPECT_EQ(Collected(tree.container->GetRoot()), (Lines{"1", "2"}));
    EXPECT_EQ(log.ErrorCount(), 0);
    // Nothing is collected between consumers.
    Tree later = Build(TreeXml(ConsumerXml(RecorderXml("plain", 0, 0, 1, 1))));
    EXPECT_TRUE(Collected(later.container->GetRoot()).empty());
}

// Inner consumer at x 5 inside the outer one: the nested start is logged, yet "b" still lands in
// the outer collection as "5", between "a" at 0 and "c" at 7.
TEST_F(ConsumerTest, NestedConsumerIsReportedCollectsNothingAndLeavesTheOuterOneIntact) {
    LogCapture log;
    Tree tree = Build(TreeXml(ConsumerXml(InscribableXml("a") + ListXml(ConsumerXml(InscribableXml("b")), 5, 0) +
                                          ListXml(InscribableXml("c"), 7, 0))));
    EXPECT_TRUE(log.Failed("global-children-size-is-0"));
    EXPECT_FALSE(log.Failed("global-children-size-above-0"));
    const ObjectWeakPointer<Control> outer = tree.container->GetRoot();
    EXPECT_EQ(Collected(outer), (Lines{"0", "5", "7"}));
    const ObjectWeakPointer<Control> inner =
        outer.Cast<InscribableConsumer>()->GetChildren()[1].Cast<FixedChildrenListControl>()->GetChildren()[0];
    EXPECT_TRUE(Collected(inner).empty());
    // Afterwards the global collection is empty, and a later consumer collects normally with no
    // error.
    EXPECT_EQ(InscribableConsumer::GetGlobalChildrenCount(), 0u);
    // A later consumer works again.
    LogCapture after;
    Tree next = Build(TreeXml(ConsumerXml(InscribableXml("c"))));
    EXPECT_EQ(Collected(next.container->GetRoot()).size(), 1u);
    EXPECT_EQ(after.ErrorCount(), 0);
}

// A recorder without width and height fails a check; with the guard in place that failure throws
// out of Build, in one flat and one nested case.
TEST_F(ConsumerTest, AbortedConstructionRestoresTheCollection) {
    // A child without its size fails a check, which throws inside a loading scope.
    const std::string broken = "<Recorder name=\"broken\"><position x=\"0\" y=\"0\"/></Recorder>";
    const std::string cases[] = {ConsumerXml(InscribableXml("a") + broken),
                                 ConsumerXml(InscribableXml("a") + ConsumerXml(InscribableXml("b") + broken))};
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml);
        {
            LogCapture log;
            AssertThrowGuard guard;
            EXPECT_THROW(Build(TreeXml(xml)), AssertionFailedException);
        }
        // The throw must leave the global collection empty, or the loose control and the next
        // consumer below would pick up leftovers.
        EXPECT_EQ(InscribableConsumer::GetGlobalChildrenCount(), 0u);
        // Neither a stray text control nor the next consumer sees anything left over.
        LogCapture after;
        Tree loose = Build(TreeXml(InscribableXml("loose")));
        EXPECT_EQ(InscribableConsumer::GetGlobalChildrenCount(), 0u);
        Tree next = Build(TreeXml(ConsumerXml(InscribableXml("c"))));
        EXPECT_EQ(Collected(next.container->GetRoot()).size(), 1u);
        EXPECT_EQ(after.ErrorCount(), 0);
    }
}

}  // namespace
