#pragma once
// A float's bits and back, for tests that build or compare exact values.

#include <cstdint>
#include <cstring>

namespace float_bits {

inline std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float FromBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

}  // namespace float_bits
