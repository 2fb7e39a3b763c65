// The game program headless in real time, its frames keeping to the sound output, which SDL's disk
// driver records: the campaign's level 1 by its script of real moves at 100 ms frames, as the
// game_sound test plays it. How far the frames fall behind the sound (each frame's second of the
// sound output at its present, from --frame-times, against the second it was due): the most, and
// the share of frames more than one step late; with the worst frame's CPU time, also in frames of
// LÖVE's 10k-quad scene run first in the same run (x_love). A machine that falls behind plays each
// screen's music later than its frames; the test reads the seconds the frames were heard at.
// ROUNDS (1) rounds.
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
#include "tests/support/ProgramRun.h"

namespace {

constexpr double STEP = 0.1;

struct Frame {
    int number = 0;
    double ms = 0.0;
    double heard = 0.0;
};

// One recorded run of level 1 from a fresh profile; its main loop's frames, or none when it failed.
std::vector<Frame> RunOnce(const std::string& home) {
    std::filesystem::copy(MARIVEL_SOURCE_DIR "/data", home + "data/", std::filesystem::copy_options::recursive);
    const std::vector<std::string> args = {"--fixed-step", "100", "--seed", "5", "--frames", "5000", "--real-time",
                                           "--events", MARIVEL_SOURCE_DIR "/tests/game/fixtures/campaign/level01.txt",
                                           "--frame-times", home + "times.txt"};
    const pid_t pid = testing_support::StartProgram(
        home + "data/", home, args, std::string(),
        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + home + "sound.raw"});
    int status = 0;
    std::vector<Frame> frames;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return frames;
    std::ifstream file(home + "times.txt");
    for (std::string line; std::getline(file, line);) {
        Frame frame;
        char phase[16] = {};
        if (std::sscanf(line.c_str(), "%d %lf %15s %lf", &frame.number, &frame.ms, phase, &frame.heard) == 4 &&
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
        const std::vector<Frame> frames = RunOnce(folder.path);
        if (frames.size() < 2) {
            std::printf("round=%d error: the game program failed or kept no frame times\n", round);
            return 1;
        }
        // The first frame of the main loop is due when it is heard; each later one a step after it.
        double mostBehind = 0.0;
        int behindAt = 0;
        int late = 0;
        double worstMs = 0.0;
        for (const Frame& frame : frames) {
            const double due = frames.front().heard + (frame.number - frames.front().number) * STEP;
            const double behind = frame.heard - due;
            if (behind > mostBehind) {
                mostBehind = behind;
                behindAt = frame.number;
            }
            if (behind > STEP) ++late;
            if (&frame != &frames.front()) worstMs = std::max(worstMs, frame.ms);
        }
        std::printf("round=%d frames=%zu most_behind_s=%.3f at_frame=%d late_share=%.3f worst_frame_ms=%.1f "
                    "x_step=%.2f x_love=%.2f\n",
                    round, frames.size(), mostBehind, behindAt, static_cast<double>(late) / frames.size(), worstMs,
                    worstMs / (1000.0 * STEP), loveMs > 0 ? worstMs / loveMs : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
