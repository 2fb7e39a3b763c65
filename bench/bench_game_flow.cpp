// The game program headless (SDL_VIDEODRIVER=offscreen) through the scripted start of the
// campaign, with the main thread's CPU time of every frame (the program's --frame-times), in three
// runs on one profile: level 1 from a fresh profile by the campaign's script of real moves (the
// name asked, the menu, the level won, its results, the aquarium); then 60 fish put into the tank
// and the aquarium and its shop opened from the menu; then level 2 by its script, won, and the
// aquarium with the 60 fish. Prints the worst frames with where they fell, the worst of each part,
// and the worst after each run's first menu frame against the 50 ms a frame may take; the start
// (splash and load screens) apart. ROUNDS (1) rounds, each from an empty shader cache (its first
// run makes the driver's programs; the later runs find them). LÖVE's 10k-quad scene runs first in
// the same run: the worst frame is also given in frames of its CPU time (x_love).
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/AnchorRun.h"
#include "bench/GameProfile.h"
#include "bench/SwapRun.h"
#include "tests/support/ProgramRun.h"

namespace {

constexpr double LIMIT_MS = 50.0;
constexpr int FISH = 60;

// A part of a run from its first frame on.
struct Part {
    int from;
    const char* name;
};

struct Run {
    const char* name;
    std::string events;
    std::vector<Part> parts;
};

std::string Script(const char* name) {
    std::ifstream file(std::string(MARIVEL_SOURCE_DIR "/tests/game/fixtures/campaign/") + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The campaign scripts close the window on the aquarium; the frames of their parts are those of
// the scripts (step 100 ms, seed 5).
std::vector<Run> Runs() {
    return {{"level 1", Script("level01.txt"), {{1, "menu"}, {45, "level 1"}, {198, "results"}, {277, "entering the aquarium"}, {282, "aquarium"}}},
            {"aquarium and shop", testing_support::Click(20, 400, 335) + testing_support::Click(80, 400, 572) + "160 close\n",
             {{1, "menu"}, {23, "entering the aquarium"}, {40, "aquarium"}, {83, "entering the shop"}, {100, "shop"}}},
            {"level 2", Script("level02.txt"), {{1, "menu"}, {15, "level 2"}, {150, "results"}, {199, "entering the aquarium"}, {204, "aquarium"}}}};
}

using swap_run::WriteText;

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The fish into the first tank of the stored profile.
bool AddFish(const std::string& storage) {
    std::string text = ReadText(storage);
    const std::size_t tank = text.find("<Variable name=\"1 Aquarium bottom\"");
    const std::size_t state = text.find("<ZOrderControlState", tank);
    if (tank == std::string::npos || state == std::string::npos) return false;
    const std::size_t end = text.find('>', state);
    if (end == std::string::npos) return false;
    if (text[end - 1] == '/') {
        text.replace(state, end + 1 - state, "<ZOrderControlState>" + BenchFish(FISH) + "</ZOrderControlState>");
    } else {
        text.insert(end + 1, BenchFish(FISH));
    }
    WriteText(storage, text);
    return true;
}

const char* PartOf(const Run& run, int frame) {
    const char* name = run.parts[0].name;
    for (const Part& part : run.parts) {
        if (frame >= part.from) name = part.name;
    }
    return name;
}

using swap_run::Frame;

// One run of the game on the profile in home; its frames, or none when it failed.
std::vector<Frame> RunOnce(const std::string& home, const Run& run) {
    std::vector<Frame> frames;
    WriteText(home + "events.txt", run.events);
    std::vector<std::string> args = {"--fixed-step", "100", "--seed", "5", "--frames", "5000",
                                     "--events", home + "events.txt", "--frame-times", home + "times.txt"};
    const pid_t pid = testing_support::StartProgram(home + "data/", home, args, std::string(),
                                                    {"MESA_SHADER_CACHE_DIR=" + home + "shader-cache"});
    int status = 0;
    const bool ok = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ok) frames = swap_run::ReadFrameTimes(home + "times.txt");
    return frames;
}

// Prints a run's figures; its worst frame after the first menu frame.
double Report(int round, const Run& run, const std::vector<Frame>& frames) {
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
            std::printf("round=%d run=\"%s\" first_menu_frame=%d ms=%.1f\n", round, run.name, frame.number, frame.ms);
        } else {
            running.push_back(frame);
        }
    }
    std::printf("round=%d run=\"%s\" start_frames=%zu start_worst_ms=%.1f start_total_ms=%.1f\n", round, run.name,
                frames.size() - running.size() - 1, startWorst, startTotal);
    std::vector<Frame> worst = running;
    std::sort(worst.begin(), worst.end(), [](const Frame& a, const Frame& b) { return a.ms > b.ms; });
    for (std::size_t i = 0; i < worst.size() && i < 5; ++i) {
        std::printf("round=%d run=\"%s\" worst#%zu frame=%d ms=%.1f part=\"%s\"\n", round, run.name, i + 1,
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
        std::printf("round=%d run=\"%s\" part=\"%s\" worst_ms=%.1f frame=%d\n", round, run.name, part.name, partWorst,
                    at);
    }
    return worst.empty() ? 0.0 : worst.front().ms;
}

}  // namespace

int main() {
    const char* roundsText = std::getenv("ROUNDS");
    const int rounds = roundsText != nullptr && std::atoi(roundsText) > 0 ? std::atoi(roundsText) : 1;
    bool allWithin = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const double loveMs = anchor_run::LoveFrameCpuMs();
    for (int round = 1; round <= rounds; ++round) {
        const anchor_run::FolderOfTheRun folder;
        const std::string& home = folder.path;
        std::filesystem::copy(MARIVEL_SOURCE_DIR "/data", home + "data/", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(home + "shader-cache");
        double roundWorst = 0.0;
        for (const Run& run : Runs()) {
            if (std::string(run.name) == "aquarium and shop" &&
                !AddFish(testing_support::ProfileFolder(home) + "Storage.xml")) {
                std::printf("round=%d error: no tank in the stored profile\n", round);
                return 1;
            }
            const std::vector<Frame> frames = RunOnce(home, run);
            if (frames.empty()) {
                std::printf("round=%d run=\"%s\" error: the game program failed\n", round, run.name);
                return 1;
            }
            roundWorst = std::max(roundWorst, Report(round, run, frames));
        }
        allWithin = allWithin && roundWorst <= LIMIT_MS;
        std::printf("round=%d load=%s worst_after_first_menu_frame_ms=%.1f x_love=%.2f limit_ms=%.0f %s\n", round,
                    [] {
                        static std::string one;
                        std::ifstream("/proc/loadavg") >> one;
                        return one.c_str();
                    }(),
                    roundWorst, loveMs > 0 ? roundWorst / loveMs : 0.0, LIMIT_MS, roundWorst <= LIMIT_MS ? "within" : "OVER");
        std::fflush(stdout);
    }
    return allWithin ? 0 : 2;
}
