// The oscillator's waves read at known phases, its noise register, and its
// behaviour at the ends of the pitch range.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/Oscillator.h"
#include "engine/Tables.h"
#include "tests/engine/EngineHarness.h"

namespace ostrel::enginetest {
namespace {

// Checks the oscillator in isolation, without an engine or MIDI. Tests build an Oscillator on the
// fixture's shared rate tables, choose pitch, wave and pulse width, and then either place the
// phase by hand to read a table position or let it run and watch phaseInt for wraps. A tick
// returns the value at the current phase and advances afterwards, which the wrap counting and the
// noise checks depend on. The sequence loaded here holds the expected noise register values, one
// per cycle, beginning with the seed.
const std::vector<int>& kFirstNoiseValues = noiseSequence();

class OscillatorTest : public ::testing::Test {
protected:
    // The oscillators receive only a raw pointer to these tables, so the fixture holds them for
    // the whole test.
    std::shared_ptr<const RateTables> tables = acquireRateTables(44100.0f);

    // The output at table position i (fraction 0): the oscillator emits the
    // value of the state it holds before advancing.
    static float at(Oscillator& o, int i) {
        o.phaseInt = i;
        o.phaseFrac = 0;
        return o.tick();
    }
    // Reads every table position once, whatever the pitch; here the pitch decides only which
    // band-limited table is read.
    static std::vector<float> cycle(Oscillator& o) {
        std::vector<float> v(kWaveLength);
        for (int i = 0; i < kWaveLength; ++i) v[i] = at(o, i);
        return v;
    }
};

// The width is out of 65536 and the table has 4096 positions, hence the shift by 4: 16384, a
// quarter of the cycle, is high for 1024 positions.
struct PulseCase {
    int width;
    int highPositions;  // table positions at +1: width >> 4
};

class PulseWidth : public OscillatorTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(PulseWidth, IsHighForTheFirstWidthOf65536OfTheCycle) {
    Oscillator o(tables.get());
    o.setPitchIndex(0);  // the widest table: the sharpest edges
    o.setWaveform(kPulse);
    o.setPulseWidth(GetParam().width);
    const std::vector<float> v = cycle(o);
    const int k = GetParam().highPositions;
    int high = 0;
    for (int i = 0; i < kWaveLength; ++i) high += v[i] > 0.0f;
    // Band-limited edges are not vertical, so the count may be off by a position or two.
    EXPECT_NEAR(high, k, 2);
    // Away from the two edges the levels are +1 and -1.
    for (int i = 0; i < kWaveLength; ++i) {
        // The distance to the nearer edge, measured around the cycle: the falling edge is at k,
        // the rising one at 0 and again at 4096. With k = 4095, position 5 is only 6 away from the
        // falling edge through the wrap, and is skipped.
        const int fromEdge = std::min({std::abs(i - k), std::abs(i - k + kWaveLength), std::abs(i - kWaveLength), i});
        if (fromEdge < 12) continue;
        const float expected = i < k ? 1.0f : -1.0f;
        ASSERT_NEAR(v[i], expected, 0.02f) << "position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, PulseWidth,
                         ::testing::Values(PulseCase{4096, 256}, PulseCase{16384, 1024}, PulseCase{32768, 2048},
                                           PulseCase{49152, 3072}, PulseCase{65535, 4095}));

TEST_F(OscillatorTest, PulseWidthZeroIsConstantMinusOne) {
    // Exact equality over 20000 running samples shows that no trace of an edge is left, also at
    // phases between table positions and in three different pitch ranges.
    for (int p : {0, 7200, 12000}) {
        Oscillator o(tables.get());
        o.setPitchIndex(p);
        o.setWaveform(kPulse);
        o.setPulseWidth(0);
        for (int n = 0; n < 20000; ++n) ASSERT_EQ(o.tick(), -1.0f) << "pitch " << p << " sample " << n;
    }
}

TEST_F(OscillatorTest, PulseWidth65535LeavesPlusOneForAbout1Of4096OfTheCycle) {
    Oscillator o(tables.get());
    o.setPitchIndex(0);
    o.setWaveform(kPulse);
    // The largest width still leaves 65536 - 65535 = 1 unit low, which appears as a narrow dip at
    // the end of the cycle instead of a constant +1.
    o.setPulseWidth(65535);
    const std::vector<float> v = cycle(o);
    int away = 0;
    for (float x : v) away += std::fabs(x - 1.0f) > 0.05f;
    EXPECT_GE(away, 1);
    EXPECT_LE(away, 4);
}

TEST_F(OscillatorTest, SquareIsHighInTheFirstHalf) {
    Oscillator o(tables.get());
    o.setPitchIndex(3600);
    o.setWaveform(kPulse);
    o.setPulseWidth(32768);
    const std::vector<float> v = cycle(o);
    double mean = 0.0;
    for (float x : v) mean += x;
    EXPECT_NEAR(mean / kWaveLength, 0.0, 1e-3);
    // Positions 1024 and 3072 are the middles of the two halves, as far as possible from the edges
    // and their ripple.
    EXPECT_NEAR(v[1024], 1.0f, 0.02f);
    EXPECT_NEAR(v[3072], -1.0f, 0.02f);
}

// 100 samples cover 4087 of the 4096 positions, so this is nearly the longest run possible before
// the register moves on.
TEST_F(OscillatorTest, FreshNoiseHoldsItsSeedValueUntilTheFirstWrap) {
    Oscillator o(tables.get());
    o.setWaveform(kNoise);
    // The default pitch 7200 advances 40.87 positions per sample: 100 samples
    // stay inside the first cycle.
    for (int n = 0; n < 100; ++n) ASSERT_EQ(o.tick(), 0.984375f) << "sample " << n;
}

TEST_F(OscillatorTest, NoiseTakesOneValuePerCycle) {
    Oscillator o(tables.get());
    o.setWaveform(kNoise);
    std::vector<int> perCycle;
    std::vector<std::set<float>> seen(1);
    for (int n = 0; n < 1000000 && seen.size() <= kFirstNoiseValues.size(); ++n) {
        const int before = o.phaseInt;
        // The value is stored before the wrap is tested, because a tick that wraps has still
        // emitted the old cycle's level.
        seen.back().insert(o.tick());
        if (o.phaseInt < before) seen.emplace_back();
    }
    // One set more than the values compared: the newest set has only just been opened, and those
    // before it hold complete cycles.
    ASSERT_GT(seen.size(), kFirstNoiseValues.size());
    for (size_t c = 0; c < kFirstNoiseValues.size(); ++c) {
        ASSERT_EQ(seen[c].size(), 1u) << "cycle " << c << " is not one level";
        EXPECT_EQ(*seen[c].begin(), noiseLevel(kFirstNoiseValues[c])) << "cycle " << c;
    }
}

TEST_F(OscillatorTest, NoiseRegisterRunsUnderEveryWave) {
    // Five cycles of saw, then noise: the register has moved on five steps.
    Oscillator o(tables.get());
    int wraps = 0;
    for (int n = 0; n < 1000000 && wraps < 5; ++n) {
        const int before = o.phaseInt;
        o.tick();
        // A phase lower than before the tick means one wrap. This holds while the increment stays
        // below a full table.
        wraps += o.phaseInt < before;
    }
    o.setWaveform(kNoise);
    // Index 0 is the seed, so after five wraps the register stands at index 5, although the wave
    // was a saw while it moved.
    EXPECT_EQ(o.tick(), noiseLevel(kFirstNoiseValues[5]));
}

// A tolerance of 0 asks for exact equality.
struct PhaseZeroCase {
    int wave;
    float expected;
    float tolerance;
};

class AtPhaseZero : public OscillatorTest, public ::testing::WithParamInterface<PhaseZeroCase> {};

TEST_P(AtPhaseZero, StartsWhereTheWaveStarts) {
    for (int p : {0, 3600, 7200}) {
        Oscillator o(tables.get());
        o.setPitchIndex(p);
        o.setWaveform(GetParam().wave);
        const float first = o.tick();  // a fresh oscillator stands at phase 0
        if (GetParam().tolerance == 0.0f)
            EXPECT_EQ(first, GetParam().expected) << "pitch " << p;
        else
            EXPECT_NEAR(first, GetParam().expected, GetParam().tolerance) << "pitch " << p;
    }
}

// The saw starts at 0 because phase 0 is the middle of its jump from -1 to +1. The triangle's
// lower peak is rounded by the missing harmonics and does not quite reach -1.
INSTANTIATE_TEST_SUITE_P(Waves, AtPhaseZero,
                         ::testing::Values(PhaseZeroCase{kSaw, 0.0f, 0.0f}, PhaseZeroCase{kSine, 0.0f, 0.0f},
                                           PhaseZeroCase{kTri, -1.0f, 0.03f}));

TEST_F(OscillatorTest, TriangleRisesToPlusOneAtHalfCycle) {
    Oscillator o(tables.get());
    o.setPitchIndex(3600);
    o.setWaveform(kTri);
    const std::vector<float> v = cycle(o);
    EXPECT_NEAR(v[2048], 1.0f, 0.01f);
    EXPECT_NEAR(v[1024], 0.0f, 0.01f);
    EXPECT_NEAR(v[3072], 0.0f, 0.01f);
}

TEST_F(OscillatorTest, SawFallsFromPlusOneToMinusOne) {
    // No wave is set, so this also relies on saw being the default. The line is 1 - 2 * i / 4096,
    // giving 0.5 at 1024; position 0 is left out because it lies in the jump.
    Oscillator o(tables.get());
    o.setPitchIndex(0);
    const std::vector<float> v = cycle(o);
    EXPECT_NEAR(v[1], 1.0f, 0.05f);
    EXPECT_NEAR(v[1024], 0.5f, 0.01f);
    EXPECT_NEAR(v[2048], 0.0f, 0.01f);
    EXPECT_NEAR(v[3072], -0.5f, 0.01f);
    EXPECT_NEAR(v[4095], -1.0f, 0.05f);
}

struct EmptyBandCase {
    int wave;
    bool sounds;
};

class AboveTheOneHarmonicBand : public OscillatorTest, public ::testing::WithParamInterface<EmptyBandCase> {};

TEST_P(AboveTheOneHarmonicBand, OnlySineAndNoiseSound) {
    // The first pitch above the band and the highest one of the range.
    for (int p : {12801, 14399}) {
        Oscillator o(tables.get());
        o.setPitchIndex(p);
        o.setWaveform(GetParam().wave);
        o.setPulseWidth(16384);  // pulseDc -0.5
        std::set<float> levels;
        double power = 0.0;
        for (int n = 0; n < 4000; ++n) {
            const float x = o.tick();
            levels.insert(x);
            power += (double)x * x;
        }
        if (GetParam().sounds) {
            EXPECT_GT(levels.size(), 2u) << "pitch " << p;
            EXPECT_GT(power / 4000.0, 0.1) << "pitch " << p;
        } else {
            ASSERT_EQ(levels.size(), 1u) << "pitch " << p;
            // The pulse keeps its constant part, 2 * 16384 / 65536 - 1 = -0.5, while saw and
            // triangle fall to exact silence.
            EXPECT_EQ(*levels.begin(), GetParam().wave == kPulse ? o.pulseDc : 0.0f) << "pitch " << p;
        }
    }
    // One band lower, at the 1-harmonic table, every wave still sounds.
    Oscillator o(tables.get());
    o.setPitchIndex(12800);
    o.setWaveform(GetParam().wave);
    o.setPulseWidth(16384);
    double power = 0.0, mean = 0.0;
    for (int n = 0; n < 4000; ++n) {
        const float x = o.tick();
        mean += x;
        power += (double)x * x;
    }
    mean /= 4000.0;
    // Subtracting the squared mean removes the pulse's constant part, which alone would add power
    // of about 0.25 and hide a missing wave.
    EXPECT_GT(power / 4000.0 - mean * mean, 0.05) << "pitch 12800";
}

INSTANTIATE_TEST_SUITE_P(Waves, AboveTheOneHarmonicBand,
                         ::testing::Values(EmptyBandCase{kSaw, false}, EmptyBandCase{kPulse, false},
                                           EmptyBandCase{kTri, false}, EmptyBandCase{kSine, true},
                                           EmptyBandCase{kNoise, true}));

TEST_F(OscillatorTest, IncrementsAbove4096StillClockNoiseOncePerSample) {
    // At low sample rates the top of the range advances more than a whole
    // table per sample (at 8000 Hz pitch 14399 moves 14409 positions).
    Oscillator o(tables.get());
    o.setWaveform(kNoise);
    // Set directly, bypassing the pitch tables, to get this increment without an 8000 Hz rate. It
    // passes the end of the table three or four times per sample, yet the register may move only
    // one step.
    o.incInt = 14409;
    o.incFrac = 1234;
    // Output n shows the register after n clocks: one clock per sample.
    for (size_t n = 0; n < kFirstNoiseValues.size(); ++n)
        EXPECT_EQ(o.tick(), noiseLevel(kFirstNoiseValues[n])) << "sample " << n;
}

TEST_F(OscillatorTest, FrequencyFollowsTheIncrement) {
    // Phase advanced over many samples gives the table frequency to within
    // the truncation of the increment.
    for (int p : {0, 3000, 7200, 10000, 14399}) {
        Oscillator o(tables.get());
        o.setPitchIndex(p);
        // One second at 44100 Hz, so the number of cycles equals the frequency in Hz.
        const int samples = 44100;
        long long wraps = 0;
        for (int n = 0; n < samples; ++n) {
            const int before = o.phaseInt;
            o.tick();
            wraps += o.phaseInt < before;
        }
        // Adds the unfinished last cycle to the counted wraps; without it the result could be
        // short by almost a whole cycle.
        const double cycles = (double)wraps + ((double)o.phaseInt + o.phaseFrac / 65536.0) / kWaveLength;
        EXPECT_NEAR(cycles, (double)tables->pitchFreq[p], 1e-3 + 1e-6 * tables->pitchFreq[p]) << "pitch " << p;
    }
}

}  // namespace
}  // namespace ostrel::enginetest
