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
    Bw24dbFilter& bw = *rig.bank->bw24db;
    bw.configure(0.0f, 0.0f);
    float y = 0.0f;
    for (int n = 0; n < 88200; ++n)
        y = bw.processSample(1.0f);
    EXPECT_NEAR(y, 1.0f, 1e-3f);
    EXPECT_NEAR(bw.history1, 0.25f, 1e-3f);
    EXPECT_NEAR(bw.history2, 0.25f, 1e-3f);
    EXPECT_NEAR(bw.history3, 0.25f, 1e-3f);
    EXPECT_NEAR(bw.history4, 0.25f, 1e-3f);
}

struct DropResult {
    float peakBefore = 0.0f;
    float peakAfter = 0.0f;
    float tail = 0.0f;  // peak over the last half second of the four after the drop
};

// A saw at one oscillator's level in the mix, the cutoff dropped from the
// top of the range to the bottom in one coefficient update.
DropResult dropCutoff(float resonance) {
    constexpr float kRate = 44100.0f;
    constexpr float kLevel = 0.333333f;
    constexpr int kPeriod = 401;
    BankAtRate rig(kRate);
    Bw24dbFilter& bw = *rig.bank->bw24db;
    DropResult result;
    auto saw = [](int n) { return kLevel * (1.0f - 2.0f * (float)(n % kPeriod) / (float)kPeriod); };
    bw.configure(22050.0f, resonance);
    int n = 0;
    for (; n < (int)kRate; ++n)
        result.peakBefore = std::max(result.peakBefore, std::fabs(bw.processSample(saw(n))));
    bw.configure(0.0f, resonance);
    for (int m = 0; m < 4 * (int)kRate; ++m, ++n) {
        const float y = std::fabs(bw.processSample(saw(n)));
        result.peakAfter = std::max(result.peakAfter, y);
        if (m >= 3.5f * kRate)
            result.tail = std::max(result.tail, y);
    }
    return result;
}

TEST(Bw24dbSections, CutoffDropWithoutResonanceHasNoOvershoot) {
    const DropResult drop = dropCutoff(0.0f);
    EXPECT_LT(drop.peakAfter, 0.5f) << "the whole-gain cascade peaked near 5e4 here";
    EXPECT_LT(drop.tail, 0.01f);
}

// At high resonance the direct-form sections still ring hard after the drop
// (their state near the Nyquist frequency is large at the top cutoff), but the
// ringing stays bounded and dies away; the whole-gain cascade peaked above 3e7.
TEST(Bw24dbSections, ResonantCutoffDropRingsOut) {
    const DropResult drop = dropCutoff(0.9f);
    EXPECT_LT(drop.peakAfter, 1e5f);
    EXPECT_LT(drop.tail, drop.peakAfter * 1e-3f);
    EXPECT_LT(drop.tail, drop.peakBefore * 2.0f);
}

// Below 44.1 kHz the "Dirty" f is held at its 44.1 kHz top, so the top
// cutoff at full resonance rings like it does at 44.1 kHz (peaks of 3 to 6
// on a full-scale square) instead of turning to NaN.
class DirtyLowRate : public ::testing::TestWithParam<float> {};

TEST_P(DirtyLowRate, TopCutoffAtFullResonanceStaysBounded) {
    const float rate = GetParam();
    BankAtRate rig(rate);
    FilterBank& bank = *rig.bank;
    const int period = (int)(rate / 110.0f);
    for (int mode = 0; mode < 4; ++mode) {
        bank.clearAll();
        bank.applyMode(FilterBank::kDirty, mode);
        bank.configure(FilterBank::kDirty, rig.ctx.nyquist, 1.0f, 0.0f);
        float peak = 0.0f;
        for (int n = 0; n < (int)rate; ++n) {
            const float y = bank.processSample(FilterBank::kDirty, (n % period) < period / 2 ? 1.0f : -1.0f);
            ASSERT_TRUE(std::isfinite(y)) << "mode " << mode << " sample " << n;
            peak = std::max(peak, std::fabs(y));
        }
        EXPECT_LT(peak, 10.0f) << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, DirtyLowRate, ::testing::Values(8000.0f, 22050.0f, 32000.0f));

}  // namespace
}  // namespace ostrel::test
