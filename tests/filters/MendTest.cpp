// Two places where the models as first drawn break down, and the behaviour
// that replaces them: the Butterworth cascade's gain staging, and the
// "Dirty" coefficient at host rates below 44.1 kHz.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/filters/FilterProbe.h"

namespace ostrel::test {
namespace {

// With the whole cascade gain at the first section's input, that section's
// state sat at g2 / 4 of the signal (about 1e-7 at the lowest cutoff) and a
// cutoff jump scaled it back up by 1 / g2. With each section taking its own
// gain, both sections' states settle at a quarter of their input (the
// numerator 1, 2, 1 sums to 4), whatever the cutoff.
TEST(Bw24dbSections, StatesSitAtSignalLevelAtTheLowestCutoff) {
    BankAtRate rig(44100.0f);
    Bw24dbFilter& bw = rig.bank->model<Bw24dbFilter>();
    bw.configure(0.0f, 0.0f);
    float y = 0.0f;
    for (int n = 0; n < 88200; ++n) y = bw.processSample(1.0f);
    // Rounding of the coefficients costs about 1 % of DC gain this low.
    EXPECT_NEAR(y, 1.0f, 0.01f);
    EXPECT_NEAR(bw.history1, 0.25f, 0.0025f);
    EXPECT_NEAR(bw.history2, 0.25f, 0.0025f);
    EXPECT_NEAR(bw.history3, 0.25f, 0.0025f);
    EXPECT_NEAR(bw.history4, 0.25f, 0.0025f);
}

struct DropResult {
    float peakAfter = 0.0f;  // over the four seconds after the drop
    float early = 0.0f;      // over the first half second after it
    float tail = 0.0f;       // over the last half second
};

// A saw at one oscillator's level in the mix, the cutoff dropped from the
// top of the range to the bottom in one coefficient update.
DropResult dropCutoff(float resonance) {
    constexpr float kRate = 44100.0f;
    constexpr float kLevel = 0.333333f;
    constexpr int kPeriod = 401;
    BankAtRate rig(kRate);
    Bw24dbFilter& bw = rig.bank->model<Bw24dbFilter>();
    DropResult result;
    auto saw = [](int n) { return kLevel * (1.0f - 2.0f * (float)(n % kPeriod) / (float)kPeriod); };
    bw.configure(22050.0f, resonance);
    int n = 0;
    for (; n < (int)kRate; ++n) bw.processSample(saw(n));
    bw.configure(0.0f, resonance);
    for (int m = 0; m < 4 * (int)kRate; ++m, ++n) {
        const float y = std::fabs(bw.processSample(saw(n)));
        result.peakAfter = std::max(result.peakAfter, y);
        if (m < 0.5f * kRate) result.early = std::max(result.early, y);
        if (m >= 3.5f * kRate) result.tail = std::max(result.tail, y);
    }
    return result;
}

TEST(Bw24dbSections, CutoffDropWithoutResonanceStaysNearSignalLevel) {
    const DropResult drop = dropCutoff(0.0f);
    EXPECT_LT(drop.peakAfter, 2.0f) << "the whole-gain cascade peaked near 5e4 here";
    EXPECT_LT(drop.tail, 0.01f);
}

// At high resonance the direct-form sections still ring hard after the drop
// (at the top cutoff their state near the Nyquist frequency is large), but the
// ringing stays bounded and dies away at the new corner's rate (a time
// constant of about 0.7 s); the whole-gain cascade peaked above 3e7.
TEST(Bw24dbSections, ResonantCutoffDropRingsOut) {
    const DropResult drop = dropCutoff(0.9f);
    EXPECT_LT(drop.peakAfter, 1e5f);
    EXPECT_LT(drop.tail, drop.early / 10.0f);
}

// Below 44.1 kHz the "Dirty" f is held at its 44.1 kHz top. Unheld, the top
// of the cutoff range gave f = 0.99999 and a feedback near 1e5, so a jump to
// it from a lower cutoff peaked at 1e4 to 5e5; and the 20 kHz a modulated
// cutoff can reach gave f = 5 at 8 kHz, which runs away to NaN. Held, the
// jump rings as it does at 44.1 kHz (peaks near 60 on a full-scale square).
struct DirtyJumpCase {
    float rate;
    float from;
    float to;  // 0: the Nyquist frequency, the top of the cutoff parameter
};

class DirtyLowRate : public ::testing::TestWithParam<DirtyJumpCase> {};

TEST_P(DirtyLowRate, JumpToTheTopCutoffAtFullResonanceStaysBounded) {
    const auto [rate, from, to] = GetParam();
    BankAtRate rig(rate);
    FilterBank& bank = *rig.bank;
    const int period = (int)(rate / 110.0f);
    for (int mode = 0; mode < 4; ++mode) {
        bank.clearAll();
        bank.applyMode(filterTypeCode<DirtyFilter>, mode);
        bank.configure(filterTypeCode<DirtyFilter>, from, 1.0f, 0.0f);
        float peak = 0.0f;
        for (int n = 0; n < (int)rate; ++n) {
            if (n == (int)rate / 2)
                bank.configure(filterTypeCode<DirtyFilter>, to == 0.0f ? rig.ctx.nyquist : to, 1.0f, 0.0f);
            const float y = bank.processSample(filterTypeCode<DirtyFilter>, (n % period) < period / 2 ? 1.0f : -1.0f);
            ASSERT_TRUE(std::isfinite(y)) << "mode " << mode << " sample " << n;
            peak = std::max(peak, std::fabs(y));
        }
        EXPECT_LT(peak, 100.0f) << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, DirtyLowRate,
    ::testing::Values(DirtyJumpCase{8000.0f, 1000.0f, 0.0f}, DirtyJumpCase{8000.0f, 3000.0f, 20000.0f},
                      DirtyJumpCase{22050.0f, 1000.0f, 0.0f}, DirtyJumpCase{22050.0f, 100.0f, 0.0f},
                      DirtyJumpCase{32000.0f, 1000.0f, 0.0f}, DirtyJumpCase{32000.0f, 3000.0f, 0.0f},
                      DirtyJumpCase{44100.0f, 1000.0f, 0.0f}));

}  // namespace
}  // namespace ostrel::test
