// The pulsing caption, the named anchor, the flashing line and the blinking picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "content/ResourceManager.h"
#include "controls/BlinkingTextureControl.h"
#include "controls/ClickToStartControl.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/FlashingStringControl.h"
#include "core/MessageServer.h"
#include "shell/BitmapFont.h"
#include "shell/RenderDeviceFonts.h"
#include "tests/controls/PictureTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using pictures_test::PictureTest;
using pictures_test::Quad;
using testing_support::LogCapture;

// The fixture copies the demo font files into the test folder, registers the font, writes a 16×16
// "lamp" picture and loads it as a texture.
class SmallTimedControlsTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        const std::string fonts = std::string(MARIVEL_SOURCE_DIR) + "/data/fonts/";
        // mkdir returns 0 only when the folder did not exist before, so each test has to get a
        // fresh folder.
        ASSERT_EQ(0, mkdir((dir + "fonts").c_str(), 0755));
        testing_support::WriteFile(dir + "fonts/demo.png", testing_support::ReadFile(fonts + "demo.png"));
        testing_support::WriteFile(dir + "fonts/demo.txt", testing_support::ReadFile(fonts + "demo.txt"));
        Render::fonts.AddFont(BitmapFont("demo", 0, -1));
        WritePicture("lamp.png", 16, 16, 16);
        LoadResources(
            "<Textures upload='refcount' storage='memory-keeping'><texture id='lamp' path='lamp.png'/></Textures>");
        // Texts stay registered for the whole run.
        if (!ResourceManager::HasString("stc_start")) {
            LoadResources(
                "<Strings><string name='stc_start' value='Click to start'/><string name='stc_bonus' value='Bonus'/>"
                "</Strings>");
        }
    }
    void TearDown() override {
        PictureTest::TearDown();
        // The fonts are released after the base teardown, not before it.
        Render::fonts.ReleaseAll();
    }

    // The first child of the root list cast to T; BuildOne puts that child inside a list at (10,
    // 10), so its screen position is its own position plus 10.
    template <class T>
    ObjectWeakPointer<T> Only() {
        auto list = container->GetRoot().Cast<FixedChildrenListControl>();
        return ObjectWeakPointer<T>(list->GetChildren()[0].template Cast<T>());
    }
    void BuildOne(const std::string& control) {
        Build("<FixedChildrenListControl><position x='10' y='10'/><children>" + control +
              "</children></FixedChildrenListControl>");
    }
};

TEST_F(SmallTimedControlsTest, CaptionFadesInAndBreathes) {
    LogCapture log;
    BuildOne("<ClickToStartControl resourceName='stc_start' fontName='demo'><position x='400' y='100'/>"
             "</ClickToStartControl>");
    auto caption = Only<ClickToStartControl>();
    // The caption starts invisible, at a scale of 1.01 and with no glow.
    EXPECT_FLOAT_EQ(0.0f, caption->GetAlpha());
    EXPECT_FLOAT_EQ(1.01f, caption->GetScale());
    EXPECT_FLOAT_EQ(0.0f, caption->GetGlowAlpha());
    const std::vector<Quad> quads = Frame(0.25f);
    // It fades in at 2 per second: 0.25 s gives 0.5 and 0.5 s gives 1.0.
    EXPECT_FLOAT_EQ(0.5f, caption->GetAlpha());
    ASSERT_FALSE(quads.empty()) << log.Text();
    // The drawn alpha follows: 0.5 × 255 ≈ 127.
    EXPECT_NEAR(127, quads[0].alpha, 1);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(1.0f, caption->GetAlpha());
    Frame(1.0f);
    EXPECT_FLOAT_EQ(1.0f, caption->GetAlpha());
    // Once faded in, the alpha holds at 1 and the scale stays between 1.01 and 1.05.
    EXPECT_GE(caption->GetScale(), 1.01f);
    EXPECT_LE(caption->GetScale(), 1.05f);
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(SmallTimedControlsTest, AnchorAnswersItsScreenPosition) {
    BuildOne("<PositionControl><position x='120' y='40'/><messageReceiver name='anchor'/></PositionControl>");
    // The screen position is 120 + 10, 40 + 10.
    EXPECT_EQ("130,50", SendMessageReply("anchor", "get screen pos"));
    LogCapture log;
    EXPECT_EQ("", SendMessageReply("anchor", "get pos"));
    SendMessage("anchor", "get screen pos");
    // An unknown query, "get pos", is answered with an empty string and reported, and a query sent
    // without asking for a reply is reported too: two errors.
    EXPECT_EQ(2, log.ErrorCount()) << log.Text();
}

TEST_F(SmallTimedControlsTest, FlashIsNotRestartedWhileItRuns) {
    BuildOne("<FlashingStringControl><position x='0' y='0'/><line fontName='demo' align='left' resourceName='stc_bonus'/>"
             "<flash color='#FF000080' period='1.0' maxAlpha='0.8'/><messageReceiver name='bonus'/>"
             "</FlashingStringControl>");
    auto line = Only<FlashingStringControl>();
    LogCapture log;
    const std::size_t plain = DrawOnly().size();
    EXPECT_GT(plain, 0u);
    SendMessage("bonus", "flash");
    Frame(0.25f);
    // A second "flash" while the first one runs is ignored; if it restarted the flash, the alpha
    // below would not be at its peak.
    SendMessage("bonus", "flash");
    const std::vector<Quad> quads = Frame(0.25f);
    EXPECT_TRUE(line->IsFlashing());
    // 0.5 s into a 1.0 s period is the peak, maxAlpha 0.8.
    EXPECT_FLOAT_EQ(0.8f, line->GetFlashAlpha());  // half way through the one flash
    EXPECT_EQ(2 * plain, quads.size());            // the text drawn again in the flash colour
    // The colour's own alpha, 0x80 ≈ 0.5, scales the flash: 0.8 × 0.5 × 255 ≈ 102.
    EXPECT_NEAR(0.8f * 0.5f * 255.0f, quads.back().alpha, 1.5f);  // the colour's own alpha too
    Frame(0.5f);
    // At 1.0 s the one flash is over, and only the plain text is drawn.
    EXPECT_FALSE(line->IsFlashing());
    EXPECT_EQ(plain, DrawOnly().size());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(SmallTimedControlsTest, FlashingLineReportsBadContent) {
    LogCapture log;
    BuildOne("<FlashingStringControl><position x='0' y='0'/><line fontName='demo' align='middle' resourceName='stc_bonus'/>"
             "<flash color='#FF0000FF' period='0.0' maxAlpha='0.5'/><messageReceiver name='bad'/>"
             "</FlashingStringControl>");
    EXPECT_TRUE(log.Failed("align-is-center") || log.Failed("align-is-center")) << log.Text();
    EXPECT_TRUE(log.Failed("period-above-0-0") || log.Failed("period-above-0-0")) << log.Text();
    SendMessage("bad", "flash");
    // With a period of 0, a "flash" message does not start a flash.
    Frame(0.1f);
    EXPECT_FALSE(Only<FlashingStringControl>()->IsFlashing());
}

TEST_F(SmallTimedControlsTest, BlinkingPictureSwingsBetweenItsAlphas) {
    BuildOne("<BlinkingTextureControl><position x='5' y='5'/><texture textureId='lamp'/>"
             "<blinking period='2.0' minAlpha='0.2' maxAlpha='1.0'/></BlinkingTextureControl>");
    auto lamp = Only<BlinkingTextureControl>();
    std::vector<Quad> quads = DrawOnly();
    ASSERT_EQ(1u, quads.size());
    // The position is 5 + 10 from the list.
    EXPECT_EQ(15, quads[0].x);
    // The blink starts at minAlpha, 0.2 × 255.
    EXPECT_NEAR(0.2f * 255.0f, quads[0].alpha, 1.0f);
    quads = Frame(1.0f);
    // Half of the 2.0 s period reaches maxAlpha.
    EXPECT_NEAR(255, quads[0].alpha, 1);
    lamp->Update(5.0f);  // straight to the control: the container would cut the step
    // The phase is measured in periods and wraps at 1: 0.5 + 5 / 2 = 3.0, which becomes 0.
    EXPECT_FLOAT_EQ(0.0f, lamp->GetPhase());
    lamp->Update(1.0f);
    lamp->Update(5.0f);
    EXPECT_FLOAT_EQ(0.0f, lamp->GetPhase());
    lamp->Update(1.0f);
    // 1 s more is half a period: 0.5.
    EXPECT_FLOAT_EQ(0.5f, lamp->GetPhase());
}

}  // namespace
