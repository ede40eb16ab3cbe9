// The output stays within +-8 for every setting a host may send: a seeded
// search over random settings through the plug-in object (held notes,
// phrases, automation every block, damaged program chunks, three rates), the
// shortest setting found that once peaked at 1889, and the output limit
// itself, which clips only what lies beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/plugin/PluginFixture.h"
#include "tests/plugin/SettingsSearch.h"

namespace ostrel::test {
namespace {

constexpr float kOutputLimit = 8.0f;
constexpr uint64_t kSeed = 20261224;
// Cases per drive and rate in one run of the suite.
constexpr int kCasesPerDriveAndRate = 20;

class BoundedSearch : public ::testing::TestWithParam<Drive> {};

TEST_P(BoundedSearch, PeakWithinTheLimitAndSilenceAfterTheRelease) {
    const Drive drive = GetParam();
    const int total = kCasesPerDriveAndRate * kNumDrives * (int)searchRates().size();
    int ran = 0;
    for (int n = 0; n < total; ++n) {
        const SearchCase c = searchCase(kSeed, n);
        if (c.drive != drive) continue;
        ++ran;
        const SearchOutcome o = runSearchCase(c);
        const bool bounded = o.peak <= kOutputLimit;  // false for NaN too
        EXPECT_TRUE(bounded && o.tail == 0.0f)
            << "case " << n << " at " << c.rate << " Hz: peak " << o.peak << " at frame " << o.peakFrame
            << " (filter type " << o.filterType << "), after the release " << o.tail << "; settings:\n"
            << o.settings;
    }
    EXPECT_EQ(ran, kCasesPerDriveAndRate * (int)searchRates().size());
}

INSTANTIATE_TEST_SUITE_P(Drives, BoundedSearch,
                         ::testing::Values(Drive::kHeldNote, Drive::kPhrase, Drive::kAutomation, Drive::kCutoffJumps,
                                           Drive::kRawRecord),
                         [](const ::testing::TestParamInfo<Drive>& info) {
                             switch (info.param) {
                                 case Drive::kHeldNote:
                                     return "HeldNote";
                                 case Drive::kPhrase:
                                     return "Phrase";
                                 case Drive::kAutomation:
                                     return "AutomationEveryBlock";
                                 case Drive::kCutoffJumps:
                                     return "CutoffJumpsEveryBlock";
                                 default:
                                     return "DamagedChunk";
                             }
                         });

// "Bw24db" with LFO 2 on the cutoff: its resonance on the sweeping harmonics
// peaked at 1889 after 86 blocks, its state far inside the filter's hold.
TEST(BoundedOutput, ShortestRecipeFromTheSearchStaysWithinTheLimit) {
    const std::vector<HostSetting> recipe = {{2, 0.080814302f},  {5, 0.878142595f},  {7, 0.0163857341f},
                                             {8, 0.368321002f},  {13, 0.979229391f}, {20, 0.52910018f},
                                             {22, 0.510463059f}, {53, 0.58631134f},  {85, 0.627355576f},
                                             {86, 0.136786938f}, {87, 0.217106581f}, {88, 0.862329662f}};
    const float peak = heldNotePeak(recipe, 86 * 4);
    EXPECT_LE(peak, kOutputLimit);
    EXPECT_GT(peak, kOutputLimit / 2.0f) << "the recipe no longer meets the limit; it shows nothing";
}

// The HFO's pulse on the cutoff at full depth, sampled by the coefficient
// update every 129 samples, jumps the cutoff at a rhythm that pumped the
// "Bw24db" and "Dirty" state to infinity within a second (the output was NaN
// from then on, for good; or 1e32 after 14 s, which then took seconds to
// ring out). Held, the output stays within the limit, and once the voice
// falls silent the filter rings out from its hold as from any loud note.
struct PumpedVoice {
    float type;
    float hfoCoarse;  // host value: 0.2 is -30 semitones
};

class HeldRunaway : public ::testing::TestWithParam<PumpedVoice> {};

TEST_P(HeldRunaway, StaysWithinTheLimitAndComesBackOnceTheModulationStops) {
    const PumpedVoice v = GetParam();
    PluginFixture f;
    f.set(5, v.type);
    f.set(7, 0.5f);
    f.set(8, 1.0f);
    f.set(57, v.hfoCoarse);
    f.set(59, 1.0f / 5.0f);   // HFO "Pulse"
    f.set(61, 7.0f / 10.0f);  // slot 1: "HFO" to "Cutoff", 100 x 100
    f.set(62, 2.0f / 17.0f);
    f.set(63, 1.0f);
    f.set(64, 1.0f);
    f.send({{0x90, 60, 100, 0}});
    auto peak = [](const std::vector<float>& s) {
        float p = 0.0f;
        for (float x : s) p = std::isfinite(x) ? std::fmax(p, std::fabs(x)) : INFINITY;
        return p;
    };
    for (int b = 0; b < 1200; ++b) EXPECT_LE(peak(f.render(512)), kOutputLimit);
    // The modulation off and the oscillators silent, at a low cutoff: the
    // filter rings out on its own, in about 0.7 s from its hold.
    f.set(61, 0.0f);
    for (int volume : {17, 24, 31}) f.set(volume, 0.0f);
    f.set(7, 0.02f);
    f.render(44100);
    EXPECT_LT(peak(f.render(22050)), 1e-3f);
    f.send({{0x80, 60, 0, 0}});
    f.render(44100);  // the release
    EXPECT_EQ(peak(f.render(512)), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Models, HeldRunaway,
                         ::testing::Values(PumpedVoice{7.0f / 8.0f, 0.2f}, PumpedVoice{7.0f / 8.0f, 0.3f},
                                           PumpedVoice{1.0f / 8.0f, 0.87f}));

// No filter, three pulses, volume 5 and velocity on the volume for 5 more: the voice
// reaches 10 times full scale. Panned to the centre each side carries half of
// it (exactly: halving is exact), panned hard left the left side all of it;
// so hard left must be twice the centre, sample for sample, until it meets
// the limit, where it stops at +-8.
TEST(BoundedOutput, LimitClipsOnlyWhatLiesBeyondIt) {
    auto render = [](float panning) {
        PluginFixture f;
        f.set(1, 1.0f);
        f.set(2, panning);
        for (int wave : {15, 22, 29}) f.set(wave, 1.0f / 5.0f);  // "Pulse"
        f.set(61, 1.0f / 10.0f);                                 // slot 1: "Vel." to "Volume", 100 x 50
        f.set(62, 0.0f);
        f.set(63, 1.0f);
        f.set(64, 0.5f);
        f.send({{0x90, 48, 127, 0}});
        return f.render(22050);
    };
    const std::vector<float> centre = render(0.5f);
    const std::vector<float> left = render(0.0f);
    int limited = 0;
    for (size_t i = 0; i < centre.size(); ++i) {
        const float doubled = 2.0f * centre[i];
        const float expected = std::fmax(-kOutputLimit, std::fmin(kOutputLimit, doubled));
        ASSERT_EQ(left[i], expected) << "sample " << i;
        if (std::fabs(doubled) > kOutputLimit) ++limited;
    }
    EXPECT_GT(limited, 100) << "the voice hard left should meet the limit";
    EXPECT_LT(limited, (int)left.size() / 2);
}

}  // namespace
}  // namespace ostrel::test
