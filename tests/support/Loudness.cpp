/*
 * Measures interleaved stereo float samples over a range of frames, given as from and to.
 * IntegratedLoudness filters each channel through two biquad stages and sums the squared outputs
 * per frame. It averages them over overlapping blocks and gates the blocks twice before turning
 * the mean into a level. TruePeak upsamples each channel fourfold with a polyphase windowed-sinc
 * filter built once and returns the largest magnitude in decibels relative to 1.0. Both clamp to
 * to the frames present and give minus infinity for an empty range.
 */
#include "tests/support/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace testing_support {

namespace {

constexpr int CHANNELS = 2;

// A biquad whose x1, x2, y1, y2 carry the last two inputs and outputs between calls, so one
// instance must see one channel's samples in order.
struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting (a high shelf, then a high pass) for the rate, from their
// analogue prototypes: at 48 kHz they are the recommendation's own coefficients.
std::array<Biquad, 2> KWeighting(double rate) {
    std::array<Biquad, 2> stages;
    double k = std::tan(M_PI * 1681.974450955533 / rate);
    double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    stages[0].b0 = (vh + vb * k / q + k * k) / a0;
    stages[0].b1 = 2.0 * (k * k - vh) / a0;
    stages[0].b2 = (vh - vb * k / q + k * k) / a0;
    stages[0].a1 = 2.0 * (k * k - 1.0) / a0;
    stages[0].a2 = (1.0 - k / q + k * k) / a0;
    k = std::tan(M_PI * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    stages[1].b0 = 1.0;
    stages[1].b1 = -2.0;
    stages[1].b2 = 1.0;
    stages[1].a1 = 2.0 * (k * k - 1.0) / a0;
    stages[1].a2 = (1.0 - k / q + k * k) / a0;
    return stages;
}

// Mean square to a level on a logarithmic scale: a mean square of 1 gives -0.691.
double Level(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

// Modified Bessel function of the first kind, order 0 (for the Kaiser window).
double BesselI0(double x) {
    // Sums the power series term by term: each term is the last times (x / 2k)^2, 49 terms after
    // the first.
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// The four phases of the interpolator: a windowed sinc of 48 taps a phase.
constexpr int FACTOR = 4;
constexpr int TAPS = 48;
std::array<std::array<double, TAPS>, FACTOR> Interpolator() {
    std::array<std::array<double, TAPS>, FACTOR> phases{};
    const int length = FACTOR * TAPS;
    const double beta = 8.0;
    for (int i = 0; i < length; ++i) {
        // 192 taps in all; t is the tap's distance from the centre (95.5) in input samples, and
        // tap i goes to phase i % 4 at position i / 4.
        const double t = (i - (length - 1) / 2.0) / FACTOR;
        const double sinc = t == 0.0 ? 1.0 : std::sin(M_PI * t) / (M_PI * t);
        const double r = 2.0 * i / (length - 1) - 1.0;
        // The sinc times a Kaiser window normalised to 1 at its centre, where r is 0.
        phases[i % FACTOR][i / FACTOR] = sinc * BesselI0(beta * std::sqrt(1.0 - r * r)) / BesselI0(beta);
    }
    return phases;
}

}  // namespace

double IntegratedLoudness(const std::vector<float>& samples, std::size_t from, std::size_t to, double rate) {
    to = std::min(to, samples.size() / CHANNELS);
    if (to <= from) return -std::numeric_limits<double>::infinity();
    // The weighted power of each frame, both channels summed.
    std::vector<double> power(to - from, 0.0);
    for (int c = 0; c < CHANNELS; ++c) {
        // A fresh filter per channel, since each Biquad keeps state from the samples it has seen.
        std::array<Biquad, 2> filter = KWeighting(rate);
        for (std::size_t i = from; i < to; ++i) {
            const double y = filter[1].Run(filter[0].Run(samples[i * CHANNELS + c]));
            power[i - from] += y * y;
        }
    }
    // At 48000 Hz a block is 19200 frames and blocks start every 4800, so each overlaps the next
    // by three quarters.
    const auto block = static_cast<std::size_t>(0.4 * rate);
    const auto step = static_cast<std::size_t>(0.1 * rate);
    // A range shorter than a block is padded with silence so one block is still measured; the
    // zeros lower its mean.
    if (power.size() < block) power.resize(block, 0.0);
    // Prefix sums give each block's sum from two lookups.
    std::vector<double> sums(power.size() + 1, 0.0);
    for (std::size_t i = 0; i < power.size(); ++i) sums[i + 1] = sums[i] + power[i];
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= power.size(); start += step) {
        const double mean = (sums[start + block] - sums[start]) / static_cast<double>(block);
        // The absolute gate keeps blocks above -70; mean > 0 keeps log10 from seeing zero.
        if (mean > 0.0 && Level(mean) > -70.0) blocks.push_back(mean);
    }
    if (blocks.empty()) return -std::numeric_limits<double>::infinity();
    double total = 0.0;
    for (double b : blocks) total += b;
    // The relative gate lies 10 below the level of the kept blocks' average; the largest block is
    // never below that average, so it passes and count is never zero.
    const double relative = Level(total / static_cast<double>(blocks.size())) - 10.0;
    double kept = 0.0;
    std::size_t count = 0;
    for (double b : blocks) {
        if (Level(b) > relative) {
            kept += b;
            ++count;
        }
    }
    return Level(kept / static_cast<double>(count));
}

double TruePeak(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    // Built once, on the first call.
    static const std::array<std::array<double, TAPS>, FACTOR> phases = Interpolator();
    to = std::min(to, samples.size() / CHANNELS);
    if (to <= from) return -std::numeric_limits<double>::infinity();
    // No interpolated value exceeds the samples' peak near it by more than the phases' gain: stretches
    // that cannot reach the peak found so far are passed over.
    double gain = 0.0;
    for (const auto& phase : phases) {
        double sum = 0.0;
        for (double h : phase) sum += std::fabs(h);
        gain = std::max(gain, sum);
    }
    const auto at = [&](std::size_t frame, int c) { return static_cast<double>(samples[frame * CHANNELS + c]); };
    double peak = 0.0;
    // The sample peak is the floor, so the result is never below it.
    for (std::size_t i = from; i < to; ++i) {
        for (int c = 0; c < CHANNELS; ++c) peak = std::max(peak, std::fabs(at(i, c)));
    }
    constexpr std::size_t STRETCH = 512;
    for (std::size_t start = from; start < to; start += STRETCH) {
        const std::size_t end = std::min(to, start + STRETCH);
        // low reaches TAPS frames back (not before from), covering every input the stretch's
        // outputs use.
        const std::size_t low = start >= from + TAPS ? start - TAPS : from;
        for (int c = 0; c < CHANNELS; ++c) {
            double near = 0.0;
            for (std::size_t i = low; i < std::min(to, end + TAPS); ++i) near = std::max(near, std::fabs(at(i, c)));
            if (near * gain <= peak) continue;
            // Output n of a phase lies between input n - TAPS / 2 and n - TAPS / 2 + 1.
            for (std::size_t n = start + TAPS / 2; n < end + TAPS / 2; ++n) {
                for (const auto& phase : phases) {
                    double sum = 0.0;
                    for (int q = 0; q < TAPS; ++q) {
                        // Taps before from or at or after to count as zero, so the range's edges
                        // are treated as silence.
                        if (n < from + static_cast<std::size_t>(q) || n - q >= to) continue;
                        sum += phase[q] * at(n - q, c);
                    }
                    peak = std::max(peak, std::fabs(sum));
                }
            }
        }
    }
    // A peak of 0.5 gives about -6.02; a range of zeros gives minus infinity.
    return peak > 0.0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

}  // namespace testing_support
