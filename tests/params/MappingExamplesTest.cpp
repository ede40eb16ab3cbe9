// The conversions at the values users and hosts meet most: ends, middles and
// the step thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "filters/FilterTypes.h"
#include "params/ParamIndex.h"
#include "params/ParamMapping.h"

namespace ostrel::params {
namespace {

// Checks the conversion between host values from 0 to 1 and the engine values in a program record,
// one worked number at a time. The first tests call the clamp, step and rounding helpers directly.
// The later ones mostly store a host value, look at the record field and read the parameter back.
// Cutoff conversions depend on the Nyquist frequency passed in, and the filter mode depends on the
// type already in the record, so that type has to be set first.
constexpr float kNyquist44k = 22050.0f;

SynthProgram zeroRecord() {
    SynthProgram rec;
    // Clearing by bytes also zeroes the padding between fields, which the whole-record memcmp
    // comparisons below look at as well.
    std::memset(&rec, 0, sizeof rec);
    return rec;
}

TEST(ClampHostValueTest, OutOfRangeAndNaN) {
    EXPECT_EQ(clampHostValue(-1.0f), 0.0f);
    EXPECT_EQ(clampHostValue(2.0f), 1.0f);
    // Comparisons with NaN are false, so a clamp has to be written so that NaN lands on 0 whatever
    // its sign.
    EXPECT_EQ(clampHostValue(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(clampHostValue(-std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(clampHostValue(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(clampHostValue(-std::numeric_limits<float>::infinity()), 0.0f);
    // A value inside the range must come through with no change at all.
    EXPECT_EQ(clampHostValue(0.3f), 0.3f);
    EXPECT_EQ(clampHostValue(1.0f), 1.0f);
    EXPECT_EQ(clampHostValue(std::nextafter(1.0f, 2.0f)), 1.0f);
}

TEST(ClampHostValueTest, StoreClampsOnItsWay) {
    SynthProgram rec = zeroRecord();
    storeParameter(kCoarse, 1.5f, rec, kNyquist44k);
    EXPECT_EQ(rec.coarse, 50);
    storeParameter(kCoarse, std::numeric_limits<float>::quiet_NaN(), rec, kNyquist44k);
    EXPECT_EQ(rec.coarse, -50);
    storeParameter(kOsc1PulseWidth, std::numeric_limits<float>::infinity(), rec, kNyquist44k);
    EXPECT_EQ(rec.osc[0].pulseWidth, 65536);
    storeParameter(kVolume, -3.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.volume, 0.0f);
    storeParameter(kCutoff, 7.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.cutoff, kNyquist44k);
    EXPECT_EQ(channelFromHost(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(channelFromHost(2.0f), 15);
}

TEST(StepIndexTest, FilterTypeThresholds) {
    // Threshold k is (k - 0.5) / 8, the point where 8x + 0.5 reaches k: for k = 7, 6.5 / 8 =
    // 0.8125. These are sixteenths, so floats hold them exactly.
    const float thresholds[] = {0.0625f, 0.1875f, 0.3125f, 0.4375f, 0.5625f, 0.6875f, 0.8125f};
    for (int k = 1; k <= 7; ++k) {
        const float t = thresholds[k - 1];
        EXPECT_EQ(stepIndex(7, t), k) << t;
        EXPECT_EQ(stepIndex(7, t - 0.0001f), k - 1) << t;
    }
    EXPECT_EQ(stepIndex(7, 0.0f), 0);
    // Here 8 * 1 + 0.5 floors to 8, one past the last step, and is limited to 7.
    EXPECT_EQ(stepIndex(7, 1.0f), 7);
}

// The sum is rounded to single precision before the floor: just below a
// threshold, 8x + 0.5 = 1 - 2^-25 rounds up to 1.
TEST(StepIndexTest, SumIsRoundedBeforeTheFloor) {
    const float justBelow = std::nextafter(0.0625f, 0.0f);
    EXPECT_EQ(stepIndex(7, justBelow), 1);
    // One float further down the sum is 1 - 2^-24, which single precision can hold, so it stays
    // below 1 and floors to 0.
    EXPECT_EQ(stepIndex(7, std::nextafter(justBelow, 0.0f)), 0);
}

// The host value a host shows for step k, k/(n + 1), must select step k again
// for every list length in use.
TEST(StepIndexTest, InverseStepsBackExactly) {
    // The first argument is the highest step, not the number of entries: 7 stands for eight
    // entries. Multiplying k / (n + 1) back gives k + 0.5 before the floor, half a step from
    // either threshold, so rounding in the division does no harm.
    for (int n : {3, 4, 7, 8, 9, 16}) {
        for (int k = 0; k <= n; ++k)
            EXPECT_EQ(stepIndex(n, static_cast<float>(k) / static_cast<float>(n + 1)), k) << n << " " << k;
    }
}

TEST(StepIndexTest, ClampsAnyInput) {
    EXPECT_EQ(stepIndex(4, -1.0f), 0);
    EXPECT_EQ(stepIndex(4, 5.0f), 4);
    EXPECT_EQ(stepIndex(4, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(stepIndex(4, std::numeric_limits<float>::infinity()), 4);
}

TEST(RoundedIntTest, RoundsHalfUp) {
    EXPECT_EQ(roundedInt(65536.0f, 1.0f), 65536);
    EXPECT_EQ(roundedInt(65536.0f, 0.5f), 32768);
    EXPECT_EQ(roundedInt(15.0f, 1.0f), 15);
    EXPECT_EQ(roundedInt(100.0f, 0.0f), 0);
    EXPECT_EQ(roundedInt(2.0f, 0.25f), 1);  // 0.5 + 0.5
    // The sum is 0.4998 + 0.5, just short of 1, so the floor gives 0.
    EXPECT_EQ(roundedInt(2.0f, 0.2499f), 0);
}

TEST(MappingExamplesTest, FilterType) {
    SynthProgram rec = zeroRecord();
    storeParameter(kFilterType, 1.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.filterType, 7);
    storeParameter(kFilterType, 0.8125f, rec, kNyquist44k);
    EXPECT_EQ(rec.filterType, 7);
    // Reading returns the step's own position, 7 / 8, and not the 0.8125 that was stored.
    EXPECT_EQ(readParameter(kFilterType, rec, kNyquist44k), 0.875f);
    storeParameter(kFilterType, 0.8124f, rec, kNyquist44k);
    EXPECT_EQ(rec.filterType, 6);
    EXPECT_EQ(readParameter(kFilterType, rec, kNyquist44k), 0.75f);
}

// The record holds the step minus one, so that step 0 means off as -1. Step 8 is stored as 7 and
// reads back as (7 + 1) / 9.
TEST(MappingExamplesTest, ArpeggioOff) {
    SynthProgram rec = zeroRecord();
    storeParameter(kArpMode, 0.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.arpMode, -1);
    EXPECT_EQ(readParameter(kArpMode, rec, kNyquist44k), 0.0f);
    storeParameter(kArpMode, 1.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.arpMode, 7);
    EXPECT_EQ(readParameter(kArpMode, rec, kNyquist44k), 8.0f / 9.0f);
}

TEST(MappingExamplesTest, Channel) {
    EXPECT_EQ(channelFromHost(1.0f), 15);
    EXPECT_EQ(channelFromHost(0.0f), 0);
    EXPECT_EQ(channelToHost(15), 1.0f);
    EXPECT_EQ(channelToHost(0), 0.0f);
    // Channel numbers map to ch / 15, so all sixteen must survive the way out and back.
    for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(channelFromHost(channelToHost(ch)), ch);

    // The channel is no part of a program.
    SynthProgram rec = zeroRecord();
    SynthProgram before = rec;
    storeParameter(kChannel, 1.0f, rec, kNyquist44k);
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
    // Reading the channel from a record gives 0 even though 1 was stored just before.
    EXPECT_EQ(readParameter(kChannel, rec, kNyquist44k), 0.0f);
}

TEST(MappingExamplesTest, PulseWidth) {
    SynthProgram rec = zeroRecord();
    storeParameter(kOsc1PulseWidth, 1.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.osc[0].pulseWidth, 65536);
    EXPECT_EQ(readParameter(kOsc1PulseWidth, rec, kNyquist44k), 1.0f);
    storeParameter(kOsc1PulseWidth, 0.5f, rec, kNyquist44k);
    EXPECT_EQ(rec.osc[0].pulseWidth, 32768);
}

// The amount is floor(200x + 0.5) - 100, whole numbers from -100 to 100, and the multiplier is
// floor(100x + 0.5), from 0 to 100.
TEST(MappingExamplesTest, ModAmountAndMultiplier) {
    SynthProgram rec = zeroRecord();
    storeParameter(kMod1Amount, 0.5f, rec, kNyquist44k);
    EXPECT_EQ(rec.modSlots[0].amount, 0.0f);
    // EXPECT_EQ treats -0 and +0 as equal, so the sign is checked separately.
    EXPECT_FALSE(std::signbit(rec.modSlots[0].amount));
    storeParameter(kMod1Amount, 0.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.modSlots[0].amount, -100.0f);
    storeParameter(kMod1Amount, 1.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.modSlots[0].amount, 100.0f);
    EXPECT_EQ(readParameter(kMod1Amount, rec, kNyquist44k), 1.0f);

    // 200x + 0.5 is rounded to single precision before the floor: exactly
    // it is 0.99999998, in single precision 1.
    storeParameter(kMod1Amount, 0.0025f, rec, kNyquist44k);
    EXPECT_EQ(rec.modSlots[0].amount, -99.0f);

    storeParameter(kMod8Multiplier, 1.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.modSlots[7].multiplier, 100.0f);
    // Here 0.4 + 0.5 floors to 0, while 0.005 below gives 0.5 + 0.5 and so reaches 1.
    storeParameter(kMod8Multiplier, 0.004f, rec, kNyquist44k);
    EXPECT_EQ(rec.modSlots[7].multiplier, 0.0f);
    storeParameter(kMod8Multiplier, 0.005f, rec, kNyquist44k);
    EXPECT_EQ(rec.modSlots[7].multiplier, 1.0f);
}

TEST(MappingExamplesTest, CutoffSteps) {
    SynthProgram rec = zeroRecord();
    storeParameter(kCutoff, 0.013f, rec, kNyquist44k);
    // The stored value is step 13 of 1000 times the Nyquist frequency. Dividing it back lands just
    // under 13, which explains the lower reading below.
    EXPECT_EQ(rec.cutoff, 0.013f * kNyquist44k);
    EXPECT_NEAR(rec.cutoff, 286.65f, 0.001f);
    // Both directions floor: this one reads back a step low.
    EXPECT_EQ(readParameter(kCutoff, rec, kNyquist44k), 0.012f);

    storeParameter(kCutoff, 1.0f, rec, kNyquist44k);
    // The top step must hit the Nyquist frequency exactly, with no loss in either direction.
    EXPECT_EQ(rec.cutoff, kNyquist44k);
    EXPECT_EQ(readParameter(kCutoff, rec, kNyquist44k), 1.0f);

    storeParameter(kCutoff, 0.1f, rec, kNyquist44k);
    EXPECT_EQ(rec.cutoff, 2205.0f);
    storeParameter(kCutoff, 0.2f, rec, kNyquist44k);
    EXPECT_EQ(rec.cutoff, 4410.0f);
    storeParameter(kCutoff, 0.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.cutoff, 0.0f);

    // The stored cutoff belongs to the rate in force when it was set.
    storeParameter(kCutoff, 0.5f, rec, 24000.0f);
    EXPECT_EQ(rec.cutoff, 12000.0f);
    EXPECT_EQ(readParameter(kCutoff, rec, 24000.0f), 0.5f);
}

TEST(MappingExamplesTest, FilterModeFollowsTheType) {
    SynthProgram rec = zeroRecord();
    rec.filterType = 2;  // "Moog", low-pass only
    // The type decides what is stored: a low-pass-only type turns any requested mode into 0, and
    // the read then reports 0 too.
    storeParameter(kFilterMode, 1.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.filterMode, 0);
    EXPECT_EQ(readParameter(kFilterMode, rec, kNyquist44k), 0.0f);

    rec.filterType = 4;  // "Ch12db"
    storeParameter(kFilterMode, 1.0f, rec, kNyquist44k);
    // The host value 1 gives floor(4 + 0.5) = 4, limited to the last mode, 3, which reads back as
    // 3 / 4.
    EXPECT_EQ(rec.filterMode, 3);
    EXPECT_EQ(readParameter(kFilterMode, rec, kNyquist44k), 0.75f);
}

TEST(MappingExamplesTest, AcceptedFilterModeTable) {
    for (int mode = 0; mode <= 3; ++mode) {
        EXPECT_EQ(acceptedFilterMode(1, mode), mode);
        EXPECT_EQ(acceptedFilterMode(3, mode), mode);
        EXPECT_EQ(acceptedFilterMode(4, mode), mode);
        EXPECT_EQ(acceptedFilterMode(6, mode), mode);
        // Values 8, -1 and 9 lie outside the types 0 to 7 that a host value can select, and they
        // fall back to low-pass as well.
        for (int lowPassOnly : {0, 2, 5, 7, 8, -1, 9})
            EXPECT_EQ(acceptedFilterMode(lowPassOnly, mode), 0) << lowPassOnly;
    }
    // "Dirty" clamps what it is handed; the others keep it.
    EXPECT_EQ(acceptedFilterMode(1, 7), 3);
    EXPECT_EQ(acceptedFilterMode(1, -2), 0);
    EXPECT_EQ(acceptedFilterMode(4, 7), 7);
}

TEST(MappingExamplesTest, ScaledFloats) {
    SynthProgram rec = zeroRecord();
    storeParameter(kVolume, 1.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.volume, 5.0f);
    storeParameter(kGlideSpeed, 0.5f, rec, kNyquist44k);
    EXPECT_EQ(rec.glideSpeed, 2.5f);
    storeParameter(kModEnv2Release, 1.0f, rec, kNyquist44k);
    EXPECT_EQ(rec.release[2], 10.0f);
    storeParameter(kLfo2Speed, 0.1f, rec, kNyquist44k);
    // The expected value is written as the same single-precision product, so the exact comparison
    // does not depend on how 0.1 is rounded.
    EXPECT_EQ(rec.lfoSpeed[1], 50.0f * 0.1f);
    storeParameter(kFilterParam, 0.0f, rec, kNyquist44k);
    // This field runs from -1 to 1 as 2x - 1, so 0.75 gives 0.5.
    EXPECT_EQ(rec.filterParam, -1.0f);
    storeParameter(kFilterParam, 0.75f, rec, kNyquist44k);
    EXPECT_EQ(rec.filterParam, 0.5f);
    EXPECT_EQ(readParameter(kFilterParam, rec, kNyquist44k), 0.75f);
}

TEST(MappingExamplesTest, SwitchesTurnOnAtOneHalf) {
    SynthProgram rec = zeroRecord();
    storeParameter(kGlideMode, 0.5f, rec, kNyquist44k);
    EXPECT_EQ(rec.glideMode, 1);
    EXPECT_EQ(readParameter(kGlideMode, rec, kNyquist44k), 1.0f);
    // The largest float below one half must still be off; the threshold itself counts as on.
    storeParameter(kGlideMode, std::nextafter(0.5f, 0.0f), rec, kNyquist44k);
    EXPECT_EQ(rec.glideMode, 0);
    EXPECT_EQ(readParameter(kGlideMode, rec, kNyquist44k), 0.0f);
    // Any non-zero flag byte from a chunk reads as on.
    rec.lfoTrigger[0] = 0x40;
    EXPECT_EQ(readParameter(kLfo1Trigger, rec, kNyquist44k), 1.0f);
}

TEST(MappingExamplesTest, OutsideTheCatalogueNothingHappens) {
    SynthProgram rec = zeroRecord();
    SynthProgram before = rec;
    // The value kNumParams is one past the last valid index. Stores there must leave the record
    // alone and reads must give 0.
    for (int index : {-1, kNumParams, 1000, -1000}) {
        storeParameter(index, 0.3f, rec, kNyquist44k);
        EXPECT_EQ(readParameter(index, rec, kNyquist44k), 0.0f);
    }
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
}

}  // namespace
}  // namespace ostrel::params
