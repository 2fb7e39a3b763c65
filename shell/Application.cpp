#include "shell/Application.h"

#include "core/Random.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/Random.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/HeapSettings.h"
#include "shell/ApplicationRoot.h"
#include "shell/Image.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/ScreensaverInstall.h"
#include "shell/Texture.h"
#include "shell/ScriptApi.h"
#include "shell/ScriptMap.h"
#include "shell/ScriptServices.h"
#include "shell/ShellCommands.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"
#include "shell/TimePauser.h"
#include "shell/WindowInput.h"

namespace Core {
Application* appInstance = nullptr;
}

int TimePauser::_counter = 0;

TimePauser::TimePauser() {
    Application* app = Core::appInstance;
    _loading = app ? app->_loading : false;
    Assert(_counter >= 0);
    if (_counter == 0 && !_loading && app) app->GetTimer().Pause();
    ++_counter;
    Assert(_counter > 0);
}

TimePauser::~TimePauser() {
    Application* app = Core::appInstance;
    Assert(_loading == (app ? app->_loading : false));
    Assert(_counter > 0);
    --_counter;
    if (_counter == 0 && !_loading && app) app->GetTimer().Resume();
    Assert(_counter >= 0);
}

namespace {

// The ports of the running program.
class SystemPorts : public ApplicationPorts {
public:
    explicit SystemPorts(Application& app) : _app(app) {}

    bool PeekMessage(WindowMessage& message) override {
        Window* window = WindowOf();
        return window ? window->PeekMessage(message) : false;
    }
    void WaitMessage(WindowMessage& message) override {
        Window* window = WindowOf();
        if (window) {
            window->WaitMessage(message);
        } else {
            message = WindowMessage();
            message.type = WindowMessage::QUIT;
        }
    }
    void DispatchMessage(const WindowMessage& message) override {
        Window* window = WindowOf();
        if (window) window->HandleMessage(message);
    }
    // The device answers true while the frame must be skipped.
    bool TestCooperativeLevel() override { return !Render::device.TestCooperativeLevel(); }
    bool HasPendingControllers() override {
        const auto& hook = GetContentHooks().hasPendingControllers;
        return hook ? hook() : false;
    }
    void MergeControllers() override {
        if (GetContentHooks().mergeNewControllers) GetContentHooks().mergeNewControllers();
    }
    void UpdateControllers(float dt) override {
        if (GetContentHooks().updateControllers) GetContentHooks().updateControllers(dt);
    }
    void AddEffectObserver() override {
        if (GetContentHooks().addEffectObserver) GetContentHooks().addEffectObserver();
    }
    void UpdateSound(float dt) override { Sound::soundSystem.Update(dt); }
    void PauseSound() override { Sound::soundSystem.PauseOutput(); }
    double SoundOutputSeconds() override { return Sound::soundSystem.OutputSeconds(); }
    void HoldSoundOutput(bool hold) override { Sound::soundSystem.HoldOutput(hold); }
    void ResumeSound() override { Sound::soundSystem.ResumeOutput(); }
    void RasteriseFrame(bool rasterised) override { Render::device.SetRasterising(rasterised); }
    void BeginFrame() override {
        Render::device.BeginFrame();
        Render::device.SetPictureViewport();
        Render::device.Enter2DMode();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
    }
    void DrawPauseOverlay() override { ScreenMessages::DrawPauseOnDevice(); }
    bool DrawNotice(const std::string& text, float alpha) override {
        return ScreenMessages::DrawNoticeOnDevice(text, alpha);
    }
    bool DrawBox(const PlayerNotice::Box& box, int hovered) override {
        return ScreenMessages::DrawBoxOnDevice(box, hovered);
    }
    void ShowDesktopBox(const std::string& caption, const std::string& text) override {
        Desktop::ShowErrorBox(caption, text);
    }
    void MovePointerOnly(int windowX, int windowY) override { MouseInput::SetPositionOnly(windowX, windowY); }
    void WidenForCursor() override {
        RenderDevice& device = Render::device;
        if (!(device.IsScreenWider() || device.IsScreenTaller())) return;
        float x1 = 0.0f;
        float x2 = 0.0f;
        float y1 = 0.0f;
        float y2 = 0.0f;
        device.GetScreenLogicalRect(x1, x2, y1, y2);
        device.SetOrthoProjection(x1 + x2, y1 + y2, -1000.0f, 1000.0f);
        device.MatrixTranslate(x1, y1, 0.0f);
        device.SetFullViewport();
    }
    void ApplyCursor(CursorChoice choice, bool inClient) override {
        switch (choice) {
            case CursorChoice::HIDE_SYSTEM: Cursor::HideSystemCursor(); break;
            case CursorChoice::SHOW_SYSTEM: Cursor::ShowSystemCursor(); break;
            case CursorChoice::DRAW_PICTURE:
                if (_app._cursor != NULL) _app._cursor->Draw(MouseInput::x, MouseInput::y);
                break;
            case CursorChoice::SET_SYSTEM:
                if (_app._cursor != NULL) _app._cursor->SetSystemCursor(inClient);
                break;
        }
    }
    bool IsFullscreen() override {
        Window* window = WindowOf();
        return window ? window->IsFullscreen() : false;
    }
    bool IsCursorInClient() override {
        Window* window = WindowOf();
        return window ? window->IsCursorInClient() : false;
    }
    void EndFrame() override {
        Render::device.Leave2DMode();
        if (_beforePresent) _beforePresent();
        Render::device.EndFrame();
        // Once a frame: what this frame and the steps after the last one decoded.
        ImageBuffers::GiveBack();
    }
    void ResetCursorPicture() override {
        if (_app._cursor != NULL) _app._cursor->_current = &_app._cursor->_normal;
    }
    // After every frame but one that built a screen, or showed one again with its pictures to come
    // in steps (the next frame makes the screen's first pictures), a few megabytes of the memory
    // that a page grown for announced pictures will take made resident. After every frame, a few
    // of the pictures that groups uploaded in steps wait for, whatever memory is ready (one that
    // needs the page grown grows it then). Then, unless a screen was built in the frame, its
    // memory or pictures still come or the left button is held (its release may build one in the
    // next frame, whose time this step's would join), one kind of the driver's preparation (a
    // compile: 20-60 ms on the software rasteriser), and once it is done, in a frame of its own,
    // the heap's free pages go back for the last time. Every step is bounded by amounts, never by
    // time: what a frame shows is the same on any machine.
    void AfterFrame() override {
        const bool screenBuilt =
            ScriptMap::TreesLoaded() != _treesLoaded || Texture::GroupsUploadedInSteps() != _groupsInSteps;
        _treesLoaded = ScriptMap::TreesLoaded();
        _groupsInSteps = Texture::GroupsUploadedInSteps();
        const bool memoryReady = !screenBuilt && Render::device.PrepareTextureMemory(MEMORY_BYTES);
        const bool usesGiven = Texture::GiveGroupUses(GROUP_USE_PIXELS);
        const bool used = !memoryReady || !usesGiven;
        if (!screenBuilt && !used && !MouseInput::leftButtonDown && !_heapGivenBack &&
            _app.IsDrawingPreparationAllowed()) {
            if (!_drawingPrepared) {
                _drawingPrepared = Render::device.PrepareDrawing(PREPARE_KINDS);
            } else {
                GiveBackFreeHeap();
                _heapGivenBack = true;
            }
        }
    }

    std::function<void()> _beforePresent;

private:
    // About 2 MB of pictures a frame (some 10 ms of decoding and copying).
    static constexpr long long GROUP_USE_PIXELS = 512 * 1024;
    // One kind a frame: a compile from an empty shader cache takes 20-60 ms.
    static constexpr int PREPARE_KINDS = 1;
    // 2048 pages of memory a frame, made resident in one call: level 1's grown page is ready in
    // the two frames after its background's.
    static constexpr std::size_t MEMORY_BYTES = 8 * 1024 * 1024;
    bool _drawingPrepared = false;
    bool _heapGivenBack = false;
    long _treesLoaded = 0;
    long _groupsInSteps = 0;
    Window* WindowOf() { return _app._mainWindow == NULL ? nullptr : _app._mainWindow.Get(); }
    Application& _app;
};

ObjectSmartPointer<Variable<bool>> MakeUseSingleCore() {
    return ObjectSmartPointer<Variable<bool>>(new PermanentVariableOrDef<Global, bool>(Values::USE_SINGLE_CORE));
}

void ConnectScriptServices() {
    ScriptServices& services = GetScriptServices();
    services.runPaused = [](const std::function<void()>& work) {
        TimePauser pauser;
        work();
    };
    services.closeApplication = &CloseApplication;
    services.runExecutable = &RunExecutable;
    services.shellExecuteOpen = &ShellExecuteOpen;
    services.isScreensaverEnabled = &IsScreensaverEnabled;
    services.installScreensaver = &InstallScreensaver;
    services.uninstallScreensaver = &UninstallScreensaver;
    services.prepareDrawing = [] {
        if (Core::appInstance) Core::appInstance->AllowDrawingPreparation();
    };
}

// Loads of pictures deferred for the span of a message's handling (Texture::BeginDeferredLoads).
class DeferredTextureLoads {
public:
    DeferredTextureLoads() { Texture::BeginDeferredLoads(); }
    ~DeferredTextureLoads() { Texture::EndDeferredLoads(); }
    DeferredTextureLoads(const DeferredTextureLoads&) = delete;
    DeferredTextureLoads& operator=(const DeferredTextureLoads&) = delete;
};

}  // namespace

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void CloseApplication() {
    if (Core::appInstance) Core::appInstance->RequestQuit();
}

void Application::RequestQuit() {
    // Asked and closed again, the frames of a limited run all drawn, a screensaver (which saves
    // nothing) or nothing lost: the run ends.
    const bool framesDone = _options.frames > 0 && _frameCount >= _options.frames;
    if (_isQuitBox || framesDone || _screensaverMode->GetValue() || !PermanentStorage::IsLoaded() ||
        !PermanentStorage::IsSaveFailing() || PermanentStorage::Commit()) {
        Stop();
        return;
    }
    PlayerNotice::Box box;
    box.caption = "Your progress is not saved";
    box.text = "The last save failed (" + PermanentStorage::GetSaveFailure() + ") and so did one more just now. If " +
               "you quit, what you did since the last good save is lost. Your profile is " +
               PermanentStorage::GetFileName() + ".";
    box.buttons = {"Go on playing", "Quit anyway"};
    box.answered = [this](int button) {
        _isQuitBox = false;
        if (button == 1) Stop();
    };
    // Asked at once: a box shown now waits behind it.
    _messages.ShowBoxFirst(box);
    _isQuitBox = true;
}

void Application::CreateVariables() {
    _screensaverMode =
        ObjectSmartPointer<Variable<bool>>(new PermanentVariable<Global, bool>(Values::SCREENSAVER_MODE));
    _isCursorCustom = ObjectSmartPointer<Variable<bool>>(
        new PermanentGlobalLocalVariable<bool>(Values::IS_CURSOR_CUSTOM.Name(), Values::IS_CURSOR_CUSTOM.Default()));
    _timeScale = ObjectSmartPointer<Variable<float>>(new PermanentVariableOrDef<Global, float>(Values::TIME_SCALE));
    _updateLoadScreenCallsVariable = ObjectSmartPointer<Variable<int>>(
        new PermanentVariableOrDef<Global, int>(Values::LOAD_SCREEN_UPDATES));
}

Application::Application(std::unique_ptr<ApplicationPorts> ports, const ApplicationOptions& options)
    : _useSingleCore(MakeUseSingleCore()), _timer(_useSingleCore), _ports(std::move(ports)), _options(options) {
    CreateVariables();
    Core::appInstance = this;
    _timer.Start();
}

Application::Application(int showCommand, bool fullScreen, const ApplicationOptions& options)
    : _useSingleCore(MakeUseSingleCore()), _timer(_useSingleCore), _options(options) {
    auto ports = std::make_unique<SystemPorts>(*this);
    SystemPorts* system = ports.get();
    _ports = std::move(ports);
    system->_beforePresent = [this] {
        if (_options.beforePresent) _options.beforePresent(_frameCount, _options.frames > 0 && _frameCount >= _options.frames);
    };

    CreateVariables();
    if (_options.seed >= 0) {
        Random::Seed(static_cast<std::uint32_t>(_options.seed));
    } else {
        _timer.SeedRandom();
    }
    HtmlLog::WriteLineColor("Application start!", "Green");
    ScriptMap::Open();
    ConnectScriptServices();
    RegisterScriptApi();
    Core::appInstance = this;
    _timer.Start();

    CreateMainWindow(showCommand, fullScreen);

    Values::SPLASHES.Set(false);
    ScriptMap::RunScript("start0.lua", &_startFailure);
    // A window the desktop has not shown yet is asked for between the long steps of the start too.
    if (_mainWindow != NULL) _mainWindow->FollowDesktop();

    _cursor = ObjectSmartPointer<Cursor>(new Cursor());
    Sound::soundSystem.Init(_mainWindow == NULL ? nullptr : _mainWindow->GetHandle());
    if (!Sound::soundSystem.GetDeviceFailure().empty()) {
        std::fprintf(stderr, "Marivel: %s; the game plays without sound\n", Sound::soundSystem.GetDeviceFailure().c_str());
    }

    if (!_startFailure.empty()) {
        ShowStartFailure();
    } else if (_screensaverMode->GetValue()) {
        Cursor::HideSystemCursor();
        DrawScreensaverFrame();
    } else {
        Cursor::ShowSystemCursor();
        // The driver's start and the two programs the load screen and the menu's first frame draw
        // with (some 0.15 s on a software rasteriser) come before the window's first picture, not
        // in a frame of the load screen. Only those: another kind would only keep the menu waiting
        // longer (their nearest kinds, which batches on texel centres take, come in the steps of
        // the preparation from the menu on). (A splash picture's kind is made in the splash's first
        // frame, the window's first picture.)
        for (int step = 0; step < IDirect3DDevice8::FIRST_SCREEN_KINDS; ++step) {
            Render::device.PrepareDrawing(1);
            if (_mainWindow != NULL) _mainWindow->FollowDesktop();
        }
        // Those compiles leave about a megabyte and a half free in the heap, which the splash
        // and the loading do not take up again: kept until the loading's end, it raised the
        // start's peak by as much.
        GiveBackFreeHeap();
        Values::SPLASHES.Set(true);
        while (_isRunning && _isShowingSplashes) Tick(true, true);
        Values::SPLASHES.Set(false);
    }

    if (_isRunning && _startFailure.empty()) {
        Assert(!_loading);
        _loading = true;
        ScriptMap::RunScript("start.lua", &_startFailure);
        if (_startFailure.empty()) DrawLoadScreenAtItsEnd();
        Assert(_loading);
        _loading = false;
        // The loading leaves several MB free in the middle of the heap, which the frames after it
        // do not take up again: those pages go back now, and the driver's compiles in the menu's
        // first frames leave as much again, given back once its preparation is done. (Kept for
        // those compiles instead, they spared its steps a few milliseconds of faults and raised
        // the first start's peak by about a megabyte.)
        GiveBackFreeHeap();
        _updateLoadScreenCallsVariable->SetValue(_updateLoadScreenCalls);
        // A loading the player ended by closing the window did not fail.
        if (!_isRunning) _startFailure.clear();
        if (!_startFailure.empty()) ShowStartFailure();
    }
    // A fixed seed fixes the game from the main loop on: what the splash and load screens drew
    // (their updates follow the content's load steps) does not change it. The screensaver shows
    // neither and keeps one sequence from its tank's making on.
    if (_options.seed >= 0 && !_screensaverMode->GetValue()) Random::Seed(static_cast<std::uint32_t>(_options.seed));
}

Application::~Application() {
    if (Core::appInstance == this) Core::appInstance = nullptr;
}

void Application::CreateMainWindow(int showCommand, bool fullScreen) {
    if (fullScreen) {
        try {
            AssertThrowGuard guard;
            _mainWindow = ObjectSmartPointer<Window>(new Window(showCommand, true));
            return;
        } catch (const AssertionFailedException&) {
            _mainWindow = ObjectSmartPointer<Window>();
            Values::IS_FULL_SCREEN.Set<Local>(false);
        }
    }
    _mainWindow = ObjectSmartPointer<Window>(new Window(showCommand, false));
}

void Application::ShowStartFailure() {
    // A screensaver has nobody to read a box: it ends.
    if (_screensaverMode->GetValue()) {
        Stop();
        return;
    }
    // The standard error stream names the folder as well.
    PlayerNotice::Box box;
    box.caption = "Marivel cannot start";
    box.text = _startFailure + ". The game's content is broken or incomplete; installing the game again mends it.";
    box.buttons = {"Quit"};
    box.answered = [this](int) { Stop(); };
    _messages.ShowBoxFirst(box);
}

bool Application::TellRasterised(int frame) {
    if (!_options.rasterised) return true;
    const bool rasterised = _options.rasterised(frame);
    _ports->RasteriseFrame(rasterised);
    return rasterised;
}

void Application::DrawScreensaverFrame() {
    _ports->BeginFrame();
    ApplicationRoot::Get().Draw();
    _ports->EndFrame();
}

void Application::Run() {
    _ports->MergeControllers();
    _ports->AddEffectObserver();
    _pacing = _options.realTime && _options.fixedStep > 0.0f;
    while (_isRunning) Tick(false, false);
    if (_pacing && _paceBySound) _ports->HoldSoundOutput(false);
    _mainWindow = ObjectSmartPointer<Window>();
    Cursor::ShowSystemCursor();
}

float Application::NextStep(bool scaled) {
    float dt = _timer.Stop();
    _timer.Start();
    if (_options.fixedStep > 0.0f) dt = _options.fixedStep;
    return scaled ? dt * _timeScale->GetValue() : dt;
}

double Application::PaceClock() {
    if (_paceBySound) return _ports->SoundOutputSeconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Application::LoadScreenClock() const {
    if (_options.loadScreenClock) return _options.loadScreenClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Application::KeepToClock() {
    if (_pacedFrames == 0) {
        const double sound = _ports->SoundOutputSeconds();
        _paceBySound = sound >= 0.0;
        _paceStart = _paceBySound ? sound : PaceClock();
        char line[128];
        std::snprintf(line, sizeof line, "Frames keep to the %s: frame %d at %.3f s",
                      _paceBySound ? "sound output" : "clock", _frameCount + 1, _paceStart);
        HtmlLog::WriteLine(line);
    }
    const double due = _paceStart + _pacedFrames * static_cast<double>(_options.fixedStep);
    ++_pacedFrames;
    // The sound output runs while the frame waits for it, and waits while the frame is worked on:
    // a recording keeps to the frames however long they take.
    if (_paceBySound) _ports->HoldSoundOutput(false);
    double last = PaceClock();
    auto moved = std::chrono::steady_clock::now();
    while (last < due) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double now = PaceClock();
        if (now > last) {
            last = now;
            moved = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - moved > std::chrono::seconds(2)) {
            // An output that stops (no device, a failed sound system) must not hang the run.
            HtmlLog::WriteLine("The clock of the frames stopped: they no longer keep to it");
            _pacing = false;
            return;
        }
    }
    if (_paceBySound) _ports->HoldSoundOutput(true);
}

void Application::Tick(bool splash, bool splashCursor) {
    if (_options.beforeTick) _options.beforeTick(_frameCount + 1);
    if (!_isRepaintRequested) {
        WindowMessage message;
        bool taken = false;
        if (_isInactive && !splash && _options.neverWait) {
            taken = _ports->PeekMessage(message);
            if (!taken) {
                Frame(splash, splashCursor, true);
                return;
            }
        } else if (_isInactive && !splash) {
            TimePauser pauser;
            _ports->WaitMessage(message);
            taken = true;
        } else {
            taken = _ports->PeekMessage(message);
        }
        if (taken) {
            _ports->ResetCursorPicture();
            if (message.type == WindowMessage::QUIT) {
                _isRunning = false;
            } else if (!_messages.HasBox() || !_messages.TakeBoxInput(*_ports, message)) {
                // A screen built on input has its pictures decoded on the side while it is built.
                const DeferredTextureLoads deferred;
                _ports->DispatchMessage(message);
            }
            return;
        }
    }
    Frame(splash, splashCursor);
}

void Application::Frame(bool splash, bool splashCursor, bool paused) {
    _isRepaintRequested = false;
    if (!_ports->TestCooperativeLevel()) return;
    if (_ports->HasPendingControllers()) _ports->MergeControllers();

    const float dt = NextStep(true);
    if (_pacing) KeepToClock();
    if (!paused) {
        const DeferredTextureLoads deferred;
        _ports->UpdateControllers(dt);
        _ports->UpdateSound(dt);
        ApplicationRoot::Get().Update(dt > 1.0f ? 1.0f : dt);
        if (_ports->HasPendingControllers()) _ports->MergeControllers();
    }
    // Also a frame drawn inside the handling of a message draws no picture before its load.
    Texture::LoadDeferred();

    const bool rasterised = TellRasterised(_frameCount + 1);
    _ports->BeginFrame();
    ApplicationRoot::Get().Draw();
    // The screensaver is looked at, not played: its notices and boxes wait for the game.
    if (!_screensaverMode->GetValue()) _messages.DrawNotice(*_ports, paused ? 0.0f : dt);
    if (_isInactive && !splash) _ports->DrawPauseOverlay();
    // A box posted while the game starts waits for the game's fonts: the splash pictures come first.
    if (!_screensaverMode->GetValue() && !splash) _messages.DrawBox(*_ports);
    _ports->WidenForCursor();

    const bool fullScreen = _ports->IsFullscreen();
    const bool screensaver = _screensaverMode->GetValue();
    bool custom = false;
    bool inClient = false;
    if (!screensaver && !splashCursor) {
        custom = _isCursorCustom->GetValue();
        inClient = _ports->IsCursorInClient();
    }
    const CursorChoice choice = ChooseCursor(screensaver, splashCursor, fullScreen, custom, inClient);
    _ports->ApplyCursor(choice, inClient);

    ++_frameCount;
    _ports->EndFrame();
    if (!rasterised) _ports->RasteriseFrame(true);
    if (!splash) _ports->AfterFrame();
    if (_ports->HasPendingControllers()) _ports->MergeControllers();

    if (_options.frames > 0 && _frameCount == _options.frames) {
        WindowMessage close;
        close.type = WindowMessage::CLOSE;
        if (_mainWindow != NULL) {
            _mainWindow->PostMessage(close);
        } else {
            _isRunning = false;
        }
    }
}

void Application::InterruptLoading(const std::string& line) {
    HtmlLog::WriteLine(line);
    _isRunning = false;
    throw ScriptError("Interruption of loading");
}

void Application::StopLoading(int signal) {
    const std::string name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : std::to_string(signal);
    HtmlLog::WriteLine("Loading stopped: the game was asked to end (" + name + ")");
    _isRunning = false;
    _isLoadingStopped = true;
    throw ScriptStop();
}

void Application::DrawLoadScreen(double now) {
    _loadScreenDrawn = true;
    _loadScreenDrawnAt = now;
    Texture::LoadDeferred();
    // Numbered as the frame before it.
    const bool rasterised = TellRasterised(_frameCount);
    _ports->BeginFrame();
    ApplicationRoot::Get().Draw();
    _ports->EndFrame();
    if (!rasterised) _ports->RasteriseFrame(true);
    // A frame that took long (a large window drawn without a graphics card) rests longer, so that
    // the loading is not held up by its own progress.
    const double drawn = LoadScreenClock();
    _loadScreenNextAt = std::max(now + _options.loadScreenFrameSeconds, drawn + LOAD_SCREEN_REST * (drawn - now));
}

void Application::DrawLoadScreenAtItsEnd() {
    if (!_loading || !_loadScreenDrawn || !_isRunning) return;
    const double now = LoadScreenClock();
    if (now >= _loadScreenDrawnAt + _options.loadScreenFrameSeconds) DrawLoadScreen(now);
}

void Application::UpdateLoadScreen() {
    if (!_loading) return;
    // A script that caught the stop in a call of its own ends at its next step.
    if (_isLoadingStopped) throw ScriptStop();
    Assert(_updateLoadScreenCalls >= 0);
    ++_updateLoadScreenCalls;
    Assert(_updateLoadScreenCalls > 0);
    WindowMessage message;
    if (!_ports->PeekMessage(message)) {
        const float dt = NextStep(false);
        ApplicationRoot::Get().Update(dt > 1.0f ? 1.0f : dt);
        const double now = LoadScreenClock();
        if (_loadScreenDrawn && now < _loadScreenNextAt) return;
        DrawLoadScreen(now);
        return;
    }
    if (message.type == WindowMessage::QUIT && message.code != 0) StopLoading(message.code);
    if (message.type == WindowMessage::QUIT || message.type == WindowMessage::CLOSE) {
        InterruptLoading("Ignore next line error - Interruption of loading WM_CLOSE or WM_QUIT message");
    }
    const bool screensaver = _screensaverMode->GetValue();
    if (screensaver &&
        (message.type == WindowMessage::LBUTTONDOWN || message.type == WindowMessage::RBUTTONDOWN)) {
        InterruptLoading("Ignore next line error - Interruption of loading WM_LBUTTONDOWN or WM_RBUTTONDOWN message");
    }
    _ports->DispatchMessage(message);
    if (screensaver && message.type == WindowMessage::MOUSEMOVE) {
        if (_hasLoadScreenMouse && (std::abs(message.x - _loadScreenMouseX) > 5 ||
                                    std::abs(message.y - _loadScreenMouseY) > 5)) {
            InterruptLoading("Ignore next line error - Interruption of loading - WM_MOUSEMOVE message");
        }
        _hasLoadScreenMouse = true;
        _loadScreenMouseX = message.x;
        _loadScreenMouseY = message.y;
    }
}

void Application::OnDeactivate() {
    if (_isInactive || _isShowingSplashes) return;
    _ports->PauseSound();
    _isInactive = true;
}

void Application::OnActivate() {
    if (!_isInactive) return;
    _ports->ResumeSound();
    _isInactive = false;
}

void Application::Shutdown() {
    ApplicationRoot::Release();
    if (GetContentHooks().releaseAllResources) GetContentHooks().releaseAllResources();
    // Pictures the shell itself keeps on the device go before it.
    if (_cursor != NULL) _cursor->ReleaseTextures();
    Render::fonts.ReleaseAll();
    Render::device.Release();
    Sound::soundSystem.Shutdown();
    MessageServer::CheckNoReceivers();
}
