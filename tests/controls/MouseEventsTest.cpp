// Event flags, the decorator stacks and the reports of their misuse.

#include <gtest/gtest.h>

#include <functional>

#include "controls/MouseEvents.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

namespace {

// Pushing a float position rounds it half away from zero for the integer view: 2.5 becomes 3 and
// −2.5 becomes −3, while 0.49 and −0.49 become 0. Each pop gives back the exact float pushed
// before it. The bottom of the stack is the constructor's integer position, read as float (7,9).
TEST(MouseEventsTest, PushedPositionRoundsHalfAwayFromZeroAndPopRestoresExactly) {
    ObjectSmartPointer<MouseMoveEvent> e(new MouseMoveEvent(7, 9, false));
    e->PushMousePos(FPoint(2.5f, -2.5f));
    EXPECT_EQ(e->GetMousePos(), Point(3, -3));
    EXPECT_EQ(e->GetFloatMousePos(), FPoint(2.5f, -2.5f));
    e->PushMousePos(FPoint(0.49f, -0.49f));
    EXPECT_EQ(e->GetMousePos(), Point(0, 0));
    e->PopMousePos();
    EXPECT_EQ(e->GetMousePos(), Point(3, -3));
    EXPECT_EQ(e->GetFloatMousePos(), FPoint(2.5f, -2.5f));
    e->PopMousePos();
    EXPECT_EQ(e->GetMousePos(), Point(7, 9));
    EXPECT_EQ(e->GetFloatMousePos(), FPoint(7.0f, 9.0f));
}

// PushHandled and PushCaptured make the flag read true until the matching pop. A flag already set
// before the push is still set after the pop.
TEST(MouseEventsTest, HiddenPointerAndHiddenPressComeBack) {
    LogCapture log;
    ObjectSmartPointer<MouseMoveEvent> move(new MouseMoveEvent(0, 0, false));
    move->PushHandled();
    EXPECT_TRUE(move->IsMouseHandled());
    move->PopHandled();
    EXPECT_FALSE(move->IsMouseHandled());
    move->SetMouseHandled();
    move->PushHandled();
    move->PopHandled();
    EXPECT_TRUE(move->IsMouseHandled());

    ObjectSmartPointer<MouseDownEvent> down(new MouseDownEvent(false));
    down->PushCaptured();
    EXPECT_TRUE(down->IsMouseCaptured());
    down->PopCaptured();
    EXPECT_FALSE(down->IsMouseCaptured());
    down->CaptureMouse();
    EXPECT_TRUE(down->IsMouseCaptured());
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Each case misuses an event once. It must log exactly one error, naming the given check, and
// still leave the flag as requested, so the action goes through despite the report.
TEST(MouseEventsTest, MisuseIsReportedAndTheFlagSetAnyway) {
    struct Case {
        const char* name;
        std::function<bool()> act;  // does the misuse, tells whether the flag ended as asked
        const char* check;
    };
    const std::vector<Case> cases = {
        {"capture twice",
         [] {
             // The constructor's true argument already marks the press captured, which makes the
             // explicit CaptureMouse the second capture.
             ObjectSmartPointer<MouseDownEvent> e(new MouseDownEvent(true));
             e->CaptureMouse();
             return e->IsMouseCaptured();
         },
         "not-is-mouse-captured"},
        {"confirm without capture",
         [] {
             ObjectSmartPointer<MouseMoveEvent> e(new MouseMoveEvent(0, 0, false));
             e->ConfirmCapture();
             return e->IsCaptureConfirmed();
         },
         "is-mouse-captured"},
        {"confirm twice",
         [] {
             ObjectSmartPointer<MouseMoveEvent> e(new MouseMoveEvent(0, 0, true));
             e->ConfirmCapture();
             e->ConfirmCapture();
             return e->IsCaptureConfirmed();
         },
         "not-is-capture-confirmed"},
        {"release without capture",
         [] {
             ObjectSmartPointer<MouseUpEvent> e(new MouseUpEvent(false));
             e->ReleaseCapture();
             return !e->IsMouseCaptured();
         },
         "is-mouse-captured"},
        {"handled twice",
         [] {
             ObjectSmartPointer<MouseMoveEvent> e(new MouseMoveEvent(0, 0, false));
             e->SetMouseHandled();
             e->SetMouseHandled();
             return e->IsMouseHandled();
         },
         "not-is-mouse-handled"},
        {"cursor twice",
         [] {
             ObjectSmartPointer<MouseMoveEvent> e(new MouseMoveEvent(0, 0, false));
             e->SetActiveCursor();
             e->SetPressedCursor();
             // Only the report matters here, since the second cursor call after the first one is
             // the misuse.
             return true;
         },
         "not-is-cursor-set"},
        {"key handled twice",
         [] {
             ObjectSmartPointer<KeyDownEvent> e(new KeyDownEvent(0, 0, false, 13));
             e->SetKeyHandled();
             e->SetKeyHandled();
             return e->IsKeyHandled();
         },
         "not-is-key-handled"},
        {"pop handled empty",
         [] {
             ObjectSmartPointer<MouseMoveEvent> e(new MouseMoveEvent(0, 0, false));
             e->PopHandled();
             return !e->IsMouseHandled();
         },
         "not-is-handled-stack-empty"},
        {"pop position empty",
         [] {
             ObjectSmartPointer<MouseMoveEvent> e(new MouseMoveEvent(4, 5, false));
             e->PopMousePos();
             return e->GetMousePos() == Point(4, 5);
         },
         "not-mouse-pos-stack-empty"},
        {"pop captured empty",
         [] {
             ObjectSmartPointer<MouseDownEvent> e(new MouseDownEvent(false));
             e->PopCaptured();
             return !e->IsMouseCaptured();
         },
         "not-is-captured-stack-empty"},
        {"event dies with a pushed position",
         [] {
             // The event dies inside the lambda with one position still pushed. Its report comes
             // on destruction, still inside this case's LogCapture.
             ObjectSmartPointer<MouseMoveEvent> e(new MouseMoveEvent(0, 0, false));
             e->PushMousePos(FPoint(1.0f, 1.0f));
             return true;
         },
         "mouse-pos-stack-empty"},
        {"press dies with a hidden capture",
         [] {
             ObjectSmartPointer<MouseDownEvent> e(new MouseDownEvent(false));
             e->PushCaptured();
             return true;
         },
         "is-captured-stack-empty"},
    };
    // A fresh LogCapture for each case keeps the error count per case, and SCOPED_TRACE names the
    // case in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(c.act());
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_TRUE(log.Failed(c.check));
    }
}

TEST(MouseEventsTest, EventsReadTheirValues) {
    // A key event and a wheel event are both held through a MouseMoveEvent pointer. The key
    // event's third argument makes it start captured.
    ObjectSmartPointer<MouseMoveEvent> key(new KeyDownEvent(1, 2, true, 27));
    ObjectSmartPointer<MouseMoveEvent> wheel(new MouseWheelEvent(1, 2, false, true));
    EXPECT_TRUE(key.InstanceOf<KeyDownEvent>());
    EXPECT_FALSE(key.InstanceOf<CharEvent>());
    EXPECT_EQ(key.Cast<KeyDownEvent>()->GetKey(), 27);
    EXPECT_TRUE(key->IsMouseCaptured());
    EXPECT_TRUE(wheel.Cast<MouseWheelEvent>()->GetDirection());
    // A right-button double press counts as a right-button down and a right-button event, but not
    // as a release.
    ObjectSmartPointer<MouseMoveEvent> rightDouble(new RightButtonDoubleEvent(0, 0, false));
    EXPECT_TRUE(rightDouble.InstanceOf<RightButtonDownEvent>());
    EXPECT_TRUE(rightDouble.InstanceOf<RightMouseButtonEvent>());
    EXPECT_FALSE(rightDouble.InstanceOf<RightButtonUpEvent>());
}

}  // namespace
