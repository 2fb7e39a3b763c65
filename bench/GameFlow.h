#pragma once
// The scripted start of the campaign, headless, in three runs of the game program on one profile
// from an empty shader cache (bench_game_flow, bench_game_scenes): level 1 from a fresh profile by
// the campaign's script of real moves (the name asked, the menu, the level won, its results, the
// aquarium); then 60 fish put into the tank and the aquarium and its shop opened from the menu;
// then level 2 by its script, won, and the aquarium with the 60 fish. Fixed step 100 ms, seed 5;
// every frame's main-thread CPU from the program's --frame-times. The first run makes the
// driver's programs; the later runs find them in the cache (all of them, from a warm cache). A
// build runs with the content and the scripts of its own tree.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/AnchorRun.h"
#include "bench/GameProfile.h"
#include "bench/SwapRun.h"
#include "tests/support/ProgramRun.h"

namespace game_flow {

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

inline std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A build of the game: its program and the tree of its content.
struct Build {
    std::string program;
    std::string tree;
};

inline Build ThisBuild() { return {testing_support::ProgramPath(), MARIVEL_SOURCE_DIR}; }

// The campaign scripts close the window on the aquarium; the frames of their parts are those of
// the scripts (step 100 ms, seed 5).
inline std::vector<Run> Runs(const Build& build) {
    const auto Script = [&build](const char* name) {
        return ReadText(build.tree + "/tests/game/fixtures/campaign/" + name);
    };
    return {{"level 1", Script("level01.txt"), {{1, "menu"}, {45, "level 1"}, {198, "results"}, {277, "entering the aquarium"}, {282, "aquarium"}}},
            {"aquarium and shop", testing_support::Click(20, 400, 335) + testing_support::Click(80, 400, 572) + "160 close\n",
             {{1, "menu"}, {23, "entering the aquarium"}, {40, "aquarium"}, {83, "entering the shop"}, {100, "shop"}}},
            {"level 2", Script("level02.txt"), {{1, "menu"}, {15, "level 2"}, {150, "results"}, {199, "entering the aquarium"}, {204, "aquarium"}}}};
}

// The fish into the first tank of the stored profile.
inline bool AddFish(const std::string& storage) {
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
    swap_run::WriteText(storage, text);
    return true;
}

inline const char* PartOf(const Run& run, int frame) {
    const char* name = run.parts[0].name;
    for (const Part& part : run.parts) {
        if (frame >= part.from) name = part.name;
    }
    return name;
}

// One run of the game on the profile in home over the shader cache; its frames, or none when it
// failed.
inline std::vector<swap_run::Frame> RunOnce(const Build& build, const std::string& home, const std::string& cache,
                                            const Run& run) {
    std::vector<swap_run::Frame> frames;
    swap_run::WriteText(home + "events.txt", run.events);
    std::vector<std::string> args = {"--fixed-step", "100", "--seed", "5", "--frames", "5000",
                                     "--events", home + "events.txt", "--frame-times", home + "times.txt"};
    const pid_t pid = testing_support::StartProgramOf(build.program, home + "data/", home, args, std::string(),
                                                      {"MESA_SHADER_CACHE_DIR=" + cache});
    int status = 0;
    const bool ok = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ok) frames = swap_run::ReadFrameTimes(home + "times.txt");
    return frames;
}

// The frames after a run's first menu frame (the first frame of the main loop, which the start's
// figures hold).
inline std::vector<swap_run::Frame> AfterFirstMenuFrame(const std::vector<swap_run::Frame>& frames) {
    std::vector<swap_run::Frame> running;
    bool first = true;
    for (const swap_run::Frame& frame : frames) {
        if (!frame.running) continue;
        if (!first) running.push_back(frame);
        first = false;
    }
    return running;
}

// A round's figures: the frames after each run's first menu frame over LIMIT_MS, and the worst.
struct Figures {
    bool ok = false;
    int over = 0;
    double worstMs = 0.0;
    std::string worstAt;  // run and part of the worst frame
};

// Nothing told of a run.
struct NoReport {
    void operator()(const Run&, const std::vector<swap_run::Frame>&) const {}
};

// The build's three runs from an empty shader cache, or with `warm` over the one the same runs
// filled before on a profile of their own; report (may be empty) is called with each run's frames.
template <class Report>
Figures Round(const Build& build, Report report, bool warm = false, const std::string& shaderCache = std::string()) {
    Figures figures;
    const std::string home = anchor_run::FolderKeptToTheEnd();
    const std::string cache = shaderCache.empty() ? home + "shader-cache" : shaderCache;
    std::filesystem::copy(build.tree + "/data", home + "data/", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(cache);
    if (warm && !Round(build, NoReport(), false, cache).ok) return figures;
    for (const Run& run : Runs(build)) {
        if (std::string(run.name) == "aquarium and shop" && !AddFish(testing_support::ProfileFolder(home) + "Storage.xml")) {
            std::printf("error: no tank in the stored profile\n");
            return figures;
        }
        const std::vector<swap_run::Frame> frames = RunOnce(build, home, cache, run);
        if (frames.empty()) {
            std::printf("run=\"%s\" error: the game program failed\n", run.name);
            return figures;
        }
        report(run, frames);
        for (const swap_run::Frame& frame : AfterFirstMenuFrame(frames)) {
            if (frame.ms > LIMIT_MS) ++figures.over;
            if (frame.ms > figures.worstMs) {
                figures.worstMs = frame.ms;
                figures.worstAt = std::string(run.name) + ", " + PartOf(run, frame.number) + ", frame " +
                                  std::to_string(frame.number);
            }
        }
    }
    figures.ok = true;
    return figures;
}

}  // namespace game_flow
