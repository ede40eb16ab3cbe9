// Value texts by display kind, read from a program record.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "params/ParamCatalogue.h"

namespace ostrel::params {
namespace {

// Sets single fields of a program record, asks the formatter for a parameter's text and compares
// it with the expected string. The tests go through this helper, which hands the formatter a
// nine-byte buffer, checks the terminator in the last byte and returns the text up to its first
// zero. The kinds of value covered are the channel, list names, floats, integers, pulse widths,
// modulation amounts and switches, followed by bad indices and damaged records.
std::string display(int index, const SynthProgram& rec, int midiChannel = 0) {
    char text[9];
    // The filler makes an unwritten last byte visible: a formatter that wrote only "1" and its
    // terminator would leave '#' in text[8] and fail the check below.
    std::memset(text, '#', sizeof text);
    formatParameterDisplay(index, rec, midiChannel, text);
    EXPECT_EQ(text[8], 0) << "index " << index;
    return std::string(text);
}

// The channel comes from the separate argument, counted from 0, and not from the record.
TEST(DisplayTest, ChannelShowsOneBased) {
    const SynthProgram rec{};
    EXPECT_EQ(display(kChannel, rec, 0), "1");
    EXPECT_EQ(display(kChannel, rec, 15), "16");
}

TEST(DisplayTest, ListNames) {
    SynthProgram rec{};
    rec.arpMode = -1;
    EXPECT_EQ(display(kArpMode, rec), "Off");
    rec.arpMode = 7;
    EXPECT_EQ(display(kArpMode, rec), "Quint2");
    rec.filterType = 4;
    EXPECT_EQ(display(kFilterType, rec), "Ch12db");
    rec.osc[3].wave = 3;
    EXPECT_EQ(display(kHfoWave, rec), "Sine");
    rec.lfoWave[1] = 1;
    EXPECT_EQ(display(kLfo2Wave, rec), "Pulse");
    rec.modSlots[7].destination = 16;
    EXPECT_EQ(display(kMod8Destination, rec), "F.Param.");
}

// The arpeggio list starts at -1 for "Off" and ends at 7, so -2 and 8 are the first values outside
// it on either side.
TEST(DisplayTest, DamagedListValuesShowEmpty) {
    SynthProgram rec{};
    rec.filterType = 9;
    EXPECT_EQ(display(kFilterType, rec), "");
    rec.filterMode = -1;
    EXPECT_EQ(display(kFilterMode, rec), "");
    rec.arpMode = -2;
    EXPECT_EQ(display(kArpMode, rec), "");
    rec.arpMode = 8;
    EXPECT_EQ(display(kArpMode, rec), "");
    rec.modSlots[0].source = 10;
    EXPECT_EQ(display(kMod1Source, rec), "");
}

// The text is cut, not rounded again: 22050.000000 keeps its first eight characters, and a minus
// sign uses up one of them.
TEST(DisplayTest, FloatsAreSixDecimalsCutToEight) {
    SynthProgram rec{};
    rec.cutoff = 22050.0f;
    EXPECT_EQ(display(kCutoff, rec), "22050.00");
    rec.volume = 1.0f;
    EXPECT_EQ(display(kVolume, rec), "1.000000");
    rec.filterParam = -0.5f;
    EXPECT_EQ(display(kFilterParam, rec), "-0.50000");
    rec.sustain[2] = 0.25f;
    EXPECT_EQ(display(kModEnv2Sustain, rec), "0.250000");
    rec.release[1] = 10.0f;
    EXPECT_EQ(display(kModEnv1Release, rec), "10.00000");
}

// An integer field holding 0 gives an empty text, not "0".
TEST(DisplayTest, IntegersAndZeroAsEmptyText) {
    SynthProgram rec{};
    EXPECT_EQ(display(kCoarse, rec), "");
    EXPECT_EQ(display(kArpSpeed, rec), "");
    rec.coarse = -50;
    EXPECT_EQ(display(kCoarse, rec), "-50");
    rec.osc[1].fine = 100;
    EXPECT_EQ(display(kOsc2Fine, rec), "100");
    rec.arpSpeed = 500;
    EXPECT_EQ(display(kArpSpeed, rec), "500");
}

TEST(DisplayTest, PulseWidthsShowTheRawValue) {
    SynthProgram rec{};
    rec.osc[0].pulseWidth = 65536;
    rec.osc[3].pulseWidth = 32768;
    rec.lfoPulseWidth[0] = 1;
    EXPECT_EQ(display(kOsc1PulseWidth, rec), "65536");
    EXPECT_EQ(display(kHfoPulseWidth, rec), "32768");
    EXPECT_EQ(display(kLfo1PulseWidth, rec), "1");
    EXPECT_EQ(display(kLfo2PulseWidth, rec), "");
    // Nine digits do not fit. Cutting them would show 10000000, a believable but wrong number, so
    // a word is expected instead.
    rec.osc[2].pulseWidth = 100000000;
    EXPECT_EQ(display(kOsc3PulseWidth, rec), "Huge!");
}

// The fraction is dropped before the zero rule applies, so -0.9 becomes 0 and shows as empty text.
TEST(DisplayTest, ModAmountsTruncateTowardZero) {
    SynthProgram rec{};
    rec.modSlots[0].amount = -37.9f;
    rec.modSlots[0].multiplier = 37.9f;
    rec.modSlots[3].amount = -0.9f;
    rec.modSlots[3].multiplier = 100.0f;
    EXPECT_EQ(display(kMod1Amount, rec), "-37");
    EXPECT_EQ(display(kMod1Multiplier, rec), "37");
    EXPECT_EQ(display(kMod4Amount, rec), "");
    EXPECT_EQ(display(kMod4Multiplier, rec), "100");
    EXPECT_EQ(display(kMod2Amount, rec), "");
}

// Neither NaN nor 3e9 fits a 32-bit int, whose largest value is 2147483647. Both must give
// -2147483648, cut to eight characters.
TEST(DisplayTest, DamagedModAmountsShowTheMostNegativeInt) {
    SynthProgram rec{};
    rec.modSlots[0].amount = std::numeric_limits<float>::quiet_NaN();
    rec.modSlots[1].amount = 3e9f;
    EXPECT_EQ(display(kMod1Amount, rec), "-2147483");
    EXPECT_EQ(display(kMod2Amount, rec), "-2147483");
}

TEST(DisplayTest, Switches) {
    SynthProgram rec{};
    EXPECT_EQ(display(kGlideMode, rec), "Off");
    rec.glideMode = 1;
    EXPECT_EQ(display(kGlideMode, rec), "On");
    // Any non-zero flag byte is on, as the record defines.
    rec.lfoTrigger[1] = 0x80;
    EXPECT_EQ(display(kLfo2Trigger, rec), "On");
    rec.osc[0].sync = 1;  // set by "Sync 3"
    EXPECT_EQ(display(kSync3, rec), "On");
    // Sync 1 lives in the second oscillator's block, so the flag set above in osc[0] must not show
    // here.
    EXPECT_EQ(display(kSync1, rec), "Off");
}

TEST(DisplayTest, OutsideTheCatalogueIsUnknown) {
    const SynthProgram rec{};
    EXPECT_EQ(display(-1, rec), "Unknown");
    EXPECT_EQ(display(kNumParams, rec), "Unknown");
    EXPECT_EQ(display(INT_MIN, rec), "Unknown");
}

// A record from a damaged chunk: every text still fits and is terminated.
TEST(DisplayTest, ExtremeRecordsStayWithinEightCharacters) {
    SynthProgram low;
    SynthProgram high;
    std::memset(&low, 0, sizeof low);
    std::memset(&high, 0xFF, sizeof high);  // ints -1, floats NaN, flags set
    for (float* f : {&low.volume, &low.cutoff, &low.glideSpeed, &low.filterParam, &low.lfoSpeed[1]}) *f = -FLT_MAX;
    low.coarse = INT_MIN;
    low.osc[0].pulseWidth = INT_MIN;
    low.modSlots[0].amount = -FLT_MAX;
    // The loop runs from one before the first index to one past the last, so the "Unknown" text is
    // measured too.
    for (int index = -1; index <= kNumParams; ++index) {
        EXPECT_LE(display(index, low, 15).size(), 8u);
        EXPECT_LE(display(index, high, 15).size(), 8u);
    }
    EXPECT_EQ(display(kVolume, low), "-3402823");
    // All bits set includes the sign bit, hence the minus in front of nan.
    EXPECT_EQ(display(kVolume, high), "-nan");
    EXPECT_EQ(display(kCoarse, low), "-2147483");
}

}  // namespace
}  // namespace ostrel::params
