// How settings reach the filter stage: the 129-sample update, type switches,
// resume, and the mended faults as they show in rendered audio.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "filters/Bw24dbFilter.h"
#include "filters/DirtyFilter.h"
#include "filters/FilterBank.h"
#include "filters/MoogFilter.h"
#include "filters/X0xFilter.h"
#include "tests/plugin/PluginFixture.h"

namespace ostrel::test {
namespace {

constexpr float kTypeMoog = 2.0f / 8.0f;
constexpr float kTypeDirty = 1.0f / 8.0f;
constexpr float kTypeX0x = 5.0f / 8.0f;
constexpr float kTypeBw24 = 7.0f / 8.0f;

float peakOf(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, v.size()); ++i) peak = std::fmax(peak, std::fabs(v[i]));
    return peak;
}

TEST(FilterControl, CoefficientsChangeOnlyEvery129thSample) {
    PluginFixture f;
    f.set(5, kTypeMoog);
    // An LFO on the cutoff moves the control value every sample.
    f.set(61, 0.5f);          // slot 1 source 5 "LFO 1"
    f.set(62, 2.0f / 17.0f);  // destination 2 "Cutoff"
    f.set(63, 1.0f);
    f.set(64, 0.5f);
    f.set(49, 1.0f);  // 50 Hz
    f.set(50, 0.0f);  // saw
    f.set(7, 0.3f);
    f.send({{0x90, 60, 100, 0}});
    const MoogFilter& moog = f.synth->engine().filters->model<MoogFilter>();
    std::vector<int> changes;
    float last = moog.p;
    for (int i = 0; i < 129 * 6; ++i) {
        f.render(1);
        if (moog.p != last) changes.push_back(i);
        last = moog.p;
    }
    ASSERT_GE(changes.size(), 4u);
    for (size_t n = 1; n < changes.size(); ++n)
        EXPECT_EQ((changes[n] - changes[0]) % 129, 0) << "update at sample " << changes[n];
}

TEST(FilterControl, SwitchedTypeRunsOnItsOldCoefficientsUntilTheNextUpdate) {
    PluginFixture f;
    f.set(5, kTypeMoog);
    f.set(7, 0.2f);
    f.send({{0x90, 60, 100, 0}});
    f.render(300);
    const DirtyFilter& dirty = f.synth->engine().filters->model<DirtyFilter>();
    const float before = dirty.cutoff;
    f.set(5, kTypeDirty);
    bool configured = false;
    for (int i = 0; i < 129 && !configured; ++i) {
        f.render(1);
        configured = dirty.cutoff != before;
    }
    EXPECT_TRUE(configured) << "configured within 129 samples";
    EXPECT_FLOAT_EQ(dirty.cutoff, 4410.0f);
}

TEST(FilterControl, AfterResumeTheX0xIsSilentUntilConfigured) {
    PluginFixture f;
    f.set(5, kTypeMoog);
    f.synth->resume();
    const X0xFilter& x0x = f.synth->engine().filters->model<X0xFilter>();
    EXPECT_EQ(x0x.c0, 0.0f);
    EXPECT_EQ(x0x.c1, 0.0f);
    f.send({{0x90, 60, 100, 0}});
    f.render(50);
    f.set(5, kTypeX0x);
    // Up to the next update the x0x has no coefficients, so the voice is silent.
    const int countdown = f.synth->engine().filterUpdateCountdown;
    const auto out = f.render(countdown);
    EXPECT_EQ(peakOf(out), 0.0f);
    const auto later = f.render(400);
    EXPECT_GT(peakOf(later), 0.01f);
}

TEST(FilterControl, ResumeWithATypeConfiguresItAndWarmsItUp) {
    PluginFixture f;
    f.set(5, kTypeX0x);
    f.set(7, 0.1f);
    f.render(200);
    f.synth->resume();
    const X0xFilter& x0x = f.synth->engine().filters->model<X0xFilter>();
    EXPECT_NE(x0x.c0, 0.0f) << "resume configures the selected model";
    EXPECT_EQ(x0x.y1, 0.0f) << "zero input keeps the cleared state at zero";
}

// A saw at resonance 0.9 whose cutoff falls from the top to the bottom at
// once used to explode in the four-pole Butterworth cascade.
TEST(FilterControl, Bw24dbCutoffDropStaysWithinItsResonantGain) {
    PluginFixture f;
    f.set(5, kTypeBw24);
    f.set(8, 0.9f);
    f.set(7, 1.0f);
    f.send({{0x90, 45, 127, 0}});
    f.render(4410);
    f.send({{0xB0, 75, 0, 0}});
    const auto drop = f.render(200);
    // Then the input stops and only the filter's own ringing is left.
    for (int volume : {17, 24, 31}) f.set(volume, 0.0f);
    const auto ring = f.render(88200 * 2);
    EXPECT_LT(peakOf(drop), 500.0f);
    EXPECT_LT(peakOf(ring), 500.0f);
    // The first seconds of the ringing meet the output limit; from there on it
    // falls by half in about half a second.
    const size_t tail = ring.size() - 4410;
    const size_t before = tail - 22050;
    EXPECT_LT(peakOf(ring, before, before + 4410), 8.0f);
    EXPECT_LT(peakOf(ring, tail), 0.7f * peakOf(ring, before, before + 4410)) << "the ringing decays";
    for (float s : ring) ASSERT_TRUE(std::isfinite(s));
}

class DirtyAtLowRates : public ::testing::TestWithParam<float> {};

// Below 44.1 kHz the 20 kHz clamp used to bring the coefficient to 1 and the
// feedback to infinity.
TEST_P(DirtyAtLowRates, FullResonanceAtTheTopStaysFinite) {
    PluginFixture f(GetParam());
    f.set(5, kTypeDirty);
    f.set(8, 1.0f);
    f.set(7, 1.0f);
    f.send({{0x90, 57, 127, 0}});
    const auto out = f.render((int)GetParam() * 2);
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
    EXPECT_LT(peakOf(out), 100.0f);
    EXPECT_LE(f.synth->engine().filters->model<DirtyFilter>().f, 40000.0f / 44100.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, DirtyAtLowRates, ::testing::Values(8000.0f, 22050.0f, 32000.0f));

TEST(FilterControl, AReleasedNoteFallsToExactZeroWithoutSubnormals) {
    PluginFixture f;
    f.set(5, 3.0f / 8.0f);  // Moog2, resonant, rings on
    f.set(8, 1.0f);
    f.send({{0x90, 60, 100, 0}, {0x80, 60, 0, 2000}});
    const auto out = f.render(44100 * 3);
    for (float s : out) ASSERT_TRUE(s == 0.0f || std::fabs(s) >= 1.17549435e-38f) << "subnormal sample";
    for (size_t i = out.size() - 1000; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
}

}  // namespace
}  // namespace ostrel::test
