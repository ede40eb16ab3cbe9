// Exact coefficient facts at the ends of each model's ranges, its clamps, and
// the handling of values no control should produce.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/filters/FilterProbe.h"

namespace ostrel::test {
namespace {

// Sets filter models to chosen controls and compares their coefficient fields, or the samples they
// return, with values worked out by hand. BankAtRate supplies a filter bank at a given sample
// rate; a test takes a model from it by type, calls configure, then reads its fields or feeds
// processSample. Some tests write state fields directly to isolate one step of a filter. The last
// two suites go through the bank by type number instead and run two banks side by side on the same
// noise, so that any difference in coefficients or state shows as unequal samples.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(MoogCoefficients, AtTheEndsOfTheCutoffRange) {
    BankAtRate rig(44100.0f);
    MoogFilter& moog = rig.bank->model<MoogFilter>();
    // One filter is reused for all resonances and both ends, so each configure call must replace
    // what the previous one set.
    for (float res : {0.0f, 0.5f, 1.0f}) {
        // f = c / Nyquist is 1 to within an ulp (1 / 22050 is not exact).
        moog.configure(22050.0f, res);
        EXPECT_FLOAT_EQ(moog.k, 1.0f);
        EXPECT_FLOAT_EQ(moog.p, 1.0f);
        EXPECT_FLOAT_EQ(moog.r, res * 0.95f) << "scale exp(0) = 1 at the top";
        EXPECT_EQ(moog.resonance, res * 0.95f);

        moog.configure(0.0f, res);
        EXPECT_EQ(moog.k, -1.0f);
        EXPECT_EQ(moog.p, 0.0f) << "the stages hold their values";
        // exp(1.386249) is slightly below 4, about 3.9998, so the comparison needs a tolerance
        // wider than EXPECT_FLOAT_EQ gives.
        EXPECT_NEAR(moog.r, res * 0.95f * 4.0f, 1e-3f) << "scale exp(1.386249), about 4";
    }
}

TEST(Moog2Coefficients, AtTheEndsOfTheCutoffRange) {
    BankAtRate rig(44100.0f);
    Moog2Filter& moog2 = rig.bank->model<Moog2Filter>();
    for (float res : {0.0f, 0.5f, 1.0f}) {
        moog2.configure(0.0f, res);
        EXPECT_EQ(moog2.p, 0.0f);
        EXPECT_EQ(moog2.k, -1.0f);
        // Here the scale at the bottom is 3.8, where the other ladder has about 4: at full
        // resonance q goes from 3.61 at cutoff 0 to 0.95 at the top.
        EXPECT_FLOAT_EQ(moog2.q, res * 0.95f * 3.8f);

        moog2.configure(22050.0f, res);
        EXPECT_FLOAT_EQ(moog2.p, 1.0f);
        EXPECT_FLOAT_EQ(moog2.k, 1.0f);
        EXPECT_FLOAT_EQ(moog2.q, res * 0.95f);
    }
}

TEST(DirtyCoefficients, ClampsTheCutoffTo20kHzAtAnyRate) {
    BankAtRate rig(44100.0f);
    DirtyFilter& dirty = rig.bank->model<DirtyFilter>();
    dirty.configure(22050.0f, 0.0f);
    EXPECT_EQ(dirty.cutoff, 20000.0f);
    EXPECT_FLOAT_EQ(dirty.f, 20000.0f / 22050.0f);
    EXPECT_EQ(dirty.fb, 0.0f);

    // Half of Nyquist makes f exactly 0.5. Full resonance is held at 0.985, so the feedback is
    // 0.985 + 0.985 / 0.5 = 2.955.
    dirty.configure(11025.0f, 1.0f);
    EXPECT_EQ(dirty.f, 0.5f);
    EXPECT_EQ(dirty.resonance, 0.985f);
    EXPECT_FLOAT_EQ(dirty.fb, 2.955f) << "q + q / (1 - f)";
}

// The band and high taps are read before the sample's update, the low tap
// after it.
TEST(DirtyTaps, BandAndHighComeFromTheStateBeforeTheUpdate) {
    BankAtRate rig(44100.0f);
    DirtyFilter& dirty = rig.bank->model<DirtyFilter>();
    dirty.configure(5000.0f, 0.5f);
    const float in = 0.75f;
    // Expected band and high taps, 0.375 and 0.25. The zeros for modes 0 and 3 are not read, since
    // those outputs depend on the updated buf1 and are checked separately. The inputs are exact
    // binary fractions, so exact comparison works.
    const float taps[4] = {0.0f, 0.5f - 0.125f, in - 0.5f, 0.0f};
    for (int mode = 0; mode < 4; ++mode) {
        dirty.mode = mode;
        // processSample moves the state on, so it is put back for each mode.
        dirty.buf0 = 0.5f;
        dirty.buf1 = 0.125f;
        const float out = dirty.processSample(in);
        if (mode == 0)
            EXPECT_EQ(out, dirty.buf1);
        else if (mode == 3)
            EXPECT_EQ(out, (in - 0.5f) + dirty.buf1);
        else
            EXPECT_EQ(out, taps[mode]) << "mode " << mode;
    }
}

// Below 44.1 kHz the 20 kHz clamp would bring f to 1 or beyond; f stays at
// its 44.1 kHz value there, and above 44.1 kHz nothing holds it.
struct DirtyRateCase {
    float rate;
    // True where f is expected at kMaxF, false where it follows from the cutoff and the rate.
    bool held;
};

class DirtyAtRate : public ::testing::TestWithParam<DirtyRateCase> {};

TEST_P(DirtyAtRate, TopCutoffKeepsFBelowOne) {
    const auto [rate, held] = GetParam();
    BankAtRate rig(rate);
    DirtyFilter& dirty = rig.bank->model<DirtyFilter>();
    // At 32 kHz the plain formula would give 40000 / 32000 = 1.25, so f is held at about 0.907; at
    // 48 kHz it gives 0.833 and stands.
    dirty.configure(20000.0f, 1.0f);
    EXPECT_EQ(dirty.cutoff, 20000.0f);
    if (held)
        EXPECT_EQ(dirty.f, DirtyFilter::kMaxF);
    else
        EXPECT_EQ(dirty.f, 20000.0f * rig.ctx.twoOverSampleRate);
    // The feedback divides by 1 - f, which would be zero at 40 kHz and negative at lower rates.
    // Held at kMaxF with full resonance, it is about 11.6.
    EXPECT_LT(dirty.f, 1.0f);
    EXPECT_TRUE(std::isfinite(dirty.fb));
    EXPECT_FLOAT_EQ(DirtyFilter::kMaxF, 40000.0f / 44100.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, DirtyAtRate,
                         ::testing::Values(DirtyRateCase{8000.0f, true}, DirtyRateCase{22050.0f, true},
                                           DirtyRateCase{32000.0f, true}, DirtyRateCase{40000.0f, true},
                                           DirtyRateCase{44100.0f, false}, DirtyRateCase{48000.0f, false},
                                           DirtyRateCase{96000.0f, false}));

TEST(Ch12dbCoefficients, DampingAndFrequency) {
    BankAtRate rig(44100.0f);
    Ch12dbFilter& svf = rig.bank->model<Ch12dbFilter>();
    svf.configure(22050.0f, 1.0f);
    // Damping runs from 1 at no resonance to 0.05 at full, so it does not reach zero.
    EXPECT_FLOAT_EQ(svf.damping, 0.05f);
    EXPECT_FLOAT_EQ(svf.f, 1.0f) << "sin(pi / 2): no factor 2";
    // A cutoff above Nyquist is held there, at 22050 Hz for this rate.
    svf.configure(30000.0f, 0.0f);
    EXPECT_EQ(svf.cutoff, 22050.0f);
    EXPECT_EQ(svf.damping, 1.0f);
    svf.configure(0.0f, 0.0f);
    EXPECT_EQ(svf.f, 0.0f);
}

TEST(Bw24dbCoefficients, CutoffIsHeldWithinItsLimits) {
    BankAtRate rig(44100.0f);
    Bw24dbFilter& bw = rig.bank->model<Bw24dbFilter>();
    // At this rate the limits are 0.45 and 0.0005 times the sample rate.
    EXPECT_EQ(bw.maxCutoff, 19845.0f);
    EXPECT_FLOAT_EQ(bw.minCutoff, 22.05f);
    auto coefficients = [&bw](float c) {
        bw.configure(c, 0.3f);
        return std::vector<float>{bw.coef0, bw.coef1, bw.coef2, bw.coef3, bw.g1, bw.g2};
    };
    EXPECT_EQ(coefficients(22050.0f), coefficients(19845.0f));
    EXPECT_EQ(coefficients(0.0f), coefficients(22.05f));
    // Without this check, coefficients that ignored the cutoff altogether would pass the two
    // comparisons above.
    EXPECT_NE(coefficients(0.0f), coefficients(19845.0f));
}

TEST(F8580Coefficients, CutoffIsHeldAt12kHz) {
    BankAtRate rig(44100.0f);
    Filter8580& sid = rig.bank->model<Filter8580>();
    sid.configure(15000.0f, 0.0f);
    EXPECT_EQ(sid.cutoff, 12000.0f);
    // Comparing w with that of an exact 12000 shows that the held cutoff is what reaches the
    // coefficient, not just the stored field.
    const float heldW = sid.w;
    sid.configure(12000.0f, 0.0f);
    EXPECT_EQ(sid.w, heldW);
    EXPECT_FLOAT_EQ(sid.invQ, 1.0f / 0.707f);
}

struct IterationCase {
    float rate;
    // The counts keep the core at roughly 200000 steps a second: 5 at 44.1 kHz make 220500, 4 at
    // 48 kHz make 192000, 25 at 8 kHz make 200000. At 500 kHz the count drops to 0.
    int iterations;
};

class F8580Iterations : public ::testing::TestWithParam<IterationCase> {};

TEST_P(F8580Iterations, CoreStepsPerSample) {
    BankAtRate rig(GetParam().rate);
    EXPECT_EQ(rig.bank->model<Filter8580>().iterations, GetParam().iterations);
}

INSTANTIATE_TEST_SUITE_P(Rates, F8580Iterations,
                         ::testing::Values(IterationCase{44100.0f, 5}, IterationCase{48000.0f, 4},
                                           IterationCase{96000.0f, 2}, IterationCase{8000.0f, 25},
                                           IterationCase{192000.0f, 1}, IterationCase{500000.0f, 0}));

TEST(F8580Coefficients, NoIterationsLeavesTheStateAsItIs) {
    BankAtRate rig(500000.0f);
    Filter8580& sid = rig.bank->model<Filter8580>();
    // With zero iterations the input never reaches the state, so the low tap keeps returning the
    // value written here.
    sid.low = 0.25f;
    for (int n = 0; n < 10; ++n) EXPECT_EQ(sid.processSample(1.0f), 0.25f);
}

TEST(X0xCoefficients, DecayIsComputedOncePerResonance) {
    BankAtRate rig(44100.0f);
    X0xFilter& x0x = rig.bank->model<X0xFilter>();
    EXPECT_EQ(x0x.resonance, 0.0f) << "construction configures with resonance 0";
    // The exponential is taken in double and then narrowed; the same steps are needed here for an
    // exact match.
    EXPECT_EQ(x0x.decay, (float)std::exp((double)-1.2f));

    // A value written over decay to detect recomputation: it survives a configure call that leaves
    // decay alone and is lost in one that computes it.
    constexpr float kMarker = 123.0f;
    x0x.configure(1000.0f, 0.5f, 0.0f);
    const float decayAtHalf = x0x.decay;
    x0x.decay = kMarker;
    // Cutoff and the third control change here while the resonance stays, so neither of them may
    // trigger the computation.
    x0x.configure(2000.0f, 0.5f, 0.3f);
    EXPECT_EQ(x0x.decay, kMarker) << "same resonance: not recomputed";
    x0x.configure(2000.0f, 0.6f, 0.3f);
    EXPECT_NE(x0x.decay, kMarker);
    // Going back to 0.5 must give the first value bit for bit, so decay depends on the resonance
    // and not on what came before.
    x0x.configure(2000.0f, 0.5f, 0.3f);
    EXPECT_EQ(x0x.decay, decayAtHalf);
}

TEST(X0xCoefficients, SilentAfterClearStateUntilConfigured) {
    BankAtRate rig(44100.0f);
    X0xFilter& x0x = rig.bank->model<X0xFilter>();
    Noise noise;
    // After clearState the filter lets no input through, so a caller has to configure it again
    // before it can sound.
    x0x.clearState();
    for (int n = 0; n < 500; ++n) ASSERT_EQ(x0x.processSample(noise.next()), 0.0f);
    x0x.configure(1000.0f, 0.5f, 0.0f);
    float energy = 0.0f;
    for (int n = 0; n < 500; ++n) energy += std::fabs(x0x.processSample(noise.next()));
    EXPECT_GT(energy, 1.0f);
}

// The last ladder stage's cubic: 1.5 becomes about 0.9375 (with 0.1666667,
// not 1/6, which would give exactly 0.9375), and inputs beyond sqrt 12 are
// held there instead of being thrown back larger.
TEST(LadderClipper, ShapesTheLastStage) {
    BankAtRate rig(44100.0f);
    MoogFilter& moog = rig.bank->model<MoogFilter>();
    Moog2Filter& moog2 = rig.bank->model<Moog2Filter>();
    // At cutoff 0 the stages hold, so the last stage's value goes straight
    // into the clipper.
    moog.configure(0.0f, 0.0f);
    moog2.configure(0.0f, 0.0f);
    // 1.5 cubed is 3.375, and a sixth of it is 0.5625. The next check makes sure the rounded
    // constant gives a different float from 1/6; otherwise the test could not tell them apart.
    const float expected = 1.5f - 3.375f * 0.1666667f;
    EXPECT_NE(expected, 0.9375f);
    moog.y4 = 1.5f;
    EXPECT_EQ(moog.processSample(0.0f), expected);
    moog2.b4 = 1.5f;
    EXPECT_EQ(moog2.processSample(0.0f), expected);

    // At sqrt 12 the cubic gives 3.4641 - 6.9282 = -3.4641, the input's size with its sign turned.
    // Beyond that point the output would outgrow the input.
    const float held = ladderClip(3.4641016f);
    EXPECT_NEAR(held, -3.4641f, 1e-4f);
    moog.y4 = 10.0f;
    EXPECT_EQ(moog.processSample(0.0f), held) << "10 - 1000 / 6 would feed back -157";
    // The clipper is symmetric, so a large negative value gives the same result with the opposite
    // sign.
    moog2.b4 = -10.0f;
    EXPECT_EQ(moog2.processSample(0.0f), -held);
}

// No control should produce NaN, but if one does, it must not poison the
// coefficients: NaN acts as the lower bound of each input's range.
class NanControls : public ::testing::TestWithParam<int> {};

TEST_P(NanControls, ActAsTheLowerBound) {
    const int type = GetParam();
    BankAtRate withNaN(44100.0f), withBounds(44100.0f), withInf(44100.0f), withTop(44100.0f);
    withNaN.bank->configure(type, kNaN, kNaN, kNaN);
    // The third control's range starts at -1, not 0, so that is what NaN has to become there.
    withBounds.bank->configure(type, 0.0f, 0.0f, -1.0f);
    withInf.bank->configure(type, kInf, kInf, kInf);
    // Infinity must act like finite values at or above the top of each range; 1e6 lies far above
    // the cutoff limits.
    withTop.bank->configure(type, 1e6f, 1.0f, 1.0f);
    Noise noise;
    for (int n = 0; n < 2000; ++n) {
        const float x = noise.next();
        // Each of the four banks has its own state and gets the same x in the same order, so equal
        // coefficients give exactly equal samples.
        const float y = withNaN.bank->processSample(type, x);
        ASSERT_TRUE(std::isfinite(y));
        ASSERT_EQ(y, withBounds.bank->processSample(type, x));
        ASSERT_EQ(withInf.bank->processSample(type, x), withTop.bank->processSample(type, x));
    }
}

// The end of Range is exclusive, hence the + 1 to include the last model type.
INSTANTIATE_TEST_SUITE_P(AllTypes, NanControls, ::testing::Range(1, kLastModelType + 1));

// A mode outside 0..3 silences the output while the state keeps running.
struct OddModeCase {
    int type;
    int mode;
};

class OddMode : public ::testing::TestWithParam<OddModeCase> {};

// Points into the bank's own filter, so it is valid as long as the bank is. Any type not named in
// the switch gets the Filter8580 field, so the cases must list just types that have a mode.
int* modeField(FilterBank& bank, int type) {
    switch (type) {
        case filterTypeCode<DirtyFilter>:
            return &bank.model<DirtyFilter>().mode;
        case filterTypeCode<Moog2Filter>:
            return &bank.model<Moog2Filter>().mode;
        case filterTypeCode<Ch12dbFilter>:
            return &bank.model<Ch12dbFilter>().mode;
        default:
            return &bank.model<Filter8580>().mode;
    }
}

TEST_P(OddMode, IsSilentButKeepsTheStateRunning) {
    const auto [type, mode] = GetParam();
    BankAtRate odd(44100.0f), low(44100.0f);
    odd.bank->configure(type, 2000.0f, 0.7f, 0.0f);
    low.bank->configure(type, 2000.0f, 0.7f, 0.0f);
    *modeField(*odd.bank, type) = mode;
    Noise noise;
    for (int n = 0; n < 300; ++n) {
        const float x = noise.next();
        ASSERT_EQ(odd.bank->processSample(type, x), 0.0f);
        // The output is dropped; the call keeps this bank's state in step with the silent one.
        low.bank->processSample(type, x);
    }
    *modeField(*odd.bank, type) = 0;
    // With mode 0 restored, the samples match the bank that stayed in its initial mode only if the
    // silent stretch moved the state just as normal processing does.
    for (int n = 0; n < 100; ++n) {
        const float x = noise.next();
        ASSERT_EQ(odd.bank->processSample(type, x), low.bank->processSample(type, x));
    }
}

// The modes cover the first value past the top, negative ones and one far outside, 100.
INSTANTIATE_TEST_SUITE_P(TypesWithModes, OddMode,
                         ::testing::Values(OddModeCase{1, 4}, OddModeCase{1, -1}, OddModeCase{3, 5}, OddModeCase{3, -2},
                                           OddModeCase{4, 4}, OddModeCase{4, 100}, OddModeCase{6, 5},
                                           OddModeCase{6, -1}));

}  // namespace
}  // namespace ostrel::test
