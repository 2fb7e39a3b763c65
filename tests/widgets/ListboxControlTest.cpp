// The list box: filling and the sorted order, the visible row of the active value, the keys,
// clicks and double clicks on items, the selection dragged by scrolling, refused requests.
#include <gtest/gtest.h>

#include "controls/MouseEvents.h"
#include "controls/MutableChildrenListControl.h"
#include "core/MessageServer.h"
#include "tests/core/CheckReports.h"
#include "tests/widgets/ListWidgetTestSupport.h"
#include "widgets/ListboxControl.h"
#include "widgets/ScrollPanelControls.h"

namespace list_widgets_test {
namespace {

using pictures_test::Listener;
using testing_support::LogCapture;


// The two scroll buttons sit at x 300, at y 0 and y 100. The tests reach the panel as "lb vScroll"
// and the list as "lb mutable", so for a list box named lb those are the names the bracketed
// placeholders take.
const char* const BUTTONS =
    "<MinScrollButtonControl><position x='300' y='0'/><textures normalId='n' activeId='a' pressedId='p' "
    "disabledId='d'/><messageReceiver name='[vScrollName] min button'/></MinScrollButtonControl>"
    "<MaxScrollButtonControl><position x='300' y='100'/><textures normalId='n' activeId='a' pressedId='p' "
    "disabledId='d'/><messageReceiver name='[vScrollName] max button'/></MaxScrollButtonControl>";

// The caller supplies the checkpoints element and the list's x, so both templates share the
// buttons, the panel (speed 300, object storage) and the mutable list inside it, and differ only
// in those two places.
std::string ScrollTemplate(const std::string& checkpoints, const std::string& listX) {
    return std::string("<FixedChildrenListControl><position x='0' y='0'/><children>") + BUTTONS +
           "<VScrollPanelControl speed='300' storageMode='object'><position x='0' y='[scrollY]'/>"
           "<messageReceiver name='[vScrollName]'/>" + checkpoints +
           "<children><MutableChildrenListControl><position x='" + listX + "' y='0'/>"
           "<messageReceiver name='[mutableListName]'/></MutableChildrenListControl></children>"
           "</VScrollPanelControl></children></FixedChildrenListControl>";
}

// Active and normal items differ only in their normal texture. A click sends "click on [value]"
// back to the list box, which is how a click on a row makes that value active.
std::string ItemTemplate(const std::string& texture) {
    return "<MessageButtonControl><position x='0' y='[y]'/><textures normalId='" + texture +
           "' activeId='a' pressedId='p'/><message value='click on [value]' receiver='[listboxId]'/>"
           "</MessageButtonControl>";
}

class ListboxTest : public ListWidgetTest {
protected:
    void SetUp() override {
        ListWidgetTest::SetUp();
        // Every texture is 100 by 30, matching the 30 pixel step between rows that itemDistance
        // sets.
        for (const char* id : {"n", "a", "p", "d", "sel"}) {
            WritePixels(std::string(id) + ".png", 100, 30, [](int, int) { return OPAQUE; });
        }
        LoadTextures({"n", "a", "p", "d", "sel"});
        // There are [amount] checkpoints [difference] apart, one for each scroll position the list
        // box asks for.
        AddTemplate("scroll", ScrollTemplate("<checkpoints base='0' difference='[difference]' amount='[amount]'/>", "0"));
        // A panel that reaches further than the list: the drag of the selection meets the end.
        AddTemplate("long scroll",
                    ScrollTemplate("<checkpoints base='0' difference='[difference]' amount='10'/>", "[amount]"));
        AddTemplate("item", ItemTemplate("n"));
        AddTemplate("active item", ItemTemplate("sel"));
    }
    // Rows run 30 lower each, from y 400 down. minActiveIndex 0 and maxActiveIndex 4 bound the
    // screen row of the active value to the five rows 0 to 4.
    void BuildList(const std::string& scroll = "scroll") {
        BuildOne("<ListboxControl>" + Pos(100, 400) + "<messageReceiver name='lb'/><templates activeItemTemplate="
                 "'active item' normalItemTemplate='item' scrollTemplate='" + scroll +
                 "'/><dimensions itemDistance='-30' minActiveIndex='0' maxActiveIndex='4'/>"
                 "<doubleClickMessage value='open it' receiver='owner'/></ListboxControl>");
    }
    ObjectWeakPointer<ListboxControl> L() { return Only<ListboxControl>(); }
    // Clearing first lets each call start from an empty list. With at most ten values, "v0" to
    // "v9" sort bytewise in numeric order.
    void Fill(int count) {
        SendMessage("lb", "clear");
        for (int k = 0; k < count; ++k) SendMessage("lb", "add normal v" + std::to_string(k));
    }
    // std::stoi throws if the panel's reply is not a number.
    int ScrollY() { return std::stoi(SendMessageReply("lb vScroll", "get Y")); }
    std::size_t Amount() {
        auto panel = MessageServer::GetReceiver("lb vScroll").Cast<CommonScrollPanelControl>();
        return panel->GetCheckpoints().size();
    }
    // The key as an event of its own, to see whether the list box marked it.
    bool KeyHandled(int code) {
        // The key event is passed in through OnMouseMove as a MouseMoveEvent. The smart pointer
        // keeps it alive after the call, so its handled flag can still be read.
        ObjectSmartPointer<MouseMoveEvent> event(new KeyDownEvent(0, 0, false, code));
        L()->OnMouseMove(ObjectWeakPointer<MouseMoveEvent>(event));
        return event.Cast<KeyDownEvent>()->IsKeyHandled();
    }
    // The number of item instances in the mutable list.
    std::size_t ItemCount() {
        auto list = MessageServer::GetReceiver("lb mutable").Cast<MutableChildrenListControl>();
        // A missing receiver counts as zero items. Before any value is active, the list has no
        // items yet.
        return list == NULL ? 0 : list->GetChildren().size();
    }
};

TEST_F(ListboxTest, ValuesAreSortedBytewiseAndShownFromTheFirstSetActive) {
    LogCapture log;
    BuildList();
    EXPECT_EQ("true", SendMessageReply("lb", "is empty"));
    SendMessage("lb", "add normal beta");
    SendMessage("lb", "add normal Bravo");
    SendMessage("lb", "add normal alpha");
    // Adding values alone creates no item instances. They appear only once a value is set active,
    // as the count of 3 that follows shows.
    EXPECT_EQ(0u, ItemCount());
    SendMessage("lb", "set active beta");
    EXPECT_EQ(3u, ItemCount());
    // Byte order puts "Bravo" first, because 'B' comes before every lower-case letter.
    EXPECT_EQ((std::set<std::string>{"Bravo", "alpha", "beta"}), L()->GetValues());
    EXPECT_EQ("Bravo", *L()->GetValues().begin());
    EXPECT_EQ("beta", SendMessageReply("lb", "get active"));
    EXPECT_EQ("false", SendMessageReply("lb", "is empty"));
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ListboxTest, TheActiveValueStandsInTheChosenRow) {
    LogCapture log;
    BuildList();
    // index, scrollY (row = index - scrollY / 30)
    const int cases[][2] = {{9, 150}, {0, 0}, {5, 90}, {2, 0}, {7, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Fill(10);
        SendMessage("lb", "set active v" + std::to_string(c[0]));
        EXPECT_EQ(c[1], ScrollY());
        // Ten values less five visible rows, plus one, gives six scroll positions: 0 to 150 in
        // steps of 30.
        EXPECT_EQ(6u, Amount());
        // A frame must leave the scroll where the set request put it.
        Frame(0.02f);
        EXPECT_EQ(c[1], ScrollY());
        EXPECT_EQ("v" + std::to_string(c[0]), L()->GetActiveValue());
    }
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ListboxTest, KeysMoveTheSelectionAndOnlyPageKeysLeaveTheKeyUnhandled) {
    LogCapture log;
    BuildList();
    Fill(10);
    SendMessage("lb", "set active v0");
    struct Step {
        int key;
        const char* active;
        bool handled;
    };
    // The codes are Windows virtual keys. Each step starts from the selection that the step before
    // it left.
    const Step steps[] = {
        {0x26, "v0", true},   // Up on the first
        {0x28, "v1", true},   // Down
        {0x22, "v5", false},  // Page Down: two, show, two more
        {0x21, "v1", false},  // Page Up
        {0x23, "v9", true},   // End
        {0x28, "v9", true},   // Down on the last
        {0x24, "v0", true},   // Home
        {0x41, "v0", false},  // another key
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_EQ(step.handled, KeyHandled(step.key));
        EXPECT_EQ(step.active, L()->GetActiveValue());
        // Frames run so that any scrolling the key started can finish, and the selection must
        // survive it.
        for (int k = 0; k < 10; ++k) Frame(0.02f);
        EXPECT_EQ(step.active, L()->GetActiveValue());
    }
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ListboxTest, DownBelowTheWindowScrollsOneRowAndKeepsTheSelection) {
    LogCapture log;
    BuildList();
    Fill(10);
    SendMessage("lb", "set active v0");
    // The fifth Down goes past row 4, the lowest row allowed. The list scrolls one row (30) and v5
    // takes row 4.
    for (int k = 0; k < 5; ++k) {
        Key(0x28);
        for (int f = 0; f < 10; ++f) Frame(0.02f);
    }
    EXPECT_EQ("v5", L()->GetActiveValue());
    EXPECT_EQ(30, ScrollY());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ListboxTest, ADoubleClickActivatesTheItemThenSendsTheMessageOnce) {
    LogCapture log;
    Listener owner("owner");
    BuildList();
    Fill(4);
    SendMessage("lb", "set active v0");
    Frame(0.02f);
    // With rows 30 apart from y 400, y 350 falls in v2's row and y 320 in v3's.
    Click(110, 350);  // the row of v2
    EXPECT_EQ("v2", L()->GetActiveValue());
    EXPECT_TRUE(owner.messages.empty());
    Move(110, 320);
    DoubleClick(110, 320);
    Up(110, 320);
    EXPECT_EQ("v3", L()->GetActiveValue());
    EXPECT_EQ(std::vector<std::string>{"open it"}, owner.messages);
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ListboxTest, ScrollingDragsTheSelectionAlongAndStopsAtTheLastValue) {
    {
        LogCapture log;
        BuildList();
        Fill(10);
        SendMessage("lb", "set active v0");
        // One press of the min button scrolls one row. v0 would then stand in row -1, so the
        // selection is dragged to v1.
        SendMessage("lb vScroll", "min pressed");
        SendMessage("lb vScroll", "min not pressed");
        for (int k = 0; k < 10; ++k) Frame(0.02f);
        EXPECT_EQ(30, ScrollY());
        EXPECT_EQ("v1", L()->GetActiveValue());
        EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    }
    // Dropping the first list box leaves the next build as the only ListboxControl, which L()
    // needs.
    container = nullptr;
    LogCapture log;
    // This panel has ten positions but only three values, so scrolling asks for a value after v2.
    // That request is reported and v2 stays active.
    BuildList("long scroll");
    Fill(3);
    SendMessage("lb", "set active v2");
    for (int n = 0; n < 3; ++n) {
        SendMessage("lb vScroll", "min pressed");
        SendMessage("lb vScroll", "min not pressed");
        for (int k = 0; k < 10; ++k) Frame(0.02f);
    }
    EXPECT_EQ("v2", L()->GetActiveValue());
    EXPECT_TRUE(check_reports::Reported(log, "i != _values.end()"));
}

TEST_F(ListboxTest, RemoveActiveTakesTheNextValueAndRefusesTheLastOne) {
    BuildList();
    Fill(3);
    SendMessage("lb", "set active v1");
    // Removing v1 activates v2, the next value. With no value after v2, removing it falls back to
    // v0.
    SendMessage("lb", "remove active");
    EXPECT_EQ("v2", L()->GetActiveValue());
    SendMessage("lb", "remove active");
    EXPECT_EQ("v0", L()->GetActiveValue());
    LogCapture log;
    // The last remaining value cannot be removed: the request is reported and the value and its
    // item stay.
    SendMessage("lb", "remove active");
    EXPECT_TRUE(log.Failed("values-size-above-1"));
    EXPECT_EQ("v0", L()->GetActiveValue());
    EXPECT_EQ(1u, L()->GetValues().size());
    EXPECT_EQ(1u, ItemCount());
}

TEST_F(ListboxTest, RequestsWithoutAnActiveValueAreReported) {
    BuildList();
    LogCapture log;
    // With no active value, the reply is empty and the request is reported.
    EXPECT_EQ("", SendMessageReply("lb", "get active"));
    EXPECT_TRUE(log.Failed("not-active-value-empty"));
    Fill(2);
    // An unknown value is refused and the list box stays without an active value. A duplicate add
    // is refused too, so the size stays 2.
    SendMessage("lb", "set active v7");
    EXPECT_TRUE(log.Failed("values-find-new-active-value-not-values"));
    EXPECT_EQ("", L()->GetActiveValue());
    SendMessage("lb", "add normal v0");
    EXPECT_TRUE(log.Failed("values-find-new-value-is-values-end"));
    EXPECT_EQ(2u, L()->GetValues().size());
}

}  // namespace
}  // namespace list_widgets_test
