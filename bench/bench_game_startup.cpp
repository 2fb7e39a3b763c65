// Start-up and resident size of the game program beside LÖVE in the same run, headless
// (SDL_VIDEODRIVER=offscreen), both timed by the swap-times library preloaded into them (every
// presented frame's monotonic clock and process CPU time):
//   first_frame: from the start of the process to its first presented frame, against LÖVE's empty
//     first frame (the quad scene with no quads, ended after its first frame);
//   first_menu_frame: to the first frame of the main loop (the main menu of a player), against the
//     same; with the CPU time of all threads until then;
//   menu_peak: the largest resident size of a run that shows the menu MENU_FRAMES frames (120)
//     after the start, against LÖVE idle (the empty scene for three seconds).
//   huge_menu, huge_cpu, huge_peak: the same run with a profile whose tank holds HUGE_FISH fish
//     (100000, as the game saves them: about 100 MB), against the run with the profile of an empty
//     tank (x_huge_menu, x_huge_cpu, x_huge_peak); HUGE_FISH=0 leaves it out.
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
#include "bench/SwapRun.h"
#include "bench/GameProfile.h"
#include "tests/support/ProgramRun.h"

namespace {

using swap_run::Median;
using swap_run::Swap;

struct Run : swap_run::Run {
    int firstMenuSwap = -1;
};

// The game from its start through FRAMES frames in all (600), the last ones on the main menu.
Run Game(const std::string& tank) {
    Run run;
    const anchor_run::FolderOfTheRun folder;
    const std::string home = folder.path;
    swap_run::WriteText(home + "Tornvik Entertainment/Marivel/Storage.xml", BenchProfile(tank, 0));
    const std::string game = home + "data/";
    std::filesystem::copy(MARIVEL_SOURCE_DIR "/data", game, std::filesystem::copy_options::recursive);
    const char* framesText = std::getenv("FRAMES");
    const int frames = framesText != nullptr && std::atoi(framesText) > 0 ? std::atoi(framesText) : 600;
    const std::vector<std::string> args = {"--fixed-step", "16",   "--seed",        "5",
                                           "--frames",     std::to_string(frames), "--frame-times", home + "times.txt"};
    const std::string times = home + "swaps.txt";
    const double start = swap_run::Now();
    const pid_t pid = testing_support::StartProgram(game, home, args, std::string(),
                                                    {"LD_PRELOAD=" + swap_run::Library(), "SWAP_TIMES=" + times});
    int status = 0;
    struct rusage usage = {};
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return run;
    }
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.swaps = swap_run::ReadSwaps(times, start);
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

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* roundsText = std::getenv("ROUNDS");
    const int rounds = roundsText != nullptr && std::atoi(roundsText) > 0 ? std::atoi(roundsText) : 5;
    const char* hugeText = std::getenv("HUGE_FISH");
    const int hugeFish = hugeText != nullptr ? std::atoi(hugeText) : 100000;
    const std::string hugeTank = hugeFish > 0 ? BenchSavedFish(hugeFish) : std::string();
    std::vector<double> first, menu, menuCpu, peak, xFirst, xMenu, xPeak, loveFirst, loveIdle, hugeMenu, hugePeak,
        xHugeMenu, xHugeCpu, xHugePeak;
    const int programs = hugeFish > 0 ? 4 : 3;
    for (int round = 0; round < rounds; ++round) {
        Run game, huge;
        swap_run::Run empty, idle;
        for (int turn = 0; turn < programs; ++turn) {
            switch ((round + turn) % programs) {
                case 0: game = Game(""); break;
                case 1: empty = swap_run::Love(0.0); break;
                case 2: idle = swap_run::Love(3.0); break;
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
                    round + 1, swap_run::Load().c_str(), first.back(), menu.back(), game.firstMenuSwap + 1, menuCpu.back(),
                    loveMs, 1000.0 * empty.swaps.front().cpu, xFirst.back(), xMenu.back(), game.peakMb,
                    idle.peakMb, xPeak.back());
        if (hugeFish > 0) {
            const Swap& hugeSwap = huge.swaps[static_cast<std::size_t>(huge.firstMenuSwap)];
            hugeMenu.push_back(1000.0 * hugeSwap.wall);
            hugePeak.push_back(huge.peakMb);
            xHugeMenu.push_back(hugeMenu.back() / menu.back());
            xHugeCpu.push_back(1000.0 * hugeSwap.cpu / menuCpu.back());
            xHugePeak.push_back(huge.peakMb / game.peakMb);
            std::printf(" huge_menu_ms=%.1f huge_cpu_ms=%.1f huge_peak_mb=%.1f x_huge_menu=%.2f x_huge_cpu=%.2f x_huge_peak=%.2f",
                        hugeMenu.back(), 1000.0 * hugeSwap.cpu, hugePeak.back(), xHugeMenu.back(), xHugeCpu.back(),
                        xHugePeak.back());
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
        std::printf(" huge_fish=%d huge_menu_ms=%.1f huge_peak_mb=%.1f x_huge_menu=%.2f (asked <= 2) x_huge_cpu=%.2f "
                    "x_huge_peak=%.2f (asked <= 1.5)",
                    hugeFish, Median(hugeMenu), Median(hugePeak), Median(xHugeMenu), Median(xHugeCpu), Median(xHugePeak));
    }
    std::printf("\n");
    return 0;
}
