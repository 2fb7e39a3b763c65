// The game program's scenes side by side with an older build of it, beside LÖVE and the gl-limit
// program in the same run, headless (SDL_VIDEODRIVER=offscreen). Every run has the swap-times
// library preloaded (GL draws, main-thread CPU and page faults of every presented frame, and the
// process's CPU, whatever the build), writes its --frame-times and starts from an empty shader
// cache of its own, as a first-time player's game does. Scenes (fixed step 16 ms, seed 5; FRAMES
// (300) frames measured):
//   menu, the menu as the game ships (menu, splash pictures: its qzdata folder beside data, whose
//   splash shows the driver's first pictures), the menu again over the cache its first run filled
//   (warm menu), level 1, level 1 with its first hint box, level 1 as the game ships (its own
//   settings.ini, without the developer's, at a step of 20 ms), a busy 15 x 13 level (developer key Q
//   every 8 frames on a board of 15 x 13), the aquarium with 10 and with 60 fish, the second and
//   the third tank with 60 fish, the shop over a tank of 24 plants, the largest tank, level 1
//   played after ten seconds in the menu (the first start's profile as the game ships, as a new
//   player meets it: Play at frame 604; a few frames later the page of its pictures grows), and a
//   level played on from the aquarium (a level left with its box up, as the game ships: the
//   aquarium, then its Play), and from the profiles the game saved beside the checkout
//   (../shared/testdata/profiles, as the game ships at a step of 16 ms) the aquarium with 60 fish
//   that have not swum in yet and the shop over 24 plants.
// One line a scene, build and round: draws (median draws a frame), main_ms (median main-thread CPU
// a frame), cpu_ms (the process's CPU, all threads, a measured frame), worst_ms (the worst measured
// frame), entry_ms (the worst frame from the click that opens the scene to its first measured
// frame) with entry_total_ms (the main thread's CPU over those frames), entry_faults (its page
// faults in them, the traps it took where the system lets them be counted) and entry_worst_faults
// (those of the worst one), entry_max_faults (the most page faults of one frame among them, which
// hold the screen's way from the click to whole, and the frame) and entry_huge_kb (the huge pages
// made resident in them), build_ms and build_faults (the frame of the click, which builds the
// screen) with build_kb (the memory it touched first: the pages it touched and the huge pages made
// resident), later_ms and later_faults (the worst entry frame after
// it), zeroed_kb (the memory the kernel cleared for the process over the entry, every thread: its
// page faults' pages and the huge pages made resident) and kept_kb (the change of the process's
// anonymous memory over it: what it kept of that), whole_frames (from the click to the screen whole: the first frame from which every frame
// differs from the settled screen by no more than the screen's own motion, in a run that keeps its
// pictures), whole_ms (the same frames in milliseconds of a --real-time run) and whole_worst_ms
// (the worst frame from the click to the screen whole), in the first WHOLE_ROUNDS (1) rounds, over_50 (frames after the first menu frame over 50 ms), menu_worst_ms (the worst
// frame from the first menu frame to the click, where the driver's preparation goes),
// load_present_ms (the load screen's longest present: the main thread's CPU since the present
// before), compiles (the programs the driver made after the menu: files that came into the shader
// cache after the present of the frame before the click, or before the first measured frame),
// written (the files the run put into the shader cache: over the warm menu's cache, the programs a
// warm start writes), peak_mb (largest resident size), first_menu_frame_ms (from the start of the
// process; the main thread's CPU by then in the summary as first_menu_main_ms). The end prints the
// medians over ROUNDS (3) rounds with their spread and the ratios: draws and CPU
// against the older build, peaks against LÖVE idle and the gl-limit program's 10k quads, CPU per
// added fish (60 against 10 fish), the first menu frame against LÖVE's first frame; then the flow
// (bench/GameFlow.h) of each build and a summary of what the program is asked for.
// OLD_TREES: checkouts of older builds, separated by commas (OLD_TREE: one), each with its Release
// build in build-release (its program and its own data run beside this build's, in turn, named by
// the checkout's folder); without them only this build runs.
// The kernel's transparent huge page mode is told first; the figures are judged as under "madvise"
// (huge pages only where a program asks for them), the common default: under "always" every
// program runs with huge pages switched off except where it asks (tests/support/HugePages.h), and
// where the kernel cannot do that the figures are told as "always".
// HUGE_PAGES: "off" runs every program with its huge pages switched off (PR_SET_THP_DISABLE, which
// the programs inherit, as from a service manager or a container that sets it); "heap" with its C
// library's heap in huge pages (GLIBC_TUNABLES=glibc.malloc.hugetlb=1), as a kernel whose mode is
// "always" gives them to the heap.
// VARIANTS: this build's variants (by default all, empty for none): "notank" (the level screens
// without the fish behind the board) and each mechanism of platform/shell/MechanismSwitch.h left
// out (MARIVEL_OFF), in the scenes of VARIANT_SCENES (menu, level 1, busy, aquarium 60).
// FLOW_ROUNDS (1): rounds of the flow from an empty shader cache and over a warm one, of each build;
// 0 leaves it out.
// ENTRY_FRAMES: also print the entry's frames of 2 ms or more, 100 page faults or more or with huge
// pages, each as number:faults:huge kB:ms:zeroed kB; ENTRY_FRAMES=all every frame of the entry.
// SCENES: only the scenes whose names hold one of these words (separated by commas), or that are one
// marked with a leading "=".
// LONG_FRAMES (0): frames of one more run of the busy level, whose resident size is read from
// outside the process every 100 ms; prints its growth from frame 600 to the end, each end the median
// over LONG_WINDOW (2000) frames.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/AnchorRun.h"
#include "bench/GameFlow.h"
#include "bench/GameProfile.h"
#include "bench/SwapRun.h"
#include "platform/shell/MechanismSwitch.h"
#include "tests/support/FrameLines.h"
#include "tests/support/FramePictures.h"
#include "tests/support/HugePages.h"
#include "tests/support/ProgramRun.h"

namespace {

using game_flow::LIMIT_MS;
const std::string PLAY = "60 move 400 275\n61 move 401 275\n63 down\n64 up\n130 move 358 298\n131 move 359 298\n"
                         "133 down\n134 up\n";
const std::string AQUARIUM = "60 move 400 335\n61 move 401 335\n63 down\n64 up\n";
// Play after ten seconds in the menu, as a player clicks it: the first start's profile.
const std::string PLAY_LATER = "600 move 400 275\n601 move 401 275\n603 down\n604 up\n";
const std::string FIRST_START_PROFILE = MARIVEL_SOURCE_DIR "/tests/game/fixtures/first_start_profile.xml";
// A player who left level 7 with its box up: the aquarium's Play plays it on.
const std::string PLAYED_ON_PROFILE = MARIVEL_SOURCE_DIR "/tests/game/fixtures/played-on-box-storage.xml";
const std::string AQUARIUM_PLAY = "110 move 670 572\n111 move 671 572\n113 down\n114 up\n";
const std::string AQUARIUM_SHOP = "110 move 400 572\n111 move 401 572\n113 down\n114 up\n";
// Profiles the game saved, beside the checkout (../shared/testdata/profiles): a player whose 60 fish
// have not swum in yet, and one with 24 plants; their scenes (shipped data and settings, step 16)
// are told in that folder's README.
const std::string SHARED_PROFILES = MARIVEL_SOURCE_DIR "/../shared/testdata/profiles/";

int EnvironmentInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

int Frames() { return EnvironmentInt("FRAMES", 300); }

struct Build {
    std::string name;
    std::string program;
    std::string data;
    std::vector<std::string> env;  // added to the run's environment
    bool noTank = false;           // the level screen without the fish behind the board
    bool older = false;            // an older build (OLD_TREES)
};

struct Scene {
    std::string name;
    std::string storage;
    std::string events;
    int opens = 0;  // the frame of the click that opens it
    int reach = 0;  // its first measured frame
    bool bigBoard = false;
    bool warm = false;  // measured in a second run over the shader cache the first one filled
    bool splashes = false;  // with the build's splash pictures (its qzdata folder)
    bool shipped = false;   // with the build's own settings.ini and the step of 20 ms
    int built = 0;          // the frame whose click builds it (its mouse-up)
    int step = 0;           // the fixed step in ms where not as above
};

// The player's profile with hint boxes on.
std::string WithHints(std::string profile) {
    const std::string off = "name=\"Show game field hints\" type=\"bool\" value=\"false\"";
    const std::size_t at = profile.find(off);
    if (at != std::string::npos) profile.replace(at, off.size(), "name=\"Show game field hints\" type=\"bool\" value=\"true\"");
    return profile;
}

// Developer key Q (a splash of effects) every 8 frames from frame 160 on.
std::string Splashes(int frames) {
    std::string events;
    for (int frame = 160; frame < frames; frame += 8) events += std::to_string(frame) + " key 81\n";
    return events;
}

std::vector<Scene> Scenes() {
    const int end = 160 + Frames() + 10;
    const std::string tank = BenchPlants(24, 1, 2, 6);
    const std::string largest = BenchFish(60) + BenchPlants(30, 3, 2, 4);
    std::vector<Scene> scenes = {{"menu", BenchProfile("", 0), "", 0, 60, false},
            // The splash loop's frames count: the menu comes after some 500 of them.
            {"menu, splash pictures", BenchProfile("", 0), "", 0, 700, false, false, true},
            {"warm menu", BenchProfile("", 0), "", 0, 60, false, true},
            {"level 1", BenchProfile("", 0), PLAY, 60, 160, false},
            {"level 1 hint box", WithHints(BenchProfile("", 0)), PLAY, 60, 160, false},
            {"level 1, as the game ships", BenchProfile("", 0), PLAY, 60, 160, false, false, false, true},
            {"busy 15x13 level", BenchProfile("", 0), PLAY + Splashes(end), 60, 160, true},
            {"aquarium 10 fish", BenchProfile(BenchFish(10), 0), AQUARIUM, 60, 160, false},
            {"aquarium 60 fish", BenchProfile(BenchFish(60), 0), AQUARIUM, 60, 160, false},
            {"tank 2, 60 fish", BenchProfile(BenchFish(60), 0, 2), AQUARIUM, 60, 160, false},
            {"tank 3, 60 fish", BenchProfile(BenchFish(60), 0, 3), AQUARIUM, 60, 160, false},
            {"shop", BenchProfile(tank, 24), AQUARIUM + AQUARIUM_SHOP, 110, 160, false},
            {"largest tank", BenchProfile(largest, 30), AQUARIUM, 60, 160, false},
            // The page of level 1's pictures grows a few frames after the screen is built.
            {"level 1, played after the menu", game_flow::ReadText(FIRST_START_PROFILE), PLAY_LATER, 600, 720, false, false, false,
             true},
            {"level played on from the aquarium", game_flow::ReadText(PLAYED_ON_PROFILE), AQUARIUM + AQUARIUM_PLAY, 110, 210,
             false, false, false, true},
            {"aquarium, 60 entering fish", game_flow::ReadText(SHARED_PROFILES + "aquarium-60-entering-fish.xml"),
             AQUARIUM, 60, 160, false, false, false, true, 0, 16},
            {"shop over 24 plants", game_flow::ReadText(SHARED_PROFILES + "shop-24-plants.xml"), AQUARIUM + AQUARIUM_SHOP,
             110, 160, false, false, false, true, 0, 16}};
    // A saved profile that is not there leaves its scene out.
    scenes.erase(std::remove_if(scenes.begin(), scenes.end(),
                                [](const Scene& scene) {
                                    if (!scene.storage.empty()) return false;
                                    std::printf("scene=\"%s\" left out: its profile is not in %s\n", scene.name.c_str(),
                                                SHARED_PROFILES.c_str());
                                    return true;
                                }),
                 scenes.end());
    // Every click's mouse-up comes four frames after its first move.
    for (Scene& scene : scenes) scene.built = scene.opens > 0 ? scene.opens + 4 : 0;
    return scenes;
}

using swap_run::Frame;

std::string Fixed1(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

struct Result {
    bool ok = false;
    double draws = 0.0;
    double mainMs = 0.0;
    double worstMs = 0.0;
    double entryMs = 0.0;
    int over = 0;
    double peakMb = 0.0;
    double cpuMs = 0.0;        // process CPU (all threads) a measured frame
    double entryTotalMs = 0.0;  // the main thread's CPU over the entry's frames
    long entryFaults = 0;      // the main thread's page faults in the entry's frames
    long entryWorstFaults = 0;  // those of its worst frame
    long entryMaxFaults = 0;    // the most of one of the entry's frames
    int entryMaxFaultsFrame = 0;
    long entryHugeKb = 0;       // huge pages made resident in the entry's frames
    double buildMs = 0.0;       // the frame that builds the scene (the click's)
    long buildFaults = 0;
    double laterMs = 0.0;       // the worst entry frame after that one (where a page grows)
    long laterFaults = 0;
    long buildKb = 0;           // memory first touched in the build frame: its pages touched and huge pages
    long entryZeroedKb = 0;     // memory the kernel cleared for the process over the entry (every thread)
    long entryKeptKb = 0;       // the change of the process's anonymous memory over the entry
    int wholeFrames = -1;       // frames from the click to the screen whole (see WholeScreen)
    double wholeMs = -1.0;      // the same in milliseconds of a --real-time run
    double wholeWorstMs = 0.0;  // the worst frame from the click to the screen whole
    double firstMenuMs = 0.0;      // wall, from the start of the process
    double firstMenuMainMs = 0.0;  // the main thread's CPU, from the start of the process
    double menuWorstMs = 0.0;  // the worst frame from the first menu frame to the click
    double loadPresentMs = 0.0;  // the load screen's longest present
    int compiles = 0;          // files the shader cache got after the menu
    int written = 0;           // files the shader cache got from the measured run (over a warm cache: none)
    std::string entryFrames;  // with ENTRY_FRAMES: "number:faults:huge kB:ms" of the entry's frames
};

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The files in the folder (and below it) written after the moment, a reading of the monotonic clock;
// the shader cache's index left out.
int FilesWrittenAfter(const std::string& folder, double monotonic) {
    // A file's time is the wall clock's.
    const double wallAhead = Seconds(CLOCK_REALTIME) - Seconds(CLOCK_MONOTONIC);
    int files = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        struct stat info = {};
        if (!entry.is_regular_file() || entry.path().filename() == "index" || stat(entry.path().c_str(), &info) != 0) {
            continue;
        }
        const double written = static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
        if (written - wallAhead > monotonic) ++files;
    }
    return files;
}

// The game folder of a run: the build's data, its level list a single 15 x 13 board when asked.
std::string PrepareFolder(const std::string& home, const Build& build, const Scene& scene) {
    const std::string game = home + "data/";
    std::filesystem::copy(build.data, game, std::filesystem::copy_options::recursive);
    if (scene.splashes) {
        std::filesystem::copy(build.data + "/../qzdata", home + "qzdata", std::filesystem::copy_options::recursive);
    }
    if (!scene.shipped) {
        swap_run::WriteText(game + "settings.ini",
                            "path=.\nuseAppData=true\nrecreateLog=true\ndev=true\nadvertisement=false\nadVisible=true\n");
    }
    if (scene.bigBoard) swap_run::WriteText(game + "PlLevels.xml", BenchBusyLevels());
    if (build.noTank) {
        const std::string path = game + "screens/game.xml";
        std::string xml = game_flow::ReadText(path);
        const std::size_t begin = xml.find("<FixedChildrenListControl>", xml.find("Behind the board"));
        const std::string close = "</FixedChildrenListControl>";
        const std::size_t end = xml.find(close, begin);
        if (begin != std::string::npos && end != std::string::npos) xml.erase(begin, end + close.size() - begin);
        swap_run::WriteText(path, xml);
    }
    swap_run::WriteText(home + "Tornvik Entertainment/Marivel/Storage.xml", scene.storage);
    swap_run::WriteText(home + "events.txt", scene.events);
    return game;
}

std::vector<std::string> Arguments(const std::string& home, int frames, const Scene& scene) {
    const int step = scene.step > 0 ? scene.step : scene.shipped ? 20 : 16;
    return {"--fixed-step", std::to_string(step), "--seed", "5", "--frames", std::to_string(frames),
            "--events", home + "events.txt", "--frame-times", home + "times.txt"};
}

std::vector<std::string> Preloaded(const std::string& home, const Build& build) {
    std::vector<std::string> env = {"LD_PRELOAD=" + swap_run::Library(), "SWAP_TIMES=" + home + "swaps.txt",
                                    "SWAP_FRAMES=" + home + "frames.txt", "SWAP_HUGE=1",
                                    "MESA_SHADER_CACHE_DIR=" + home + "shader-cache"};
    env.insert(env.end(), build.env.begin(), build.env.end());
    return env;
}

// The frames of a finished run: numbers and CPU from --frame-times, draws from the swap library
// (its first line is the first present, which --frame-times leaves out). The library's reading of
// the process's memory at a present is no part of the game's frame: --frame-times counts it in the
// frame that the present ends, and it is taken out there.
std::vector<Frame> ReadFrames(const std::string& home) {
    std::vector<Frame> frames = swap_run::ReadFrameTimes(home + "times.txt");
    const std::vector<testing_support::FrameLine> lines = testing_support::ReadFrameLines(home + "frames.txt");
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const testing_support::FrameLine& swap = lines[line];
        if (line < frames.size()) frames[line].ms = std::max(0.0, frames[line].ms - swap.readingMs);
        if (line == 0 || line - 1 >= frames.size()) continue;
        Frame& frame = frames[line - 1];
        frame.draws = static_cast<int>(swap.draws);
        // Pages made resident in one call of the game's own are memory cleared (zeroed_kb), not
        // faults taken.
        frame.faults = swap.Faults();
        frame.touched = swap.touched;
        frame.hugeKb = swap.hugeKb;
        frame.processFaults = swap.processFaults;
        frame.anonymousKb = swap.anonymousKb;
    }
    return frames;
}

// ---- the screen whole

// From the click (the scene's mouse-up frame) to the screen whole: the first frame from which on
// every frame's picture differs from the settled screen (the run's last frame) by no more than the
// settled screen's own motion, that is its frames WHOLE_MOTION apart (the fish swim, the bubbles
// rise), with 800 pixels to spare. A fixed-step run keeps every picture from the click on; then a
// --real-time run of the same scene gives the milliseconds from the present before the click to the
// present of that frame. -1 where it cannot be told.
constexpr int WHOLE_MOTION = 20;
constexpr int WHOLE_SETTLING = 60;

void WholeScreen(const Build& build, const Scene& scene, Result& result) {
    const std::string home = anchor_run::FolderKeptToTheEnd();
    const std::string game = PrepareFolder(home, build, scene);
    const int end = std::max(scene.reach, scene.built + WHOLE_SETTLING) + 1;
    const std::string pictures = home + "pictures/";
    std::filesystem::create_directories(pictures);
    std::vector<std::string> env = Preloaded(home, build);
    env.push_back("SWAP_PICTURES=" + pictures);
    env.push_back("SWAP_PICTURES_KEEP=" + std::to_string(end - scene.built + 8));
    const pid_t pid = testing_support::StartProgramOf(build.program, game, home, Arguments(home, end, scene),
                                                      std::string(), env);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
    const std::map<int, std::size_t> swaps = testing_support::SwapsOfFrames(home + "times.txt");
    auto picture = [&](int frame) {
        const auto swap = swaps.find(frame);
        if (swap == swaps.end()) return std::string();
        return testing_support::FramePicturePixels(pictures + std::to_string(swap->second) + ".ppm");
    };
    const std::string settled = picture(end - 1);
    const std::string before = picture(end - 1 - WHOLE_MOTION);
    if (settled.empty() || before.empty()) return;
    const long allowed = testing_support::PixelsOff(before, settled) + 800;
    int whole = -1;
    for (int frame = end - 1; frame >= scene.built; --frame) {
        const std::string shown = picture(frame);
        if (shown.empty() || testing_support::PixelsOff(shown, settled) > allowed) break;
        whole = frame;
    }
    if (whole < 0) return;
    result.wholeFrames = whole - scene.built;
    // The same frame in real time (the same pictures: each step is bounded by amounts).
    const std::string timed = anchor_run::FolderKeptToTheEnd();
    const std::string game2 = PrepareFolder(timed, build, scene);
    std::vector<std::string> args = Arguments(timed, whole + 2, scene);
    args.push_back("--real-time");
    const double start = swap_run::Now();
    const pid_t paced = testing_support::StartProgramOf(build.program, game2, timed, args, std::string(),
                                                        Preloaded(timed, build));
    if (paced <= 0 || waitpid(paced, &status, 0) != paced || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
    const std::map<int, std::size_t> pacedSwaps = testing_support::SwapsOfFrames(timed + "times.txt");
    const std::vector<swap_run::Swap> walls = swap_run::ReadSwaps(timed + "swaps.txt", start);
    const auto from = pacedSwaps.find(scene.built - 1);
    const auto to = pacedSwaps.find(whole);
    if (from != pacedSwaps.end() && to != pacedSwaps.end() && to->second <= walls.size()) {
        result.wholeMs = 1000.0 * (walls[to->second - 1].wall - walls[from->second - 1].wall);
    }
}

Result RunScene(const Build& build, const Scene& scene, bool whole) {
    Result result;
    const std::string home = anchor_run::FolderKeptToTheEnd();
    const std::string game = PrepareFolder(home, build, scene);
    const std::vector<std::string> args = Arguments(home, scene.reach + Frames(), scene);
    if (scene.warm) {
        const pid_t filling = testing_support::StartProgramOf(build.program, game, home, args, std::string(),
                                                              Preloaded(home, build));
        int status = 0;
        if (filling <= 0 || waitpid(filling, &status, 0) != filling || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return result;
        }
    }
    const double start = swap_run::Now();
    const pid_t pid =
        testing_support::StartProgramOf(build.program, game, home, args, std::string(), Preloaded(home, build));
    int status = 0;
    struct rusage usage = {};
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return result;
    }
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.written = FilesWrittenAfter(home + "shader-cache", start);
    const std::vector<Frame> frames = ReadFrames(home);
    const std::vector<swap_run::Swap> swaps = swap_run::ReadSwaps(home + "swaps.txt", start);
    std::vector<double> draws;
    std::vector<double> ms;
    bool first = true;
    // The process's CPU at the present before the first measured frame and at the last one.
    double cpuFrom = -1.0;
    double cpuTo = 0.0;
    // The menu's last frame: the one before the click, else before the first measured frame.
    const int menuEnd = (scene.opens > 0 ? scene.opens : scene.reach) - 1;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        if (!frame.running) {
            result.loadPresentMs = std::max(result.loadPresentMs, frame.ms);
            continue;
        }
        if (frame.number == menuEnd && i + 1 < swaps.size()) {
            result.compiles = FilesWrittenAfter(home + "shader-cache", start + swaps[i + 1].wall);
        }
        if (!first && frame.number <= menuEnd) result.menuWorstMs = std::max(result.menuWorstMs, frame.ms);
        if (first) {
            // The first frame of the main loop is the first menu frame.
            first = false;
            if (i + 1 < swaps.size()) {
                result.firstMenuMs = 1000.0 * swaps[i + 1].wall;
                result.firstMenuMainMs = 1000.0 * swaps[i + 1].main;
            }
            continue;
        }
        if (frame.ms > LIMIT_MS) ++result.over;
        if (scene.opens > 0 && frame.number >= scene.opens && frame.number < scene.reach) {
            if (frame.ms > result.entryMs) result.entryWorstFaults = frame.faults;
            result.entryMs = std::max(result.entryMs, frame.ms);
            if (frame.number == scene.built) {
                result.buildMs = frame.ms;
                result.buildFaults = frame.faults;
                result.buildKb = frame.touched * (sysconf(_SC_PAGESIZE) / 1024) + frame.hugeKb;
            } else if (frame.number > scene.built && frame.ms > result.laterMs) {
                result.laterMs = frame.ms;
                result.laterFaults = frame.faults;
            }
            result.entryTotalMs += frame.ms;
            result.entryFaults += frame.faults;
            result.entryHugeKb += frame.hugeKb;
            // A page fault clears a page, or a huge page where one is made resident: counted once.
            const long zeroedKb = frame.processFaults * (sysconf(_SC_PAGESIZE) / 1024) + std::max(0L, frame.hugeKb);
            result.entryZeroedKb += zeroedKb;
            result.entryKeptKb += frame.anonymousKb;
            if (frame.faults > result.entryMaxFaults) {
                result.entryMaxFaults = frame.faults;
                result.entryMaxFaultsFrame = frame.number;
            }
            const char* shown = std::getenv("ENTRY_FRAMES");
            if (shown != nullptr && (std::string(shown) == "all" || frame.ms >= 2.0 || frame.faults >= 100 || frame.hugeKb != 0)) {
                result.entryFrames += " " + std::to_string(frame.number) + ":" + std::to_string(frame.faults) + ":" +
                                      std::to_string(frame.hugeKb) + ":" + Fixed1(frame.ms) + ":" +
                                      std::to_string(zeroedKb);
            }
        }
        if (frame.number >= scene.reach) {
            // Frame line i is presented by swap i + 1.
            if (cpuFrom < 0.0 && i < swaps.size()) cpuFrom = swaps[i].cpu;
            if (i + 1 < swaps.size()) cpuTo = swaps[i + 1].cpu;
            draws.push_back(frame.draws);
            ms.push_back(frame.ms);
            result.worstMs = std::max(result.worstMs, frame.ms);
        }
    }
    if (whole && scene.opens > 0) {
        WholeScreen(build, scene, result);
        for (const Frame& frame : frames) {
            if (frame.running && frame.number >= scene.built && frame.number <= scene.built + result.wholeFrames) {
                result.wholeWorstMs = std::max(result.wholeWorstMs, frame.ms);
            }
        }
    }
    result.draws = swap_run::Median(draws);
    result.mainMs = swap_run::Median(ms);
    if (cpuFrom >= 0.0 && !ms.empty()) result.cpuMs = 1000.0 * (cpuTo - cpuFrom) / static_cast<double>(ms.size());
    result.ok = !ms.empty();
    return result;
}

// A long run of the busy level; the resident size read from /proc every 100 ms with the number of
// frames presented by then. Prints the growth from frame 600 to the end.
void LongRun(const Build& build, int frames) {
    const std::string home = anchor_run::FolderKeptToTheEnd();
    Scene scene = Scenes()[3];
    scene.events = PLAY;
    for (int frame = 160; frame < frames; frame += 8) scene.events += std::to_string(frame) + " key 81\n";
    const std::string game = PrepareFolder(home, build, scene);
    const pid_t pid = testing_support::StartProgramOf(build.program, game, home, Arguments(home, frames, scene), std::string(),
                                                      Preloaded(home, build));
    if (pid <= 0) return;
    std::vector<std::pair<long, long>> samples;  // presents so far, resident kB
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        std::ifstream statusFile("/proc/" + std::to_string(pid) + "/status");
        long kb = 0;
        for (std::string line; std::getline(statusFile, line);) {
            if (line.compare(0, 6, "VmRSS:") == 0) kb = std::atol(line.c_str() + 6);
        }
        std::ifstream presented(home + "frames.txt");
        long lines = 0;
        for (std::string line; std::getline(presented, line);) ++lines;
        if (kb > 0) samples.emplace_back(lines, kb);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::vector<Frame> all = ReadFrames(home);
    // Present p (from 1) is the frame of line p - 1 of the frame times.
    auto frameOf = [&all](long presents) { return presents >= 2 && presents - 2 < static_cast<long>(all.size()) ? all[presents - 2].number : 0; };
    // The resident size a single sample reads swings with the heap's give-backs and the driver's
    // frame blocks, and the last ones fall into the program's teardown: each end is the median of
    // the samples over LONG_WINDOW frames, the first from frame 600 on, the last ending
    // LONG_WINDOW / 20 frames before the last frame.
    const int window = EnvironmentInt("LONG_WINDOW", 2000);
    const long endFrom = frames - window - window / 20;
    const long endTo = frames - window / 20;
    std::vector<double> first;
    std::vector<double> last;
    long highest = 0;
    for (const auto& sample : samples) {
        const int frame = frameOf(sample.first);
        if (frame < 600) continue;
        highest = std::max(highest, sample.second);
        if (frame < 600 + window) first.push_back(static_cast<double>(sample.second) / 1024.0);
        if (frame >= endFrom && frame < endTo) last.push_back(static_cast<double>(sample.second) / 1024.0);
    }
    const double from = first.empty() ? 0.0 : swap_run::Median(first);
    const double to = last.empty() ? 0.0 : swap_run::Median(last);
    std::printf("long build=%s frames=%d window=%d rss_600_mb=%.1f rss_end_mb=%.1f growth_mb=%.2f highest_mb=%.1f "
                "samples=%zu (%zu, %zu) load=%s\n",
                build.name.c_str(), frames, window, from, to, to - from, highest / 1024.0, samples.size(), first.size(),
                last.size(), swap_run::Load().c_str());
    std::fflush(stdout);
}

struct Anchors {
    double loveIdleMb = 0.0;
    double loveFirstMs = 0.0;
    double loveFirstMainMs = 0.0;
    double glPeakMb = 0.0;
    double glCpuMs = 0.0;
};

Anchors MeasureAnchors(int round) {
    Anchors anchors;
    const swap_run::Run idle = swap_run::Love(3.0);
    const swap_run::Run empty = swap_run::Love(0.0);
    const anchor_run::Result gl = anchor_run::GlLimit(10000, 3.0);
    anchors.loveIdleMb = idle.ok ? idle.peakMb : 0.0;
    anchors.loveFirstMs = empty.ok ? 1000.0 * empty.swaps.front().wall : 0.0;
    anchors.loveFirstMainMs = empty.ok ? 1000.0 * empty.swaps.front().main : 0.0;
    if (gl.ok) {
        anchors.glPeakMb = gl.peakMb;
        anchors.glCpuMs = 1000.0 * gl.cpu / gl.frames;
    }
    std::printf("round=%d anchors love_idle_peak_mb=%.1f love_first_frame_ms=%.1f love_first_frame_main_ms=%.1f "
                "gl_limit_10k_peak_mb=%.1f gl_limit_10k_cpu_ms=%.2f%s load=%s\n",
                round, anchors.loveIdleMb, anchors.loveFirstMs, anchors.loveFirstMainMs, anchors.glPeakMb, anchors.glCpuMs,
                idle.ok && empty.ok ? "" : " (LÖVE did not run)", swap_run::Load().c_str());
    return anchors;
}

// Whether the name holds one of the words of the list (separated by commas), or is one marked with
// a leading "=" ("=level 1"); an empty list holds all.
bool Chosen(const std::string& name, const std::string& list) {
    if (list.empty()) return true;
    std::stringstream words(list);
    for (std::string word; std::getline(words, word, ',');) {
        if (word.size() > 1 && word[0] == '=' ? name == word.substr(1) : !word.empty() && name.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string Environment(const char* name, const char* fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? text : fallback;
}

// The variants: this build without the fish behind the board, and without each mechanism a run
// can go without (MARIVEL_OFF), separated by commas.
std::string AllVariants() {
    std::string variants = "notank";
    for (const char* name : MECHANISM_NAMES) variants += std::string(",") + name;
    return variants;
}

// The older builds of OLD_TREES (or OLD_TREE), each named by its checkout's folder.
std::vector<Build> OlderBuilds() {
    std::vector<Build> olds;
    std::stringstream trees(Environment("OLD_TREES", Environment("OLD_TREE", "").c_str()));
    for (std::string tree; std::getline(trees, tree, ',');) {
        while (tree.size() > 1 && tree.back() == '/') tree.pop_back();
        if (tree.empty()) continue;
        std::string name = std::filesystem::path(tree).filename().string();
        for (const Build& other : olds) {
            if (other.name == name) name += "-" + std::to_string(olds.size() + 1);
        }
        if (name == "new" || name.compare(0, 3, "no-") == 0 || name == "notank") name = "old-" + name;
        olds.push_back({name, tree + "/build-release/Marivel", tree + "/data", {}, false, true});
    }
    return olds;
}

// The kernel's transparent huge page mode, told, and the one the figures are judged under: under
// "always", the programs this process starts take huge pages only where they ask for them, as under
// "madvise", while `onRequest` lives; with HUGE_PAGES=off they take none.
std::string JudgedHugePageMode(const testing_support::HugePagesOnlyOnRequest& onRequest) {
    const testing_support::HugePageModes modes = testing_support::KernelModes();
    const std::string mode = testing_support::HugePageModeName(modes.whole);
    const std::string judged =
        onRequest.Active() ? "madvise" : testing_support::HugePageModeName(modes.process);
    std::printf("huge_pages mode=%s (the kernel's %s) judged_as=%s: %s%s\n", mode.c_str(), modes.text.c_str(),
                judged.c_str(), onRequest.How().c_str(),
                std::getenv("GLIBC_TUNABLES") != nullptr ? (", GLIBC_TUNABLES=" + std::string(std::getenv("GLIBC_TUNABLES"))).c_str() : "");
    std::fflush(stdout);
    return judged;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const testing_support::HugePagesOnlyOnRequest onRequest;
    const std::string hugePages = Environment("HUGE_PAGES", "");
    if (hugePages == "off") {
        // As a parent that switched them off starts the game (a service manager, a container).
        if (prctl(PR_SET_THP_DISABLE, 1ul, 0ul, 0ul, 0ul) != 0) {
            std::fprintf(stderr, "HUGE_PAGES=off: PR_SET_THP_DISABLE refused\n");
            return 2;
        }
    } else if (hugePages == "heap") {
        // Every program of the run, the anchors too, with its C library's heap in huge pages.
        setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    } else if (!hugePages.empty()) {
        std::fprintf(stderr, "HUGE_PAGES: \"%s\" is neither off nor heap\n", hugePages.c_str());
        return 2;
    }
    const std::string mode = JudgedHugePageMode(onRequest);
    const int rounds = EnvironmentInt("ROUNDS", 3);
    std::vector<Build> builds = {{"new", testing_support::ProgramPath(), MARIVEL_SOURCE_DIR "/data", {}, false}};
    const std::vector<Build> olds = OlderBuilds();
    builds.insert(builds.end(), olds.begin(), olds.end());
    // This build without the fish behind the board, and without each mechanism in turn.
    const std::string variantScenes = Environment("VARIANT_SCENES", "menu,level 1,busy,aquarium 60");
    const std::string all = AllVariants();
    std::stringstream variantWords(Environment("VARIANTS", all.c_str()));
    for (std::string word; std::getline(variantWords, word, ',');) {
        if (word.empty()) continue;
        // A misspelt mechanism would run the build with nothing left out under its name.
        if (("," + all + ",").find("," + word + ",") == std::string::npos) {
            std::fprintf(stderr, "VARIANTS: no variant is named \"%s\" (they are %s)\n", word.c_str(), all.c_str());
            return 2;
        }
        Build variant = builds.front();
        variant.name = word == "notank" ? word : "no-" + word;
        variant.noTank = word == "notank";
        if (!variant.noTank) variant.env.push_back("MARIVEL_OFF=" + word);
        builds.push_back(variant);
    }
    // Which build runs which scene: the fish behind the board are on the level screen only.
    auto runs = [&variantScenes](const Build& build, const Scene& scene) {
        if (build.name == "new" || build.older) return true;
        if (scene.warm) return false;
        if (build.noTank) return scene.name.find("level") != std::string::npos;
        return Chosen(scene.name, variantScenes);
    };
    std::vector<Scene> scenes;
    for (const Scene& scene : Scenes()) {
        if (Chosen(scene.name, Environment("SCENES", ""))) scenes.push_back(scene);
    }
    // Figures by scene, build and measure, one value a round.
    std::map<std::string, std::map<std::string, std::vector<double>>> figures;
    std::vector<double> loveIdle, loveFirst, loveFirstMain, glPeak;
    // Rounds that also tell the click to the screen whole (the first; 0 for none).
    const int wholeRounds = Environment("WHOLE_ROUNDS", "1") == "0" ? 0 : EnvironmentInt("WHOLE_ROUNDS", 1);
    for (int round = 1; round <= rounds; ++round) {
        const Anchors anchors = MeasureAnchors(round);
        loveIdle.push_back(anchors.loveIdleMb);
        loveFirst.push_back(anchors.loveFirstMs);
        loveFirstMain.push_back(anchors.loveFirstMainMs);
        glPeak.push_back(anchors.glPeakMb);
        for (const Scene& scene : scenes) {
            for (std::size_t turn = 0; turn < builds.size(); ++turn) {
                const Build& build = builds[(turn + static_cast<std::size_t>(round)) % builds.size()];
                if (!runs(build, scene)) continue;
                const Result r = RunScene(build, scene, round <= wholeRounds);
                if (!r.ok) {
                    std::printf("round=%d scene=\"%s\" build=%s error: the game program failed\n", round,
                                scene.name.c_str(), build.name.c_str());
                    continue;
                }
                std::map<std::string, std::vector<double>>& f = figures[scene.name + "|" + build.name];
                f["draws"].push_back(r.draws);
                f["main_ms"].push_back(r.mainMs);
                f["cpu_ms"].push_back(r.cpuMs);
                f["worst_ms"].push_back(r.worstMs);
                f["entry_ms"].push_back(r.entryMs);
                f["entry_total_ms"].push_back(r.entryTotalMs);
                f["entry_faults"].push_back(static_cast<double>(r.entryFaults));
                f["entry_worst_faults"].push_back(static_cast<double>(r.entryWorstFaults));
                f["entry_max_faults"].push_back(static_cast<double>(r.entryMaxFaults));
                f["entry_max_faults_frame"].push_back(r.entryMaxFaultsFrame);
                f["entry_huge_kb"].push_back(static_cast<double>(r.entryHugeKb));
                f["entry_over_50"].push_back(r.entryMs > LIMIT_MS ? 1.0 : 0.0);
                f["build_ms"].push_back(r.buildMs);
                f["build_faults"].push_back(static_cast<double>(r.buildFaults));
                f["later_ms"].push_back(r.laterMs);
                f["later_faults"].push_back(static_cast<double>(r.laterFaults));
                f["build_kb"].push_back(static_cast<double>(r.buildKb));
                f["zeroed_kb"].push_back(static_cast<double>(r.entryZeroedKb));
                f["kept_kb"].push_back(static_cast<double>(r.entryKeptKb));
                if (r.wholeFrames >= 0) {
                    f["whole_frames"].push_back(r.wholeFrames);
                    f["whole_worst_ms"].push_back(r.wholeWorstMs);
                }
                if (r.wholeMs >= 0.0) f["whole_ms"].push_back(r.wholeMs);
                f["over_50"].push_back(r.over);
                f["peak_mb"].push_back(r.peakMb);
                f["first_menu_ms"].push_back(r.firstMenuMs);
                f["first_menu_main_ms"].push_back(r.firstMenuMainMs);
                f["menu_worst_ms"].push_back(r.menuWorstMs);
                f["load_present_ms"].push_back(r.loadPresentMs);
                f["compiles"].push_back(r.compiles);
                f["written"].push_back(r.written);
                std::printf("round=%d scene=\"%s\" build=%s entry_max_faults=%ld (frame %d) entry_huge_kb=%ld "
                            "entry_ms=%.1f entry_worst_faults=%ld build_faults=%ld build_ms=%.1f build_kb=%ld "
                            "later_faults=%ld later_ms=%.1f entry_faults=%ld entry_total_ms=%.1f zeroed_kb=%ld kept_kb=%ld draws=%.0f "
                            "main_ms=%.3f cpu_ms=%.3f worst_ms=%.1f whole_frames=%d whole_ms=%.0f "
                            "whole_worst_ms=%.1f over_50=%d menu_worst_ms=%.1f "
                            "load_present_ms=%.1f compiles=%d written=%d peak_mb=%.1f first_menu_frame_ms=%.1f "
                            "load=%s\n",
                            round, scene.name.c_str(), build.name.c_str(), r.entryMaxFaults, r.entryMaxFaultsFrame,
                            r.entryHugeKb, r.entryMs, r.entryWorstFaults, r.buildFaults, r.buildMs, r.buildKb,
                            r.laterFaults, r.laterMs, r.entryFaults, r.entryTotalMs, r.entryZeroedKb, r.entryKeptKb, r.draws, r.mainMs, r.cpuMs,
                            r.worstMs, r.wholeFrames, r.wholeMs, r.wholeWorstMs, r.over, r.menuWorstMs,
                            r.loadPresentMs, r.compiles, r.written, r.peakMb, r.firstMenuMs, swap_run::Load().c_str());
                if (!r.entryFrames.empty()) {
                    std::printf("  entry frames (number:faults:huge kB:ms:zeroed kB):%s\n", r.entryFrames.c_str());
                }
                std::fflush(stdout);
            }
        }
    }
    const double idle = swap_run::Median(loveIdle);
    const double gl = swap_run::Median(glPeak);
    const double loveFirstMs = swap_run::Median(loveFirst);
    const double loveFirstMainMs = swap_run::Median(loveFirstMain);
    auto values = [&figures](const std::string& scene, const std::string& build, const char* measure) {
        static const std::vector<double> none;
        const auto found = figures.find(scene + "|" + build);
        if (found == figures.end()) return none;
        const auto measured = found->second.find(measure);
        return measured == found->second.end() ? none : measured->second;
    };
    auto median = [&values](const std::string& scene, const std::string& build, const char* measure) {
        return swap_run::Median(values(scene, build, measure));
    };
    // The median with the smallest and the largest of the rounds.
    auto spread = [&values](const std::string& scene, const std::string& build, const char* measure, const char* format) {
        const std::vector<double> v = values(scene, build, measure);
        if (v.empty()) return std::string("-");
        char text[96];
        const std::string f = std::string(format) + " [" + format + ".." + format + "]";
        std::snprintf(text, sizeof text, f.c_str(), swap_run::Median(v), *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return std::string(text);
    };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    // The rounds in which this build's figure was larger than the older build's.
    const auto worseIn = [&values](const std::string& scene, const std::string& old, const char* measure) {
        const std::vector<double> a = values(scene, "new", measure);
        const std::vector<double> b = values(scene, old, measure);
        int worse = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) worse += a[i] > b[i] ? 1 : 0;
        return std::to_string(worse) + " of " + std::to_string(std::min(a.size(), b.size()));
    };
    // This build's figure beside each older build's: " NAME=median [..] x_NAME=ratio", with the rounds
    // it was worse in when asked.
    const auto besideOlds = [&](const std::string& scene, const char* measure, const char* format, bool rounds) {
        std::string text;
        for (const Build& old : olds) {
            if (values(scene, old.name, measure).empty()) continue;
            char ratioText[64];
            std::snprintf(ratioText, sizeof ratioText, " x_%s=%.2f", old.name.c_str(),
                          ratio(median(scene, "new", measure), median(scene, old.name, measure)));
            text += " " + old.name + "=" + spread(scene, old.name, measure, format) + ratioText;
            if (rounds) text += " worse_in=" + worseIn(scene, old.name, measure);
        }
        return text;
    };
    std::printf("medians love_idle_peak_mb=%.1f love_first_frame_ms=%.1f gl_limit_10k_peak_mb=%.1f\n", idle,
                loveFirstMs, gl);
    for (const Scene& scene : scenes) {
        for (const Build& build : builds) {
            const std::string& s = scene.name;
            const std::string& b = build.name;
            if (values(s, b, "main_ms").empty()) continue;
            std::printf("median scene=\"%s\" build=%s entry_max_faults=%.0f entry_huge_kb=%.0f draws=%.0f main_ms=%s "
                        "cpu_ms=%s worst_ms=%s entry_ms=%s entry_total_ms=%s entry_faults=%.0f over_50=%.0f "
                        "menu_worst_ms=%s compiles=%.0f peak_mb=%s x_love_idle=%.2f x_gl_limit=%.2f",
                        s.c_str(), b.c_str(), median(s, b, "entry_max_faults"), median(s, b, "entry_huge_kb"),
                        median(s, b, "draws"), spread(s, b, "main_ms", "%.3f").c_str(),
                        spread(s, b, "cpu_ms", "%.2f").c_str(), spread(s, b, "worst_ms", "%.1f").c_str(),
                        spread(s, b, "entry_ms", "%.1f").c_str(), spread(s, b, "entry_total_ms", "%.1f").c_str(),
                        median(s, b, "entry_faults"), median(s, b, "over_50"), spread(s, b, "menu_worst_ms", "%.1f").c_str(),
                        median(s, b, "compiles"), spread(s, b, "peak_mb", "%.1f").c_str(),
                        ratio(median(s, b, "peak_mb"), idle), ratio(median(s, b, "peak_mb"), gl));
            if (!build.older) {
                for (const Build& old : olds) {
                    const std::string& o = old.name;
                    std::printf(" draws_x_%s=%.2f main_x_%s=%.2f cpu_x_%s=%.2f entry_x_%s=%.2f", o.c_str(),
                                ratio(median(s, b, "draws"), median(s, o, "draws")), o.c_str(),
                                ratio(median(s, b, "main_ms"), median(s, o, "main_ms")), o.c_str(),
                                ratio(median(s, b, "cpu_ms"), median(s, o, "cpu_ms")), o.c_str(),
                                ratio(median(s, b, "entry_ms"), median(s, o, "entry_ms")));
                }
            }
            std::printf("\n");
        }
    }
    for (const Build& build : builds) {
        const std::string& b = build.name;
        if (values("aquarium 60 fish", b, "main_ms").empty() && values("menu", b, "main_ms").empty()) continue;
        const double perFish = (median("aquarium 60 fish", b, "main_ms") - median("aquarium 10 fish", b, "main_ms")) / 50.0;
        std::printf("build=%s main_us_per_added_fish=%.2f aquarium_60_entry_ms=%.1f first_menu_frame_ms=%.1f "
                    "x_love_first_frame=%.2f\n",
                    b.c_str(), 1000.0 * perFish, median("aquarium 60 fish", b, "entry_ms"), median("menu", b, "first_menu_ms"),
                    ratio(median("menu", b, "first_menu_ms"), loveFirstMs));
    }
    // The flow from an empty shader cache and over a warm one, each build in turn: frames after each
    // run's first menu frame over 50 ms.
    const int flowRounds = EnvironmentInt("FLOW_ROUNDS", 1);
    std::vector<std::pair<std::string, game_flow::Build>> flowBuilds = {{"new", game_flow::ThisBuild()}};
    for (const Build& old : olds) {
        flowBuilds.push_back({old.name, {old.program, std::filesystem::path(old.data).parent_path().string()}});
    }
    for (int round = 1; round <= flowRounds && Environment("FLOW_ROUNDS", "1") != "0"; ++round) {
        for (std::size_t turn = 0; turn < 2 * flowBuilds.size(); ++turn) {
            const auto& build = flowBuilds[(turn / 2 + static_cast<std::size_t>(round)) % flowBuilds.size()];
            const bool warm = turn % 2 == 1;
            const game_flow::Figures flow = game_flow::Round(build.second, game_flow::NoReport(), warm);
            if (!flow.ok) continue;
            figures[(warm ? "flow warm|" : "flow|") + build.first]["over_50"].push_back(flow.over);
            std::printf("flow round=%d build=%s cache=%s over_50=%d worst_ms=%.1f (%s) load=%s\n", round,
                        build.first.c_str(), warm ? "warm" : "empty", flow.over, flow.worstMs, flow.worstAt.c_str(),
                        swap_run::Load().c_str());
            std::fflush(stdout);
        }
    }
    // What the task asks of this build, each against its goal, beside the older builds.
    const auto summary = [&](const char* what, const std::string& scene, const char* measure, const char* format,
                             const char* asked) {
        if (values(scene, "new", measure).empty()) return;
        std::printf("summary %s scene=\"%s\" new=%s%s (asked %s)\n", what, scene.c_str(),
                    spread(scene, "new", measure, format).c_str(), besideOlds(scene, measure, format, false).c_str(),
                    asked);
    };
    summary("load_screen_longest_present_ms", "menu", "load_present_ms", "%.1f", "<= 100, empty cache");
    summary("load_screen_longest_present_ms", "menu, splash pictures", "load_present_ms", "%.1f",
            "<= 100, empty cache, as the game ships");
    // The first menu frame against LÖVE's first frame and the older builds': wall time and the main
    // thread's CPU.
    for (const auto& [measure, love] : {std::make_pair("first_menu_ms", loveFirstMs),
                                        std::make_pair("first_menu_main_ms", loveFirstMainMs)}) {
        if (values("menu", "new", measure).empty()) continue;
        std::printf("summary %s empty cache new=%s x_love_first_frame=%.2f", measure,
                    spread("menu", "new", measure, "%.0f").c_str(), ratio(median("menu", "new", measure), love));
        for (const Build& old : olds) {
            if (values("menu", old.name, measure).empty()) continue;
            std::printf(" %s=%s x_love_first_frame=%.2f x_%s=%.2f worse_in=%s", old.name.c_str(),
                        spread("menu", old.name, measure, "%.0f").c_str(), ratio(median("menu", old.name, measure), love),
                        old.name.c_str(), ratio(median("menu", "new", measure), median("menu", old.name, measure)),
                        worseIn("menu", old.name, measure).c_str());
        }
        std::printf(" (asked <= 1.5 x LÖVE's first frame)\n");
    }
    summary("first_menu_frame_ms", "warm menu", "first_menu_ms", "%.0f", "<= old, warm cache");
    summary("programs_written", "warm menu", "written", "%.0f", "0, warm cache");
    summary("menu_worst_ms", "menu", "menu_worst_ms", "%.1f", "< 50, the preparation's steps, empty cache");
    for (const Scene& scene : scenes) {
        if (!scene.warm) summary("compiles_after_menu", scene.name, "compiles", "%.0f", "0");
    }
    // Each entry, the player's first: the most page faults of one frame from the click to the screen
    // whole, with the huge pages made resident over it; then its worst frame in milliseconds, the runs
    // with an entry frame over 50 ms, the rounds in which it was worse than an older build's; the
    // frame that builds the screen and the worst after it (where a page grows).
    const auto count = [&values](const std::string& scene, const std::string& build, const char* measure) {
        const std::vector<double> v = values(scene, build, measure);
        return std::to_string(static_cast<int>(std::count(v.begin(), v.end(), 1.0))) + " of " + std::to_string(v.size());
    };
    std::printf("summary entries judged under huge page mode %s\n", mode.c_str());
    for (const char* entry : {"level 1, played after the menu", "level 1", "level played on from the aquarium",
                              "busy 15x13 level", "aquarium 60 fish", "aquarium, 60 entering fish", "tank 2, 60 fish",
                              "tank 3, 60 fish", "shop", "shop over 24 plants"}) {
        if (values(entry, "new", "entry_ms").empty()) continue;
        std::printf("summary entry scene=\"%s\" max_faults new=%s (frame %.0f) huge_kb=%.0f", entry,
                    spread(entry, "new", "entry_max_faults", "%.0f").c_str(), median(entry, "new", "entry_max_faults_frame"),
                    median(entry, "new", "entry_huge_kb"));
        for (const Build& old : olds) {
            if (values(entry, old.name, "entry_max_faults").empty()) continue;
            std::printf(" %s=%s (frame %.0f) huge_kb=%.0f x_%s=%.2f", old.name.c_str(),
                        spread(entry, old.name, "entry_max_faults", "%.0f").c_str(),
                        median(entry, old.name, "entry_max_faults_frame"), median(entry, old.name, "entry_huge_kb"),
                        old.name.c_str(),
                        ratio(median(entry, "new", "entry_max_faults"), median(entry, old.name, "entry_max_faults")));
        }
        std::printf(" (asked <= the older build's)\n");
        std::printf("summary entry scene=\"%s\" worst_ms new=%s faults=%.0f over_50=%s", entry,
                    spread(entry, "new", "entry_ms", "%.1f").c_str(), median(entry, "new", "entry_worst_faults"),
                    count(entry, "new", "entry_over_50").c_str());
        for (const Build& old : olds) {
            if (values(entry, old.name, "entry_ms").empty()) continue;
            std::printf(" %s=%s faults=%.0f over_50=%s x_%s=%.2f worse_in=%s", old.name.c_str(),
                        spread(entry, old.name, "entry_ms", "%.1f").c_str(), median(entry, old.name, "entry_worst_faults"),
                        count(entry, old.name, "entry_over_50").c_str(), old.name.c_str(),
                        ratio(median(entry, "new", "entry_ms"), median(entry, old.name, "entry_ms")),
                        worseIn(entry, old.name, "entry_ms").c_str());
        }
        std::printf(" (asked <= the older build's)\n");
        // The click to the screen whole, in frames, in milliseconds of a --real-time run, and the
        // worst frame inside it; the memory first touched in the frame that builds it; the memory
        // the kernel cleared for the process over the entry and what of it the process kept.
        for (const auto& [measure, format] : {std::make_pair("whole_frames", "%.0f"), std::make_pair("whole_ms", "%.0f"),
                                              std::make_pair("whole_worst_ms", "%.1f"), std::make_pair("build_kb", "%.0f"),
                                              std::make_pair("zeroed_kb", "%.0f"), std::make_pair("kept_kb", "%.0f")}) {
            if (values(entry, "new", measure).empty()) continue;
            std::printf("summary entry scene=\"%s\" %s new=%s%s\n", entry, measure,
                        spread(entry, "new", measure, format).c_str(), besideOlds(entry, measure, format, false).c_str());
        }
        for (const auto& [frame, faults] : {std::make_pair("build_ms", "build_faults"), std::make_pair("later_ms", "later_faults")}) {
            std::printf("summary entry scene=\"%s\" %s new=%s faults=%.0f", entry, frame,
                        spread(entry, "new", frame, "%.1f").c_str(), median(entry, "new", faults));
            for (const Build& old : olds) {
                if (values(entry, old.name, frame).empty()) continue;
                std::printf(" %s=%s faults=%.0f x_%s=%.2f worse_in=%s", old.name.c_str(),
                            spread(entry, old.name, frame, "%.1f").c_str(), median(entry, old.name, faults),
                            old.name.c_str(), ratio(median(entry, "new", frame), median(entry, old.name, frame)),
                            worseIn(entry, old.name, frame).c_str());
            }
            std::printf("\n");
        }
    }
    summary("flow_over_50", "flow", "over_50", "%.0f", "0, empty cache");
    summary("flow_over_50", "flow warm", "over_50", "%.0f", "0, warm cache");
    const std::pair<const char*, const char*> peaks[] = {{"menu", "<= old, <= 1.1 x LÖVE idle"},
                                                         {"level 1", "<= old"},
                                                         {"aquarium 60 fish", "<= old, <= 1.2 x LÖVE idle"},
                                                         {"tank 2, 60 fish", "<= old"},
                                                         {"tank 3, 60 fish", "<= old"},
                                                         {"shop", "<= old"},
                                                         {"busy 15x13 level", "<= old, <= 1.5 x LÖVE idle"},
                                                         {"menu, splash pictures", "<= old"},
                                                         {"level 1, played after the menu", "<= old"},
                                                         {"level played on from the aquarium", "<= old"},
                                                         {"aquarium, 60 entering fish", "<= old"},
                                                         {"shop over 24 plants", "<= old"}};
    for (const auto& [scene, asked] : peaks) {
        if (values(scene, "new", "peak_mb").empty()) continue;
        std::printf("summary peak scene=\"%s\" peak_mb=%s x_love_idle=%.2f", scene,
                    spread(scene, "new", "peak_mb", "%.1f").c_str(), ratio(median(scene, "new", "peak_mb"), idle));
        for (const Build& old : olds) {
            if (values(scene, old.name, "peak_mb").empty()) continue;
            std::printf(" %s=%s x_%s=%.3f", old.name.c_str(), spread(scene, old.name, "peak_mb", "%.1f").c_str(),
                        old.name.c_str(), ratio(median(scene, "new", "peak_mb"), median(scene, old.name, "peak_mb")));
        }
        std::printf(" (asked %s)\n", asked);
    }
    for (const Scene& scene : scenes) {
        const std::string& s = scene.name;
        std::printf("summary cpu scene=\"%s\" new_ms=%s", s.c_str(), spread(s, "new", "cpu_ms", "%.2f").c_str());
        if (!values(s, "notank", "cpu_ms").empty()) {
            std::printf(" notank_ms=%s", spread(s, "notank", "cpu_ms", "%.2f").c_str());
        }
        for (const Build& old : olds) {
            const std::string& o = old.name;
            std::printf(" %s_ms=%s x_%s=%.2f", o.c_str(), spread(s, o, "cpu_ms", "%.2f").c_str(), o.c_str(),
                        ratio(median(s, "new", "cpu_ms"), median(s, o, "cpu_ms")));
            if (!values(s, "notank", "cpu_ms").empty()) {
                std::printf(" notank_x_%s=%.2f", o.c_str(), ratio(median(s, "notank", "cpu_ms"), median(s, o, "cpu_ms")));
            }
        }
        std::printf("\n");
    }
    // Each mechanism: this build with it (new) and without it, scene by scene: the most faults of an
    // entry frame and the huge pages made resident over the entry, then its times and what it holds.
    for (const Build& build : builds) {
        if (build.env.empty()) continue;
        for (const Scene& scene : scenes) {
            const std::string& s = scene.name;
            const std::string& b = build.name;
            if (values(s, b, "main_ms").empty()) continue;
            std::printf("summary mechanism=%s scene=\"%s\" entry_max_faults on=%s off=%s entry_huge_kb on=%.0f off=%.0f "
                        "entry_ms on=%s off=%s entry_total_ms on=%s off=%s entry_faults on=%.0f off=%.0f zeroed_kb on=%.0f "
                        "off=%.0f kept_kb on=%.0f off=%.0f peak_mb on=%s off=%s cpu_ms on=%s off=%s\n",
                        b.substr(3).c_str(), s.c_str(), spread(s, "new", "entry_max_faults", "%.0f").c_str(),
                        spread(s, b, "entry_max_faults", "%.0f").c_str(), median(s, "new", "entry_huge_kb"),
                        median(s, b, "entry_huge_kb"), spread(s, "new", "entry_ms", "%.1f").c_str(),
                        spread(s, b, "entry_ms", "%.1f").c_str(), spread(s, "new", "entry_total_ms", "%.1f").c_str(),
                        spread(s, b, "entry_total_ms", "%.1f").c_str(), median(s, "new", "entry_faults"),
                        median(s, b, "entry_faults"), median(s, "new", "zeroed_kb"), median(s, b, "zeroed_kb"),
                        median(s, "new", "kept_kb"), median(s, b, "kept_kb"), spread(s, "new", "peak_mb", "%.1f").c_str(),
                        spread(s, b, "peak_mb", "%.1f").c_str(), spread(s, "new", "cpu_ms", "%.2f").c_str(),
                        spread(s, b, "cpu_ms", "%.2f").c_str());
        }
    }
    std::fflush(stdout);
    const int longFrames = EnvironmentInt("LONG_FRAMES", 0);
    if (longFrames > 0) {
        for (const Build& build : builds) {
            if (build.name == "new" || build.older) LongRun(build, longFrames);
        }
    }
    return 0;
}
