// The 23-bit noise shift register shared by the oscillators and the LFOs.
#pragma once

#include <cstdint>

namespace ostrel {

constexpr int32_t kNoiseSeed = 0x7FFFF8;

// Eight taps of the register, bit 22 as the most significant bit of the value.
inline int32_t noiseValue(int32_t r) {
    return (((r >> 22) & 1) << 7) | (((r >> 20) & 1) << 6) | (((r >> 16) & 1) << 5) | (((r >> 13) & 1) << 4) |
           (((r >> 11) & 1) << 3) | (((r >> 7) & 1) << 2) | (((r >> 4) & 1) << 1) | ((r >> 2) & 1);
}

// Fibonacci shift with taps at bits 22 and 17.
inline int32_t clockNoise(int32_t r) { return ((r << 1) & 0x7FFFFF) | (((r >> 22) ^ (r >> 17)) & 1); }

}  // namespace ostrel
