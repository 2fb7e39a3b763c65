// The mix's limiter: below the ceiling it only delays the sound by its look-ahead; a burst above
// it comes out at the ceiling, the gain eased down before the burst and back up after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio/PeakLimiter.h"

namespace {

constexpr int RATE = 44100;

// Stereo frames of a 440 Hz tone whose level changes at the frames given: (from frame, level).
std::vector<std::int16_t> Tone(int frames, const std::vector<std::pair<int, double>>& levels) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i) {
        double level = 0.0;
        for (const auto& change : levels) {
            if (i >= change.first) level = change.second;
        }
        const double wave = std::sin(2.0 * M_PI * 440.0 * i / RATE);
        const auto v = static_cast<std::int16_t>(std::lround(32767.0 * level * wave));
        out.insert(out.end(), {v, v});
    }
    return out;
}

int LargestStep(const std::vector<std::int16_t>& frames, int from, int to) {
    int step = 0;
    for (int i = from + 1; i < to; ++i) step = std::max(step, std::abs(frames[2 * i] - frames[2 * i - 2]));
    return step;
}

TEST(PeakLimiter, BelowTheCeilingTheSoundIsOnlyDelayed) {
    const std::vector<std::int16_t> in = Tone(RATE / 2, {{0, 0.5}});
    std::vector<std::int16_t> out = in;
    PeakLimiter limiter(RATE, 0.63);
    // Processed in buffers of the mixer's size, as the audio thread does.
    for (std::size_t at = 0; at < out.size() / 2; at += 1024) {
        limiter.Process(out.data() + 2 * at, static_cast<int>(std::min<std::size_t>(1024, out.size() / 2 - at)));
    }
    const int delay = static_cast<int>(std::lround(0.0015 * RATE)) - 1;
    for (int i = delay; i < RATE / 2; ++i) ASSERT_EQ(in[2 * (i - delay)], out[2 * i]) << "frame " << i;
}

TEST(PeakLimiter, ABurstComesOutAtTheCeilingWithoutAStepAndTheGainComesBack) {
    // A quiet tone, a second at full scale, and the quiet tone again.
    const std::vector<std::int16_t> in = Tone(3 * RATE, {{0, 0.3}, {RATE, 0.98}, {2 * RATE, 0.3}});
    std::vector<std::int16_t> out = in;
    PeakLimiter limiter(RATE, 0.63);
    limiter.Process(out.data(), 3 * RATE);
    const auto peak = [&](int from, int to) {
        int p = 0;
        for (int i = from; i < to; ++i) p = std::max(p, std::abs(static_cast<int>(out[2 * i])));
        return p / 32768.0;
    };
    EXPECT_LE(peak(0, 3 * RATE), 0.63 + 1e-4);
    EXPECT_GT(peak(RATE + RATE / 10, 2 * RATE), 0.6) << "the burst is held at the ceiling, not below it";
    // The gain eases: no step between two frames larger than the loud tone's own.
    EXPECT_LE(LargestStep(out, 0, 3 * RATE), LargestStep(in, RATE, 2 * RATE));
    // Half a second after the burst the quiet tone is back at its level.
    EXPECT_NEAR(0.3, peak(2 * RATE + RATE / 2, 3 * RATE), 0.01);
}

}  // namespace
