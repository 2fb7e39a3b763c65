// The mix's limiter: below the ceiling it only delays the sound by its look-ahead; a burst above
// it, even one far past full scale, comes out at the ceiling in its own shape, the gain eased down
// before the burst and back up after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/PeakLimiter.h"

namespace {

constexpr int RATE = 44100;

// Stereo frames of a 440 Hz tone whose level changes at the frames given: (from frame, level).
std::vector<float> Tone(int frames, const std::vector<std::pair<int, double>>& levels) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        double level = 0.0;
        for (const auto& change : levels) {
            if (i >= change.first) level = change.second;
        }
        const auto v = static_cast<float>(level * std::sin(2.0 * M_PI * 440.0 * i / RATE));
        out.insert(out.end(), {v, v});
    }
    return out;
}

// The mix through a limiter of the mix's ceiling, in buffers of the mixer's size as the audio thread does.
std::vector<float> Limited(std::vector<float> mix) {
    PeakLimiter limiter(RATE, 0.63);
    for (std::size_t at = 0; at < mix.size() / 2; at += 1024) {
        limiter.Process(mix.data() + 2 * at, static_cast<int>(std::min<std::size_t>(1024, mix.size() / 2 - at)));
    }
    return mix;
}

float LargestStep(const std::vector<float>& frames, int from, int to) {
    float step = 0.0f;
    for (int i = from + 1; i < to; ++i) step = std::max(step, std::fabs(frames[2 * i] - frames[2 * i - 2]));
    return step;
}

float Peak(const std::vector<float>& frames, int from, int to) {
    float p = 0.0f;
    for (int i = from; i < to; ++i) p = std::max(p, std::fabs(frames[2 * i]));
    return p;
}

const int DELAY = static_cast<int>(std::lround(0.0015 * RATE)) - 1;

TEST(PeakLimiter, BelowTheCeilingTheSoundIsOnlyDelayed) {
    const std::vector<float> in = Tone(RATE / 2, {{0, 0.5}});
    const std::vector<float> out = Limited(in);
    for (int i = DELAY; i < RATE / 2; ++i) ASSERT_EQ(in[2 * (i - DELAY)], out[2 * i]) << "frame " << i;
}

TEST(PeakLimiter, ABurstComesOutAtTheCeilingWithoutAStepAndTheGainComesBack) {
    // A quiet tone, a second at full scale, and the quiet tone again.
    const std::vector<float> in = Tone(3 * RATE, {{0, 0.3}, {RATE, 0.98}, {2 * RATE, 0.3}});
    const std::vector<float> out = Limited(in);
    EXPECT_LE(Peak(out, 0, 3 * RATE), 0.63 + 1e-4);
    EXPECT_GT(Peak(out, RATE + RATE / 10, 2 * RATE), 0.6) << "the burst is held at the ceiling, not below it";
    // The gain eases: no step between two frames larger than the loud tone's own.
    EXPECT_LE(LargestStep(out, 0, 3 * RATE), LargestStep(in, RATE, 2 * RATE));
    // Half a second after the burst the quiet tone is back at its level.
    EXPECT_NEAR(0.3, Peak(out, 2 * RATE + RATE / 2, 3 * RATE), 0.01);
}

// Four voices of a tone near full scale in phase sum to 3.6 times full scale: the limiter sees that
// sum whole and brings it to the ceiling as the same tone, where a sum clipped before it would come
// out with flat tops.
TEST(PeakLimiter, ASumFarPastFullScaleComesOutAtTheCeilingInItsOwnShape) {
    const std::vector<float> in = Tone(RATE, {{0, 4 * 0.9}});
    const std::vector<float> out = Limited(in);
    EXPECT_LE(Peak(out, 0, RATE), 0.63 + 1e-4);
    // Past the first tenth of a second the gain holds: each frame is the tone's at the ceiling.
    const double gain = 0.63 / 3.6;
    double worst = 0.0;
    for (int i = RATE / 10; i < RATE; ++i) worst = std::max(worst, std::fabs(out[2 * i] - gain * in[2 * (i - DELAY)]));
    EXPECT_LT(worst, 0.01) << "the tone is bent";
}

}  // namespace
