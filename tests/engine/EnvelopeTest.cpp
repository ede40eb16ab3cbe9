// Envelope stage lengths measured from the output, and what the gate and a
// sustain change do in each stage.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/DspContext.h"
#include "engine/Envelope.h"

namespace ostrel::enginetest {
namespace {

DspContext contextAt(float rate) {
    DspContext ctx;
    ctx.setRate(rate);
    return ctx;
}

// Rate and time go in, and the exact count samplesFor must return comes out.
struct SampleCountCase {
    float rate;
    float seconds;
    int samples;
};

class SampleCount : public ::testing::TestWithParam<SampleCountCase> {};

TEST_P(SampleCount, RoundsHalfASampleUpThenTiesToEven) {
    const DspContext ctx = contextAt(GetParam().rate);
    Envelope e(&ctx);
    EXPECT_EQ(e.samplesFor(GetParam().seconds), GetParam().samples);
}

// Half a sample is added before rounding to even, so odd products gain a sample and even ones do
// not: 0.01 s at 44100 Hz is 441 + 0.5, which goes to 442, while 0.02 s is 882 + 0.5, which goes
// back to 882.
INSTANTIATE_TEST_SUITE_P(Times, SampleCount,
                         ::testing::Values(SampleCountCase{44100.0f, 0.01f, 442}, SampleCountCase{44100.0f, 0.02f, 882},
                                           SampleCountCase{44100.0f, 0.25f, 11026},
                                           SampleCountCase{44100.0f, 0.4f, 17640},
                                           SampleCountCase{44100.0f, 1.0f, 44100}, SampleCountCase{44100.0f, 0.0f, 0},
                                           SampleCountCase{44100.0f, 0.005f, 221},
                                           SampleCountCase{48000.0f, 0.01f, 480},  // 480.5: ties to even
                                           SampleCountCase{48000.0f, 0.25f, 12000}));

// The default counts are those of 0.01, 0, 0.25 and 0.4 seconds at 44100 Hz, the same figures as
// in the table above.
TEST(Envelope, ConstructedWithItsDefaultCounts) {
    const DspContext ctx = contextAt(44100.0f);
    Envelope e(&ctx);
    EXPECT_EQ(e.attackSamples, 442);
    EXPECT_EQ(e.holdSamples, 0);
    EXPECT_EQ(e.decaySamples, 11026);
    EXPECT_EQ(e.releaseSamples, 17640);
    EXPECT_EQ(e.stage, Envelope::kIdle);
    EXPECT_EQ(e.tick(), 0.0f);
}

// The output of a whole note: gate on, `held` samples, gate off, until idle.
struct Shape {
    int attack = 0;   // samples up to and including the first 1.0
    int ones = 0;     // consecutive 1.0 outputs, the attack's last included
    int decay = 0;    // samples after the ones until the first sustain-level output
    int release = 0;  // samples after gate off until the first 0
    float first = 0.0f;
};

// Needs held to be at least 1 and long enough to reach the sustain stage, because the last held
// output is taken as the sustain level. The envelope is left idle unless the release runs into the
// tick limit.
Shape measure(Envelope& e, int held) {
    std::vector<float> on;
    e.gateOn();
    for (int n = 0; n < held; ++n) on.push_back(e.tick());
    Shape s;
    s.first = on[0];
    size_t i = 0;
    while (i < on.size() && on[i] < 1.0f) ++i;
    // i is the index of the first 1.0, so adding one counts that sample as part of the attack.
    s.attack = (int)i + 1;
    while (i < on.size() && on[i] == 1.0f) {
        ++s.ones;
        ++i;
    }
    // Read from the output rather than passed in, so the comparison below is against the exact
    // float the envelope settles on.
    const float sustain = on.back();
    const size_t decayStart = i;
    while (i < on.size() && on[i] != sustain) ++i;
    // Counts the first sample at the sustain level too. With a sustain of 0 the decay runs all the
    // way down to silence.
    s.decay = (int)(i - decayStart) + 1;
    e.gateOff();
    int n = 0;
    for (;;) {
        ++n;
        // The tick limit ends the loop for an envelope that never reaches zero; the huge count
        // then fails the release check.
        if (e.tick() == 0.0f || n > 10000000) break;
    }
    s.release = n;
    return s;
}

struct ShapeCase {
    const char* name;
    // Times are in seconds and sustain is a level; the counts below are what measure() should
    // report for them.
    float attack, hold, decay, sustain, release;
    int attackSamples, ones, decaySamples, releaseSamples;
};

class EnvelopeShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(EnvelopeShape, StagesLastTheirFullScaleFraction) {
    const ShapeCase& c = GetParam();
    const DspContext ctx = contextAt(44100.0f);
    Envelope e(&ctx);
    e.setTimes(c.attack, c.hold, c.decay, c.sustain, c.release);
    // The 2000 extra samples leave room for a decay that drifts long, so that the last held output
    // is really the sustain level.
    const Shape s = measure(e, c.attackSamples + c.ones + c.decaySamples + 2000);
    // Each step is rounded to single precision on its way, so long stages
    // drift by a few samples per thousand from the exact fraction.
    const auto near = [](int samples) { return 1.0 + 0.002 * samples; };
    EXPECT_NEAR(s.attack, c.attackSamples, near(c.attackSamples));
    // Checked exactly, unlike the ramps, since a plateau of 1.0 has no accumulated rounding.
    EXPECT_EQ(s.ones, c.ones);
    EXPECT_NEAR(s.decay, c.decaySamples, near(c.decaySamples));
    EXPECT_NEAR(s.release, c.releaseSamples, near(c.releaseSamples));
    EXPECT_LT(s.first, 1.0f) << "the attack is a ramp, never a jump";
    // Starting from zero, the first output is already one step up: 1/442 for a 0.01 s attack.
    EXPECT_NEAR(s.first, 1.0f / (float)c.attackSamples, 1e-6f);
}

// A stage time is for the full scale, so a partial move takes its share. TheProgramDefault decays
// from 1 to 0.75, a quarter of 10144 samples or 2536, and releases from 0.75, three quarters of
// 22050 or about 16538. The ones are the attack's last sample plus the hold, and a hold of zero
// still gives one sample: 2 in all, against 883 for a hold of 882. With a sustain of 0 the first
// tick after gate off is already 0, hence a release of 1.
INSTANTIATE_TEST_SUITE_P(Times, EnvelopeShape,
                         ::testing::Values(
                             // decay 0.25 s to 0.5: half of 11026; release 0.4 s from 0.5: half of 17640
                             ShapeCase{"HalfDecayHalfRelease", 0.01f, 0.0f, 0.25f, 0.5f, 0.4f, 442, 2, 5513, 8820},
                             ShapeCase{"ZeroAttackIs5ms", 0.0f, 0.0f, 0.25f, 0.5f, 0.4f, 221, 2, 5513, 8820},
                             ShapeCase{"HoldCountsItsSamples", 0.01f, 0.02f, 0.1f, 0.0f, 0.1f, 442, 883, 4410, 1},
                             ShapeCase{"TheProgramDefault", 0.01f, 0.02f, 0.23f, 0.75f, 0.5f, 442, 883, 2536, 16538},
                             ShapeCase{"LongReleaseFromHighSustain", 0.1f, 0.0f, 1.0f, 0.9f, 1.0f, 4410, 2, 4410,
                                       39690}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Envelope, ZeroLengthStagesPassOnTheirEntrySample) {
    const DspContext ctx = contextAt(44100.0f);
    Envelope e(&ctx);
    e.setTimes(0.01f, 0.0f, 0.0f, 0.3f, 0.0f);
    e.gateOn();
    std::vector<float> v;
    for (int n = 0; n < 500; ++n) v.push_back(e.tick());
    // The attack's last sample, one hold sample, then the sustain level at once.
    size_t top = 0;
    while (top + 2 < v.size() && v[top] < 1.0f) ++top;
    // The attack has 442 samples, so its first 1.0 is at index 441.
    EXPECT_NEAR((double)top, 441.0, 1.0);
    EXPECT_EQ(v[top + 1], 1.0f);
    EXPECT_EQ(v[top + 2], 0.3f);
    EXPECT_EQ(e.stage, Envelope::kSustain);
    e.gateOff();
    // With a release time of 0 the first tick after gate off is already silent and ends the note.
    EXPECT_EQ(e.tick(), 0.0f);
    EXPECT_EQ(e.stage, Envelope::kIdle);
}

class RunningEnvelope : public ::testing::Test {
protected:
    // Must stay declared before the envelope, which is constructed with its address: members are
    // built in this order and destroyed in reverse.
    DspContext ctx = contextAt(44100.0f);
    Envelope e{&ctx};
    // At 44100 Hz these are 442 attack, 0 hold, 11026 decay and 17640 release samples, the numbers
    // the tests below count with.
    void SetUp() override { e.setTimes(0.01f, 0.0f, 0.25f, 0.5f, 0.4f); }
    void run(int n) {
        for (int k = 0; k < n; ++k) e.tick();
    }
};

TEST_F(RunningEnvelope, SustainRaisedDuringDecayEndsTheDecayNextSample) {
    e.gateOn();
    // Attack, the one hold sample, then 1000 decay steps of 1/11026, which puts the level near
    // 0.909: below the new sustain of 0.95, but still well above the old one.
    run(442 + 1 + 1000);
    ASSERT_EQ(e.stage, Envelope::kDecay);
    const float level = e.level;
    ASSERT_LT(level, 0.95f);
    e.setTimes(0.01f, 0.0f, 0.25f, 0.95f, 0.4f);
    EXPECT_EQ(e.tick(), 0.95f);
    EXPECT_EQ(e.stage, Envelope::kSustain);
}

TEST_F(RunningEnvelope, ARunningDecayKeepsItsSlopeWhenTheTimesChange) {
    e.gateOn();
    run(442 + 1 + 100);
    const float before = e.level;
    e.setTimes(0.01f, 0.0f, 2.0f, 0.5f, 0.4f);  // a much slower decay from now on
    run(1000);
    // The old slope loses about 0.0907 in 1000 samples; a 2 s decay would lose only about 0.0113,
    // far outside the tolerance.
    EXPECT_NEAR(before - e.level, 1000.0f / 11026.0f, 1e-4f);
}

TEST_F(RunningEnvelope, SustainChangeDuringSustainMovesTheOutputAtOnce) {
    e.gateOn();
    // From 1.0 to 0.5 takes half of the 11026 decay samples, 5513, and the last ten are a margin
    // for drift.
    run(442 + 1 + 5513 + 10);
    ASSERT_EQ(e.stage, Envelope::kSustain);
    EXPECT_EQ(e.tick(), 0.5f);
    e.setTimes(0.01f, 0.0f, 0.25f, 0.2f, 0.4f);
    EXPECT_EQ(e.tick(), 0.2f);
    e.setTimes(0.01f, 0.0f, 0.25f, 0.9f, 0.4f);
    EXPECT_EQ(e.tick(), 0.9f);
}

TEST_F(RunningEnvelope, GateOffDuringTheAttackReleasesFromTheLevelReached) {
    e.gateOn();
    run(100);
    const float reached = e.level;
    EXPECT_NEAR(reached, 100.0f / 442.0f, 1e-5f);
    e.gateOff();
    // The release falls by 1/17640 per sample whatever level it starts from, so a lower start
    // means a shorter release rather than a flatter one.
    EXPECT_NEAR(e.tick(), reached - 1.0f / 17640.0f, 1e-6f);
    int n = 1;
    while (e.tick() != 0.0f && n < 100000) ++n;
    // n leaves out the tick that returned 0, hence the added one. From 100/442, about 0.226, the
    // release takes some 3991 samples.
    EXPECT_NEAR(n + 1, reached * 17640.0f, 2.0f);
    EXPECT_EQ(e.stage, Envelope::kIdle);
}

TEST_F(RunningEnvelope, GateOffWhileIdleStaysIdle) {
    e.gateOff();
    for (int n = 0; n < 100; ++n) ASSERT_EQ(e.tick(), 0.0f);
    EXPECT_EQ(e.stage, Envelope::kIdle);
}

TEST_F(RunningEnvelope, RetriggerAttacksFromTheCurrentLevel) {
    e.gateOn();
    run(442 + 1 + 5513 + 10);
    e.gateOff();
    // 3528 steps of 1/17640 take 0.2 off the level.
    run((int)(0.2f * 17640.0f));  // from 0.5 down to about 0.3
    const float from = e.level;
    ASSERT_NEAR(from, 0.3f, 1e-3f);
    e.gateOn();
    int n = 0;
    while (e.tick() < 1.0f && n < 100000) ++n;
    // The attack keeps its full-scale slope, so the remaining 0.7 takes about 309 samples instead
    // of 442.
    EXPECT_NEAR(n + 1, (1.0f - from) * 442.0f, 1.0f);
}

TEST_F(RunningEnvelope, ResetReturnsToIdleAtZero) {
    e.gateOn();
    run(300);
    e.reset();
    EXPECT_EQ(e.level, 0.0f);
    EXPECT_EQ(e.tick(), 0.0f);
    e.gateOn();
    // One step above zero shows that the new attack did not resume from the level reached before
    // the reset.
    EXPECT_NEAR(e.tick(), 1.0f / 442.0f, 1e-7f);
}

}  // namespace
}  // namespace ostrel::enginetest
