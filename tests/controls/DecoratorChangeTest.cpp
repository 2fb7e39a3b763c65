// Decorators that change over time or draw with an alpha: zoom and alpha change on command, the
// fade veils, fixed alpha.
#include <gtest/gtest.h>

#include "controls/AlphaChangeControl.h"
#include "controls/FadeControls.h"
#include "controls/ZoomChangeControl.h"
#include "core/MessageServer.h"
#include "tests/controls/DecoratorTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace decorators_test;
using pictures_test::Quad;
using testing_support::LogCapture;
using Texts = std::vector<std::string>;

// Uses DecoratorTest's helpers: Build, Child, SendMessage, Click, DrawOnly and the tester
// receiver.
class DecoratorChangeTest : public DecoratorTest {};

// A zoom at (100, 100) that starts at factor 1.0 with speed 2.0, answers to "zoomer" and knows
// three names: big 2.0, normal 1.0 and small 0.3.
std::string ZoomChange(const std::string& children) {
    return Element("ZoomChangeControl", 100, 100, children, "zoom='1.0' speed='2.0'",
                   "<messageReceiver name='zoomer'/><namedZooms><zoom name='big' value='2.0'/>"
                   "<zoom name='normal' value='1.0'/><zoom name='small' value='0.3'/></namedZooms>");
}

// An empty start leaves out the attribute; the last part of AlphaChangeJumpsOrGlides uses this to
// check the default.
std::string AlphaChange(const std::string& start, const std::string& speed, const std::string& children) {
    return Element("AlphaChangeControl", 0, 0, children, start.empty() ? "" : "start='" + start + "'",
                   "<messageReceiver name='fader'/><speed value='" + speed + "'/>");
}

TEST_F(DecoratorChangeTest, ZoomChangeGlidesToTheNamedFactorAndLandsOnIt) {
    LogCapture log;
    Build(List(ZoomChange(Button("zoomed", 10, 0))));
    const auto zoom = Child<ZoomChangeControl>(0);
    EXPECT_EQ(zoom->GetXZoom(), 1.0f);

    SendMessage("zoomer", "change zoom to big");
    // At speed 2 per second, four steps of 0.1 s move the factor 0.8 from 1.0, giving 1.8, still
    // short of 2.0.
    for (int i = 0; i < 4; ++i) container->Update(0.1f);
    EXPECT_NEAR(zoom->GetCurrentZoom(), 1.8f, 1e-5f);
    EXPECT_LT(zoom->GetCurrentZoom(), 2.0f);
    // Two more steps would reach 2.2, so the factor stops at the target 2.0.
    container->Update(0.1f);
    container->Update(0.1f);
    EXPECT_EQ(zoom->GetCurrentZoom(), 2.0f);
    EXPECT_EQ(zoom->GetXZoom(), 2.0f);
    EXPECT_EQ(zoom->GetYZoom(), 2.0f);
    // Drawn and hit as a zoom control at the factor reached.
    EXPECT_EQ(DrawOnly().back().width, 80);
    // The button at (110, 100), zoomed about (100, 100), covers x 120..200 and y 100..140, so
    // (190, 135) is on it.
    Click(190, 135);
    EXPECT_EQ(tester.messages, (Texts{"zoomed"}));

    // The name of the current factor changes nothing; a long step down is cut at the target.
    SendMessage("zoomer", "change zoom to big");
    container->Update(0.5f);
    EXPECT_EQ(zoom->GetCurrentZoom(), 2.0f);
    SendMessage("zoomer", "change zoom to small");
    // From 2.0 toward 0.3, half a second at speed 2 moves 1.0, giving 1.0.
    container->Update(0.5f);
    EXPECT_EQ(zoom->GetCurrentZoom(), 1.0f);
    // A full second would move 2.0, past 0.3, so the step stops at the target.
    container->Update(1.0f);
    EXPECT_EQ(zoom->GetCurrentZoom(), 0.3f);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();

    // An unknown name is reported and leaves the target as it was.
    SendMessage("zoomer", "change zoom to huge");
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Failed("zooms-find-destination-name-not-zooms"));
    EXPECT_EQ(zoom->GetDestinationZoom(), 0.3f);
    // Other messages go to the default handler.
    SendMessage("zoomer", "zoom in");
    // "zoom in" is not a change command, so the default handler logs the second error.
    EXPECT_EQ(log.ErrorCount(), 2);
}

TEST_F(DecoratorChangeTest, ZoomChangeContentChecks) {
    LogCapture log;
    // This file has a zero zoom and speed, a repeated name, a scale element and a negative value;
    // each trips its own check below.
    Build(List(Element("ZoomChangeControl", 0, 0, "", "zoom='0.0' speed='0.0'",
                       "<messageReceiver name='null'/><namedZooms><zoom name='a' value='1.0'/>"
                       "<zoom name='a' value='2.0'/><scale name='b' value='-1.0'/></namedZooms>")));
    for (const char* check : {"current-zoom-above-0-0", "speed-above-0-0", "zooms-find-name-is-zooms-end",
                              "one-zoom-xml-get-name-is-zoom", "zoom-above-0-0"}) {
        EXPECT_TRUE(log.Failed(check)) << check;
    }
    // An empty namedZooms fails the not-null check for a single zoom entry.
    Build(List(Element("ZoomChangeControl", 0, 0, "", "zoom='1.0' speed='1.0'",
                       "<messageReceiver name='null'/><namedZooms/>")));
    EXPECT_TRUE(log.Failed("one-zoom-xml-not-null"));
}

TEST_F(DecoratorChangeTest, AlphaChangeJumpsOrGlides) {
    LogCapture log;
    // Speed 0: at once.
    Build(List(AlphaChange("1.0", "0.0", Button("faded", 100, 100))));
    auto alpha = Child<AlphaChangeControl>(0);
    EXPECT_EQ(alpha->GetCurrentAlpha(), 1.0f);
    SendMessage("fader", "change alpha to 0.0");
    EXPECT_EQ(alpha->GetCurrentAlpha(), 0.0f);
    EXPECT_EQ(DrawOnly().back().alpha, 0);
    // Invisible, still clickable.
    Click(110, 110);
    EXPECT_EQ(tester.messages, (Texts{"faded"}));

    // Speed 2: half a second from 1 to 0, landing exactly.
    container = nullptr;  // one receiver of a name at a time
    Build(List(AlphaChange("1.0", "2.0", Button("faded", 100, 100))));
    alpha = Child<AlphaChangeControl>(0);
    SendMessage("fader", "change alpha to 0.0");
    // At speed 2, 0.25 s takes 0.5 off 1.0; 0.5 of 255 is 127.5, drawn as 127.
    container->Update(0.25f);
    EXPECT_EQ(alpha->GetCurrentAlpha(), 0.5f);
    EXPECT_EQ(DrawOnly().back().alpha, 127);
    // 0.3 s would take it to -0.1, so it stops at 0.0.
    container->Update(0.3f);
    EXPECT_EQ(alpha->GetCurrentAlpha(), 0.0f);
    SendMessage("fader", "change alpha to 1.0");
    container->Update(0.1f);
    // Going back up, 0.1 s at speed 2 gives 0.2.
    EXPECT_NEAR(alpha->GetCurrentAlpha(), 0.2f, 1e-6f);

    // Without "start" it begins invisible.
    container = nullptr;
    Build(List(AlphaChange("", "1.0", "")));
    EXPECT_EQ(Child<AlphaChangeControl>(0)->GetCurrentAlpha(), 0.0f);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    container = nullptr;
    // A start of 0.5 and a negative speed each fail their own range check.
    Build(List(AlphaChange("0.5", "-1.0", "")));
    EXPECT_TRUE(log.Failed("current-alpha-is-0-0-or-current-alpha"));
    EXPECT_TRUE(log.Failed("speed-from-0-0"));
}

TEST_F(DecoratorChangeTest, DarkeningFadesInAndSendsOnce) {
    LogCapture log;
    Build(List("<DarkeningControl>" + Position(0, 0) + "<message value='dark' receiver='tester'/></DarkeningControl>"));
    const auto veil = Child<DarkeningControl>(0);
    std::vector<Quad> quads = DrawOnly();
    ASSERT_EQ(quads.size(), 1u);
    // The veil is a full 800 × 600 quad with no texture, transparent at first.
    EXPECT_EQ(quads[0].width, 800);
    EXPECT_EQ(quads[0].height, 600);
    EXPECT_EQ(quads[0].alpha, 0);
    EXPECT_EQ(recording->draws[0].texture, nullptr);

    // Alpha rises 2 per second: 0.4, 0.8, then 1.2 cut to 1.0; the message is sent at the step
    // that reaches 1.0 and not on the fourth.
    const float expected[] = {0.4f, 0.8f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        container->Update(0.2f);
        EXPECT_NEAR(veil->GetAlpha(), expected[i], 1e-6f) << i;
        EXPECT_EQ(tester.messages.size(), i < 2 ? 0u : 1u) << i;
    }
    EXPECT_EQ(veil->GetAlpha(), 1.0f);
    EXPECT_EQ(DrawOnly()[0].alpha, 255);

    // Input passes through the veil.
    Build(List("<DarkeningControl>" + Position(0, 0) + "<message value='dark' receiver='tester'/></DarkeningControl>" +
               Button("under", 100, 100)));
    // The button under the veil still gets the click.
    Click(110, 110);
    EXPECT_EQ(tester.messages, (Texts{"dark", "under"}));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(DecoratorChangeTest, BrighteningStartsBlackAndClears) {
    Build(List("<BrighteningControl>" + Position(0, 0) + "</BrighteningControl>"));
    EXPECT_EQ(DrawOnly()[0].alpha, 255);
    // 0.25 s brings it from 1.0 to 0.5, so it clears at 2 per second; the later full second takes
    // it to 0.
    container->Update(0.25f);
    EXPECT_EQ(Child<BrighteningControl>(0)->GetAlpha(), 0.5f);
    container->Update(1.0f);
    EXPECT_EQ(DrawOnly()[0].alpha, 0);
}

TEST_F(DecoratorChangeTest, FixedAlphaMultipliesWithTheParents) {
    LogCapture log;
    // Two nested factors of 0.5 give 0.25 of 255, about 63.75, hence 64 within 1.
    Build(Element("FixedAlphaControl", 0, 0, Element("FixedAlphaControl", 0, 0, Button("b", 10, 10), "alphaMul='0.5'"),
                  "alphaMul='0.5'"));
    const std::vector<Quad> quads = DrawOnly();
    ASSERT_FALSE(quads.empty());
    EXPECT_NEAR(quads.back().alpha, 64, 1);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    Build(Element("FixedAlphaControl", 0, 0, "", "alphaMul='1.5'"));
    // A factor of 1.5 is outside 0..1 and fails the range check.
    EXPECT_TRUE(log.Failed("0-0-upto-alpha-mul-and-alpha-mul-upto-1"));
}

}  // namespace
