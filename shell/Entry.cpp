#include "shell/Entry.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cfenv>
#include <cstdio>
#include <map>
#include <vector>

#include "core/DataFolder.h"
#include "core/HtmlLog.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/ReportLine.h"
#include "platform/FilePort.h"
#include "platform/render/PngFile.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/StopRequest.h"
#include "shell/Application.h"
#include "shell/EntryOptions.h"
#include "shell/EntrySettings.h"
#include "shell/EntryShutdown.h"
#include "shell/RenderDevice.h"
#include "shell/ScreensaverInstall.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"
#include "shell/WindowInput.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return true;
}

// The frame about to be presented, read back; false (and told) when the device cannot.
bool ReadFrame(render_layer::PngPicture& frame) {
    if (Render::device._d3dDevice == nullptr) return false;
    if (Render::device._d3dDevice->ReadBackBuffer(&frame.pixels, &frame.width, &frame.height) != D3D_OK) {
        std::fprintf(stderr, "Marivel: the frame cannot be read back\n");
        return false;
    }
    return true;
}

void WriteScreenshot(const std::string& path, render_layer::PngPicture& frame) {
    for (auto& pixel : frame.pixels) pixel |= 0xFF000000u;
    std::string error;
    if (!render_layer::WritePng(path, frame, false, &error)) std::fprintf(stderr, "Marivel: %s\n", error.c_str());
}

// The main thread's CPU time between one present and the next, written as one line a present:
// "<frame> <milliseconds> <phase>", phase "start" (splash and load screens before the main loop)
// or "run"; the frame is the number of the last frame drawn (load screens repeat it). With
// --real-time a fourth field tells the sound output's second at the present, where the frame is heard.
class FrameTimes {
public:
    explicit FrameTimes(bool withSound) : _withSound(withSound) {}
    void Presented(int frame) {
        const double now = ThreadCpuSeconds();
        if (_last >= 0.0) {
            char line[128];
            int length = std::snprintf(line, sizeof line, "%d %.3f %s", frame, 1000.0 * (now - _last),
                                       running ? "run" : "start");
            if (_withSound) {
                length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), " %.4f",
                                        Sound::soundSystem.OutputSeconds());
            }
            _lines.append(line, static_cast<std::size_t>(length)).push_back('\n');
        }
        _last = now;
    }
    const std::string& Lines() const { return _lines; }
    bool running = false;

private:
    bool _withSound = false;
    double _last = -1.0;
    std::string _lines;
};

// Every call that plays or stops a sound, one a line: "<frame> <second> <call> <name>", the frame
// the main loop is on (0 before it), the second of the output where the sound begins, the call as
// the sound system tells it (see SoundSystemImpl::CallObserver) and the name ("-" for none).
class SoundLog {
public:
    void Listen() {
        Sound::soundSystem.SetCallObserver([this](const char* call, const std::string& name) {
            const int frame = Core::appInstance != nullptr ? Core::appInstance->GetFrameCount() : 0;
            char head[64];
            std::snprintf(head, sizeof head, "%d %.4f ", frame, Sound::soundSystem.OutputSeconds());
            _lines += head + std::string(call) + " " + (name.empty() ? std::string("-") : name) + "\n";
        });
    }
    void Stop() { Sound::soundSystem.SetCallObserver(nullptr); }
    const std::string& Lines() const { return _lines; }

private:
    std::string _lines;
};

void WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "Marivel: cannot write %s\n", path.c_str());
        return;
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The display went away in the middle of the game: what a close would save is saved.
void SaveOnLostDisplay() {
    if (PermanentStorage::IsLoaded() && !Values::SCREENSAVER_MODE.GetOrDef()) PermanentStorage::Save();
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return path;
    return path == "." ? std::string(buffer) : std::string(buffer) + "/" + path;
}

}  // namespace

int EntryMain(int argc, const char* const* argv) {
    EntryOptions options;
    std::string error;
    if (!ParseEntryOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "Marivel: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("Marivel %s\n", ProgramVersion());
        return 0;
    }
    std::multimap<int, WindowMessage> events;
    std::multimap<int, std::string> screenshots;
    if (!options.events.empty()) {
        std::string script;
        if (!ReadWholeFile(options.events, script)) {
            std::fprintf(stderr, "Marivel: cannot read %s\n", options.events.c_str());
            return 2;
        }
        if (!ParseInputScript(script, events, screenshots, error)) {
            std::fprintf(stderr, "Marivel: %s: %s\n", options.events.c_str(), error.c_str());
            return 2;
        }
    }
    ProgramArguments::Set(argc, argv);
    // 0. The game folder: --data, the current folder, or the content beside the program.
    if (!EnterGameFolder(options.data, Desktop::ProgramFolder(), error)) {
        std::fprintf(stderr, "Marivel: %s\n", error.c_str());
        return 2;
    }

    // 1. Settings and data folder first: the one-instance lock lies in the data folder, so that
    // "useAppData = false" leaves nothing in the user's folders. A later start brings the first
    // window forward.
    const std::string settingsPath = AbsolutePath("settings.ini");
    const EntrySettings settings = ReadSettingsFile("settings.ini", &SetCurrentDirectory);
    const std::string folder = PrepareDataFolder(settings);
    SingleInstanceLock instance;
    if (!instance.Acquire(folder + "Marivel.lock")) {
        std::fprintf(stderr, "Marivel: the game is running already; its window is brought to the front\n");
        return 0;
    }
    // 2. Drawing must be possible. The desktop is reached from here on only: --help, --version and
    // a refused command line start none of it.
    Desktop::CatchXErrors(&SaveOnLostDisplay);
    if (!Desktop::OpenDisplay(error)) {
        std::fprintf(stderr, "Marivel: no display could be opened: %s\n", error.c_str());
        return 1;
    }
    if (!Desktop::CanMakeGlContext()) {
        Desktop::ShowErrorBox("DirectX Version:", "Required DirectX 8.0 or latest");
        return 0;
    }
    Render::device.UseDirect3D(Direct3DCreate8(D3D_SDK_VERSION));
    // 3. Floating-point traps in developer builds only, never for underflow.
#ifdef MARIVEL_DEVELOPER
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
#endif
    // 4. to 6. The log in the data folder.
    dataFolder = folder;
    HtmlLog::Open(settings.recreateLog);
    TellSettingsFaults(settings, settingsPath);
    SeedDataFolder(folder);

    // 7. and 8. Storage and start-up values.
    PermanentStorage::Load();
    Values::DEV.Set(settings.dev);
    bool fullScreen = Values::IS_FULL_SCREEN.GetOrDef<Global>();
    const bool screensaverMode = IsScreensaverCommandLine(argc, argv);
    Values::SCREENSAVER_MODE.Set(screensaverMode);
    if (screensaverMode) fullScreen = true;
    if (Values::USE_UTF8.GetOrDef()) Render::device._useUtf8 = true;
    Values::ADVERTISEMENT.Set(settings.advertisement);
    Values::AD_VISIBLE.Set(settings.adVisible);

    // 9. The application's whole life.
    std::string startFailure;
    {
        ApplicationOptions appOptions;
        appOptions.frames = options.frames;
        appOptions.fixedStep = options.fixedStepMs / 1000.0f;
        appOptions.seed = options.seed;
        appOptions.realTime = options.realTime;
        // The screenshot is the last frame presented: with --frames the frame that ends the run,
        // else (a run that the window's close or the scripts end) frames are kept, each until the
        // next, and the last one written at the end. Reading a frame back waits for its drawing:
        // with a close in the input script only the frames from the one before it on are kept.
        const std::string screenshot = options.screenshot;
        const bool keepFrames = options.frames == 0;
        int keepFrom = 0;
        for (const auto& event : events) {
            if (event.second.type == WindowMessage::CLOSE) {
                keepFrom = event.first - 1;
                break;
            }
        }
        render_layer::PngPicture kept;
        bool frameKept = false;
        FrameTimes frameTimes(options.realTime);
        const bool timed = !options.frameTimes.empty();
        if (!screenshot.empty() || timed || !screenshots.empty()) {
            appOptions.beforePresent = [&](int frame, bool last) {
                if (timed) frameTimes.Presented(frame);
                // The script's screenshots of this frame.
                const auto shots = screenshots.equal_range(frame);
                render_layer::PngPicture shot;
                if (shots.first != shots.second && ReadFrame(shot)) {
                    for (auto it = shots.first; it != shots.second; ++it) WriteScreenshot(it->second, shot);
                }
                if (screenshot.empty() || !(last || (keepFrames && frame >= keepFrom))) return;
                frameKept = ReadFrame(kept);
                if (last) WriteScreenshot(screenshot, kept);
            };
        }
        // Frames that no picture is taken of go through every draw but the rasteriser's. Not with
        // frame times: those count the drawing.
        if (options.shotsOnly && !timed) {
            appOptions.rasterised = [&](int frame) {
                if (screenshots.count(frame) > 0) return true;
                if (screenshot.empty()) return false;
                return keepFrames ? frame >= keepFrom : frame >= options.frames;
            };
        }
        appOptions.neverWait = !events.empty();
        if (!events.empty()) {
            appOptions.beforeTick = [&events](int nextFrame) {
                Application* app = Core::appInstance;
                if (!app || app->_mainWindow == NULL) return;
                auto range = events.equal_range(nextFrame);
                for (auto it = range.first; it != range.second; ++it) {
                    if (it->second.type == WindowMessage::STOP_SIGNAL) {
                        kill(getpid(), it->second.code);
                    } else {
                        app->_mainWindow->PostMessage(it->second);
                    }
                }
                events.erase(range.first, range.second);
            };
        }
        SoundLog soundLog;
        if (!options.soundLog.empty()) soundLog.Listen();
        // A stop asked for during the start-up skips the application and goes on to the saving.
        if (StopRequest::RequestedSignal() == 0) {
            Application application(1, fullScreen, appOptions);
            startFailure = application.StartFailure();
            frameTimes.running = true;
            application.Run();
            // From here on a new start waits for this one's end (its last save) instead of giving way.
            instance.MarkEnding();
            application.Shutdown();
        }
        soundLog.Stop();
        if (keepFrames && frameKept) WriteScreenshot(screenshot, kept);
        if (timed) WriteText(options.frameTimes, frameTimes.Lines());
        if (!options.soundLog.empty()) WriteText(options.soundLog, soundLog.Lines());
    }

    RunShutdown(ReadShutdownValues(), SystemShutdownPorts());
    if (Desktop::IsWindowLost()) {
        std::fprintf(stderr, "Marivel: another program destroyed the game's window; the game ended as on its close\n");
    }
    // The log lies out of sight in the data folder: its first error and its place go to the
    // terminal as well, cut as a box cuts them. An error said there already in the same words (the
    // start's failure, or a fault the player was told of) is not said again.
    if (!startFailure.empty()) {
        std::fprintf(stderr, "Marivel: the game cannot start in %s: %s\n", AbsolutePath(".").c_str(),
                     PlayerNotice::ShownText(startFailure, true).c_str());
    }
    std::string firstError;
    if (HtmlLog::FirstError(&firstError)) {
        const std::string words = ReportWords(firstError);
        if (words != startFailure && !PlayerNotice::IsEchoed(words)) {
            std::fprintf(stderr, "Marivel: %s\n", PlayerNotice::ShownText(ReportLine(firstError), true).c_str());
        }
        std::fprintf(stderr, "Marivel: see the log %s\n", AbsolutePath(HtmlLog::FileName()).c_str());
    }
    return startFailure.empty() ? 0 : 1;
}
