// The game program headless in real time, its frames keeping to the sound output, which SDL's disk
// driver records: the campaign's level 1 by its script of real moves at 100 ms frames, as the
// game_sound test plays it. The recording waits for the frames, so a machine too slow for them
// takes longer than the sound it makes: how much longer the run took than its recording lasts
// (behind_s, the start-up and the shutdown included), the share of frames whose CPU time passed
// the step, and the worst frame's CPU time, also in frames of LÖVE's 10k-quad scene run first in
// the same run (x_love). ROUNDS (1) rounds.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/AnchorRun.h"
#include "tests/support/ProgramRun.h"

namespace {

constexpr double STEP = 0.1;

struct Frame {
    int number = 0;
    double ms = 0.0;
};

// One recorded run of level 1 from a fresh profile; its main loop's frames, or none when it failed,
// and how many seconds it took longer than its recording lasts.
std::vector<Frame> RunOnce(const std::string& home, double& behind) {
    std::filesystem::copy(MARIVEL_SOURCE_DIR "/data", home + "data/", std::filesystem::copy_options::recursive);
    const std::vector<std::string> args = {"--fixed-step", "100", "--seed", "5", "--frames", "5000", "--real-time",
                                           "--events", MARIVEL_SOURCE_DIR "/tests/game/fixtures/campaign/level01.txt",
                                           "--frame-times", home + "times.txt"};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = testing_support::StartProgram(
        home + "data/", home, args, std::string(),
        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + home + "sound.raw"});
    int status = 0;
    std::vector<Frame> frames;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return frames;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Float stereo at 44100 Hz.
    behind = took - static_cast<double>(std::filesystem::file_size(home + "sound.raw")) / (8.0 * 44100.0);
    std::ifstream file(home + "times.txt");
    for (std::string line; std::getline(file, line);) {
        Frame frame;
        char phase[16] = {};
        if (std::sscanf(line.c_str(), "%d %lf %15s", &frame.number, &frame.ms, phase) == 3 &&
            std::string(phase) == "run") {
            frames.push_back(frame);
        }
    }
    return frames;
}

}  // namespace

int main() {
    const char* roundsText = std::getenv("ROUNDS");
    const int rounds = roundsText != nullptr && std::atoi(roundsText) > 0 ? std::atoi(roundsText) : 1;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const double loveMs = anchor_run::LoveFrameCpuMs();
    for (int round = 1; round <= rounds; ++round) {
        const anchor_run::FolderOfTheRun folder;
        double behind = 0.0;
        const std::vector<Frame> frames = RunOnce(folder.path, behind);
        if (frames.size() < 2) {
            std::printf("round=%d error: the game program failed or kept no frame times\n", round);
            return 1;
        }
        int late = 0;
        double worstMs = 0.0;
        for (const Frame& frame : frames) {
            if (frame.ms > 1000.0 * STEP) ++late;
            if (&frame != &frames.front()) worstMs = std::max(worstMs, frame.ms);
        }
        std::printf("round=%d frames=%zu behind_s=%.3f late_share=%.3f worst_frame_ms=%.1f x_step=%.2f x_love=%.2f\n",
                    round, frames.size(), behind, static_cast<double>(late) / frames.size(), worstMs,
                    worstMs / (1000.0 * STEP), loveMs > 0 ? worstMs / loveMs : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
