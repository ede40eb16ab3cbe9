// LFO increments, wave shapes over a cycle, the first value after a restart,
// and rates far beyond what the parameters can set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "dsp/DspContext.h"
#include "engine/Lfo.h"
#include "tests/engine/EngineHarness.h"

namespace ostrel::enginetest {
namespace {

class LfoTest : public ::testing::Test {
protected:
    // Declared before the LFO because that takes its address on construction.
    DspContext ctx;  // 44100 Hz
    Lfo lfo{&ctx};

    // Outputs from phase 0 up to the first wrap.
    std::vector<float> oneCycle() {
        // A wrap shows as a phase lower than before the tick. The sample whose step wraps is the
        // last of the cycle and is included; the cap stops the loop at a million samples if no
        // wrap comes.
        lfo.restart();
        std::vector<float> v;
        while (v.size() < 1000000) {
            const int before = lfo.phase;
            v.push_back(lfo.tick());
            if (lfo.phase < before) break;
        }
        return v;
    }
};

struct RateCase {
    float hz;
    int increment;
};

class LfoIncrement : public LfoTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(LfoIncrement, At44100) {
    lfo.setRate(GetParam().hz);
    EXPECT_EQ(lfo.increment, GetParam().increment);
}

// A cycle is 65536 table positions of 2^14 phase units, 2^30 in all, so 1 Hz at 44100 Hz needs
// 24347.89 units per sample. Half a unit is added before rounding, which takes 50 Hz from
// 1217394.36 up to 1217395. Zero and negative rates end at the smallest step, 1.
INSTANTIATE_TEST_SUITE_P(Rates, LfoIncrement,
                         ::testing::Values(RateCase{1.0f, 24348}, RateCase{10.0f, 243479}, RateCase{50.0f, 1217395},
                                           RateCase{0.05f, 1218}, RateCase{0.0f, 1}, RateCase{-3.0f, 1}));

TEST_F(LfoTest, ConstructedAtTwentiethOfAHertz) {
    EXPECT_EQ(lfo.increment, 1218);
    EXPECT_EQ(lfo.rate, 0.05f);
    EXPECT_EQ(lfo.phase, 0);
    EXPECT_EQ(lfo.noiseRegister, 0x7FFFF8);
}

// The rate has a floor of 0.00001 Hz, so the increment never becomes 0 here and the phase keeps
// moving.
TEST_F(LfoTest, SpeedZeroRunsAtTheSlowestRate) {
    lfo.setRate(0.0f);
    EXPECT_EQ(lfo.rate, 0.00001f);
    EXPECT_EQ(lfo.increment, 1);
}

TEST_F(LfoTest, TenHertzCompletesTenCyclesASecond) {
    lfo.setRate(10.0f);
    int wraps = 0;
    for (int n = 0; n < 44100; ++n) {
        const int before = lfo.phase;
        lfo.tick();
        wraps += lfo.phase < before;
    }
    // 44100 steps of 243479 pass ten cycles of 2^30 by only 5660 units, so the tenth wrap comes on
    // the very last tick. An increment smaller by one would give nine.
    EXPECT_EQ(wraps, 10);
}

struct PulseCase {
    int width;
    double lowFraction;  // part of the cycle at -1
};

class LfoPulse : public LfoTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(LfoPulse, IsLowForTheWidthThenHigh) {
    // Width is a share of 65536, so 16384 is low for a quarter of the cycle. With about 1000
    // samples in a cycle, the tolerance of 0.002 below is two samples.
    lfo.configure(44.1f, GetParam().width, 1, false);  // about 1000 samples a cycle
    const std::vector<float> v = oneCycle();
    int low = 0;
    bool risen = false;
    for (float x : v) {
        ASSERT_TRUE(x == -1.0f || x == 1.0f);
        if (x == -1.0f) {
            // A low sample after a high one would mean a second pulse within the cycle, which the
            // plain count of lows could not tell apart.
            ASSERT_FALSE(risen) << "low again after the rise";
            ++low;
        } else {
            risen = true;
        }
    }
    EXPECT_NEAR((double)low / v.size(), GetParam().lowFraction, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Widths, LfoPulse,
                         ::testing::Values(PulseCase{0, 0.0}, PulseCase{16384, 0.25}, PulseCase{32768, 0.5},
                                           PulseCase{65536, 1.0}));

struct FirstTickCase {
    int wave;
    int width;
    float first;
};

class LfoRestart : public LfoTest, public ::testing::WithParamInterface<FirstTickCase> {};

TEST_P(LfoRestart, FirstTickStartsTheCycle) {
    lfo.configure(7.0f, GetParam().width, GetParam().wave, true);
    for (int n = 0; n < 10000; ++n)  // somewhere in a later cycle
        lfo.tick();
    lfo.restart();
    EXPECT_EQ(lfo.tick(), GetParam().first);
}

// A pulse of width 1 still begins low, while width 0 has no low part and begins high. The noise
// value is the first of noiseSequence(): (254 - 128) / 128 = 0.984375.
INSTANTIATE_TEST_SUITE_P(Waves, LfoRestart,
                         ::testing::Values(FirstTickCase{0, 32768, -1.0f}, FirstTickCase{1, 32768, -1.0f},
                                           FirstTickCase{1, 1, -1.0f}, FirstTickCase{1, 0, 1.0f},
                                           FirstTickCase{2, 32768, -1.0f}, FirstTickCase{3, 32768, 0.0f},
                                           FirstTickCase{4, 32768, 0.984375f}));

struct ShapeCase {
    int wave;
    int index;  // phase >> 14
    float value;
};

class LfoShape : public LfoTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(LfoShape, ValueAtAPhase) {
    lfo.configure(1.0f, 32768, GetParam().wave, false);
    // The table position is the top 16 bits of a 30-bit phase, so 16384, 32768 and 49152 are a
    // quarter, a half and three quarters of the cycle.
    lfo.phase = GetParam().index << 14;
    EXPECT_EQ(lfo.tick(), GetParam().value);
}

// The saw rises (against the oscillator's falling saw); the triangle peaks at half cycle.
INSTANTIATE_TEST_SUITE_P(Waves, LfoShape,
                         ::testing::Values(ShapeCase{0, 16384, -0.5f}, ShapeCase{0, 49152, 0.5f},
                                           ShapeCase{2, 16384, 0.0f}, ShapeCase{2, 32768, 32767.0f / 32768.0f},
                                           ShapeCase{2, 49152, -1.0f / 32768.0f}, ShapeCase{3, 16384, 1.0f},
                                           ShapeCase{3, 49152, -1.0f}));

TEST_F(LfoTest, NoiseStepsOncePerCycle) {
    const std::vector<int>& values = noiseSequence();
    lfo.configure(100.0f, 32768, 4, true);
    lfo.restart();
    // One set per cycle: a second member means the noise changed before the cycle was over.
    std::vector<std::set<float>> cycles(1);
    // Stops once there is one set more than there are values, because the last set is freshly
    // opened and still empty. At 441 samples a cycle the 40 values take about 17640 ticks, far
    // below the limit.
    for (int n = 0; n < 1000000 && cycles.size() <= values.size(); ++n) {
        const int before = lfo.phase;
        cycles.back().insert(lfo.tick());
        if (lfo.phase < before) cycles.emplace_back();
    }
    ASSERT_GT(cycles.size(), values.size());
    for (size_t c = 0; c < values.size(); ++c) {
        ASSERT_EQ(cycles[c].size(), 1u) << "cycle " << c;
        EXPECT_EQ(*cycles[c].begin(), noiseLevel(values[c])) << "cycle " << c;
    }
}

class LfoFastRate : public LfoTest, public ::testing::WithParamInterface<float> {};

TEST_P(LfoFastRate, StaysWithinOneCyclePerSample) {
    // 44100 Hz would be exactly one cycle per sample, and the higher rates more than that, so the
    // increment has to be held below kCycle; infinity has no integer increment at all.
    lfo.configure(GetParam(), 32768, 0, false);
    EXPECT_GT(lfo.increment, 0);
    EXPECT_LT(lfo.increment, Lfo::kCycle);
    for (int n = 0; n < 100000; ++n) {
        const float x = lfo.tick();
        // Looked at after every tick, since a sum that overflowed the signed phase would typically
        // show as a negative value.
        ASSERT_GE(lfo.phase, 0) << "tick " << n;
        ASSERT_LT(lfo.phase, Lfo::kCycle) << "tick " << n;
        ASSERT_GE(x, -1.0f);
        ASSERT_LE(x, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LfoFastRate,
                         ::testing::Values(22050.0f, 44099.0f, 44100.0f, 88200.0f, 1.0e6f, 1.0e9f,
                                           std::numeric_limits<float>::infinity()));

}  // namespace
}  // namespace ostrel::enginetest
