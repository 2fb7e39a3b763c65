// The frame changer's timeline with its cross-fades, its click rules (skip, swallow, pass), and the
// link watcher's table and openings through an injected opener.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "controls/MouseEvents.h"
#include "core/MessageServer.h"
#include "tests/core/CheckReports.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/AnimatedWidgetTestSupport.h"
#include "widgets/FrameChangerControl.h"
#include "widgets/LinkWatcherControl.h"

namespace animated_widgets_test {
namespace {

using testing_support::LogCapture;
using pictures_test::Quad;
using Watch = ProcessPort::SpawnWatch;

// Wraps one texture in a frame element at the changer's origin. The attributes string carries the
// frame's own settings, such as pause and skiped, and the picture sits at 100,100 inside the
// frame.
std::string FrameXml(const std::string& attributes, const std::string& texture) {
    return "<frame " + attributes + ">" + Pos(0, 0) + "<children><StaticTextureControl>" + Pos(100, 100) +
           "<texture textureId='" + texture + "'/></StaticTextureControl></children></frame>";
}

class FrameChangerTest : public AnimatedWidgetTest {
protected:
    void SetUp() override {
        AnimatedWidgetTest::SetUp();
        WritePixels("f0.png", 10, 10, [](int, int) { return 0xFFFF0000u; });
        WritePixels("f1.png", 20, 10, [](int, int) { return 0xFF00FF00u; });
        LoadTextures({"f0", "f1"});
    }
    // Frame 0 always shows f0 (10 pixels wide) and frame 1 shows f1 (20 wide), so a drawn width of
    // 10 means frame 0 and a width of 20 means frame 1.
    void BuildChanger(const std::string& attributes, const std::string& first, const std::string& second) {
        BuildOne("<FrameChangerControl " + attributes + ">" + Pos(0, 0) + FrameXml(first, "f0") + FrameXml(second, "f1") +
                 "</FrameChangerControl>");
    }
    ObjectWeakPointer<FrameChangerControl> Changer() { return Only<FrameChangerControl>(); }
    // A click on the changer alone; whether it kept the press.
    bool Click() {
        // The event goes straight to OnMouseDown, with no hit test against the frames, so only the
        // changer's own click rules decide whether it captures the press.
        ObjectSmartPointer<MouseDownEvent> event(new MouseDownEvent(false));
        Changer()->OnMouseDown(event);
        return event->IsMouseCaptured();
    }
    // Widths and alphas of the quads drawn, bottom first.
    std::vector<std::pair<int, int>> Drawn() {
        std::vector<std::pair<int, int>> drawn;
        for (const Quad& q : DrawOnly()) drawn.push_back({q.width, q.alpha});
        return drawn;
    }
};

using Drawing = std::vector<std::pair<int, int>>;

TEST_F(FrameChangerTest, FramesOfTwoAndThreeSecondsCrossFadeOverOneSecond) {
    // With a one-second replace time the fade takes the last second of a frame's pause. Frame 0's
    // 2 s give 1 s alone and a fade from 1 s to 2 s, so at 1.5 s frame 0 is drawn at about half
    // alpha over a full frame 1.
    BuildChanger("replaceTime='1.0'", "pause='2.0'", "pause='3.0'");
    Run(2, 0.25f);
    EXPECT_EQ((Drawing{{10, 255}}), Drawn()) << "frame 0 alone";
    Run(4, 0.25f);
    EXPECT_EQ(0, Changer()->GetCurrent());
    const Drawing fade = Drawn();
    ASSERT_EQ(2u, fade.size()) << "frame 1 under a fading frame 0";
    EXPECT_EQ(20, fade[0].first);
    EXPECT_EQ(255, fade[0].second);
    EXPECT_EQ(10, fade[1].first);
    EXPECT_NEAR(128, fade[1].second, 1);
    // At 2.5 s frame 1 has used 1.5 of its 3 s: one second under the fade and half a second alone.
    Run(4, 0.25f);
    EXPECT_EQ(1, Changer()->GetCurrent());
    EXPECT_NEAR(1.5f, Changer()->GetPause(1), 1e-5f);  // it ran during the fade
    EXPECT_EQ((Drawing{{20, 255}}), Drawn()) << "frame 1 alone";
    // At 3.5 s frame 1 has 0.5 s left, the middle of its closing fade, and with no next frame it
    // fades over nothing.
    Run(4, 0.25f);
    const Drawing last = Drawn();
    ASSERT_EQ(1u, last.size()) << "frame 1 fading out";
    EXPECT_NEAR(128, last[0].second, 1);
    // At 4.25 s the index has moved one past the last frame, so nothing is drawn and a click is no
    // longer captured.
    Run(3, 0.25f);
    EXPECT_EQ(2, Changer()->GetCurrent());
    EXPECT_TRUE(Drawn().empty());
    EXPECT_FALSE(Click());
}

TEST_F(FrameChangerTest, ASkippableFrameJumpsAtOnceAndARunningOneSwallowsTheClick) {
    BuildChanger("replaceTime='1.0'", "pause='2.0' skiped='true'", "pause='3.0'");
    // A click on the skippable first frame is captured at time zero and moves straight to frame 1.
    EXPECT_TRUE(Click());
    EXPECT_EQ(1, Changer()->GetCurrent());
    EXPECT_LT(Changer()->GetPause(1), 3.0f);  // advanced in 0.05 s steps during the fade
    EXPECT_GT(Changer()->GetPause(1), 1.8f);
    const float pause = Changer()->GetPause(1);
    EXPECT_TRUE(Click());  // not skippable and still running: swallowed
    EXPECT_EQ(1, Changer()->GetCurrent());
    // Neither the index nor frame 1's remaining pause changes, so the swallowed click does no
    // work.
    EXPECT_EQ(pause, Changer()->GetPause(1));

    // Without a replaceTime attribute, frame 1 still becomes current within 2.25 s.
    BuildChanger("", "pause='2.0'", "pause='3.0' skiped='true'");
    Run(9, 0.25f);
    ASSERT_EQ(1, Changer()->GetCurrent());
    EXPECT_TRUE(Click());  // the last frame is never skipped
    EXPECT_EQ(1, Changer()->GetCurrent());
}

TEST_F(FrameChangerTest, TheLastFrameCanStayAndThenLetsClicksPass) {
    // A replace time of zero makes each change a cut, so after 1.25 s frame 1 is current and a
    // click on it is still captured.
    BuildChanger("stayLastFrame='true' replaceTime='0.0'", "pause='1.0'", "pause='1.0'");
    Run(5, 0.25f);
    EXPECT_EQ(1, Changer()->GetCurrent());
    EXPECT_TRUE(Click());
    // Ten more steps reach 3.75 s, well past frame 1's second of pause. stayLastFrame keeps it
    // current and drawn at full alpha while its pause goes negative, and clicks then pass.
    Run(10, 0.25f);
    EXPECT_EQ(1, Changer()->GetCurrent());
    EXPECT_LT(Changer()->GetPause(1), 0.0f);
    EXPECT_EQ((Drawing{{20, 255}}), Drawn());
    EXPECT_FALSE(Click());
}

class LinkWatcherTest : public AnimatedWidgetTest {
protected:
    void SetUp() override {
        AnimatedWidgetTest::SetUp();
        // Every opening goes through this opener, which records its argument list and returns a
        // watch set to next. Tests then Set that watch to act out an opening that succeeds or
        // fails after it has started.
        LinkWatcherControl::SetOpener([this](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            auto watch = std::make_shared<Watch>();
            watch->Set(next);
            watches.push_back(watch);
            return watch;
        });
        testing_support::WriteFile(dir + "manual.txt", "the manual\n");
        // The table names site twice, and the tests expect the later value to be opened. The other
        // entries are a mixed-case file name, a path up out of the folder, an absolute path, a
        // non-web scheme and a file that does not exist.
        testing_support::WriteFile(dir + "links.xml",
                                   "<links><link name='site' value='http://example.com/old'/>"
                                   "<link name='manual' value='Manual.TXT'/>"
                                   "<link name='site' value='https://example.com/fish'/>"
                                   "<link name='outside' value='../manual.txt'/>"
                                   "<link name='system' value='/etc/hostname'/>"
                                   "<link name='script' value='javascript:alert(1)'/>"
                                   "<link name='missing' value='nothing.txt'/></links>");
        BuildOne("<LinkWatcherControl links='links.xml'>" + Pos(0, 0) +
                 "<messageReceiver name='links'/></LinkWatcherControl>");
    }
    void TearDown() override {
        // The opener lambda captures this fixture, so it is replaced by an empty opener before the
        // fixture goes away.
        LinkWatcherControl::SetOpener(LinkWatcherControl::Opener());
        AnimatedWidgetTest::TearDown();
    }
    static std::string Here() {
        char buffer[PATH_MAX] = {};
        // realpath gives the absolute working folder that resolved file paths are compared with;
        // on failure the result is an empty string.
        return realpath(".", buffer) == nullptr ? std::string() : std::string(buffer);
    }

    // The state each new watch starts in. RUNNING leaves the outcome to a later Set; FAILED makes
    // the opening fail at once.
    Watch::State next = Watch::RUNNING;
    std::vector<std::vector<std::string>> opened;
    std::vector<std::shared_ptr<Watch>> watches;
};

TEST_F(LinkWatcherTest, ALinkNameOpensItsLastTargetWithTheDesktopOpener) {
    LogCapture log;
    SendMessage("links", "site");
    SendMessage("links", "manual");
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "https://example.com/fish"}), opened[0]);
    // The entry Manual.TXT is expected to resolve to the full path of manual.txt in the working
    // folder.
    EXPECT_EQ((std::vector<std::string>{"xdg-open", Here() + "/manual.txt"}), opened[1]);
    // Marking the first watch as succeeded and updating lets the watcher see a finished opening,
    // which must log nothing.
    watches[0]->Set(Watch::SUCCEEDED);
    container->Update(0.1f);
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(LinkWatcherTest, UnknownTextIsUnhandledAndFailuresAreLoggedOnce) {
    LogCapture log;
    // Names match by exact case, so Site is unknown: nothing is opened and one error naming it is
    // logged.
    SendMessage("links", "Site");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(1, log.ErrorCount());
    EXPECT_EQ(1, testing_support::CountOf(log.Text(), "Site"));

    LogCapture failures;
    next = Watch::FAILED;  // cannot be started
    SendMessage("links", "site");
    EXPECT_EQ(1, testing_support::CountOf(failures.Text(), "ShellExecuteEx failed!"));
    next = Watch::RUNNING;  // exits non-zero later
    SendMessage("links", "site");
    // An update while the watch still runs reports nothing yet.
    container->Update(0.1f);
    EXPECT_EQ(1, testing_support::CountOf(failures.Text(), "ShellExecuteEx failed!"));
    watches.back()->Set(Watch::FAILED);
    container->Update(0.1f);
    container->Update(0.1f);
    // The second failure is the same fault at the same place: the log holds it once.
    EXPECT_EQ(1, testing_support::CountOf(failures.Text(), "ShellExecuteEx failed!"));
}

// Where no viewer opens a target, the screen is told where it is: the file's full path or the address.
TEST_F(LinkWatcherTest, AFailedOpeningSaysWhereTheTargetIs) {
    // This watcher also has a notice receiver, so a failed opening sends Notice a fresh instance
    // of WhereTemplate with where filled in.
    BuildOne("<LinkWatcherControl links='links.xml'>" + Pos(0, 0) +
             "<messageReceiver name='told'/><notice receiver='Notice' template='WhereTemplate'/></LinkWatcherControl>");
    pictures_test::Listener notice("Notice");
    const auto told = [](const std::string& where) {
        return std::vector<std::string>{"clear children list", "template WhereTemplate", "defineText [where] " + where,
                                        "create top instance"};
    };
    LogCapture log;
    SendMessage("told", "manual");
    EXPECT_TRUE(notice.messages.empty()) << "not while the viewer may still open it";
    watches.back()->Set(Watch::FAILED);  // exits non-zero later
    container->Update(0.1f);
    EXPECT_EQ(told(Here() + "/manual.txt"), notice.messages);
    notice.messages.clear();
    next = Watch::FAILED;  // cannot be started
    SendMessage("told", "site");
    EXPECT_EQ(told("https://example.com/fish"), notice.messages);
    notice.messages.clear();
    // A missing file is refused before any opening, so it is logged but has no place to show.
    SendMessage("told", "missing");
    EXPECT_TRUE(notice.messages.empty()) << "nothing to point at";
    EXPECT_TRUE(log.Contains("ShellExecuteEx failed!"));
}

TEST_F(LinkWatcherTest, OnlyFilesOfTheContentFolderAndWebAddressesAreOpened) {
    // Each of these targets is refused without calling the opener and logs exactly one failure. A
    // fresh capture for each link keeps the counts apart.
    for (const char* link : {"outside", "system", "script", "missing"}) {
        LogCapture log;
        SendMessage("links", link);
        EXPECT_EQ(1, testing_support::CountOf(log.Text(), "ShellExecuteEx failed!")) << link;
    }
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace animated_widgets_test
