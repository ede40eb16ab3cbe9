// The values a record may hold for each parameter and still count as the
// parameter's own (a restore keeps them bit for bit): exactly what the
// parameter path can store, the cutoff up to the Nyquist frequency in force.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "params/ParamFields.h"
#include "params/ParamIndex.h"
#include "params/ParamMapping.h"

namespace ostrel::params {
namespace {

struct RangeCase {
    int first, last, step;  // the parameters first, first + step, ... last
    double lowest, highest;
};

constexpr float kNyquist = 24000.0f;

// In stored units, as the manual lists them.
const RangeCase kRanges[] = {
    {kVolume, kVolume, 1, 0, 5},
    {kPanning, kPanning, 1, 0, 1},
    {kCoarse, kCoarse, 1, -50, 50},
    {kFine, kFine, 1, -100, 100},
    {kFilterType, kFilterType, 1, 0, 7},
    {kFilterMode, kFilterMode, 1, 0, 3},
    {kCutoff, kCutoff, 1, 0, kNyquist},
    {kResonance, kResonance, 1, 0, 1},
    {kGlideMode, kGlideMode, 1, 0, 1},
    {kGlideSpeed, kGlideSpeed, 1, 0, 5},
    {kArpMode, kArpMode, 1, -1, 7},
    {kArpSpeed, kArpSpeed, 1, 0, 500},
    {kOsc1Coarse, kOsc3Coarse, 7, -50, 50},
    {kOsc1Fine, kOsc3Fine, 7, -100, 100},
    {kOsc1Wave, kOsc3Wave, 7, 0, 4},
    {kOsc1PulseWidth, kOsc3PulseWidth, 7, 0, 65536},
    {kOsc1Volume, kOsc3Volume, 7, 0, 5},
    {kOsc1Ring, kOsc3Ring, 7, 0, 1},
    {kSync1, kSync3, 7, 0, 1},
    {kEnv1Attack, kModEnv2Attack, 5, 0, 10},
    {kEnv1Hold, kModEnv2Hold, 5, 0, 10},
    {kEnv1Decay, kModEnv2Decay, 5, 0, 10},
    {kEnv1Sustain, kModEnv2Sustain, 5, 0, 1},
    {kEnv1Release, kModEnv2Release, 5, 0, 10},
    {kLfo1Speed, kLfo2Speed, 4, 0, 50},
    {kLfo1Wave, kLfo2Wave, 4, 0, 4},
    {kLfo1PulseWidth, kLfo2PulseWidth, 4, 0, 65536},
    {kLfo1Trigger, kLfo2Trigger, 4, 0, 1},
    {kHfoCoarse, kHfoCoarse, 1, -50, 50},
    {kHfoFine, kHfoFine, 1, -100, 100},
    {kHfoWave, kHfoWave, 1, 0, 4},
    {kHfoPulseWidth, kHfoPulseWidth, 1, 0, 65536},
    {kMod1Source, kMod8Source, 4, 0, 9},
    {kMod1Destination, kMod8Destination, 4, 0, 16},
    {kMod1Amount, kMod8Amount, 4, -100, 100},
    {kMod1Multiplier, kMod8Multiplier, 4, 0, 100},
    {kFilterParam, kFilterParam, 1, -1, 1},
};

void put(SynthProgram& rec, int index, double v) {
    const FieldPointer f = fieldOf(rec, index);
    if (f.asFloat) *f.asFloat = (float)v;
    if (f.asInt) *f.asInt = (int32_t)v;
    if (f.asFlag) *f.asFlag = (uint8_t)v;
}

TEST(StoredRange, EveryParameterHasItsRangeAndItsEndsAreInside) {
    int covered = 0;
    for (const RangeCase& c : kRanges) {
        for (int index = c.first; index <= c.last; index += c.step) {
            ++covered;
            const StoredRange r = storedRange(index, kNyquist);
            EXPECT_EQ(r.lowest, c.lowest) << "parameter " << index;
            EXPECT_EQ(r.highest, c.highest) << "parameter " << index;
            SynthProgram rec{};
            for (double v : {c.lowest, c.highest, (c.lowest + c.highest) / 2}) {
                put(rec, index, v);
                EXPECT_TRUE(storedValueInRange(index, rec, kNyquist)) << "parameter " << index << " = " << v;
            }
            const bool whole = fieldOf(rec, index).asFloat == nullptr;
            for (double v : {c.lowest - (whole ? 1 : 0.001), c.highest + (whole ? 1 : 0.001)}) {
                put(rec, index, v);
                EXPECT_FALSE(storedValueInRange(index, rec, kNyquist)) << "parameter " << index << " = " << v;
            }
        }
    }
    EXPECT_EQ(covered, 93) << "every parameter of a program once";
    EXPECT_GT(storedRange(kChannel, kNyquist).lowest, storedRange(kChannel, kNyquist).highest);
}

// The parameter path never stores NaN or negative zero; a record that holds
// one is damaged and takes the parameter path on a restore.
TEST(StoredRange, NaNAndNegativeZeroAreOutside) {
    SynthProgram rec{};
    for (int index : {(int)kVolume, (int)kCutoff, (int)kFilterParam, (int)kMod1Amount}) {
        *fieldOf(rec, index).asFloat = std::numeric_limits<float>::quiet_NaN();
        EXPECT_FALSE(storedValueInRange(index, rec, kNyquist)) << index;
        *fieldOf(rec, index).asFloat = -0.0f;
        EXPECT_FALSE(storedValueInRange(index, rec, kNyquist)) << index;
        *fieldOf(rec, index).asFloat = 0.0f;
        EXPECT_TRUE(storedValueInRange(index, rec, kNyquist)) << index;
    }
}

// Setting back the value a parameter reads keeps the stored value, also
// where the conversion would move it: the cutoff steps that read back one
// step low, and scaled floats such as a glide of 0.1 s.
TEST(StoredRange, TheValueReadBackKeepsTheStoredValue) {
    SynthProgram rec{};
    int lowered = 0;
    for (int step = 0; step <= 1000; ++step) {
        storeParameter(kCutoff, (float)step / 1000.0f, rec, 22050.0f);
        const float stored = rec.cutoff;
        const float x = readParameter(kCutoff, rec, 22050.0f);
        EXPECT_TRUE(hostValueKeepsStored(kCutoff, x, rec, 22050.0f)) << step;
        lowered += cutoffFromHost(x, 22050.0f) != stored;
    }
    EXPECT_EQ(lowered, 88) << "the steps the conversions alone would lower";
    rec.glideSpeed = 0.1f;
    const float x = readParameter(kGlideSpeed, rec, 22050.0f);
    EXPECT_NE(5.0f * x, 0.1f) << "the read-back alone moves it";
    EXPECT_TRUE(hostValueKeepsStored(kGlideSpeed, x, rec, 22050.0f));
    EXPECT_FALSE(hostValueKeepsStored(kGlideSpeed, x + 1e-3f, rec, 22050.0f));
}

}  // namespace
}  // namespace ostrel::params
