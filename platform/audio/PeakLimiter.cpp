#include "platform/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

PeakLimiter::PeakLimiter(int rate, double ceiling, double lookAheadSeconds, double releaseSeconds)
    : _ceiling(ceiling),
      _release(1.0 - std::exp(-1.0 / std::max(1.0, releaseSeconds * rate))),
      _length(std::max(1, static_cast<int>(std::lround(lookAheadSeconds * rate)))),
      _delayed(2 * static_cast<std::size_t>(_length), 0.0f),
      _needs(_length, 1.0),
      _minima(_length, 1.0),
      _minimaSum(_length) {}

// The ring holds the last _length input frames; the frame that leaves it is limited by the least
// gain that any of them needs (so the gain is down before each peak arrives), averaged over the
// last _length such minima (so it comes down smoothly), and rises back at the release rate.
void PeakLimiter::Process(float* frames, int count) {
    for (int i = 0; i < count; ++i) {
        const float left = frames[2 * i];
        const float right = frames[2 * i + 1];
        const double peak = std::max(std::fabs(left), std::fabs(right));
        _needs[_at] = peak > _ceiling ? _ceiling / peak : 1.0;
        _delayed[2 * _at] = left;
        _delayed[2 * _at + 1] = right;
        _at = (_at + 1) % _length;

        const double least = *std::min_element(_needs.begin(), _needs.end());
        _minimaSum += least - _minima[_at];
        _minima[_at] = least;
        _gain = std::min(_minimaSum / _length, _gain + _release * (1.0 - _gain));
        for (int c = 0; c < 2; ++c) frames[2 * i + c] = static_cast<float>(_delayed[2 * _at + c] * _gain);
    }
}
