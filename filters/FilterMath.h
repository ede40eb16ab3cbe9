// Small numeric helpers shared by the filter models. Transcendentals run on
// the double-precision C library and are rounded once to float, so that every
// target's libm agrees on the float result; clamps send NaN to the lower bound
// so that a bad control value can never leave NaN in a coefficient.
#pragma once

#include <cmath>

namespace ostrel {

inline float clampOrLow(float x, float lo, float hi) {
    if (!(x >= lo))  // also catches NaN
        return lo;
    return x > hi ? hi : x;
}

inline float floatExp(float x) { return (float)std::exp((double)x); }
inline float floatSin(float x) { return (float)std::sin((double)x); }
inline float floatCos(float x) { return (float)std::cos((double)x); }
inline float floatTan(float x) { return (float)std::tan((double)x); }

}  // namespace ostrel
