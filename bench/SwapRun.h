#pragma once
// Programs timed by the swap-times library preloaded into them (bench/swap-times.c): the
// presented frames of LÖVE's empty quad scene, and the small helpers the game-program benchmarks
// share (the game's frame times, medians, the load average, text files).
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/AnchorRun.h"

namespace swap_run {

struct Swap {
    double wall = 0.0;  // seconds since the start
    double cpu = 0.0;   // CPU seconds of the process, all threads
    double main = 0.0;  // CPU seconds of the swapping (main) thread
};

struct Run {
    bool ok = false;
    std::vector<Swap> swaps;
    double peakMb = 0.0;
};

inline double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline std::vector<Swap> ReadSwaps(const std::string& path, double start) {
    std::vector<Swap> swaps;
    std::ifstream file(path);
    Swap swap;
    while (file >> swap.wall >> swap.cpu >> swap.main) {
        swap.wall -= start;
        swaps.push_back(swap);
    }
    return swaps;
}

inline std::string Library() {
#ifdef MARIVEL_SWAP_TIMES
    return MARIVEL_SWAP_TIMES;
#else
    return "libswap-times.so";
#endif
}

// LÖVE's quad scene without quads, for the given seconds (0: it ends after its first frame).
inline Run Love(double seconds) {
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

// A line of the game's --frame-times: the frame, the main thread's CPU milliseconds, whether the
// main loop ran it (else the start's splash and load screens); the draws come from the swap
// library where a benchmark reads them.
struct Frame {
    int number = 0;
    double ms = 0.0;
    bool running = false;
    int draws = 0;
    long faults = 0;  // the main thread's page faults, where a benchmark reads them (its traps, where counted)
    long touched = 0;  // the pages the main thread touched first, those made resident in one call too
    long hugeKb = 0;  // the kilobytes of huge pages the process made resident, where it reads them
    long processFaults = 0;  // the page faults of the whole process (every thread), the same
    long anonymousKb = 0;    // the change of the process's anonymous memory in kilobytes, the same
};

// A line a frame; a --real-time run's lines have a fourth field, the sound output's second.
inline std::vector<Frame> ReadFrameTimes(const std::string& path) {
    std::vector<Frame> frames;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        Frame frame;
        std::string phase;
        if (!(fields >> frame.number >> frame.ms >> phase)) break;
        frame.running = phase == "run";
        frames.push_back(frame);
    }
    return frames;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The one-minute load average.
inline std::string Load() {
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace swap_run
