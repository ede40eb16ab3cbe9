// Rounding and clamping of floats on the audio path, without library calls.
// The roundings give exactly the integer nearbyint would: the one the current
// rounding mode picks, the nearest with ties to even in the default mode.
#pragma once

#include <cstdint>

namespace ostrel {

// x must lie within the int32 range. Adding and removing 1.5 * 2^52 in double
// precision rounds: the float is exact in a double, and from 2^52 to 2^53 the
// doubles are the integers. No branch, so a loop of these runs in vectors.
inline int32_t roundHalfEven(float x) {
    constexpr double kIntegerSpacing = 6755399441055744.0;  // 1.5 * 2^52
    const double d = ((double)x + kIntegerSpacing) - kIntegerSpacing;
    return (int32_t)d;
}

// The same for x >= 0, with less latency: below 2^23 adding and removing 2^23
// in single precision leaves the integer; from 2^23 on x is one already.
inline int32_t roundHalfEvenNonNegative(float x) {
    constexpr float kIntegerStep = 8388608.0f;  // 2^23
    if (x < kIntegerStep) x = (x + kIntegerStep) - kIntegerStep;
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
