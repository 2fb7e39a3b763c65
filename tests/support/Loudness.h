#pragma once
// What a listener's meter tells of recorded sound (ITU-R BS.1770): the integrated loudness in LUFS
// (K-weighting, 400 ms blocks, the absolute and the relative gate) and the true peak in dBTP (the
// channels interpolated at four times the rate). The sound is float stereo, interleaved.

#include <cstddef>
#include <vector>

namespace testing_support {

// Of the frames [from, to) of the interleaved stereo samples at the rate; -inf for silence.
double IntegratedLoudness(const std::vector<float>& samples, std::size_t from, std::size_t to, double rate);
double TruePeak(const std::vector<float>& samples, std::size_t from, std::size_t to);

}  // namespace testing_support
