#pragma once
// The one application object: owns the window, the cursor and the frame timer, runs the start-up
// scripts and drives the program frame by frame.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/ObjectSmartPointer.h"
#include "core/PermanentVariable.h"
#include "core/PlayerNotice.h"
#include "core/Timer.h"
#include "shell/Cursor.h"
#include "shell/ScreenMessages.h"
#include "shell/Window.h"
#include "shell/WindowMessage.h"

class Application;

namespace Core {
extern Application* appInstance;
}

// Everything a tick reaches outside the application object. The real ports drive the window, the
// render device, the controllers and the sound system; tests record the calls.
class ApplicationPorts {
public:
    virtual ~ApplicationPorts() = default;
    virtual bool PeekMessage(WindowMessage& message) = 0;
    virtual void WaitMessage(WindowMessage& message) = 0;
    virtual void DispatchMessage(const WindowMessage& message) = 0;
    // False while the device is lost (a device that can be reset is reset).
    virtual bool TestCooperativeLevel() = 0;
    virtual bool HasPendingControllers() = 0;
    virtual void MergeControllers() = 0;
    virtual void UpdateControllers(float dt) = 0;
    virtual void AddEffectObserver() = 0;
    virtual void UpdateSound(float dt) = 0;
    virtual void PauseSound() = 0;
    // Seconds the sound output has played, the clock of a real-time run; negative without sound.
    virtual double SoundOutputSeconds() { return -1.0; }
    // A recording's output waits while held (see Sound::SoundSystemImpl::HoldOutput).
    virtual void HoldSoundOutput(bool /*hold*/) {}
    virtual void ResumeSound() = 0;
    // Whether the frame about to be drawn reaches the rasteriser (see ApplicationOptions::rasterised).
    virtual void RasteriseFrame(bool /*rasterised*/) {}
    // Begin frame, 4:3 viewport, 2D mode, alpha blending.
    virtual void BeginFrame() = 0;
    virtual void DrawPauseOverlay() = 0;
    // A notice for the player over the picture (opacity 0..1), below the screens' top bar. False
    // when no font can show it yet.
    virtual bool DrawNotice(const std::string& /*text*/, float /*alpha*/) { return true; }
    // A box over the dimmed picture, its buttons where ScreenMessages::BoxButtonRect puts them, the one under the
    // pointer (hovered, -1 for none) lit. False when no font can show it.
    virtual bool DrawBox(const PlayerNotice::Box& /*box*/, int /*hovered*/) { return true; }
    // A box that cannot be drawn goes to the desktop's own message box (or the standard error stream).
    virtual void ShowDesktopBox(const std::string& /*caption*/, const std::string& /*text*/) {}
    // The pointer's logical position follows the window pixel; nothing under it sees the move.
    virtual void MovePointerOnly(int /*windowX*/, int /*windowY*/) {}
    // A screen or window of another shape than 4:3: the drawing space is widened over the bars.
    virtual void WidenForCursor() = 0;
    virtual void ApplyCursor(CursorChoice choice, bool inClient) = 0;
    virtual bool IsFullscreen() = 0;
    virtual bool IsCursorInClient() = 0;
    // Leave 2D mode, end the frame and present.
    virtual void EndFrame() = 0;
    // After a frame of the main loop: a few megabytes of the memory a page grown for announced
    // pictures takes (RenderDevice::PrepareTextureMemory), a few of the uses that groups uploaded
    // in steps wait for (Texture::GiveGroupUses), then, once the scripts allow it, one kind of what
    // the driver makes before the first draw of each kind (RenderDevice::PrepareDrawing); each
    // bounded by amounts, so that no frame's picture hangs on the machine's speed.
    virtual void AfterFrame() {}
    // The cursor's current picture back to the normal one.
    virtual void ResetCursorPicture() = 0;
};

// A load screen's frame rests at least this many times the time it took to draw.
constexpr double LOAD_SCREEN_REST = 3.0;

// Options for people and tests, outside the program's command line.
struct ApplicationOptions {
    // Frames to draw before the run closes as if the window were closed; 0 = no limit.
    int frames = 0;
    // Fixed time step in seconds instead of the clock; 0 = the clock.
    float fixedStep = 0.0f;
    // Seed of the random draws; negative = from the clock.
    long seed = -1;
    // Called before each frame is presented (frame number from 1) with whether it is the last.
    std::function<void(int frame, bool last)> beforePresent;
    // Called at the start of each tick with the number of the next frame (replayed input).
    std::function<void(int nextFrame)> beforeTick;
    // Whether the frame (numbered as beforePresent numbers it) is rasterised; unset, every frame is.
    // The others go through every draw of the game and the device, and change no pixel: for runs
    // that look only at some frames. Set, each frame tells the device before it is drawn (a frame cut
    // short leaves no switch behind), and the rasteriser is back on after one left out.
    std::function<bool(int frame)> rasterised;
    // Replayed input: while the window is inactive, a tick without a message draws a paused frame
    // (nothing updated, no time passing) instead of waiting for the desktop, so that the frames
    // count on and later events still arrive.
    bool neverWait = false;
    // With a fixed step: the main loop's frame N waits until N steps have passed since its first
    // frame on the sound output's clock (the wall clock without sound), so that what is heard keeps
    // to the picture, as in a recording of the sound; a recording's output in turn waits while a
    // frame is worked on.
    bool realTime = false;
    // Shortest time between two drawn frames of the load screen: the loaders ask for one after
    // every step, and a frame costs milliseconds. Each call still updates the screen. A frame that
    // took long rests longer (LOAD_SCREEN_REST): however slow the drawing, it takes a quarter of the
    // loading's time at most.
    double loadScreenFrameSeconds = 1.0 / 60.0;
    // The clock the load screen's frames are timed by, in seconds (by default the steady clock).
    std::function<double()> loadScreenClock;
};

class Application : public Interface {
public:
    // The whole start-up.
    Application(int showCommand, bool fullScreen, const ApplicationOptions& options = ApplicationOptions());
    // Only the variables and the timer, with the given ports (tests drive Tick through it).
    explicit Application(std::unique_ptr<ApplicationPorts> ports, const ApplicationOptions& options = ApplicationOptions());
    ~Application() override;

    void Run();
    void Tick(bool splash, bool splashCursor);
    void UpdateLoadScreen();
    // As the loading ends: the load screen drawn once more where a frame time has passed since its
    // last picture, so that the menu's first frame follows a picture of the loading's end, not of
    // its steps before a rest (which a slow picture makes three times as long as its drawing).
    void DrawLoadScreenAtItsEnd();
    void OnActivate();
    void OnDeactivate();
    void Shutdown();

    ObjectWeakPointer<Window> GetWindow() const { return ObjectWeakPointer<Window>(_mainWindow); }
    ObjectWeakPointer<Cursor> GetCursor() const { return ObjectWeakPointer<Cursor>(_cursor); }
    Timer& GetTimer() { return _timer; }
    int GetFrameCount() const { return _frameCount; }
    // Why the start cannot go on: the message of a start-up script ("start0.lua", "start.lua", or
    // what they run) that could not be read or failed; empty when the start went through or the
    // player ended it.
    const std::string& StartFailure() const { return _startFailure; }

    // What the window procedure sets.
    void RequestRepaint() { _isRepaintRequested = true; }
    void Stop() { _isRunning = false; }
    // The window's close and the scripts' "CloseApplication": the run ends, unless the last save
    // failed and fails again now; then a box asks whether to go on playing or quit anyway.
    void RequestQuit();
    // A box is waiting for the player's answer.
    bool IsBoxShown() const { return _messages.HasBox(); }
    // The scripts' "PrepareDrawing": from now on the frames leave time for the driver to make
    // what it draws with (the first screen stays small; the screens after it start faster).
    void AllowDrawingPreparation() { _drawingPreparationAllowed = true; }
    bool IsDrawingPreparationAllowed() const { return _drawingPreparationAllowed; }

    ObjectSmartPointer<Window> _mainWindow;
    bool _isRunning = true;
    bool _isRepaintRequested = false;
    ObjectSmartPointer<Variable<bool>> _screensaverMode;
    ObjectSmartPointer<Cursor> _cursor;
    bool _loading = false;
    ObjectSmartPointer<Variable<int>> _updateLoadScreenCallsVariable;
    int _updateLoadScreenCalls = 0;
    bool _isShowingSplashes = true;
    bool _isInactive = false;
    ObjectSmartPointer<Variable<bool>> _isCursorCustom;

private:
    void CreateVariables();
    void CreateMainWindow(int showCommand, bool fullScreen);
    void DrawScreensaverFrame();
    // A start that cannot go on: a box tells why, and the run ends when it is answered.
    void ShowStartFailure();
    // A paused frame is only drawn: nothing is updated, no time passes.
    void Frame(bool splash, bool splashCursor, bool paused = false);
    float NextStep(bool scaled);
    // With ApplicationOptions::rasterised, tells the device whether the frame about to be drawn is
    // rasterised; whether it is (true without the option).
    bool TellRasterised(int frame);
    // The wait of a real-time run before a frame of the main loop (see ApplicationOptions).
    void KeepToClock();
    double PaceClock();
    // ApplicationOptions::loadScreenClock, or the steady clock.
    double LoadScreenClock() const;
    // A frame of the load screen, begun at the clock's now; the next one rests after it.
    void DrawLoadScreen(double now);
    void InterruptLoading(const std::string& line);
    // A stop request (SIGTERM, SIGINT) while "start.lua" loads: the log says so, not as an error,
    // and the script ends there (ScriptStop) without one.
    void StopLoading(int signal);

    ObjectSmartPointer<Variable<bool>> _useSingleCore;
    Timer _timer;
    ObjectSmartPointer<Variable<float>> _timeScale;

    std::unique_ptr<ApplicationPorts> _ports;
    ApplicationOptions _options;
    int _frameCount = 0;
    // A real-time run: the main loop has started, its frames so far, the clock at its first frame.
    bool _pacing = false;
    int _pacedFrames = 0;
    bool _paceBySound = false;
    double _paceStart = 0.0;
    std::string _startFailure;
    bool _hasLoadScreenMouse = false;
    bool _loadScreenDrawn = false;
    // When the load screen began its last frame and may draw its next one
    // (ApplicationOptions::loadScreenFrameSeconds).
    double _loadScreenDrawnAt = 0.0;
    double _loadScreenNextAt = 0.0;
    int _loadScreenMouseX = 0;
    int _loadScreenMouseY = 0;
    // The player's notices and boxes over the picture.
    ScreenMessages _messages;
    bool _isQuitBox = false;
    bool _drawingPreparationAllowed = false;
    bool _isLoadingStopped = false;
};

// "CloseApplication": ends the main loop after the current tick.
void CloseApplication();

// The calling thread's CPU time in seconds, which other programs on the machine do not lengthen.
double ThreadCpuSeconds();
