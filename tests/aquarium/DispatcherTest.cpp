// The aquarium screen dispatcher: which panels and help texts move around a drag, in order.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/aquarium/AquariumTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace aquarium_test;
using testing_support::LogCapture;
using Texts = std::vector<std::string>;

// Gives the three trace lines expected from one mover: its arrival report is cleared, its arrival
// message is cleared, and then it is told to move "in" or "out".
Texts Moved(const std::string& mover, const std::string& where) {
    return {mover + " < report arrival to null", mover + " < set arrival message null", mover + " < move to " + where};
}

class DispatcherTest : public AquariumTest {
protected:
    // Registers the receivers for the chosen shop state, builds the screen and clears the setup
    // trace, so only drag messages are compared.
    ObjectWeakPointer<AquariumDispatcherControl> Build(bool isShopOpen) {
        AddScreenReceivers(isShopOpen);
        BuildScreen(DispatcherXml(""));
        Trace().clear();
        return container->GetRoot().Cast<AquariumDispatcherControl>();
    }
};

TEST_F(DispatcherTest, ADragMovesTheShopsPanelsOrTheMainScreensAndBringsThemBack) {
    const std::string shop = ScreenNames::shopMover;
    struct Case {
        const char* name;
        bool isShopOpen, isNew;
        Texts start, end;
    } cases[] = {
        {"shop open, new item", true, true,
         Join({Moved(shop, "out"), Moved(ScreenNames::buyCancelMover, "in"), {"Buy cancel target < show help"},
               {"Buy help < show help"}}),
         Join({Moved(shop, "in"), Moved(ScreenNames::buyCancelMover, "out"), {"Buy cancel target < hide help"},
               {"Buy help < hide help"}})},
        {"shop open, tank item", true, false,
         Join({Moved(shop, "out"), Moved(ScreenNames::sellMover, "in"), {"Sell target < show help"},
               {"Move help < show help"}}),
         Join({Moved(shop, "in"), Moved(ScreenNames::sellMover, "out"), {"Sell target < hide help"},
               {"Move help < hide help"}})},
        {"shop closed", false, false,
         Join({{"Move help < show help"}, Moved("Main screen blue panel mover", "out"),
               Moved("Main screen bottom panel mover", "out")}),
         Join({{"Move help < hide help"}, Moved("Main screen blue panel mover", "in"),
               Moved("Main screen bottom panel mover", "in")})},
    };
    // Each case builds a fresh screen. The whole start trace and end trace must match in order,
    // and no error may be logged.
    for (const Case& c : cases) {
        LogCapture log;
        const ObjectWeakPointer<AquariumDispatcherControl> dispatcher = Build(c.isShopOpen);
        ASSERT_TRUE(dispatcher != NULL);
        dispatcher->OnDragStart(c.isNew);
        EXPECT_EQ(Trace(), c.start) << c.name;
        Trace().clear();
        dispatcher->OnDragEnd(c.isNew);
        EXPECT_EQ(Trace(), c.end) << c.name;
        EXPECT_EQ(log.ErrorCount(), 0) << c.name << log.Text();
        // The screen and receivers are dropped so the next case can register them again.
        container = nullptr;
        receivers.clear();
    }
}

TEST_F(DispatcherTest, ANewItemWithTheShopClosedIsReportedAndMovesLikeATankItem) {
    const ObjectWeakPointer<AquariumDispatcherControl> dispatcher = Build(false);
    LogCapture log;
    dispatcher->OnDragStart(true);
    // A new item while the shop is closed must fail the "not-buy" check.
    EXPECT_TRUE(log.Failed("not-buy"));
    // The item is then handled like a tank item, so the move help is the first message.
    EXPECT_EQ(Trace().front(), "Move help < show help");
    // The drop target still depends only on the flag passed in: the buy-cancel target for a new
    // item and the sell target otherwise.
    EXPECT_EQ(dispatcher->GetDropTargetName(true), ScreenNames::buyCancelTarget);
    EXPECT_EQ(dispatcher->GetDropTargetName(false), ScreenNames::sellTarget);
}

}  // namespace
