// The matrix inside the voice: which objects a slot reaches (the three audio
// oscillators but not the HFO), what the render loop clamps when it hands
// values over, and which signals the product sources multiply.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/ModMatrix.h"
#include "tests/engine/EngineHarness.h"

namespace ostrel::enginetest {
namespace {

TEST(ModulationRouting, LfoOnPitchMovesTheThreeOscillatorsButNotTheHfo) {
    Voice v;
    v.set(49, 0.2f);           // LFO 1 at 10 Hz
    v.set(50, stepped(3, 4));  // sine
    v.route(1, kSrcLfo1, kDstPitch, 12, 100);
    v.send({{0x90, 69, 100, 0}});
    const int base[4] = {7200, 8400, 6000, 7200};
    int lo[4] = {0, 0, 0, 0}, hi[4] = {0, 0, 0, 0};
    v.renderEach(4410, [&](int) {
        for (int j = 0; j < 4; ++j) {
            const int d = v.engine().osc[j]->pitch - base[j];
            lo[j] = std::min(lo[j], d);
            hi[j] = std::max(hi[j], d);
        }
    });
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(lo[j], -1200) << "oscillator " << j + 1;
        EXPECT_EQ(hi[j], 1200) << "oscillator " << j + 1;
    }
    EXPECT_EQ(lo[3], 0) << "the HFO";
    EXPECT_EQ(hi[3], 0) << "the HFO";
}

TEST(ModulationRouting, PitchPastTheRangeHoldsAtItsEnds) {
    Voice v;
    v.route(1, kSrcVelocity, kDstPitch1, 100, 100);   // +10000 cents
    v.route(2, kSrcVelocity, kDstPitch3, -100, 100);  // -10000 cents
    v.send({{0x90, 100, 127, 0}});
    v.render(3000);  // velocity ramp settled at 1.0
    EXPECT_EQ(v.engine().osc[0]->pitch, 14399);
    EXPECT_EQ(v.engine().osc[2]->pitch, 0);
    for (float x : v.render(1000)) ASSERT_TRUE(std::isfinite(x));
}

TEST(ModulationRouting, PulseWidthIsHeldAt65535WhenApplied) {
    Voice v;
    v.set(16, 60000.0f / 65536.0f);              // Pw 1
    v.route(1, kSrcVelocity, kDstPw1, 100, 16);  // 1600 x 6.5536: about +10486
    v.send({{0x90, 69, 127, 0}});
    v.render(3000);
    EXPECT_EQ(v.engine().pulseWidthBase[0], 60000);
    EXPECT_EQ(v.engine().osc[0]->pulseWidth, 65535);
    // Unmodulated oscillators keep the width they got at the note-on.
    EXPECT_EQ(v.engine().osc[1]->pulseWidth, 32768);
}

TEST(ModulationRouting, PulseWidthBelowZeroIsHeldAtZero) {
    Voice v;
    v.set(16, 1000.0f / 65536.0f);
    v.route(1, kSrcVelocity, kDstPw1, -100, 100);
    v.send({{0x90, 69, 127, 0}});
    v.render(3000);
    EXPECT_EQ(v.engine().osc[0]->pulseWidth, 0);
}

struct SpeedCase {
    int amount;
    int multiplier;
};

class LfoSpeedToZero : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(LfoSpeedToZero, RunsAtTheSlowestRate) {
    Voice v;
    v.set(49, 0.02f);  // 1 Hz
    v.route(1, kSrcVelocity, kDstLfo1Speed, GetParam().amount, GetParam().multiplier);
    v.send({{0x90, 69, 127, 0}});
    v.render(3000);
    EXPECT_EQ(v.engine().lfo[0]->rate, 0.00001f);
    EXPECT_EQ(v.engine().lfo[0]->increment, 1);
    EXPECT_EQ(v.engine().lfo[1]->rate, 0.05f) << "LFO 2 is not routed";
}

INSTANTIATE_TEST_SUITE_P(Depths, LfoSpeedToZero,
                         ::testing::Values(SpeedCase{-1, 1},        // exactly 0 Hz
                                           SpeedCase{-100, 100}));  // far below

TEST(ModulationRouting, ModulatedLfoSpeedShowsInItsRate) {
    Voice v;
    v.set(49, 0.02f);                                // 1 Hz
    v.route(1, kSrcVelocity, kDstLfo1Speed, 10, 1);  // +10 Hz at velocity 127
    v.send({{0x90, 69, 127, 0}});
    v.render(3000);
    EXPECT_EQ(v.engine().lfo[0]->rate, 11.0f);
    EXPECT_EQ(v.engine().params.lfoSpeed[0], 1.0f) << "the setting itself is untouched";
}

// Which signals feed the two product sources: LFOs on pulse (exactly +-1)
// and the modulation envelopes held at their sustain level (0 or 1).
struct ProductCase {
    const char* name;
    int source;
    float mEnv1Sustain, mEnv2Sustain;
    int lfo1Wave, lfo2Wave;  // 1 pulse, 3 sine
    std::set<int> offsets;   // oscillator 1's pitch offsets once the envelopes settle
};

class ProductSource : public ::testing::TestWithParam<ProductCase> {};

TEST_P(ProductSource, MultipliesItsLfoAndEnvelope) {
    const ProductCase& c = GetParam();
    Voice v;
    v.set(42, c.mEnv1Sustain);
    v.set(47, c.mEnv2Sustain);
    v.set(49, 0.4f);  // 20 Hz
    v.set(53, 0.3f);  // 15 Hz
    v.set(50, stepped(c.lfo1Wave, 4));
    v.set(54, stepped(c.lfo2Wave, 4));
    v.route(1, c.source, kDstPitch1, 12, 100);
    v.send({{0x90, 69, 100, 0}});
    v.render(500);  // the modulation envelopes reach their sustain after 222 samples
    std::set<int> offsets;
    v.renderEach(5000, [&](int) { offsets.insert(v.engine().osc[0]->pitch - 7200); });
    EXPECT_EQ(offsets, c.offsets);
}

INSTANTIATE_TEST_SUITE_P(
    Products, ProductSource,
    ::testing::Values(ProductCase{"Me1xL1", kSrcMEnv1xLfo1, 1.0f, 0.0f, 1, 3, {-1200, 1200}},
                      ProductCase{"Me1xL1IgnoresMEnv2", kSrcMEnv1xLfo1, 0.0f, 1.0f, 1, 1, {0}},
                      ProductCase{"L1xL2IsLfo2TimesMEnv2", kSrcLfo2xMEnv2, 0.0f, 1.0f, 3, 1, {-1200, 1200}},
                      ProductCase{"L1xL2IsZeroWithMEnv2AtZero", kSrcLfo2xMEnv2, 1.0f, 0.0f, 1, 1, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every destination the voice lets one see, driven by velocity 127 through
// amount 10 and multiplier 10 (v = 100). The oscillators are constants of -1
// (pulses of width 0) at volumes 0.5, 0.2 and 0.1 and the amplitude envelope
// sustains at 1, so the output follows from the mixer, amplifier and pan
// arithmetic alone, which the test repeats step by step in single precision.
struct DestinationCase {
    const char* name;
    int destination;  // -1: no slot
    int pitches[4];
    float lfoRates[2];
};

void expectedOutput(const SynthParams& p, int destination, float& left, float& right) {
    const float delta = 100.0f * 0.001f;
    float volume = p.volume, pan = p.panning;
    float oscVolume[3] = {p.oscParams[0].volume, p.oscParams[1].volume, p.oscParams[2].volume};
    if (destination == kDstVolume) volume = volume + delta;
    if (destination == kDstPan) pan = pan + delta;
    if (destination >= kDstVol1 && destination <= kDstVol3)
        oscVolume[destination - kDstVol1] = oscVolume[destination - kDstVol1] + delta;
    float sum = 0.0f;
    for (float v : oscVolume) {
        float s = -1.0f * v;
        s = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        sum = sum + s;
    }
    const float x = sum * 0.333333f;
    const float gain = 1.0f * volume;
    const float v = gain * x;
    left = (1.0f - pan) * v;
    right = pan * v;
}

class EachDestinationInTheVoice : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(EachDestinationInTheVoice, ReachesItsObject) {
    const DestinationCase& c = GetParam();
    Voice v;
    const float volumes[3] = {0.5f, 0.2f, 0.1f};
    for (int j = 0; j < 3; ++j) {
        v.set(15 + 7 * j, stepped(1, 4));  // pulse
        v.set(16 + 7 * j, 0.0f);           // width 0: constant -1
        v.set(17 + 7 * j, volumes[j] / 5.0f);
    }
    v.set(37, 1.0f);
    if (c.destination >= 0) v.route(1, kSrcVelocity, c.destination, 10, 10);
    v.send({{0x90, 69, 127, 0}});
    v.render(3000);  // velocity ramp and envelope settled
    std::vector<float> right;
    const std::vector<float> left = v.render(64, &right);
    float expectedLeft, expectedRight;
    expectedOutput(v.engine().params, c.destination, expectedLeft, expectedRight);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(left[i], expectedLeft) << "sample " << i;
        ASSERT_EQ(right[i], expectedRight) << "sample " << i;
    }
    const SynthEngine& e = v.engine();
    for (int j = 0; j < 4; ++j) EXPECT_EQ(e.osc[j]->pitch, c.pitches[j]) << "oscillator " << j + 1;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(e.osc[j]->pulseWidth, 0) << "oscillator " << j + 1;
    for (int k = 0; k < 2; ++k) EXPECT_EQ(e.lfo[k]->rate, c.lfoRates[k]) << "LFO " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, EachDestinationInTheVoice,
    ::testing::Values(DestinationCase{"NoSlot", -1, {7200, 8400, 6000, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"Volume", kDstVolume, {7200, 8400, 6000, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"Pan", kDstPan, {7200, 8400, 6000, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"Pitch", kDstPitch, {7300, 8500, 6100, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"Vol1", kDstVol1, {7200, 8400, 6000, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"Vol2", kDstVol2, {7200, 8400, 6000, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"Vol3", kDstVol3, {7200, 8400, 6000, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"Pitch1", kDstPitch1, {7300, 8400, 6000, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"Pitch2", kDstPitch2, {7200, 8500, 6000, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"Pitch3", kDstPitch3, {7200, 8400, 6100, 7200}, {0.05f, 0.05f}},
                      DestinationCase{"L1Speed", kDstLfo1Speed, {7200, 8400, 6000, 7200}, {0.05f + 100.0f, 0.05f}},
                      DestinationCase{"L2Speed", kDstLfo2Speed, {7200, 8400, 6000, 7200}, {0.05f, 0.05f + 100.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// A slot that adds a fixed amount must sound exactly like the setting moved
// by that amount. The source is the HFO as a pulse of width 0, a constant -1,
// so negative amounts add. Voice A has the higher setting and no slot, voice
// B the lower setting and the slot; B without its slot must differ from A.
struct Setting {
    int index;
    float value;
};

struct EquivalenceCase {
    const char* name;
    std::vector<Setting> common, a, b;
    int destination, amount, multiplier;
};

std::vector<float> renderWith(const EquivalenceCase& c, const std::vector<Setting>& own, bool slot) {
    Voice v;
    v.set(59, stepped(1, 4));  // HFO pulse
    v.set(60, 0.0f);           // of width 0
    for (const Setting& s : c.common) v.set(s.index, s.value);
    for (const Setting& s : own) v.set(s.index, s.value);
    if (slot) v.route(1, kSrcHfo, c.destination, c.amount, c.multiplier);
    v.render(500);  // a cutoff change ramps even with no note
    v.send({{0x90, 69, 100, 0}});
    std::vector<float> right;
    std::vector<float> out = v.render(2048, &right);
    out.insert(out.end(), right.begin(), right.end());
    return out;
}

class ModulatedEqualsSet : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P(ModulatedEqualsSet, RendersTheSameSamples) {
    const EquivalenceCase& c = GetParam();
    const std::vector<float> a = renderWith(c, c.a, false);
    EXPECT_TRUE(a == renderWith(c, c.b, true)) << "the slot does not add what the setting does";
    EXPECT_FALSE(a == renderWith(c, c.b, false)) << "the settings alone already agree";
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, ModulatedEqualsSet,
    ::testing::Values(
        EquivalenceCase{"Volume", {}, {{1, 0.3f}}, {{1, 0.2f}}, kDstVolume, -50, 10},
        EquivalenceCase{"Pan", {}, {{2, 0.75f}}, {{2, 0.5f}}, kDstPan, -25, 10},
        EquivalenceCase{"Cutoff", {{5, 0.25f}}, {{7, 0.5f}}, {{7, 0.4f}}, kDstCutoff, -45, 49},  // Moog, +2205 Hz
        EquivalenceCase{"Q", {{5, 0.25f}, {7, 0.3f}}, {{8, 0.5f}}, {{8, 0.25f}}, kDstQ, -25, 10},
        EquivalenceCase{"Pitch", {}, {{4, 0.75f}}, {}, kDstPitch, -5, 10},  // +50 cents
        EquivalenceCase{"Vol1", {}, {{17, 0.1f}}, {{17, 0.05f}}, kDstVol1, -25, 10},
        EquivalenceCase{"Vol2", {}, {{24, 0.1f}}, {{24, 0.05f}}, kDstVol2, -25, 10},
        EquivalenceCase{"Vol3", {}, {{31, 0.1f}}, {{31, 0.05f}}, kDstVol3, -25, 10},
        EquivalenceCase{"Pitch1", {}, {{14, 0.75f}}, {}, kDstPitch1, -5, 10},
        EquivalenceCase{"Pitch2", {}, {{21, 0.75f}}, {}, kDstPitch2, -5, 10},
        EquivalenceCase{"Pitch3", {}, {{28, 0.75f}}, {}, kDstPitch3, -5, 10},
        // 2500 x 6.5536 = 16384 on a square: width 49152
        EquivalenceCase{"Pw1", {{15, 0.2f}}, {{16, 0.75f}}, {{16, 0.5f}}, kDstPw1, -50, 50},
        EquivalenceCase{"Pw2", {{22, 0.2f}}, {{23, 0.75f}}, {{23, 0.5f}}, kDstPw2, -50, 50},
        EquivalenceCase{"Pw3", {{29, 0.2f}}, {{30, 0.75f}}, {{30, 0.5f}}, kDstPw3, -50, 50},
        EquivalenceCase{"FParam", {{5, 0.625f}}, {{93, 0.75f}}, {{93, 0.625f}}, kDstFilterParam, -25, 10}),  // x0x
    [](const auto& info) { return std::string(info.param.name); });

// Two slots on one clamped destination: the first is held at the limit
// before the second adds. Same constant source and the probe output.
struct ClampCase {
    const char* name;
    int destination;
    int amount1, multiplier1, amount2, multiplier2;
    std::vector<Setting> a;       // the settings the result must equal, without slots
    std::vector<Setting> common;  // for both
};

class ClampBetweenSlots : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampBetweenSlots, SecondSlotStartsFromTheLimit) {
    const ClampCase& c = GetParam();
    const auto run = [&](bool slots) {
        Voice v;
        v.useEnvelopeProbe();
        v.set(17, 0.1f);  // oscillator 1 at volume 0.5
        v.set(59, stepped(1, 4));
        v.set(60, 0.0f);
        for (const Setting& s : c.common) v.set(s.index, s.value);
        if (slots) {
            v.route(1, kSrcHfo, c.destination, c.amount1, c.multiplier1);
            v.route(2, kSrcHfo, c.destination, c.amount2, c.multiplier2);
        } else {
            for (const Setting& s : c.a) v.set(s.index, s.value);
        }
        v.render(500);  // cutoff ramps settle
        v.send({{0x90, 69, 100, 0}});
        std::vector<float> right;
        std::vector<float> out = v.render(2000, &right);
        out.insert(out.end(), right.begin(), right.end());
        return out;
    };
    EXPECT_TRUE(run(true) == run(false));
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, ClampBetweenSlots,
    ::testing::Values(
        ClampCase{"PanHeldAtOne", kDstPan, -80, 10, 50, 10, {}},                    // 1.3 -> 1.0 -> 0.5
        ClampCase{"PanHeldAtZero", kDstPan, 80, 10, -25, 10, {{2, 0.25f}}},         // -0.3 -> 0 -> 0.25
        ClampCase{"VolumeHeldAtZero", kDstVolume, 100, 100, -50, 10, {{1, 0.1f}}},  // 0 -> 0.5
        ClampCase{"Vol1HeldAtZero", kDstVol1, 100, 100, -50, 10, {{17, 0.1f}}},
        // Moog: 22050 + 10000 -> 22050 -> 19845; 4410 - 10000 -> 0 -> 2205
        ClampCase{"CutoffHeldAtNyquist", kDstCutoff, -100, 100, 45, 49, {{7, 0.9f}}, {{5, 0.25f}}},
        ClampCase{"CutoffHeldAtZero", kDstCutoff, 100, 100, -45, 49, {{7, 0.1f}}, {{5, 0.25f}, {7, 0.2f}}},
        // x0x: 0 - 10 -> -1 -> -0.5
        ClampCase{"FParamHeldAtMinusOne", kDstFilterParam, 100, 100, -50, 10, {{93, 0.25f}}, {{5, 0.625f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pulse-width slot moves that oscillator's width by round(100 x 6.5536).
class PulseWidthDestination : public ::testing::TestWithParam<int> {};

TEST_P(PulseWidthDestination, ReachesOnlyItsOscillator) {
    const int j = GetParam();
    Voice v;
    v.route(1, kSrcVelocity, kDstPw1 + j, 10, 10);
    v.send({{0x90, 69, 127, 0}});
    v.render(3000);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(v.engine().osc[k]->pulseWidth, k == j ? 32768 + 655 : 32768) << "oscillator " << k + 1;
    EXPECT_EQ(v.engine().osc[3]->pulseWidth, 32768) << "the HFO";
}

INSTANTIATE_TEST_SUITE_P(Oscillators, PulseWidthDestination, ::testing::Values(0, 1, 2));

TEST(ModulationRouting, NoSlotsNoChange) {
    // The initial program: every slot off; the oscillators play the settings.
    Voice v;
    v.set(49, 1.0f);
    v.send({{0x90, 69, 100, 0}});
    std::set<int> pitches;
    v.renderEach(2000, [&](int) { pitches.insert(v.engine().osc[0]->pitch); });
    EXPECT_EQ(pitches, std::set<int>{7200});
    EXPECT_EQ(v.engine().lfo[0]->rate, 50.0f);
}

}  // namespace
}  // namespace ostrel::enginetest
