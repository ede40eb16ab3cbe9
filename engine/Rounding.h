// Rounding a float to the nearest integer, ties to even, without a library
// call or a branch on the audio path. Adding and removing 1.5 * 2^52 in double
// precision leaves exactly the integer the current rounding mode picks, as
// nearbyint would: the float is exact in a double, and from 2^52 to 2^53 the
// doubles are the integers.
#pragma once

#include <cstdint>

namespace ostrel {

// x must lie within the int32 range.
inline int32_t roundHalfEven(float x) {
    constexpr double kIntegerSpacing = 6755399441055744.0;  // 1.5 * 2^52
    const double d = ((double)x + kIntegerSpacing) - kIntegerSpacing;
    return (int32_t)d;
}

// The same for x >= 0, with less latency: below 2^23 adding and removing 2^23
// in single precision leaves the integer; from 2^23 on x is one already.
inline int32_t roundHalfEvenNonNegative(float x) {
    constexpr float kIntegerStep = 8388608.0f;  // 2^23
    if (x < kIntegerStep)
        x = (x + kIntegerStep) - kIntegerStep;
    return (int32_t)x;
}

// v held within lo..hi; NaN stays NaN. The same value as
// v < lo ? lo : (v > hi ? hi : v) for lo <= hi, in the form of a minimum and
// a maximum, so that it needs no branch.
inline float clampFloat(float v, float lo, float hi) {
    const float below = hi < v ? hi : v;
    return lo > below ? lo : below;
}

}  // namespace ostrel
