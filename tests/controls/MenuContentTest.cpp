// The demo menu screens of the data folder: they build without reports, the buttons appear,
// hover and send their commands to the script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "controls/ButtonWithEffectControl.h"
#include "controls/FixedChildrenListControl.h"
#include "core/MessageServer.h"
#include "core/XmlRead.h"
#include "shell/RenderDeviceFonts.h"
#include "tests/controls/PictureTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using pictures_test::PictureTest;
using testing_support::LogCapture;
using Call = std::pair<std::string, std::string>;

class MenuContentTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        ASSERT_EQ(0, chdir(MARIVEL_SOURCE_DIR "/data"));
        // The sound entries are left out: the test program's sound system has its own samples.
        std::string list = testing_support::ReadFile("menu_resources.xml");
        // Cuts the text from "<Sounds>" through the end of "</Sounds>" (9 characters), then passes
        // only what lies between "<Resources>" (11 characters) and "</Resources>".
        const std::size_t from = list.find("<Sounds>");
        ASSERT_NE(std::string::npos, from);
        list.erase(from, list.find("</Sounds>") + 9 - from);
        const std::size_t open = list.find("<Resources>") + 11;
        LoadResources(list.substr(open, list.rfind("</Resources>") - open));
        // Script calls are recorded as pairs of function and text instead of reaching a script.
        MessageServer::SetScriptCall(
            [this](const std::string& function, const std::string& text) { calls.emplace_back(function, text); });
    }
    void TearDown() override {
        // The recording hook captures this fixture, so it is removed before the base teardown.
        MessageServer::SetScriptCall(MessageServer::ScriptCall());
        PictureTest::TearDown();
        Render::fonts.ReleaseAll();
    }

    // The screen's root must be a ControlContainer, whose element is the whole document.
    void BuildScreen(const std::string& file) {
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(file));
        ASSERT_TRUE(document->GetRoot() != NULL);
        ASSERT_EQ("ControlContainer", document->GetRoot()->GetName());
        container = ObjectSmartPointer<ControlContainer>(new ControlContainer(document->GetRoot()));
        document->GetRoot()->CheckVisited();
    }
    // Buttons are numbered in the order of the root list's children.
    ObjectWeakPointer<ButtonWithEffectControl> ButtonAt(int index) {
        auto list = container->GetRoot().Cast<FixedChildrenListControl>();
        return ObjectWeakPointer<ButtonWithEffectControl>(
            list->GetChildren()[static_cast<std::size_t>(index)].Cast<ButtonWithEffectControl>());
    }

    std::vector<Call> calls;
};

TEST_F(MenuContentTest, MenuButtonsAppearHoverAndSendTheirCommands) {
    LogCapture log;
    BuildScreen("dev\\menu.xml");
    // Ten frames of 0.1 s let each button's appearance reach 1.
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(1.0f, ButtonAt(i)->GetAppearance()) << i;
    // (400, 325) lies over the first button only.
    Move(400, 325);
    Frame(0.1f);
    EXPECT_EQ(ButtonControl::ACTIVE_STATE, ButtonAt(0)->GetState());
    EXPECT_EQ(ButtonControl::NORMAL_STATE, ButtonAt(1)->GetState());
    // Going up the screen, the clicks hit the first, second and third buttons in turn.
    Click(400, 325);
    Click(400, 255);
    Click(400, 185);
    EXPECT_EQ((std::vector<Call>{{"MenuCommand", "game"}, {"MenuCommand", "music"}, {"MenuCommand", "quit"}}),
              calls);
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(MenuContentTest, SecondScreenLeadsBack) {
    LogCapture log;
    BuildScreen("dev\\second.xml");
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    Click(400, 85);
    EXPECT_EQ((std::vector<Call>{{"MenuCommand", "back"}}), calls);
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

}  // namespace
