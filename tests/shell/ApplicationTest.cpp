// The main loop's tick and frame, activation, the load screen and the time pauser, driven through
// recording ports.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <deque>

#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/Timer.h"
#include "shell/Application.h"
#include "shell/ScreenMessages.h"
#include "shell/ScriptMap.h"
#include "shell/StoredValues.h"
#include "shell/TimePauser.h"
#include "shell/WindowInput.h"
#include "tests/shell/AppShellSupport.h"

namespace {

class RecordingPorts : public ApplicationPorts {
public:
    explicit RecordingPorts(std::vector<std::string>& calls) : _calls(calls) {}

    bool PeekMessage(WindowMessage& message) override {
        if (queue.empty()) return false;
        message = queue.front();
        queue.pop_front();
        return true;
    }
    void WaitMessage(WindowMessage& message) override {
        _calls.push_back(std::string("wait, timer ") + (Core::appInstance->GetTimer().IsPaused() ? "paused" : "running"));
        message = queue.front();
        queue.pop_front();
    }
    void DispatchMessage(const WindowMessage& message) override {
        _calls.push_back("dispatch " + std::to_string(message.type));
    }
    bool TestCooperativeLevel() override {
        _calls.push_back("test device");
        return deviceUsable;
    }
    bool HasPendingControllers() override { return false; }
    void MergeControllers() override { _calls.push_back("merge"); }
    void UpdateControllers(float dt) override {
        _calls.push_back("controllers " + RecordingRoot::Seconds(dt));
        updatedAt.push_back(soundClock);
        heldWhileUpdating.push_back(soundHeld);
    }
    void AddEffectObserver() override { _calls.push_back("effect observer"); }
    void UpdateSound(float dt) override { _calls.push_back("sound " + RecordingRoot::Seconds(dt)); }
    void PauseSound() override { _calls.push_back("pause sound"); }
    void ResumeSound() override { _calls.push_back("resume sound"); }
    // The sound output's clock runs on by soundTick each time it is read, unless it is held.
    double SoundOutputSeconds() override {
        const double now = soundClock;
        if (!soundHeld) soundClock += soundTick;
        return now;
    }
    void HoldSoundOutput(bool hold) override { soundHeld = hold; }
    void RasteriseFrame(bool rasterised) override { _calls.push_back(rasterised ? "rasterise" : "unseen"); }
    void BeginFrame() override { _calls.push_back("begin"); }
    void DrawPauseOverlay() override { _calls.push_back("overlay"); }
    bool DrawNotice(const std::string& text, float alpha) override {
        _calls.push_back("notice " + text + " " + RecordingRoot::Seconds(alpha));
        longestText = std::max(longestText, text.size());
        return true;
    }
    bool DrawBox(const PlayerNotice::Box& box, int hovered) override {
        _calls.push_back("box " + box.caption + " " + std::to_string(hovered));
        longestText = std::max(longestText, box.text.size());
        return fontLoaded;
    }
    void ShowDesktopBox(const std::string& caption, const std::string&) override {
        _calls.push_back("desktop box " + caption);
    }
    // The tests give logical positions.
    void MovePointerOnly(int x, int y) override {
        MouseInput::x = x;
        MouseInput::y = y;
    }
    void WidenForCursor() override { _calls.push_back("widen"); }
    void ApplyCursor(CursorChoice choice, bool) override {
        _calls.push_back("cursor " + std::to_string(static_cast<int>(choice)));
    }
    bool IsFullscreen() override { return false; }
    bool IsCursorInClient() override { return true; }
    void EndFrame() override { _calls.push_back("end"); }
    void ResetCursorPicture() override { _calls.push_back("normal cursor"); }

    std::deque<WindowMessage> queue;
    bool deviceUsable = true;
    bool fontLoaded = true;
    double soundClock = -1.0;
    double soundTick = 0.01;
    // The sound clock at each update of the controllers.
    std::vector<double> updatedAt;
    bool soundHeld = false;
    std::vector<bool> heldWhileUpdating;
    // The longest text a frame drew in a notice or a box.
    std::size_t longestText = 0;

private:
    std::vector<std::string>& _calls;
};

class ApplicationTest : public AppShellStore {
protected:
    void SetUp() override {
        AppShellStore::SetUp();
        Timer::ResetCallCount();
    }
    std::unique_ptr<Application> Make(float fixedStep = 0.25f, ApplicationOptions options = ApplicationOptions()) {
        auto ports = std::make_unique<RecordingPorts>(connected.root.calls);
        this->ports = ports.get();
        options.fixedStep = fixedStep;
        return std::make_unique<Application>(std::move(ports), options);
    }
    std::vector<std::string>& Calls() { return connected.root.calls; }

    ConnectedRoot connected;
    RecordingPorts* ports = nullptr;
};

TEST_F(ApplicationTest, FrameRunsItsStepsInOrderWithTheScaledStep) {
    Values::TIME_SCALE.Set(2.0f);
    auto app = Make(0.25f);
    app->_isShowingSplashes = false;
    app->Tick(false, false);
    const std::vector<std::string> expected = {"test device", "controllers 0.500", "sound 0.500", "root update 0.500",
                                               "begin",       "root draw",         "widen",       "cursor 2",
                                               "end"};
    EXPECT_EQ(expected, Calls());
    EXPECT_EQ(1, app->GetFrameCount());
}

// Frames that the option leaves unrasterised are drawn whole with the rasteriser off, and it is
// back on after them; each frame sets it before it is drawn; a load screen's frame goes by the
// number of the frame before it.
TEST_F(ApplicationTest, FramesLeftUnrasterisedAreDrawnWholeWithTheRasteriserOff) {
    ApplicationOptions options;
    options.rasterised = [](int frame) { return frame == 2; };
    auto app = Make(0.25f, options);
    app->_isShowingSplashes = false;
    for (int i = 0; i < 3; ++i) app->Tick(false, false);
    app->_loading = true;
    app->UpdateLoadScreen();
    std::vector<std::string> drawn;
    for (const std::string& call : Calls()) {
        if (call == "begin" || call == "root draw" || call == "end" || call == "rasterise" || call == "unseen") {
            drawn.push_back(call);
        }
    }
    const std::vector<std::string> expected = {"unseen",    "begin",  "root draw", "end", "rasterise",
                                               "rasterise", "begin",  "root draw", "end",
                                               "unseen",    "begin",  "root draw", "end", "rasterise",
                                               "unseen",    "begin",  "root draw", "end", "rasterise"};
    EXPECT_EQ(expected, drawn);
}

// A notice for the player is drawn over the picture for fifteen seconds of frames, fading over
// the last one; the next one follows; the screensaver keeps them back.
TEST_F(ApplicationTest, NoticesAreShownOneAfterAnotherForFifteenSeconds) {
    PlayerNotice::Post("first");
    PlayerNotice::Post("second");
    auto app = Make(0.5f);
    std::vector<std::string> notices;
    for (int frame = 0; frame < 62; ++frame) {
        Calls().clear();
        app->Tick(false, false);
        for (const std::string& call : Calls()) {
            if (call.compare(0, 7, "notice ") == 0) notices.push_back(call);
        }
        if (frame == 0) {
            // Drawn after the tree, before the cursor.
            const auto at = std::find(Calls().begin(), Calls().end(), "notice first 1.000");
            ASSERT_NE(at, Calls().end());
            EXPECT_EQ(*(at - 1), "root draw");
        }
    }
    ASSERT_EQ(60u, notices.size());
    EXPECT_EQ("notice first 1.000", notices[0]);
    EXPECT_EQ("notice first 0.500", notices[29]);
    EXPECT_EQ("notice second 1.000", notices[30]);
    PlayerNotice::Post("held");
    Values::SCREENSAVER_MODE.Set(true);
    Calls().clear();
    app->Tick(false, false);
    EXPECT_EQ(Calls().end(), std::find(Calls().begin(), Calls().end(), "notice held 1.000"));
    Values::SCREENSAVER_MODE.Set(false);
    PlayerNotice::Clear();
}

TEST_F(ApplicationTest, TreeStepIsCutToOneSecond) {
    Values::TIME_SCALE.Set(2.0f);
    auto app = Make(0.75f);
    app->Tick(false, false);
    EXPECT_EQ("controllers 1.500", Calls()[1]);
    EXPECT_EQ("sound 1.500", Calls()[2]);
    EXPECT_EQ("root update 1.000", Calls()[3]);
}

TEST_F(ApplicationTest, LostDeviceSkipsTheFrame) {
    auto app = Make();
    ports->deviceUsable = false;
    app->Tick(false, false);
    EXPECT_EQ(std::vector<std::string>{"test device"}, Calls());
}

TEST_F(ApplicationTest, MessageTickHandlesOneMessageAndDrawsNothing) {
    auto app = Make();
    ports->queue.push_back(Msg(WindowMessage::MOUSEMOVE));
    ports->queue.push_back(Msg(WindowMessage::QUIT));
    app->Tick(false, false);
    EXPECT_EQ((std::vector<std::string>{"normal cursor", "dispatch " + std::to_string(WindowMessage::MOUSEMOVE)}),
              Calls());
    EXPECT_TRUE(app->_isRunning);
    app->Tick(false, false);
    EXPECT_FALSE(app->_isRunning);
}

TEST_F(ApplicationTest, InactiveWindowWaitsPausedAndDrawsTheOverlayOnRepaint) {
    auto app = Make();
    app->OnDeactivate();  // during the splashes: ignored
    EXPECT_FALSE(app->_isInactive);
    app->_isShowingSplashes = false;
    app->OnDeactivate();
    EXPECT_TRUE(app->_isInactive);
    ports->queue.push_back(Msg(WindowMessage::PAINT));
    app->Tick(false, false);
    EXPECT_EQ("wait, timer paused", Calls()[1]);
    EXPECT_FALSE(app->GetTimer().IsPaused());
    app->RequestRepaint();
    Calls().clear();
    app->Tick(false, false);
    EXPECT_EQ("overlay", Calls()[6]);
    // The splash loop never waits and never dims.
    Calls().clear();
    app->Tick(true, true);
    EXPECT_EQ("test device", Calls()[0]);
    EXPECT_EQ(Calls().end(), std::find(Calls().begin(), Calls().end(), "overlay"));
    // A quit while waiting ends the loop.
    ports->queue.push_back(Msg(WindowMessage::QUIT));
    app->Tick(false, false);
    EXPECT_FALSE(app->_isRunning);
    app->OnActivate();
    EXPECT_EQ("resume sound", Calls().back());
}

TEST_F(ApplicationTest, ReplayedInputKeepsArrivingWhileTheWindowIsPaused) {
    // A script with a key for frame 5, which comes after the window went inactive.
    ApplicationOptions options;
    options.neverWait = true;
    RecordingPorts** recording = &ports;
    bool keyPosted = false;
    options.beforeTick = [recording, &keyPosted](int nextFrame) {
        if (nextFrame == 5 && !keyPosted) {
            (*recording)->queue.push_back(Msg(WindowMessage::KEYDOWN));
            keyPosted = true;
        }
    };
    auto app = Make(0.25f, options);
    app->_isShowingSplashes = false;
    app->Tick(false, false);
    app->OnDeactivate();
    Calls().clear();
    for (int i = 0; i < 8; ++i) app->Tick(false, false);
    // Never a wait: each tick without a message draws a dimmed frame and updates nothing.
    const std::vector<std::string>& calls = Calls();
    auto count = [&](const std::string& call) { return std::count(calls.begin(), calls.end(), call); };
    EXPECT_EQ(0, std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("wait", 0) == 0; }));
    EXPECT_EQ(1, count("dispatch " + std::to_string(WindowMessage::KEYDOWN)));
    EXPECT_EQ(7, count("overlay"));
    EXPECT_EQ(0, std::count_if(calls.begin(), calls.end(),
                               [](const std::string& c) { return c.rfind("controllers", 0) == 0; }));
    EXPECT_EQ(0, std::count_if(calls.begin(), calls.end(),
                               [](const std::string& c) { return c.rfind("root update", 0) == 0; }));
    EXPECT_EQ(7, count("root draw"));
    EXPECT_EQ(8, app->GetFrameCount());
    EXPECT_TRUE(app->_isInactive);
}

// A real-time run: the main loop's frame k waits until the sound output has played k steps since
// the first frame, which the log names, and holds the output while it works; a clock that stops
// ends the waiting instead of hanging.
TEST_F(ApplicationTest, RealTimeFramesKeepToTheSoundOutput) {
    for (const bool stalled : {false, true}) {
        SCOPED_TRACE(stalled ? "stalled" : "running");
        ApplicationOptions options;
        options.realTime = true;
        RecordingPorts** recording = &ports;
        options.beforeTick = [recording](int nextFrame) {
            if (nextFrame == 5) (*recording)->queue.push_back(Msg(WindowMessage::QUIT));
        };
        auto app = Make(0.25f, options);
        app->_isShowingSplashes = false;
        ports->soundClock = 3.0;
        if (stalled) ports->soundTick = 0.0;
        testing_support::LogCapture log;
        app->Run();
        ASSERT_EQ(4u, ports->updatedAt.size());
        EXPECT_TRUE(log.Contains("Frames keep to the sound output: frame 1 at 3.000 s"));
        if (stalled) {
            EXPECT_TRUE(log.Contains("The clock of the frames stopped: they no longer keep to it"));
            continue;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(3.0 + 0.25 * static_cast<double>(k), ports->updatedAt[k], 0.025) << "frame " << k + 1;
            // The output waits while the frame is worked on, and runs on at the end.
            EXPECT_TRUE(ports->heldWhileUpdating[k]) << "frame " << k + 1;
        }
        EXPECT_FALSE(ports->soundHeld);
    }
}

TEST_F(ApplicationTest, NestedTimePausersPauseOnceAndNotWhileLoading) {
    auto app = Make();
    {
        TimePauser outer;
        EXPECT_TRUE(app->GetTimer().IsPaused());
        {
            TimePauser inner;
            EXPECT_EQ(2, TimePauser::GetCounter());
        }
        EXPECT_TRUE(app->GetTimer().IsPaused());
    }
    EXPECT_FALSE(app->GetTimer().IsPaused());
    app->_loading = true;
    {
        TimePauser loading;
        EXPECT_FALSE(app->GetTimer().IsPaused());
    }
    testing_support::LogCapture log;
    {
        TimePauser outlivesLoading;
        app->_loading = false;
    }
    EXPECT_TRUE(log.Contains("_loading == "));
    EXPECT_EQ(0, TimePauser::GetCounter());
}

TEST_F(ApplicationTest, LoadScreenDrawsWithoutTimeScaleAndStopsOnClose) {
    Values::TIME_SCALE.Set(2.0f);
    auto app = Make(0.25f);
    app->UpdateLoadScreen();  // not loading: nothing
    EXPECT_TRUE(Calls().empty());
    app->_loading = true;
    app->UpdateLoadScreen();
    EXPECT_EQ((std::vector<std::string>{"root update 0.250", "begin", "root draw", "end"}), Calls());
    ports->queue.push_back(Msg(WindowMessage::CLOSE));
    testing_support::LogCapture log;
    EXPECT_THROW(app->UpdateLoadScreen(), ScriptError);
    EXPECT_TRUE(log.Contains("Ignore next line error - Interruption of loading WM_CLOSE or WM_QUIT message"));
    EXPECT_FALSE(app->_isRunning);
    EXPECT_EQ(2, app->_updateLoadScreenCalls);
}

// A stop request (SIGTERM, SIGINT) while the game loads ends the loading as a close does, but it is
// no fault: one line of the log says it, with no error; every later step of the loading ends it
// again (a script that caught the stop in a call of its own ends too).
TEST_F(ApplicationTest, LoadScreenEndsTheLoadingOnAStopRequestWithoutAnError) {
    auto app = Make();
    app->_loading = true;
    ports->queue.push_back(CodeMsg(WindowMessage::QUIT, SIGINT));
    testing_support::LogCapture log;
    EXPECT_THROW(app->UpdateLoadScreen(), ScriptStop);
    EXPECT_TRUE(log.Contains("Loading stopped: the game was asked to end (SIGINT)")) << log.Text();
    EXPECT_FALSE(log.Contains("Interruption of loading")) << log.Text();
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    EXPECT_FALSE(app->_isRunning);
    EXPECT_THROW(app->UpdateLoadScreen(), ScriptStop);
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ApplicationTest, LoadScreenUpdatesOnEveryCallAndDrawsAtMostOnceAFrameTime) {
    ApplicationOptions options;
    options.loadScreenFrameSeconds = 3600.0;
    auto app = Make(0.25f, options);
    app->_loading = true;
    app->UpdateLoadScreen();
    app->UpdateLoadScreen();
    EXPECT_EQ((std::vector<std::string>{"root update 0.250", "begin", "root draw", "end", "root update 0.250"}), Calls());
    EXPECT_EQ(2, app->_updateLoadScreenCalls);
}

// A load screen slow to draw (30 ms a frame, a large window drawn without a graphics card) rests
// three times as long after each frame, so that its drawing takes a quarter of the loading at most,
// where it took most of it; quick to draw (1 ms), it still draws at the frame time, 60 a second.
// Loading steps of 2 ms on a clock of the test's own, moved on by each drawing.
TEST_F(ApplicationTest, ALoadScreenSlowToDrawTakesAQuarterOfTheLoadingAtMost) {
    for (const double drawing : {0.030, 0.001}) {
        SCOPED_TRACE(drawing);
        double now = 0.0;
        ApplicationOptions options;
        // Read once before a frame and once after it ("end"): the frame's drawing has passed then.
        options.loadScreenClock = [&] {
            if (!Calls().empty() && Calls().back() == "end") now += drawing;
            return now;
        };
        auto app = Make(0.25f, options);
        app->_loading = true;
        for (int step = 0; step < 1500; ++step) {
            now += 0.002;
            app->UpdateLoadScreen();
        }
        const double frames = static_cast<double>(std::count(Calls().begin(), Calls().end(), "begin"));
        EXPECT_LE(frames * drawing, 0.25 * now + drawing) << frames << " frames in " << now << " s";
        if (drawing < options.loadScreenFrameSeconds) {
            EXPECT_GE(frames, 0.9 * now * 60.0) << frames << " frames in " << now << " s";
        }
        Calls().clear();
    }
}

// As the loading ends, the load screen draws once more where a frame time has passed since its last
// picture (after a slow picture's rest, the loading's last steps would otherwise all go to the
// menu's first frame), without an update; not where its last picture is more recent.
TEST_F(ApplicationTest, TheLoadingsEndDrawsTheLoadScreenOnceMoreAFrameTimeAfterItsLastPicture) {
    double now = 0.0;
    ApplicationOptions options;
    options.loadScreenClock = [&now] { return now; };
    auto app = Make(0.25f, options);
    app->DrawLoadScreenAtItsEnd();  // not loading: nothing
    app->_loading = true;
    app->DrawLoadScreenAtItsEnd();  // no picture yet: nothing
    EXPECT_TRUE(Calls().empty());
    app->UpdateLoadScreen();
    Calls().clear();
    now = 0.5 * options.loadScreenFrameSeconds;
    app->DrawLoadScreenAtItsEnd();
    EXPECT_TRUE(Calls().empty());
    now = 1.5 * options.loadScreenFrameSeconds;
    app->DrawLoadScreenAtItsEnd();
    EXPECT_EQ((std::vector<std::string>{"begin", "root draw", "end"}), Calls());
}

TEST_F(ApplicationTest, ScreensaverLoadScreenEndsOnClicksAndLargeMoves) {
    Values::SCREENSAVER_MODE.Set(true);
    auto app = Make();
    app->_loading = true;
    ports->queue = {Msg(WindowMessage::MOUSEMOVE, 100, 100), Msg(WindowMessage::MOUSEMOVE, 105, 95),
                    Msg(WindowMessage::MOUSEMOVE, 111, 95)};
    app->UpdateLoadScreen();
    app->UpdateLoadScreen();
    testing_support::LogCapture log;
    EXPECT_THROW(app->UpdateLoadScreen(), ScriptError);
    EXPECT_TRUE(log.Contains("Ignore next line error - Interruption of loading - WM_MOUSEMOVE message"));
    app->_isRunning = true;
    ports->queue = {Msg(WindowMessage::RBUTTONDOWN)};
    EXPECT_THROW(app->UpdateLoadScreen(), ScriptError);
    EXPECT_TRUE(log.Contains("Interruption of loading WM_LBUTTONDOWN or WM_RBUTTONDOWN message"));
}

TEST(CursorChoiceTest, Table) {
    using C = CursorChoice;
    struct Case {
        bool screensaver, splash, fullScreen, custom, inClient;
        CursorChoice choice;
    } cases[] = {
        {true, false, true, true, true, C::HIDE_SYSTEM},   {true, true, false, false, false, C::HIDE_SYSTEM},
        {false, true, true, true, true, C::HIDE_SYSTEM},   {false, true, false, true, true, C::SHOW_SYSTEM},
        {false, false, true, true, false, C::DRAW_PICTURE}, {false, false, false, true, true, C::DRAW_PICTURE},
        {false, false, false, true, false, C::SET_SYSTEM}, {false, false, true, false, true, C::SET_SYSTEM},
        {false, false, false, false, true, C::SET_SYSTEM},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.choice, ChooseCursor(c.screensaver, c.splash, c.fullScreen, c.custom, c.inClient))
            << c.screensaver << c.splash << c.fullScreen << c.custom << c.inClient;
    }
}

TEST_F(ApplicationTest, WindowProcedureReachesTheApplication) {
    auto app = Make();
    app->_isShowingSplashes = false;
    WindowMessage activate = Msg(WindowMessage::ACTIVATE);
    activate.code = WA_INACTIVE;
    HandleWindowMessage(activate);
    EXPECT_TRUE(app->_isInactive);
    activate.code = WA_CLICKACTIVE;
    activate.minimized = true;
    HandleWindowMessage(activate);
    EXPECT_TRUE(app->_isInactive);
    activate.minimized = false;
    HandleWindowMessage(activate);
    EXPECT_FALSE(app->_isInactive);
    testing_support::LogCapture log;
    activate.code = 7;
    HandleWindowMessage(activate);
    EXPECT_TRUE(log.Contains("Invalid WM_ACTIVATE parameter 7"));
    HandleWindowMessage(Msg(WindowMessage::PAINT));
    EXPECT_TRUE(app->_isRepaintRequested);
    HandleWindowMessage(Msg(WindowMessage::CLOSE));
    EXPECT_FALSE(app->_isRunning);
    EXPECT_EQ((std::vector<std::string>{"pause sound", "resume sound"}), Calls());
}

// A box waits over the picture until the player answers it: only a press made while it is up and
// let go on a button (anywhere for a box of one button), or a key pressed and let go, answers; the
// screen below gets none of that input, but closing and activation still reach it.
TEST_F(ApplicationTest, ABoxTakesTheInputUntilItIsAnswered) {
    const ScreenMessages::ButtonRect quit = ScreenMessages::BoxButtonRect(2, 1);
    const ScreenMessages::ButtonRect stay = ScreenMessages::BoxButtonRect(2, 0);
    const ScreenMessages::ButtonRect ok = ScreenMessages::BoxButtonRect(1, 0);
    const struct {
        const char* what;
        int buttons;
        std::vector<WindowMessage> input;
        int answer;  // -1: still open
    } cases[] = {
        {"a release of a press made before", 1, {Msg(WindowMessage::LBUTTONUP, 400, 300)}, -1},
        {"a click anywhere on one button", 1, {Msg(WindowMessage::LBUTTONDOWN, 10, 10), Msg(WindowMessage::LBUTTONUP, 10, 10)}, 0},
        {"a click on OK", 1, {Msg(WindowMessage::MOUSEMOVE, ok.x + 5, ok.y + 5), Msg(WindowMessage::LBUTTONDOWN), Msg(WindowMessage::LBUTTONUP)}, 0},
        {"any key on one button", 1, {CodeMsg(WindowMessage::KEYDOWN, 'A'), CodeMsg(WindowMessage::CHAR, 'a'), CodeMsg(WindowMessage::KEYUP, 'A')}, 0},
        {"a click on the second", 2, {Msg(WindowMessage::MOUSEMOVE, quit.x + 5, quit.y + 5), Msg(WindowMessage::LBUTTONDOWN), Msg(WindowMessage::LBUTTONUP)}, 1},
        {"a click on the first", 2, {Msg(WindowMessage::MOUSEMOVE, stay.x + 5, stay.y + 5), Msg(WindowMessage::LBUTTONDOWN), Msg(WindowMessage::LBUTTONUP)}, 0},
        {"a click beside the buttons", 2, {Msg(WindowMessage::MOUSEMOVE, 20, 20), Msg(WindowMessage::LBUTTONDOWN), Msg(WindowMessage::LBUTTONUP)}, -1},
        {"pressed on one, let go on the other", 2, {Msg(WindowMessage::MOUSEMOVE, stay.x + 5, stay.y + 5), Msg(WindowMessage::LBUTTONDOWN), Msg(WindowMessage::MOUSEMOVE, quit.x + 5, quit.y + 5), Msg(WindowMessage::LBUTTONUP)}, -1},
        {"Escape", 2, {CodeMsg(WindowMessage::KEYDOWN, VK_ESCAPE), CodeMsg(WindowMessage::KEYUP, VK_ESCAPE)}, 0},
        {"a letter", 2, {CodeMsg(WindowMessage::KEYDOWN, 'A'), CodeMsg(WindowMessage::KEYUP, 'A')}, -1},
        {"the right button and the wheel", 1, {Msg(WindowMessage::RBUTTONDOWN), Msg(WindowMessage::RBUTTONUP), Msg(WindowMessage::MOUSEWHEEL)}, -1},
    };
    for (const auto& c : cases) {
        PlayerNotice::Clear();
        PlayerNotice::Box box;
        box.caption = "Asked";
        if (c.buttons == 2) box.buttons = {"Stay", "Go"};
        int answer = -1;
        box.answered = [&answer](int button) { answer = button; };
        PlayerNotice::PostBox(box);
        auto app = Make(0.1f);
        app->Tick(false, false);
        ASSERT_TRUE(app->IsBoxShown()) << c.what;
        for (const WindowMessage& m : c.input) ports->queue.push_back(m);
        Calls().clear();
        for (std::size_t i = 0; i < c.input.size(); ++i) app->Tick(false, false);
        EXPECT_EQ(c.answer, answer) << c.what;
        EXPECT_EQ(c.answer < 0, app->IsBoxShown()) << c.what;
        for (const std::string& call : Calls()) EXPECT_NE(0u, call.find("dispatch")) << c.what << ": " << call;
        // Closing and activation still reach the window procedure.
        ports->queue.push_back(Msg(WindowMessage::CLOSE));
        ports->queue.push_back(Msg(WindowMessage::ACTIVATE));
        Calls().clear();
        app->Tick(false, false);
        app->Tick(false, false);
        EXPECT_EQ(2, std::count_if(Calls().begin(), Calls().end(),
                                   [](const std::string& call) { return call.find("dispatch") == 0; }))
            << c.what;
    }
    PlayerNotice::Clear();
}

// A notice and a box of a megabyte (one word, or many) reach every frame's drawing cut as shown,
// once, when they come up: a frame draws no more of them than of texts a few kilobytes long.
TEST_F(ApplicationTest, ALongNoticeAndBoxReachEveryFrameCutOnce) {
    std::string words;
    while (words.size() < (1u << 20)) words += "word ";
    for (const std::string& text : {std::string(1 << 20, 'a'), words}) {
        PlayerNotice::Clear();
        PlayerNotice::Post(text);
        PlayerNotice::Box box;
        box.caption = "Long";
        box.text = text;
        PlayerNotice::PostBox(box);
        auto app = Make(0.1f);
        Calls().clear();
        for (int frame = 0; frame < 3; ++frame) app->Tick(false, false);
        EXPECT_EQ(3, std::count(Calls().begin(), Calls().end(), "box Long -1"));
        EXPECT_GE(PlayerNotice::MAX_SHOWN_TEXT + PlayerNotice::MAX_SHOWN_WORD + 4, ports->longestText);
    }
    PlayerNotice::Clear();
}

// Without a font to draw it, a box goes to the desktop once and takes its last answer.
TEST_F(ApplicationTest, ABoxThatCannotBeDrawnGoesToTheDesktop) {
    int answer = -1;
    PlayerNotice::Box box;
    box.caption = "Broken";
    box.buttons = {"Stay", "Go"};
    box.answered = [&answer](int button) { answer = button; };
    PlayerNotice::PostBox(box);
    auto app = Make(0.1f);
    ports->fontLoaded = false;
    app->Tick(false, false);
    app->Tick(false, false);
    EXPECT_EQ(1, std::count(Calls().begin(), Calls().end(), "desktop box Broken"));
    EXPECT_EQ(1, answer);
    EXPECT_FALSE(app->IsBoxShown());
}

// Quitting ends the run at once while saves work; after a failed save that fails again, a box asks
// first, and only "Quit anyway" (or closing once more) ends it.
TEST_F(ApplicationTest, QuittingWhileSavesFailAsksFirst) {
    auto app = Make(0.1f);
    app->RequestQuit();
    EXPECT_FALSE(app->_isRunning);
    EXPECT_FALSE(app->IsBoxShown());

    ::mkdir((PermanentStorage::GetFileName() + ".new").c_str(), 0755);
    EXPECT_FALSE(PermanentStorage::Save());
    ASSERT_TRUE(PermanentStorage::IsSaveFailing());
    const ScreenMessages::ButtonRect quit = ScreenMessages::BoxButtonRect(2, 1);
    const ScreenMessages::ButtonRect stay = ScreenMessages::BoxButtonRect(2, 0);
    for (const auto& answer : {std::make_pair(stay, true), std::make_pair(quit, false)}) {
        app->_isRunning = true;
        app->RequestQuit();
        EXPECT_TRUE(app->_isRunning);
        ASSERT_TRUE(app->IsBoxShown());
        Calls().clear();
        app->Tick(false, false);
        EXPECT_EQ(1, std::count_if(Calls().begin(), Calls().end(), [](const std::string& call) {
                      return call.find("box Your progress is not saved") == 0;
                  }));
        ports->queue.push_back(Msg(WindowMessage::MOUSEMOVE, answer.first.x + 5, answer.first.y + 5));
        ports->queue.push_back(Msg(WindowMessage::LBUTTONDOWN));
        ports->queue.push_back(Msg(WindowMessage::LBUTTONUP));
        for (int i = 0; i < 3; ++i) app->Tick(false, false);
        EXPECT_EQ(answer.second, app->_isRunning);
        EXPECT_FALSE(app->IsBoxShown());
    }
    app->_isRunning = true;
    app->RequestQuit();
    app->RequestQuit();
    EXPECT_FALSE(app->_isRunning);
    ::rmdir((PermanentStorage::GetFileName() + ".new").c_str());
    PlayerNotice::Clear();
}

}  // namespace
