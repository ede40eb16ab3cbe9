// Measurements on rendered audio and the deterministic random numbers the
// cases draw from (the same sequence on every platform and compiler).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/validation/Host.h"

namespace ostrel::validate {

// Frequency of a steady tone from its interpolated rising zero crossings in
// samples [from, to); 0 when fewer than ten periods are there.
double measureFrequency(const std::vector<float>& samples, size_t from, size_t to, double sampleRate);

// Fails, naming what and the frame, on the first sample that is not finite.
void checkFinite(const Stereo& audio, const std::string& what, int64_t firstFrame = 0);
// Fails on the first subnormal sample.
void checkNoSubnormal(const Stereo& audio, const std::string& what, int64_t firstFrame = 0);
// Fails on the first sample from `from` on that is not exactly zero.
void checkExactSilence(const Stereo& audio, const std::string& what, size_t from = 0, int64_t firstFrame = 0);
// Fails on the first sample where the two renderings differ in any bit.
void checkIdentical(const Stereo& expected, const Stereo& actual, const std::string& what);

float peak(const Stereo& audio, size_t from = 0);
// Index of the first sample from `from` on that is not exactly zero, or -1.
int64_t firstNonZero(const Stereo& audio, size_t from = 0);

// The SSE control and status word's control bits (rounding, flush-to-zero,
// denormals-are-zero, exception masks), or 0 on processors without it.
uint32_t floatControlWord();

// xorshift64* generator: fixed, portable sequence for a given seed.
class Random {
public:
    explicit Random(uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint32_t next();
    // Uniform in [0, 1], both ends reachable.
    float unit();
    // Uniform integer in [0, n).
    int below(int n);

private:
    uint64_t state;
};

}  // namespace ostrel::validate
