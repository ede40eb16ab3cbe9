// Seeded random draws for tests that sweep settings. Built on the standard
// engine alone, whose sequence the standard fixes, so that a seed gives the
// same settings with every standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace ostrel::enginetest {

class SeededDraw {
public:
    explicit SeededDraw(uint32_t seed) : engine(seed) {}
    int below(int n) { return (int)(engine() % (uint32_t)n); }
    bool chance(int percent) { return below(100) < percent; }
    // 0 <= unit() < 1, in steps of 2^-24.
    float unit() { return (float)(engine() >> 8) * (1.0f / 16777216.0f); }
    float between(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Mostly inside the range, sometimes on either end of it.
    float within(float lo, float hi) {
        if (chance(10)) return chance(50) ? lo : hi;
        return between(lo, hi);
    }
    template <class T, size_t N>
    T pick(const T (&values)[N]) {
        return values[below((int)N)];
    }

private:
    std::mt19937 engine;
};

}  // namespace ostrel::enginetest
