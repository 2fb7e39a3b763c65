// Modal dialogs: fade timing and the veil, input taken while shown, clicks swallowed while
// hiding, keys kept from the controls behind, the state query and failed commands.

#include "controls/ModalDialogControl.h"
#include "core/Message.h"
#include "tests/controls/FlowTestSupport.h"

using testing_support::LogCapture;

namespace flow_test {
namespace {

using controls_test::RecordingReceiver;

// Fixture for a modal dialog on a screen with a full-screen recorder and an Escape key listener.
// The "dialog" template puts its button recorder 100,100 inside a list at 200,200, so on screen
// the button covers x 300..350 and y 300..330. Click(320,310) lands inside it.
class ModalDialogTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        AddTemplate("dialog", "<FixedChildrenListControl>" + Pos(200, 200) + "<children>" +
                                  "<Recorder name=\"[button]\" width=\"50\" height=\"30\">" + Pos(100, 100) +
                                  "</Recorder></children></FixedChildrenListControl>");
        // This template has no "[button]" placeholder, so "instantiate plain dialog" can make it
        // without a defineText step.
        AddTemplate("plain dialog", "<Recorder name=\"plain\" width=\"50\" height=\"30\">" + Pos(0, 0) + "</Recorder>");
    }
    // The dialog lies over a recorder that covers the screen and a key listener for Escape.
    void Screen(const std::string& starting, const std::string& hiding) {
        // The starting and hiding arguments are the fade-in and fade-out durations, passed as
        // attribute text in the same seconds as Update takes.
        Build("<FixedChildrenListControl>" + Pos(0, 0) + "<children><ModalDialogControl><times starting=\"" +
              starting + "\" hiding=\"" + hiding + "\"/>" + Pos(0, 0) + Receiver("dialog") +
              "</ModalDialogControl>" + RecorderXml("behind", 0, 0, 800, 600) +
              "<KeyListeningControl>" + Pos(0, 0) +
              "<keys><key value=\"VK_ESCAPE\" receiver=\"R\" message=\"escape\"/></keys></KeyListeningControl>" +
              "</children></FixedChildrenListControl>");
    }
    // The defineText step replaces "[button]", so the button recorder takes the given name and its
    // trace lines start with it, such as "ok click" or "ok gone".
    void Open(const std::string& button = "ok") {
        SendMessage("dialog", "template dialog");
        SendMessage("dialog", "defineText [button] " + button);
        SendMessage("dialog", "create instance");
    }
    // The dialog is the first child of the root list because Screen writes it before the recorder
    // and the key listener.
    ObjectWeakPointer<ModalDialogControl> Dialog() {
        return container->GetRoot().Cast<FixedChildrenListControl>()->GetChildren()[0].Cast<ModalDialogControl>();
    }
    std::string State() { return SendMessageReply("dialog", "get state"); }
    bool Saw(const std::string& line) { return std::find(Trace().begin(), Trace().end(), line) != Trace().end(); }
    // The key press goes to the container itself rather than to a control, so whether the listener
    // answers shows who takes keys.
    void Escape() { container->AcceptMessage(Message("KeyPress", "-27")); }
};

// Fade-in lasts 0.5 s; after 0.2 s it has reached 0.4 of full opacity. Hiding with a 1.0 s
// fade-out resumes from that opacity, so the clock is set to 1.0 × (1 − 0.4) = 0.6. The veil draws
// at 40, which is 0.4 of the full 100. Then 0.39 s more reaches 0.99, still hiding, and 0.02 s
// more passes 1.0, so the dialog is destroyed.
TEST_F(ModalDialogTest, HideWhileStartingFadesOutFromTheOpacityReached) {
    LogCapture log;
    Screen("0.5", "1.0");
    Open();
    EXPECT_EQ(State(), "starting");
    container->Update(0.2f);
    SendMessage("dialog", "hide");
    EXPECT_EQ(State(), "hiding");
    EXPECT_NEAR(Dialog()->GetTime(), 0.6f, 1e-5f);
    recording->draws.clear();
    container->Draw();
    const std::vector<int> veils = VeilAlphas();
    ASSERT_EQ(veils.size(), 1u);
    EXPECT_NEAR(veils[0], 40, 1);
    container->Update(0.39f);
    EXPECT_EQ(State(), "hiding");
    EXPECT_TRUE(Dialog()->GetRootControl() != NULL);
    container->Update(0.02f);
    EXPECT_EQ(State(), "invisible");
    EXPECT_TRUE(Dialog()->GetRootControl() == NULL);
    EXPECT_TRUE(Saw("ok gone"));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

// With a zero fade-in, any first update moves straight to "showing", and the veil is drawn at its
// full alpha of 100.
TEST_F(ModalDialogTest, WithoutAFadeInTheFirstUpdateShowsTheDialogFully) {
    Screen("0.0", "0.5");
    Open();
    container->Update(0.01f);
    EXPECT_EQ(State(), "showing");
    recording->draws.clear();
    container->Draw();
    EXPECT_EQ(VeilAlphas(), (std::vector<int>{100}));
}

// Both fades are zero, so one update shows the dialog and a button-triggered hide empties it at
// once.
TEST_F(ModalDialogTest, WhileShownTheDialogTakesEveryClickAndKey) {
    LogCapture log;
    RecordingReceiver r("R");
    Screen("0.0", "0.0");
    // Before the dialog exists, Escape reaches the listener; this is the baseline the later checks
    // compare against.
    Escape();
    EXPECT_TRUE(Saw("R < escape"));
    Open();
    container->Update(0.1f);
    Trace().clear();

    // Beside the button: the dialog captures the press itself and releases it on the way up.
    Click(20, 20);
    EXPECT_FALSE(Saw("behind click"));
    EXPECT_EQ(Dialog()->GetMouseState(), ModalDialogControl::MOUSE_FREE);
    EXPECT_FALSE(container->IsMouseCaptured());
    Escape();
    EXPECT_FALSE(Saw("R < escape"));

    // The button's click hides the dialog; without a fade-out it is gone at once.
    Dialog()->GetRootControl().Cast<FixedChildrenListControl>()->GetChildren()[0].Cast<controls_test::Recorder>()->onClick =
        [] { SendMessage("dialog", "hide"); };
    // The button's onClick sends "hide" from inside the click, and the dialog finishes in that
    // same call, leaving no capture behind.
    Click(320, 310);
    EXPECT_TRUE(Saw("ok click"));
    EXPECT_EQ(State(), "invisible");
    EXPECT_FALSE(container->IsMouseCaptured());
    EXPECT_FALSE(Saw("behind click"));

    Trace().clear();
    // Once the dialog is invisible, clicks and keys reach the controls behind it again.
    Click(20, 20);
    EXPECT_TRUE(Saw("behind click"));
    Escape();
    EXPECT_TRUE(Saw("R < escape"));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

// The 1.0 s fade-out is still running when the click comes. The button sees no press, and the
// press is not passed on to the screen behind.
TEST_F(ModalDialogTest, AClickDuringTheFadeOutIsSwallowed) {
    LogCapture log;
    Screen("0.0", "1.0");
    Open();
    container->Update(0.1f);
    SendMessage("dialog", "hide");
    Trace().clear();
    Click(320, 310);
    EXPECT_FALSE(Saw("ok down --"));
    EXPECT_FALSE(Saw("ok click"));
    EXPECT_FALSE(Saw("behind click"));
    EXPECT_FALSE(container->IsMouseCaptured());
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

// Each refused command logs its failed check and leaves state and children as they were.
TEST_F(ModalDialogTest, CommandsOutOfStateAreReportedAndChangeNothing) {
    Screen("0.5", "0.5");
    {
        LogCapture log;
        // Hiding an invisible dialog fails the check named "false" and it stays "invisible".
        SendMessage("dialog", "hide");
        EXPECT_TRUE(log.Contains("false"));
        EXPECT_EQ(State(), "invisible");
    }
    SendMessage("dialog", "instantiate plain dialog");
    EXPECT_EQ(State(), "starting");
    const ObjectWeakPointer<Control> first = Dialog()->GetRootControl();
    {
        LogCapture log;
        // A new dialog is refused while one is already shown, so the root stays the first instance
        // and "second" is never made.
        Open("second");
        EXPECT_TRUE(log.Failed("showing-state-is-state-invisible"));
        EXPECT_EQ(Dialog()->GetRootControl().AsObjectAddress(), first.AsObjectAddress());
        EXPECT_FALSE(Saw("second made"));
    }
    // The refused copy stays pending until a dialog can be made from it.
    SendMessage("dialog", "hide");
    // An update of 0.6 s outlasts the 0.5 s fade-out, so the dialog is invisible before the
    // pending copy is created.
    container->Update(0.6f);
    SendMessage("dialog", "create instance");
    EXPECT_EQ(State(), "starting");
    EXPECT_TRUE(Saw("second made"));
}

}  // namespace
}  // namespace flow_test
