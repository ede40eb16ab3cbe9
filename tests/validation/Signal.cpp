/*
 * Measures rendered audio, compares it and supplies the random numbers that drive the cases. The
 * sample checks share scan, which takes a predicate for a bad sample and throws through fail at
 * the first hit. Callers that render in blocks pass the block's start as firstFrame, so the
 * message gives a position in the whole run. The measuring functions return a value and leave the
 * judgement to the caller.
 */
#include "tests/validation/Signal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64) || defined(_M_IX86_FP)
#include <xmmintrin.h>
#define OSTREL_VALIDATE_HAS_SSE 1
#endif

namespace ostrel::validate {

// Places each rising crossing between two samples by linear interpolation: -0.25 at 99 and 0.75 at
// 100 give 99.25.
double measureFrequency(const std::vector<float>& samples, size_t from, size_t to, double sampleRate) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    to = std::min(to, samples.size());
    for (size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double t =
                (double)(i - 1) + (double)(-samples[i - 1]) / ((double)samples[i] - (double)samples[i - 1]);
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    // Eleven crossings enclose ten periods. If they span 1000 samples at 44100 Hz, the result is
    // 441 Hz.
    if (crossings < 11) return 0.0;
    return sampleRate * (double)(crossings - 1) / (last - first);
}

namespace {

template <typename Test>
void scan(const Stereo& audio, size_t from, Test bad, const std::string& what, const char* fault, int64_t firstFrame) {
    for (size_t i = from; i < audio.size(); ++i) {
        const bool leftBad = bad(audio.left[i]);
        if (leftBad || bad(audio.right[i]))
            fail(what, ": ", fault, " at frame ", firstFrame + (int64_t)i, " (", leftBad ? "left " : "right ",
                 leftBad ? audio.left[i] : audio.right[i], ")");
    }
}

}  // namespace

void checkFinite(const Stereo& audio, const std::string& what, int64_t firstFrame) {
    scan(
        audio, 0, [](float x) { return !std::isfinite(x); }, what, "non-finite sample", firstFrame);
}

void checkNoSubnormal(const Stereo& audio, const std::string& what, int64_t firstFrame) {
    scan(
        audio, 0, [](float x) { return std::fpclassify(x) == FP_SUBNORMAL; }, what, "subnormal sample", firstFrame);
}

// Negative zero passes as silence, while a NaN fails because it compares unequal to zero.
void checkExactSilence(const Stereo& audio, const std::string& what, size_t from, int64_t firstFrame) {
    scan(
        audio, from, [](float x) { return x != 0.0f; }, what, "sample not exactly zero", firstFrame);
}

void checkIdentical(const Stereo& expected, const Stereo& actual, const std::string& what) {
    check(expected.size() == actual.size(), what, ": ", actual.size(), " frames instead of ", expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            const float a = side ? expected.right[i] : expected.left[i];
            const float b = side ? actual.right[i] : actual.left[i];
            // Comparing bytes makes 0.0 and -0.0 differ and lets NaNs with the same bits match,
            // which == would reverse.
            if (std::memcmp(&a, &b, sizeof a) != 0)
                fail(what, ": first difference at frame ", i, side ? " right" : " left", ": expected ", a, ", got ", b);
        }
    }
}

// Gives 0 when no frames remain. A NaN never becomes the peak, since comparisons with it are
// false.
float peak(const Stereo& audio, size_t from) {
    float p = 0.0f;
    for (size_t i = from; i < audio.size(); ++i)
        p = std::max(p, std::max(std::fabs(audio.left[i]), std::fabs(audio.right[i])));
    return p;
}

int64_t firstNonZero(const Stereo& audio, size_t from) {
    for (size_t i = from; i < audio.size(); ++i)
        if (audio.left[i] != 0.0f || audio.right[i] != 0.0f) return (int64_t)i;
    return -1;
}

uint32_t floatControlWord() {
#if defined(OSTREL_VALIDATE_HAS_SSE)
    // The low six bits are sticky exception flags that any arithmetic may set.
    return _mm_getcsr() & ~0x3Fu;
#else
    return 0;
#endif
}

// A zero state would stay zero forever, which is why the constructor replaces a zero seed.
uint32_t Random::next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return (uint32_t)((state * 0x2545F4914F6CDD1Dull) >> 32);
}

// Keeps 24 bits, which a float holds exactly, and caps the product at 1 in case of rounding.
float Random::unit() { return std::min(1.0f, (float)(next() >> 8) * (1.0f / 16777215.0f)); }

// Scales instead of taking a remainder: for n = 5, a draw of 0x80000000 gives 2. The result stays
// below n because the draw is below 2^32.
int Random::below(int n) { return (int)((uint64_t)next() * (uint64_t)n >> 32); }

}  // namespace ostrel::validate
