// Start-up and resident size of the game program beside LÖVE in the same run, headless
// (SDL_VIDEODRIVER=offscreen), both timed by the swap-times library preloaded into them (every
// presented frame's monotonic clock and process CPU time):
//   first_frame: from the start of the process to its first presented frame, against LÖVE's empty
//     first frame (the quad scene with no quads, ended after its first frame);
//   first_menu_frame: to the first frame of the main loop (the main menu of a player), against the
//     same; with the CPU time of all threads until then;
//   menu_peak: the largest resident size of a run that shows the menu MENU_FRAMES frames (120)
//     after the start, against LÖVE idle (the empty scene for three seconds).
//   huge_menu, huge_peak: the same run with a profile whose tank holds HUGE_FISH fish (100000, as
//     the game saves them: about 100 MB), against the run with the profile of an empty tank
//     (x_huge_menu, x_huge_peak); HUGE_FISH=0 leaves it out.
// ROUNDS (5) rounds, the programs in an order that turns round from round to round; each round
// prints its figures and the load average, the end their medians.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/AnchorRun.h"
#include "bench/GameProfile.h"
#include "tests/support/ProgramRun.h"

namespace {

struct Swap {
    double wall = 0.0;
    double cpu = 0.0;
};

struct Run {
    bool ok = false;
    std::vector<Swap> swaps;  // seconds since the start (wall) and CPU seconds
    double peakMb = 0.0;
    int firstMenuSwap = -1;  // game only
};

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<Swap> ReadSwaps(const std::string& path, double start) {
    std::vector<Swap> swaps;
    std::ifstream file(path);
    Swap swap;
    while (file >> swap.wall >> swap.cpu) {
        swap.wall -= start;
        swaps.push_back(swap);
    }
    return swaps;
}

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Library() {
#ifdef MARIVEL_SWAP_TIMES
    return MARIVEL_SWAP_TIMES;
#else
    return "libswap-times.so";
#endif
}

// LÖVE's quad scene without quads, for the given seconds (0: it ends after its first frame).
Run Love(double seconds) {
    Run run;
    const anchor_run::FolderOfTheRun folder;
    const std::string times = folder.path + "swaps.txt";
    std::vector<std::string> env = anchor_run::SceneEnvironment(0, seconds);
    env.push_back("LD_PRELOAD=" + Library());
    env.push_back("SWAP_TIMES=" + times);
    const double start = Now();
    const anchor_run::Finished finished =
        anchor_run::Run({anchor_run::Launcher(), "love", anchor_run::Folder() + "/love-quads"}, env);
    const std::size_t line = finished.output.rfind("anchor-launch exit=0 ");
    if (!finished.started || line == std::string::npos) return run;
    run.peakMb = anchor_run::ReportedValue(" " + finished.output.substr(line), "maxrss_kb") / 1024.0;
    run.swaps = ReadSwaps(times, start);
    run.ok = !run.swaps.empty();
    return run;
}

// The game from its start through FRAMES frames in all (600), the last ones on the main menu.
Run Game(const std::string& tank) {
    Run run;
    const anchor_run::FolderOfTheRun folder;
    const std::string home = folder.path;
    WriteText(home + "Tornvik Entertainment/Marivel/Storage.xml", BenchProfile(tank, 0));
    const std::string game = home + "data/";
    std::filesystem::copy(MARIVEL_SOURCE_DIR "/data", game, std::filesystem::copy_options::recursive);
    const char* framesText = std::getenv("FRAMES");
    const int frames = framesText != nullptr && std::atoi(framesText) > 0 ? std::atoi(framesText) : 600;
    const std::vector<std::string> args = {"--fixed-step", "16",   "--seed",        "5",
                                           "--frames",     std::to_string(frames), "--frame-times", home + "times.txt"};
    const std::string times = home + "swaps.txt";
    const double start = Now();
    const pid_t pid = testing_support::StartProgram(game, home, args, std::string(),
                                                    {"LD_PRELOAD=" + Library(), "SWAP_TIMES=" + times});
    int status = 0;
    struct rusage usage = {};
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return run;
    }
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.swaps = ReadSwaps(times, start);
    // The frame times have a line for every presented frame after the first: "<frame> <ms> start|run".
    std::ifstream file(home + "times.txt");
    int frame = 0;
    double ms = 0.0;
    std::string phase;
    for (int line = 1; file >> frame >> ms >> phase; ++line) {
        if (phase == "run") {
            run.firstMenuSwap = line;
            break;
        }
    }
    run.ok = run.firstMenuSwap > 0 && run.firstMenuSwap < static_cast<int>(run.swaps.size());
    return run;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Load() {
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* roundsText = std::getenv("ROUNDS");
    const int rounds = roundsText != nullptr && std::atoi(roundsText) > 0 ? std::atoi(roundsText) : 5;
    const char* hugeText = std::getenv("HUGE_FISH");
    const int hugeFish = hugeText != nullptr ? std::atoi(hugeText) : 100000;
    const std::string hugeTank = hugeFish > 0 ? BenchSavedFish(hugeFish) : std::string();
    std::vector<double> first, menu, menuCpu, peak, xFirst, xMenu, xPeak, loveFirst, loveIdle, hugeMenu, hugePeak,
        xHugeMenu, xHugePeak;
    const int programs = hugeFish > 0 ? 4 : 3;
    for (int round = 0; round < rounds; ++round) {
        Run game, empty, idle, huge;
        for (int turn = 0; turn < programs; ++turn) {
            switch ((round + turn) % programs) {
                case 0: game = Game(""); break;
                case 1: empty = Love(0.0); break;
                case 2: idle = Love(3.0); break;
                default: huge = Game(hugeTank); break;
            }
        }
        if (!game.ok || !empty.ok || !idle.ok || (hugeFish > 0 && !huge.ok)) {
            std::printf("round=%d error: %s did not run\n", round + 1,
                        !game.ok || (hugeFish > 0 && !huge.ok) ? "the game program" : "LÖVE");
            return 1;
        }
        const Swap& menuSwap = game.swaps[static_cast<std::size_t>(game.firstMenuSwap)];
        const double loveMs = 1000.0 * empty.swaps.front().wall;
        first.push_back(1000.0 * game.swaps.front().wall);
        menu.push_back(1000.0 * menuSwap.wall);
        menuCpu.push_back(1000.0 * menuSwap.cpu);
        peak.push_back(game.peakMb);
        loveFirst.push_back(loveMs);
        loveIdle.push_back(idle.peakMb);
        xFirst.push_back(first.back() / loveMs);
        xMenu.push_back(menu.back() / loveMs);
        xPeak.push_back(game.peakMb / idle.peakMb);
        std::printf("round=%d load=%s first_frame_ms=%.1f first_menu_frame_ms=%.1f (frame %d, cpu_ms=%.1f) "
                    "love_first_frame_ms=%.1f love_cpu_ms=%.1f x_first=%.2f x_menu=%.2f menu_peak_mb=%.1f "
                    "love_idle_peak_mb=%.1f x_idle=%.2f",
                    round + 1, Load().c_str(), first.back(), menu.back(), game.firstMenuSwap + 1, menuCpu.back(),
                    loveMs, 1000.0 * empty.swaps.front().cpu, xFirst.back(), xMenu.back(), game.peakMb,
                    idle.peakMb, xPeak.back());
        if (hugeFish > 0) {
            hugeMenu.push_back(1000.0 * huge.swaps[static_cast<std::size_t>(huge.firstMenuSwap)].wall);
            hugePeak.push_back(huge.peakMb);
            xHugeMenu.push_back(hugeMenu.back() / menu.back());
            xHugePeak.push_back(huge.peakMb / game.peakMb);
            std::printf(" huge_menu_ms=%.1f huge_peak_mb=%.1f x_huge_menu=%.2f x_huge_peak=%.2f", hugeMenu.back(),
                        hugePeak.back(), xHugeMenu.back(), xHugePeak.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("median first_frame_ms=%.1f first_menu_frame_ms=%.1f menu_cpu_ms=%.1f love_first_frame_ms=%.1f "
                "x_first=%.2f (asked <= 0.8) x_menu=%.2f (asked <= 1.5) menu_peak_mb=%.1f love_idle_peak_mb=%.1f "
                "x_idle=%.2f (asked <= 1.1)",
                Median(first), Median(menu), Median(menuCpu), Median(loveFirst), Median(xFirst), Median(xMenu),
                Median(peak), Median(loveIdle), Median(xPeak));
    if (hugeFish > 0) {
        std::printf(" huge_fish=%d huge_menu_ms=%.1f huge_peak_mb=%.1f x_huge_menu=%.2f (asked <= 2) x_huge_peak=%.2f "
                    "(asked <= 1.5)",
                    hugeFish, Median(hugeMenu), Median(hugePeak), Median(xHugeMenu), Median(xHugePeak));
    }
    std::printf("\n");
    return 0;
}
