// Every model, at every resonance extreme and host rate, driven with a
// full-scale square while its cutoff jumps and sweeps over the whole range
// with a coefficient update every 129 samples, as the render loop does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <tuple>

#include "tests/filters/FilterProbe.h"

namespace ostrel::test {
namespace {

constexpr int kUpdateInterval = 129;
constexpr float kSeconds = 10.0f;

struct Schedule {
    // Cutoff for a block: first jumps between the ends of the range (and past
    // them, to hit the clamps) and pseudo-random spots, then up-and-down sweeps.
    static float cutoff(int64_t block, int64_t blocks, float rate, uint32_t& seed) {
        const float nyquist = rate * 0.5f;
        const int64_t half = blocks / 2;
        const float seconds = (float)(block * kUpdateInterval) / rate;
        if (block < half) {
            const int64_t phase = (int64_t)(seconds * 10.0f);  // a jump every 0.1 s
            switch (phase % 4) {
                case 0:
                    return std::max(30000.0f, nyquist * 1.2f);  // beyond every clamp
                case 1:
                    return -10.0f;
                case 2:
                    seed = seed * 1664525u + 1013904223u;
                    return nyquist * (float)(seed >> 8) / 16777216.0f;
                default:
                    return nyquist;
            }
        }
        const float t = seconds - (float)(half * kUpdateInterval) / rate;  // one sweep up and down per second
        const float tri = 2.0f * std::fabs(t - std::floor(t + 0.5f));      // 0..1..0
        return nyquist * tri;
    }
};

using Case = std::tuple<int, float, float>;  // type, resonance, rate

class FilterStability : public ::testing::TestWithParam<Case> {};

TEST_P(FilterStability, FullScaleSquareUnderCutoffSweepsStaysFinite) {
    const auto [type, resonance, rate] = GetParam();
    BankAtRate rig(rate);
    FilterBank& bank = *rig.bank;
    const int modes = filterHasModes(type) ? 4 : 1;
    for (int mode = 0; mode < modes; ++mode) {
        bank.clearAll();
        bank.applyMode(type, mode);
        const int64_t total = (int64_t)(kSeconds * rate / (float)modes);  // the modes share the time
        const int64_t blocks = total / kUpdateInterval;
        const int squarePeriod = (int)(rate / 110.0f);
        uint32_t seed = 12345u;
        int64_t n = 0;
        for (int64_t block = 0; block < blocks; ++block) {
            const float param = (float)((block / 7) % 3) - 1.0f;
            bank.configure(type, Schedule::cutoff(block, blocks, rate, seed), resonance, param);
            for (int i = 0; i < kUpdateInterval; ++i, ++n) {
                const float x = (n % squarePeriod) < squarePeriod / 2 ? 1.0f : -1.0f;
                const float y = bank.processSample(type, x);
                if (!std::isfinite(y)) {
                    FAIL() << "mode " << mode << " sample " << n << " is " << y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllTypesResonancesRates, FilterStability,
    ::testing::Combine(::testing::Range(1, kLastModelType + 1), ::testing::Values(0.0f, 0.5f, 1.0f),
                       ::testing::Values(8000.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f)));

}  // namespace
}  // namespace ostrel::test
