// Every parameter over its whole range: where it is stored, and that reading
// it back and setting it again keeps the engine value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "params/ParamCatalogue.h"
#include "params/ParamFields.h"
#include "params/ParamMapping.h"

namespace ostrel::params {
namespace {

// Runs each program parameter through two checks. One fills a record with a fixed byte pattern,
// stores a value and compares all bytes with a copy, using an independent table of byte offsets to
// decide which may change. The other stores a dense grid of host values, reads each back, stores
// that into a fresh record and compares the engine values. Cutoff may come back one step low, so
// it has its own tolerance and a separate test that counts the losses.
constexpr float kNyquist44k = 22050.0f;

// A size of 0 marks an index the table does not know, and the write test stops on it.
struct FieldSpot {
    std::size_t offset;
    std::size_t size;
};

// Byte offsets in the 428-byte record, from the record layout table.
FieldSpot expectedSpot(int index) {
    // Used for floats too, since both kinds take four bytes in the record.
    constexpr std::size_t kInt = 4;
    constexpr std::size_t kFlag = 1;
    switch (index) {
        case kVolume:
            return {64, kInt};
        case kPanning:
            return {68, kInt};
        case kCoarse:
            return {72, kInt};
        case kFine:
            return {76, kInt};
        case kCutoff:
            return {80, kInt};
        case kResonance:
            return {84, kInt};
        case kFilterType:
            return {88, kInt};
        case kFilterMode:
            return {92, kInt};
        case kArpMode:
            return {96, kInt};
        case kArpSpeed:
            return {100, kInt};
        case kGlideMode:
            return {104, kFlag};
        case kGlideSpeed:
            return {108, kInt};
        case kFilterParam:
            return {424, kInt};
        // Sync flags sit in the next oscillator's block, with the third wrapping round to the
        // first. They must be handled before the general oscillator rule, whose member table has
        // no entry for them.
        case kSync1:
            return {224 + 21, kFlag};  // oscillator 2's block
        case kSync2:
            return {248 + 21, kFlag};  // oscillator 3's block
        case kSync3:
            return {200 + 21, kFlag};  // oscillator 1's block
        default:
            break;
    }
    // Each oscillator has seven consecutive indices and a 24-byte block. For kOsc2Fine the
    // distance is 8, so the block is 200 + 24 and the member offset 8, giving byte 232.
    if (index >= kOsc1Coarse && index <= kSync3) {
        const std::size_t block = 200 + 24 * static_cast<std::size_t>((index - kOsc1Coarse) / 7);
        // coarse, fine, wave, pulse width, volume, ring
        const FieldSpot members[] = {{4, kInt}, {8, kInt}, {12, kInt}, {16, kInt}, {0, kInt}, {20, kFlag}};
        const FieldSpot m = members[(index - kOsc1Coarse) % 7];
        return {block + m.offset, m.size};
    }
    // Indices run envelope by envelope, but the record groups by stage, with three 4-byte values
    // per stage. For kModEnv2Release, envelope 2 and stage 4 give 112 + 48 + 8 = 168.
    if (index >= kEnv1Attack && index <= kModEnv2Release) {
        const std::size_t envelope = static_cast<std::size_t>((index - kEnv1Attack) / 5);
        const std::size_t stage = static_cast<std::size_t>((index - kEnv1Attack) % 5);
        return {112 + 12 * stage + 4 * envelope, kInt};
    }
    if (index >= kLfo1Speed && index <= kLfo2Trigger) {
        const std::size_t lfo = static_cast<std::size_t>((index - kLfo1Speed) / 4);
        const FieldSpot members[] = {{172, kInt}, {180, kInt}, {188, kInt}, {196, kFlag}};
        const FieldSpot m = members[(index - kLfo1Speed) % 4];
        // Each member is an array with one element per LFO, so the element size is also the
        // stride: the second trigger flag is at 197 and the second speed at 176.
        return {m.offset + m.size * lfo, m.size};
    }
    // The extra 4 skips the volume at the start of the fourth oscillator block, which begins at
    // 272.
    if (index >= kHfoCoarse && index <= kHfoPulseWidth)
        return {272 + 4 + 4 * static_cast<std::size_t>(index - kHfoCoarse), kInt};
    if (index >= kMod1Source && index <= kMod8Multiplier)
        return {296 + 4 * static_cast<std::size_t>(index - kMod1Source), kInt};
    return {0, 0};
}

std::string name(int index) {
    char text[9];
    getParameterName(index, text);
    return text;
}

class ParameterTest : public ::testing::TestWithParam<int> {};

TEST_P(ParameterTest, WritesOnlyItsOwnField) {
    const int index = GetParam();
    const FieldSpot spot = expectedSpot(index);
    ASSERT_GT(spot.size, 0u);
    // Both ends and one value in between.
    for (float x : {0.0f, 0.37f, 1.0f}) {
        SynthProgram rec;
        // As an int or a float this pattern is far outside the parameter ranges, and as a flag it
        // is neither 0 nor 1, so a store always has to change at least one byte of its field.
        std::memset(&rec, 0x5A, sizeof rec);
        // Without this the mode test would depend on a meaningless type. The type parameter itself
        // still changes, because the three host values select types 0, 3 and 7.
        rec.filterType = 4;  // a type that keeps every filter mode
        SynthProgram before = rec;
        storeParameter(index, x, rec, kNyquist44k);
        const auto* now = reinterpret_cast<const unsigned char*>(&rec);
        const auto* was = reinterpret_cast<const unsigned char*>(&before);
        bool changed = false;
        for (std::size_t b = 0; b < sizeof rec; ++b) {
            const bool inField = b >= spot.offset && b < spot.offset + spot.size;
            if (!inField) {
                EXPECT_EQ(now[b], was[b]) << name(index) << " x " << x << " wrote byte " << b;
            }
            changed = changed || now[b] != was[b];
        }
        EXPECT_TRUE(changed) << name(index) << " x " << x << " stored nothing";
    }
}

// The raw engine value in a comparable form.
struct Engine {
    // Tells which of the two numbers below is to be compared.
    FieldValue::Type type;
    float f;
    int i;
};

Engine engineValue(const SynthProgram& rec, int index) {
    const FieldValue v = readField(rec, index);
    return {v.type, v.asFloat, v.asInt};
}

// Cutoff is excluded because its round trip may lose a step, so exact equality cannot be asked of
// it.
bool isDiscrete(int index) {
    const ParamDescriptor& d = kParamDescriptors[index];
    return d.steps != kContinuous && index != kCutoff;
}

// Host values along the whole range, dense enough to visit every step of
// the 201-step parameters several times, plus the ends.
std::vector<float> hostGrid() {
    std::vector<float> xs;
    constexpr int kPoints = 4001;
    // Neighbouring points are 1/4000 apart, about twenty for each step of a 201-step parameter.
    // Dividing by kPoints - 1 makes the last point exactly 1.
    for (int j = 0; j < kPoints; ++j) xs.push_back(static_cast<float>(j) / static_cast<float>(kPoints - 1));
    xs.push_back(0.3333333f);
    xs.push_back(std::nextafter(1.0f, 0.0f));
    return xs;
}

TEST_P(ParameterTest, ReadBackAndSetAgainKeepsTheEngineValue) {
    const int index = GetParam();
    // Both types accept all four filter modes, so the mode parameter is not forced to 0 here.
    for (int filterType : {1, 4}) {
        for (float x : hostGrid()) {
            SynthProgram first{};
            first.filterType = filterType;
            storeParameter(index, x, first, kNyquist44k);
            const float readBack = readParameter(index, first, kNyquist44k);
            ASSERT_GE(readBack, 0.0f) << name(index) << " x " << x;
            ASSERT_LE(readBack, 1.0f) << name(index) << " x " << x;

            // A fresh record makes sure the second engine value can only come from the value read
            // back.
            SynthProgram second{};
            second.filterType = filterType;
            storeParameter(index, readBack, second, kNyquist44k);
            const Engine a = engineValue(first, index);
            const Engine b = engineValue(second, index);
            if (a.type != FieldValue::Type::Float) {
                ASSERT_EQ(a.i, b.i) << name(index) << " x " << x;
            } else if (isDiscrete(index)) {
                ASSERT_EQ(a.f, b.f) << name(index) << " x " << x;
            } else if (index == kCutoff) {
                // Known loss: the floors in both directions can cost one step.
                const float oneStepLower = std::floor(a.f / kNyquist44k * 1000.0f + 0.5f) - 1.0f;
                ASSERT_TRUE(b.f == a.f || b.f == oneStepLower / 1000.0f * kNyquist44k)
                    << "x " << x << " cutoff " << a.f << " came back " << b.f;
            } else {
                // Scaling and dividing back each round once, so a continuous value may differ by
                // one unit in the last place, measured as the gap to the next larger float.
                const float ulp = std::nextafter(std::fabs(a.f), INFINITY) - std::fabs(a.f);
                ASSERT_LE(std::fabs(a.f - b.f), ulp) << name(index) << " x " << x;
            }
        }
    }
}

std::vector<int> programParameters() {
    std::vector<int> indices;
    // Index 0, the channel, is left out because it is not stored in the record.
    for (int i = 1; i < kNumParams; ++i) indices.push_back(i);
    return indices;
}

INSTANTIATE_TEST_SUITE_P(AllProgramParameters, ParameterTest, ::testing::ValuesIn(programParameters()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Names the test after its index, for example index12, so a failure
                             // points straight to the parameter.
                             return "index" + std::to_string(info.param);
                         });

// How often a cutoff comes back one step low, to keep the known loss known.
TEST(CutoffRoundTripTest, LosesAtMostOneStep) {
    int lost = 0;
    for (int k = 0; k <= 1000; ++k) {
        SynthProgram rec{};
        storeParameter(kCutoff, static_cast<float>(k) / 1000.0f, rec, kNyquist44k);
        const float back = readParameter(kCutoff, rec, kNyquist44k);
        // Rounding is needed because a value such as 0.012 times 1000 need not be exactly 12.
        const int backStep = static_cast<int>(std::lround(back * 1000.0f));
        EXPECT_TRUE(backStep == k || backStep == k - 1) << k << " came back as step " << backStep;
        lost += backStep != k;
    }
    // The upper and lower limits only require that some steps are lost and some are kept. Step 13,
    // which comes back as 12, is one of the lost ones.
    EXPECT_GT(lost, 0);
    EXPECT_LT(lost, 1001);
    // Puts the count into the test report, so that a change in it can be seen even while the test
    // passes.
    RecordProperty("cutoffStepsLostAt44100", lost);
}

}  // namespace
}  // namespace ostrel::params
