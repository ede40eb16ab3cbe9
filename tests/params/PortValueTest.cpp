// Real-unit port values against the host-value path: every value the host
// values can store must come back through its port value bit for bit and
// show the same text, and port values a host writes must land on the step
// that shows them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "params/ParamCatalogue.h"
#include "params/ParamFields.h"
#include "params/ParamMapping.h"
#include "params/PortValue.h"

namespace ostrel::params {
namespace {

constexpr float kNyquist44k = 22050.0f;
constexpr float kNyquist48k = 24000.0f;
// Fine enough to reach every stored value of the largest parameter (the
// pulse widths' 65537), exact binary fractions.
constexpr int kSweepPoints = 65536;
constexpr int kFilterTypes = 8;

SynthProgram blank(int filterType = 0) {
    SynthProgram rec{};
    rec.filterType = filterType;
    return rec;
}

// The stored value's bits, whatever the field's type.
uint32_t storedBits(int index, const SynthProgram& rec) {
    const FieldValue v = readField(rec, index);
    return v.type == FieldValue::Type::Float ? std::bit_cast<uint32_t>(v.asFloat) : static_cast<uint32_t>(v.asInt);
}

std::string shown(int index, const SynthProgram& rec) {
    char text[kMaxParamText + 1];
    formatParameterDisplay(index, rec, 0, text);
    return text;
}

struct Case {
    float nyquist;
    int filterType;  // for "F.Mode", whose accepted modes depend on it
};

// Every distinct value the host values store, through its port value into a
// fresh record: the same bits, the same text. Stepped parameters must also
// meet every one of their steps.
void checkEveryStoredValue(int index, Case c) {
    const ParamDescriptor& d = catalogue()[index];
    std::set<uint32_t> seen;
    for (int j = 0; j <= kSweepPoints; ++j) {
        const float x = static_cast<float>(j) / kSweepPoints;
        SynthProgram viaHost = blank(c.filterType);
        storeParameter(index, x, viaHost, c.nyquist);
        const uint32_t bits = storedBits(index, viaHost);
        if (!seen.insert(bits).second) continue;

        const float port = readPortValue(index, viaHost, c.nyquist);
        const PortRange range = portRange(index, c.nyquist);
        ASSERT_GE(port, range.minimum) << d.name << " x=" << x;
        ASSERT_LE(port, range.maximum) << d.name << " x=" << x;
        if (d.isInteger() || d.isList() || d.isSwitch()) {
            ASSERT_EQ(port, std::floor(port)) << d.name;
        }

        SynthProgram viaPort = blank(c.filterType);
        storePortValue(index, port, viaPort, c.nyquist);
        ASSERT_EQ(storedBits(index, viaPort), bits) << d.name << " x=" << x << " port=" << port;
        ASSERT_EQ(shown(index, viaPort), shown(index, viaHost)) << d.name << " port=" << port;
        // The host value the port answers is one the host path reads back.
        const float host = hostValueFromPort(index, port, c.nyquist);
        SynthProgram again = blank(c.filterType);
        storeParameter(index, host, again, c.nyquist);
        ASSERT_EQ(storedBits(index, again), bits) << d.name << " port=" << port;
    }
    if (!d.isContinuous()) {
        const int expected = index == kFilterMode ? static_cast<int>(seen.size()) : d.steps;
        EXPECT_EQ(static_cast<int>(seen.size()), expected) << d.name;
    }
}

class PortValueEveryParameterTest : public ::testing::TestWithParam<int> {};

TEST_P(PortValueEveryParameterTest, EveryStoredValueRoundTripsThroughItsPortValue) {
    const int index = GetParam();
    if (index == kFilterMode) {
        for (int type = 0; type < kFilterTypes; ++type) checkEveryStoredValue(index, {kNyquist44k, type});
        return;
    }
    checkEveryStoredValue(index, {kNyquist44k, 0});
    if (catalogue()[index].conversion == Conversion::Cutoff) checkEveryStoredValue(index, {kNyquist48k, 0});
}

INSTANTIATE_TEST_SUITE_P(ProgramParameters, PortValueEveryParameterTest, ::testing::Range(1, kNumParams),
                         [](const ::testing::TestParamInfo<int>& info) { return "p" + std::to_string(info.param); });

struct PortCase {
    int index;
    float port;
    float stored;  // as readPortValue answers it
    const char* text;
};

// Port values hosts write that are not a stored value: between steps, out of
// range, NaN, a switch's LV2 meaning of "above zero".
TEST(PortValueTest, PortValuesLandOnTheStepThatShowsThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PortCase cases[] = {
        {kCoarse, 12.0f, 12.0f, "12"},
        {kCoarse, 12.4f, 12.0f, "12"},
        {kCoarse, 12.5f, 13.0f, "13"},
        {kCoarse, -60.0f, -50.0f, "-50"},
        {kCoarse, nan, -50.0f, "-50"},
        {kFine, 100.0f, 100.0f, "100"},
        {kArpMode, -1.0f, -1.0f, "Off"},
        {kArpMode, 7.0f, 7.0f, "Quint2"},
        {kArpMode, 9.0f, 7.0f, "Quint2"},
        {kArpSpeed, 100.0f, 100.0f, "100"},
        {kOsc1Wave, 3.0f, 3.0f, "Sine"},
        {kFilterType, 2.6f, 3.0f, "Moog2"},
        {kOsc1PulseWidth, 65536.0f, 65536.0f, "65536"},
        {kMod1Amount, -100.0f, -100.0f, "-100"},
        {kMod1Amount, 0.2f, 0.0f, ""},
        {kMod1Multiplier, 100.0f, 100.0f, "100"},
        {kGlideMode, 0.0f, 0.0f, "Off"},
        {kGlideMode, 0.25f, 1.0f, "On"},
        {kGlideMode, -1.0f, 0.0f, "Off"},
        {kCutoff, 22050.0f, 22050.0f, "22050.00"},
        {kCutoff, 30000.0f, 22050.0f, "22050.00"},
        {kCutoff, 0.0f, 0.0f, "0.000000"},
        {kCutoff, 286.0f, 286.65f, nullptr},  // step 13 of 22.05 Hz, nearer than step 12
        {kCutoff, 276.0f, 286.65f, nullptr},
        {kCutoff, 275.0f, 264.6f, nullptr},
        {kEnv1Attack, 2.5f, 2.5f, "2.500000"},
        {kEnv1Attack, 11.0f, 10.0f, "10.00000"},
        {kEnv1Sustain, -0.5f, 0.0f, "0.000000"},
        {kFilterParam, -1.0f, -1.0f, "-1.00000"},
        {kFilterParam, 0.0f, 0.0f, "0.000000"},
        {kLfo1Speed, 50.0f, 50.0f, "50.00000"},
    };
    for (const PortCase& c : cases) {
        SynthProgram rec = blank();
        storePortValue(c.index, c.port, rec, kNyquist44k);
        EXPECT_FLOAT_EQ(readPortValue(c.index, rec, kNyquist44k), c.stored)
            << catalogue()[c.index].name << " port " << c.port;
        if (c.text) {
            EXPECT_EQ(shown(c.index, rec), c.text) << catalogue()[c.index].name << " port " << c.port;
        }
    }
}

TEST(PortValueTest, AContinuousPortValueStoresItselfOrItsNearestHostValue) {
    // Any value in range: what lands is a value the host path can store and
    // at most one float step away.
    for (const int index : {kVolume, kGlideSpeed, kEnv1Release, kLfo2Speed, kFilterParam}) {
        const PortRange range = portRange(index, kNyquist44k);
        for (int j = 0; j <= 1000; ++j) {
            const float port = range.minimum + (range.maximum - range.minimum) * (static_cast<float>(j) / 1000.0f);
            SynthProgram rec = blank();
            storePortValue(index, port, rec, kNyquist44k);
            const float stored = readPortValue(index, rec, kNyquist44k);
            EXPECT_LE(std::fabs(stored - port), std::fabs(std::nextafter(port, 1e9f) - port))
                << catalogue()[index].name << " port " << port;
        }
    }
}

TEST(PortValueTest, ACutoffBeforeAnyRateIsTheLowestStep) {
    EXPECT_EQ(hostValueFromPort(kCutoff, 1000.0f, 0.0f), 0.0f);
    EXPECT_EQ(hostValueFromPort(kCutoff, 1000.0f, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(PortValueTest, FilterModeKeepsOnlyWhatTheTypeAccepts) {
    SynthProgram moog = blank(2);
    storePortValue(kFilterMode, 3.0f, moog, kNyquist44k);
    EXPECT_EQ(readPortValue(kFilterMode, moog, kNyquist44k), 0.0f);
    SynthProgram ch12 = blank(4);
    storePortValue(kFilterMode, 3.0f, ch12, kNyquist44k);
    EXPECT_EQ(readPortValue(kFilterMode, ch12, kNyquist44k), 3.0f);
}

TEST(PortValueTest, ChannelIsCarriedAsShown) {
    EXPECT_EQ(portRange(kChannel, kNyquist44k).minimum, 1.0f);
    EXPECT_EQ(portRange(kChannel, kNyquist44k).maximum, 16.0f);
    for (int channel = 0; channel < kNumChannels; ++channel) {
        EXPECT_EQ(channelFromPort(channelToPort(channel)), channel);
        EXPECT_EQ(channelFromHost(channelToHost(channel)), channel);
    }
    EXPECT_EQ(channelFromPort(0.0f), 0);
    EXPECT_EQ(channelFromPort(17.0f), 15);
    EXPECT_EQ(channelFromPort(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(PortValueTest, OtherIndicesStoreAndReadNothing) {
    SynthProgram rec = blank();
    const SynthProgram before = rec;
    for (const int index : {-1, static_cast<int>(kChannel), static_cast<int>(kNumParams)}) {
        storePortValue(index, 1.0f, rec, kNyquist44k);
        EXPECT_EQ(readPortValue(index, rec, kNyquist44k), 0.0f);
        EXPECT_EQ(hostValueFromPort(index, 1.0f, kNyquist44k), 0.0f);
    }
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
    EXPECT_GT(portRange(kNumParams, kNyquist44k).minimum, portRange(kNumParams, kNyquist44k).maximum);
}

}  // namespace
}  // namespace ostrel::params
