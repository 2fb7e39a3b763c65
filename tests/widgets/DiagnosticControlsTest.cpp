// The diagnostic overlays: the frame counter's second, the time scale keys with and without
// Values::DEV, and the start-up bar's share of the previous start's load steps.
#include <gtest/gtest.h>

#include "core/PermanentStorage.h"
#include "shell/StoredValues.h"
#include "tests/core/CheckReports.h"
#include "tests/widgets/AnimatedWidgetTestSupport.h"
#include "widgets/DiagnosticControls.h"

namespace animated_widgets_test {
namespace {

using testing_support::LogCapture;

// Every test here can change the stored time scale with its keys, so TearDown forgets that stored
// value by name before the base fixture tears down; otherwise the next test would start at another
// scale.
class DiagnosticControlsTest : public AnimatedWidgetTest {
protected:
    void TearDown() override {
        Forget(Values::TIME_SCALE.Name());
        AnimatedWidgetTest::TearDown();
    }
    // Whether the counter draws comes from the 'show fps' variable, and the default given here is
    // what the counter stores when the variable has no value yet.
    void BuildFps(bool shown) {
        BuildOne("<FpsControl>" + Pos(790, 580) + "<variable name='show fps' defaultValue='" +
                 (shown ? "true" : "false") + "'/><font name='edit'/></FpsControl>");
    }
    // The default list starts at 1.0 and holds two slower scales and one faster one; the key cases
    // below walk through it from its first entry.
    void BuildScale(const std::string& scales = "a='1.0' b='0.5' c='0.25' d='2.0'") {
        BuildOne("<TimeScaleControl>" + Pos(790, 560) + "<font name='edit'/><scales " + scales +
                 "/></TimeScaleControl>");
    }
    static float Scale() { return Values::TIME_SCALE.GetOrDef(); }
};

TEST_F(DiagnosticControlsTest, TheFrameCountIsFirstShownAfterOneSecondAndThenEverySecond) {
    BuildFps(true);
    auto fps = Only<FpsControl>();
    const float step = 1.0f / 64.0f;  // exact in binary
    // 63 steps of 1/64 add up to 63/64, just short of a second, so no count is shown and nothing
    // is drawn yet.
    Run(63, step);
    EXPECT_EQ("", fps->GetFpsText());
    EXPECT_TRUE(DrawOnly().empty());
    container->Update(step);  // completes the second and counts for the next one
    EXPECT_EQ("63", fps->GetFpsText());
    // The second second holds the frame that closed the first second plus these 63, so the update
    // that closes it shows 64.
    Run(63, step);
    EXPECT_EQ("63", fps->GetFpsText());
    container->Update(step);
    EXPECT_EQ("64", fps->GetFpsText());
    // After three small steps, a single one-second step leaves the time into the current second
    // where it was, within 1e-5.
    Run(3, step);
    const float before = fps->GetThisSecondTime();
    container->Update(1.0f);
    EXPECT_NEAR(before, fps->GetThisSecondTime(), 1e-5f);
    DrawOnly();
    EXPECT_FALSE(recording->draws.empty());
    // Right-aligned: the text ends at the position.
    EXPECT_NEAR(790.0f, DrawBox(recording->draws.size() - 1).right, 2.0f);

    Forget("show fps");  // the first counter stored its default
    // A hidden counter still counts, so its text is filled in, but it draws nothing.
    BuildFps(false);
    Run(70, 1.0f / 64.0f);
    EXPECT_FALSE(Only<FpsControl>()->GetFpsText().empty());
    DrawOnly();
    EXPECT_TRUE(recording->draws.empty());
}

TEST_F(DiagnosticControlsTest, PauseStepsThroughTheSlowScalesAndScrollLockThroughTheFastOnes) {
    struct Case {
        std::vector<int> keys;
        std::vector<float> scales;
    };
    const int pause = TimeScaleControl::PAUSE_KEY;
    const int scroll = TimeScaleControl::SCROLL_LOCK_KEY;
    // Pause moves to the next entry below 1, and after the last one it wraps to the first entry
    // (1.0 to 0.5 to 0.25 to 1.0). Scroll lock does the same with the entries above 1. In the
    // third case, 0.25 jumps straight to 2.0.
    const Case cases[] = {
        {{pause, pause, pause, pause}, {0.5f, 0.25f, 1.0f, 0.5f}},
        {{scroll, scroll, scroll}, {2.0f, 1.0f, 2.0f}},
        {{pause, pause, scroll}, {0.5f, 0.25f, 2.0f}},
    };
    for (const Case& c : cases) {
        // The control is rebuilt for each case, so every key sequence starts at the first entry,
        // 1.0.
        BuildScale();
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            Key(c.keys[i]);
            EXPECT_EQ(c.scales[i], Scale()) << "key " << i;
        }
    }
    BuildScale();
    DrawOnly();
    EXPECT_TRUE(recording->draws.empty());  // no label at the first scale
    Key(pause);
    DrawOnly();
    EXPECT_FALSE(recording->draws.empty());
}

TEST_F(DiagnosticControlsTest, WithoutDevTheKeysAreLeftToOthers) {
    // Without DEV the time scale control leaves the pause key alone and the key listener gets it.
    // With DEV the control takes the key and sets 0.5, and the listener's message count stays at
    // 1.
    Values::DEV.Set(false);
    Build("<FixedChildrenListControl>" + Pos(0, 0) +
          "<children><TimeScaleControl>" + Pos(0, 0) +
          "<font name='edit'/><scales a='1.0' b='0.5'/></TimeScaleControl>"
          "<KeyListeningControl>" + Pos(0, 0) +
          "<keys><key value='VK_PAUSE' receiver='keys' message='pause'/></keys></KeyListeningControl>"
          "</children></FixedChildrenListControl>");
    pictures_test::Listener keys("keys");
    Key(TimeScaleControl::PAUSE_KEY);
    EXPECT_EQ(1.0f, Scale());
    EXPECT_EQ(std::vector<std::string>{"pause"}, keys.messages);
    Values::DEV.Set(true);
    Key(TimeScaleControl::PAUSE_KEY);
    EXPECT_EQ(0.5f, Scale());
    EXPECT_EQ(1u, keys.messages.size());
}

TEST_F(DiagnosticControlsTest, NoQualifyingScaleKeepsTheIndexAndBadListsAreReported) {
    LogCapture log;
    BuildScale("a='1.0' b='0.5'");
    Key(TimeScaleControl::SCROLL_LOCK_KEY);  // nothing above 1 but the first entry
    EXPECT_EQ(0, Only<TimeScaleControl>()->GetScaleIndex());
    EXPECT_EQ(1.0f, Scale());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    // The negative entry is reported through two failed checks.
    BuildScale("a='0.5' b='-1.0'");
    EXPECT_TRUE(log.Failed("scale-above-0-0"));
    EXPECT_TRUE(log.Failed("float-parse-scales-0-is-1-0"));
}

TEST_F(DiagnosticControlsTest, TheStartupBarShowsTheShareOfThePreviousStartsSteps) {
    // This is a 200-wide texture drawn at x 100, so the full bar spans 100 to 300.
    WritePixels("bar.png", 200, 20, [](int, int) { return 0xFF40A0E0u; });
    LoadTextures({"bar"});
    const std::string bar = "<StartupProgressControl>" + Pos(100, 50) + "<texture textureId='bar'/></StartupProgressControl>";
    struct Case {
        int total;
        int updates;
        float right;  // the clip edge, or 0 for nothing drawn
    };
    // The clip edge is 100 + 200 * updates / total, capped at 300. For example, 40 and 10 give
    // 150, and 40 and 55 give 300. With no updates nothing is drawn, and a total of zero or less
    // shows the whole bar.
    const Case cases[] = {{40, 10, 150.0f}, {40, 0, 0.0f}, {40, 55, 300.0f}, {0, 1, 300.0f}, {-5, 3, 300.0f}};
    for (const Case& c : cases) {
        Values::LOAD_SCREEN_UPDATES.Set(c.total);
        BuildOne(bar);
        Run(c.updates, 0.02f);
        DrawLogical();
        if (c.right == 0.0f) {
            EXPECT_TRUE(recording->draws.empty()) << c.total << " " << c.updates;
            continue;
        }
        ASSERT_EQ(1u, recording->draws.size()) << c.total << " " << c.updates;
        float left = 0.0f;
        float right = 0.0f;
        // This takes the left and right edges of the part of the texture that the clip lets
        // through.
        ClippedColumns(recording->draws[0], &left, &right);
        EXPECT_NEAR(100.0f, left, 0.6f) << c.total << " " << c.updates;
        EXPECT_NEAR(c.right, right, 0.6f) << c.total << " " << c.updates;
    }
}

}  // namespace
}  // namespace animated_widgets_test
