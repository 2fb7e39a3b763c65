// The game program headless (SDL_VIDEODRIVER=offscreen) through the scripted start of the
// campaign (bench/GameFlow.h: level 1 from a fresh profile, the aquarium and its shop with 60 fish,
// level 2), with the main thread's CPU time of every frame. Prints the worst frames with where
// they fell, the worst of each part, the frames over the 50 ms a frame may take and the worst
// after each run's first menu frame; the start (splash and load screens) apart. ROUNDS (1) rounds,
// each from an empty shader cache and then over one that the same runs filled before. LÖVE's
// 10k-quad scene runs first in the same run: the worst frame is also given in frames of its CPU
// time (x_love).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/GameFlow.h"

namespace {

using game_flow::LIMIT_MS;
using game_flow::Part;
using game_flow::PartOf;
using game_flow::Run;
using swap_run::Frame;

// Prints a run's figures.
void Report(const std::string& round, const Run& run, const std::vector<Frame>& frames) {
    std::vector<Frame> running;
    double startWorst = 0.0;
    double startTotal = 0.0;
    bool first = true;
    for (const Frame& frame : frames) {
        if (!frame.running) {
            startWorst = std::max(startWorst, frame.ms);
            startTotal += frame.ms;
        } else if (first) {
            // The first frame of the main loop is the first menu frame; it does not count.
            first = false;
            std::printf("round=%s run=\"%s\" first_menu_frame=%d ms=%.1f\n", round.c_str(), run.name, frame.number,
                        frame.ms);
        } else {
            running.push_back(frame);
        }
    }
    std::printf("round=%s run=\"%s\" start_frames=%zu start_worst_ms=%.1f start_total_ms=%.1f\n", round.c_str(),
                run.name, frames.size() - running.size() - 1, startWorst, startTotal);
    std::vector<Frame> worst = running;
    std::sort(worst.begin(), worst.end(), [](const Frame& a, const Frame& b) { return a.ms > b.ms; });
    for (std::size_t i = 0; i < worst.size() && i < 5; ++i) {
        std::printf("round=%s run=\"%s\" worst#%zu frame=%d ms=%.1f part=\"%s\"\n", round.c_str(), run.name, i + 1,
                    worst[i].number, worst[i].ms, PartOf(run, worst[i].number));
    }
    for (const Part& part : run.parts) {
        double partWorst = 0.0;
        int at = 0;
        for (const Frame& frame : running) {
            if (PartOf(run, frame.number) == part.name && frame.ms > partWorst) {
                partWorst = frame.ms;
                at = frame.number;
            }
        }
        std::printf("round=%s run=\"%s\" part=\"%s\" worst_ms=%.1f frame=%d\n", round.c_str(), run.name, part.name,
                    partWorst, at);
    }
}

}  // namespace

int main() {
    const char* roundsText = std::getenv("ROUNDS");
    const int rounds = roundsText != nullptr && std::atoi(roundsText) > 0 ? std::atoi(roundsText) : 1;
    bool allWithin = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const double loveMs = anchor_run::LoveFrameCpuMs();
    // TREE=DIR: the build of another checkout (its Release build in build-release), with its content.
    const char* tree = std::getenv("TREE");
    const game_flow::Build build =
        tree != nullptr && *tree != '\0' ? game_flow::Build{std::string(tree) + "/build-release/Marivel", tree} : game_flow::ThisBuild();
    for (int round = 1; round <= rounds; ++round) {
        for (const bool warm : {false, true}) {
            const game_flow::Figures figures =
                game_flow::Round(build,
                                 [round, warm](const Run& run, const std::vector<Frame>& frames) {
                                     Report(std::to_string(round) + " cache=" + (warm ? "warm" : "empty"), run, frames);
                                 },
                                 warm);
            if (!figures.ok) return 1;
            allWithin = allWithin && figures.over == 0;
            std::printf("round=%d cache=%s load=%s over_50=%d worst_after_first_menu_frame_ms=%.1f (%s) x_love=%.2f "
                        "limit_ms=%.0f %s\n",
                        round, warm ? "warm" : "empty", swap_run::Load().c_str(), figures.over, figures.worstMs,
                        figures.worstAt.c_str(), loveMs > 0 ? figures.worstMs / loveMs : 0.0, LIMIT_MS,
                        figures.over == 0 ? "within" : "OVER");
            std::fflush(stdout);
        }
    }
    return allWithin ? 0 : 2;
}
