// Key listening, the reminder, the drag sensor and effect showing.

#include "controls/KeyListeningControl.h"
#include "controls/ReminderControl.h"
#include "core/Message.h"
#include "tests/controls/FlowTestSupport.h"

using testing_support::LogCapture;

namespace flow_test {
namespace {

using controls_test::RecordingReceiver;

class KeyReminderTest : public FlowTest {
protected:
    // A key press goes out as the negated key code, so Key(27) sends "-27"; the positive "27" sent
    // near the end of the first test is a character press, which the key listeners ignore.
    void Key(int code) { container->AcceptMessage(Message("KeyPress", std::to_string(-code))); }
    // Counts the trace lines equal to the given one, so one report can be told apart from a
    // repeated one.
    int Count(const std::string& line) { return static_cast<int>(std::count(Trace().begin(), Trace().end(), line)); }
    // A key-listening control at (0, 0) holding the given key entries.
    static std::string Listener(const std::string& keys) {
        return "<KeyListeningControl>" + Pos(0, 0) + "<keys>" + keys + "</keys></KeyListeningControl>";
    }
    // One key entry that sends the message to the receiver "R" when the key, given by name or by
    // number, is pressed.
    static std::string KeyXml(const std::string& value, const std::string& message) {
        return "<key value=\"" + value + "\" receiver=\"R\" message=\"" + message + "\"/>";
    }
};

// Escape is listed in both listeners, by name in the first and as 27 in the second, but only the
// first reports it: a key handled by one listener is not passed on to the next.
TEST_F(KeyReminderTest, KeyListenersSendForUnhandledKeysOnly) {
    LogCapture log;
    RecordingReceiver r("R");
    Build(controls_test::ListXml(Listener(KeyXml("VK_ESCAPE", "first escape") + KeyXml("VK_F1", "help")) +
                                 Listener(KeyXml("27", "second escape") + KeyXml("VK_A", "letter a"))));
    Key(27);
    // 0x70 is VK_F1, the help entry of the first listener; 0x41 next is VK_A, which reaches the
    // second listener because the first has no entry for it.
    Key(0x70);
    Key(0x41);
    // No listener has an entry for 0x42, so nothing is sent and no error is logged.
    Key(0x42);
    container->AcceptMessage(Message("KeyPress", "27"));  // the character, not the key
    // A click is not a key press and sends nothing.
    Click(0, 0);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"R < first escape", "R < help", "R < letter a"}));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(KeyReminderTest, KeyNameTableAndBadKeys) {
    // Names map to Windows virtual-key codes: digits and letters to their ASCII codes ("VK_9" to
    // 0x39) and F1..F12 to 0x70..0x7B.
    EXPECT_EQ(KeyListeningControl::GetKeyCode("VK_RETURN"), 0x0D);
    EXPECT_EQ(KeyListeningControl::GetKeyCode("VK_9"), 0x39);
    EXPECT_EQ(KeyListeningControl::GetKeyCode("VK_Z"), 0x5A);
    EXPECT_EQ(KeyListeningControl::GetKeyCode("VK_NUMPAD7"), 0x67);
    EXPECT_EQ(KeyListeningControl::GetKeyCode("VK_F12"), 0x7B);
    EXPECT_EQ(KeyListeningControl::GetKeyCode("VK_SCROLL"), 0x91);
    LogCapture log;
    // An unknown name gives 0 and is logged as a failed check instead of stopping the program.
    EXPECT_EQ(KeyListeningControl::GetKeyCode("VK_NOTHING"), 0);
    EXPECT_TRUE(log.Failed("map-find-image-not-map-end"));
    // VK_SPACE and "32" name the same key in one listener; the second entry is reported as a
    // failed check.
    Build(Listener(KeyXml("VK_SPACE", "a") + KeyXml("32", "b")));
    EXPECT_TRUE(log.Failed("map-find-i-value-is-map-end"));
}

// 0.2 + 0.2 = 0.4 is short of the 0.5 delay; the third update brings it to 0.6 and sends "wake".
// The handler then arms it again with 0.2, which the two 0.1 updates use up.
TEST_F(KeyReminderTest, ReminderSendsOnceWhenItsDelayHasRunOut) {
    LogCapture log;
    RecordingReceiver r("R");
    // The handler runs while the reminder is delivering, so this also checks that the reminder can
    // be set again from inside its own report.
    r.onMessage = [](const std::string& m) {
        if (m == "wake") {
            // Armed again from inside the report.
            SendMessage("reminder", "set delay 0.2");
            SendMessage("reminder", "set message again");
            SendMessage("reminder", "report to R");
        }
    };
    Build("<ReminderControl>" + Pos(0, 0) + Receiver("reminder") + "</ReminderControl>");
    SendMessage("reminder", "set delay 0.5");
    SendMessage("reminder", "set message wake");
    SendMessage("reminder", "report to R");
    container->Update(0.2f);
    container->Update(0.2f);
    EXPECT_TRUE(Trace().empty());
    container->Update(0.2f);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"R < wake"}));
    container->Update(0.1f);
    container->Update(0.1f);
    EXPECT_EQ(Trace().back(), "R < again");
    // A full second more sends nothing: once sent, the reminder stays silent until it is armed
    // again.
    container->Update(1.0f);
    EXPECT_EQ(Trace().size(), 2u);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(KeyReminderTest, ReminderFaults) {
    RecordingReceiver r("R");
    Build("<ReminderControl>" + Pos(0, 0) + Receiver("reminder") + "</ReminderControl>");
    {
        LogCapture log;
        // A delay of 2 is refused: an error is logged and the time to send stays 0, so the
        // reminder is not armed.
        SendMessage("reminder", "set delay 2");
        EXPECT_GE(log.ErrorCount(), 1);
        EXPECT_EQ(Root<ReminderControl>()->GetTimeToSend(), 0.0f);
    }
    {
        LogCapture log;
        SendMessage("reminder", "set delay 0.5");
        // Setting a delay while one is pending fails the "time-to-send-is-0" check and keeps the
        // first delay of 0.5.
        SendMessage("reminder", "set delay 0.7");
        EXPECT_TRUE(log.Failed("time-to-send-is-0"));
        EXPECT_FLOAT_EQ(Root<ReminderControl>()->GetTimeToSend(), 0.5f);
    }
    {
        // Expired before it was armed: reported, and nothing goes out.
        LogCapture log;
        // The 0.5 from the block above is still pending and no "report to" was sent in this test,
        // so when 0.6 runs it out an error is logged and the time to send goes back to 0.
        SendMessage("reminder", "set message lost");
        container->Update(0.6f);
        EXPECT_GE(log.ErrorCount(), 1);
        EXPECT_TRUE(Trace().empty());
        EXPECT_EQ(Root<ReminderControl>()->GetTimeToSend(), 0.0f);
    }
}

TEST_F(KeyReminderTest, DragSensorReportsTheFirstUnhandledDragOnce) {
    LogCapture log;
    RecordingReceiver r("R");
    // The recorder in front captures presses over it; the sensor stands behind.
    Build(controls_test::ListXml(RecorderXml("piece", 0, 0, 50, 50) + "<DragSensorControl>" + Pos(0, 0) +
                                 Receiver("sensor") + "</DragSensorControl>"));
    // The trace line "R < drag/over" shows that the receiver's name ends at the first slash: R
    // receives and "drag/over" is the message.
    SendMessage("sensor", "on R/drag/over");
    container->MouseMove(10, 10);  // no drag yet
    EXPECT_EQ(Count("R < drag/over"), 0);
    // The press lands on the recorder in front; the two moves after it give one report, not two.
    container->MouseDown(10, 10);
    container->MouseMove(20, 10);
    container->MouseMove(200, 10);
    EXPECT_EQ(Count("R < drag/over"), 1);
    container->MouseUp(210, 10);

    SendMessage("sensor", "on R/again");
    LogCapture faults;
    // "off" with a name other than the current receiver R fails the "message-is-receiver-name"
    // check.
    SendMessage("sensor", "off S");
    EXPECT_TRUE(faults.Failed("message-is-receiver-name"));
    // After "off R" the same press and drag send nothing.
    SendMessage("sensor", "off R");
    container->MouseMove(10, 10);
    container->MouseDown(10, 10);
    container->MouseMove(200, 10);
    EXPECT_EQ(Count("R < again"), 0);
    // The only errors of the whole test are those from "off S".
    EXPECT_EQ(log.ErrorCount(), faults.ErrorCount());
}

}  // namespace
}  // namespace flow_test
