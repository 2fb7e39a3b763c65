#pragma once
// The last stage of the mix: brings the sum of every playback, which may go past full scale, below
// a ceiling when many sounds start together (a bomb, a match and a lock in one frame over the
// music). It looks a little ahead: the gain comes down smoothly over that time before a peak
// arrives, and goes back up slowly after it, so the sound is delayed by the look-ahead and never cut
// or clipped. Below the ceiling it changes nothing.

#include <vector>

class PeakLimiter {
public:
    // ceiling: the largest magnitude let through, 0..1 of full scale.
    PeakLimiter(int rate, double ceiling, double lookAheadSeconds = 0.0015, double releaseSeconds = 0.08);

    // Limits the interleaved stereo frames (full scale at 1) in place, delayed by the look-ahead.
    void Process(float* frames, int count);

private:
    double _ceiling = 1.0;
    double _release = 0.0;
    int _length = 1;
    int _at = 0;
    // The last _length input frames and the gain each needs; the last _length window minima. They
    // start silent, at full gain.
    std::vector<float> _delayed;
    std::vector<double> _needs;
    std::vector<double> _minima;
    double _minimaSum = 0.0;
    double _gain = 1.0;
};
