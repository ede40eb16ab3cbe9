// What each model and output settles at for a constant input: unit gain for
// the low-pass outputs (the 8580's negated), none for band and high, and the
// resonance's own effect where the model has one at DC.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/filters/FilterProbe.h"

namespace ostrel::test {
namespace {

struct DcCase {
    const char* name;
    int type;
    int mode;
    float resonance;
    float expected;  // output / input once settled; NAN: 1 / (1 + the ladder's feedback gain)
};

void PrintTo(const DcCase& c, std::ostream* os) { *os << c.name; }

class DcGain : public ::testing::TestWithParam<DcCase> {};

TEST_P(DcGain, SettlesAtItsGain) {
    const DcCase& tc = GetParam();
    constexpr float kCutoff = 1000.0f;
    constexpr int kSettle = 40000;
    // Full scale for the linear models; the ladders' clippers need a small
    // input to show their linear gain.
    const bool ladder = tc.type == filterTypeCode<MoogFilter> || tc.type == filterTypeCode<Moog2Filter>;
    const float input = ladder ? 0.01f : 1.0f;
    BankAtRate rig(44100.0f);
    FilterBank& bank = *rig.bank;
    bank.applyMode(tc.type, tc.mode);
    bank.configure(tc.type, kCutoff, tc.resonance, 0.0f);
    float y = 0.0f;
    for (int n = 0; n < kSettle; ++n) y = bank.processSample(tc.type, input);
    float expected = tc.expected;
    if (std::isnan(expected)) {
        const float loopGain =
            tc.type == filterTypeCode<MoogFilter> ? bank.model<MoogFilter>().r : bank.model<Moog2Filter>().q;
        expected = 1.0f / (1.0f + loopGain);
    }
    // Rounding noise, raised by the resonance, keeps the settled value moving a little.
    const float tolerance = (ladder || tc.resonance >= 1.0f) ? 1e-3f : 1e-4f;
    EXPECT_NEAR(y / input, expected, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    ModelsAndOutputs, DcGain,
    ::testing::Values(DcCase{"DirtyLow", 1, 0, 0.5f, 1.0f}, DcCase{"DirtyBand", 1, 1, 0.5f, 0.0f},
                      DcCase{"DirtyHigh", 1, 2, 0.5f, 0.0f}, DcCase{"DirtyNotch", 1, 3, 0.5f, 1.0f},
                      DcCase{"MoogLow", 2, 0, 0.0f, 1.0f}, DcCase{"MoogLowResonant", 2, 0, 0.5f, NAN},
                      DcCase{"Moog2Low", 3, 0, 0.0f, 1.0f}, DcCase{"Moog2LowResonant", 3, 0, 0.5f, NAN},
                      DcCase{"Moog2Band", 3, 1, 0.5f, 0.0f}, DcCase{"Moog2High", 3, 2, 0.0f, 0.0f},
                      DcCase{"Moog2NotchIsTheInput", 3, 3, 0.0f, 1.0f}, DcCase{"Ch12dbLow", 4, 0, 0.0f, 1.0f},
                      DcCase{"Ch12dbLowScaledByDamping", 4, 0, 0.5f, 1.0f - 0.5f * 0.95f},
                      DcCase{"Ch12dbBand", 4, 1, 1.0f, 0.0f}, DcCase{"Ch12dbHigh", 4, 2, 0.0f, 0.0f},
                      DcCase{"Ch12dbNotch", 4, 3, 0.0f, 1.0f}, DcCase{"X0x", 5, 0, 0.0f, 1.0f},
                      DcCase{"X0xResonant", 5, 0, 1.0f, 1.0f}, DcCase{"F8580LowNegated", 6, 0, 0.0f, -1.0f},
                      DcCase{"F8580LowResonant", 6, 0, 1.0f, -1.0f}, DcCase{"F8580Band", 6, 1, 0.5f, 0.0f},
                      DcCase{"F8580High", 6, 2, 0.5f, 0.0f}, DcCase{"F8580NotchNegated", 6, 3, 0.5f, -1.0f},
                      DcCase{"Bw24db", 7, 0, 0.0f, 1.0f}, DcCase{"Bw24dbResonant", 7, 0, 1.0f, 1.0f}),
    [](const ::testing::TestParamInfo<DcCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
