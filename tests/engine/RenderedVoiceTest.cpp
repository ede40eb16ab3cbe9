// The voice end to end as the host hears it: where a note starts, the
// amplitude envelope's shape in the output, its release to exact zero, and
// the pitch of notes across the whole MIDI range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "tests/engine/EngineHarness.h"

namespace ostrel::enginetest {
namespace {

TEST(RenderedVoice, ANoteStartsAtItsOffset) {
    Voice v;  // the initial program: three saws
    v.send({{0x90, 69, 100, 300}});
    std::vector<float> right;
    const std::vector<float> left = v.render(1024, &right);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(left[i], 0.0f) << i;
        ASSERT_EQ(right[i], 0.0f) << i;
    }
    double energy = 0.0;
    for (int i = 300; i < 1024; ++i) energy += (double)left[i] * left[i];
    EXPECT_GT(energy, 1e-3);
    EXPECT_EQ(left, right) << "centred: both sides carry half";
}

TEST(RenderedVoice, NothingPlaysWithoutANote) {
    Voice v;
    for (float x : v.render(2048)) ASSERT_EQ(x, 0.0f);
}

// Attack 0.1 s, hold 0.05 s, decay 0.2 s to 0.5, release 0.3 s, read from the
// output of a constant oscillator.
class EnvelopeInTheOutput : public ::testing::Test {
protected:
    static constexpr int kAttack = 4410, kHold = 2205, kDecay = 4410, kRelease = 6615;
    void SetUp() override {
        v.useEnvelopeProbe();
        v.amplitudeEnvelope(0.1f, 0.05f, 0.2f, 0.5f, 0.3f);
        v.send({{0x90, 69, 100, 0}});
        held = v.render(22050);
        v.send({{0x80, 69, 0, 0}});
        released = v.render(22050);
    }
    static std::vector<double> levels(const std::vector<float>& out) {
        std::vector<double> e;
        for (float x : out) e.push_back(Voice::probeEnvelope(x));
        return e;
    }
    Voice v;
    std::vector<float> held, released;
};

TEST_F(EnvelopeInTheOutput, RisesHoldsDecaysAndSustains) {
    const std::vector<double> e = levels(held);
    // A straight attack.
    for (int n = 0; n < kAttack - 10; n += 97) ASSERT_NEAR(e[n], (n + 1) / (double)kAttack, 1e-4) << n;
    const int last = (int)e.size() - 1;
    int top = 0;
    while (top < last && e[top] < 1.0) ++top;
    EXPECT_NEAR(top + 1, kAttack, 9);
    int ones = 0;
    while (top + ones < last && e[top + ones] == 1.0) ++ones;
    EXPECT_EQ(ones, 1 + kHold);
    const int decayStart = top + ones;
    int sustain = decayStart;
    while (sustain < last && e[sustain] > 0.5) ++sustain;
    EXPECT_NEAR(sustain - decayStart + 1, kDecay, 9);
    // Straight decay at the full-scale rate of 0.2 s.
    EXPECT_NEAR(e[decayStart + 2000], 1.0 - 2001.0 / 8820.0, 1e-3);
    for (size_t n = sustain; n < e.size(); ++n) ASSERT_NEAR(e[n], 0.5, 1e-6) << n;
}

TEST(RenderedVoice, SustainChangeDuringTheNoteActsAtTheNextSample) {
    Voice v;
    v.useEnvelopeProbe();
    v.send({{0x90, 69, 100, 0}});
    v.render(20000);
    ASSERT_EQ(v.engine().env[0]->stage, Envelope::kSustain);
    v.set(37, 0.3f);
    const std::vector<float> out = v.render(64);
    for (float x : out) ASSERT_NEAR(Voice::probeEnvelope(x), 0.3, 1e-6);
}

TEST_F(EnvelopeInTheOutput, ReleasesToExactZero) {
    const std::vector<double> e = levels(released);
    EXPECT_NEAR(e[0], 0.5 - 1.0 / 13230.0, 1e-5);
    int end = 0;
    while (end + 1 < (int)released.size() && released[end] != 0.0f) ++end;
    EXPECT_NEAR(end + 1, kRelease, 14);
    EXPECT_NEAR(e[3000], 0.5 - 3001.0 / 13230.0, 1e-3);
    for (size_t n = end; n < released.size(); ++n) {
        ASSERT_EQ(released[n], 0.0f) << n;
        ASSERT_FALSE(std::signbit(released[n]) && released[n] != 0.0f);
    }
    EXPECT_EQ(v.engine().currentNote, 69) << "the voice keeps its note after the release";
    EXPECT_EQ(v.engine().env[0]->stage, Envelope::kIdle);
}

TEST(RenderedVoice, ASawReleasesToExactZero) {
    Voice v;
    v.set(38, 0.01f);  // 0.1 s
    v.send({{0x90, 57, 100, 0}});
    v.render(8000);
    v.send({{0x80, 57, 0, 0}});
    const std::vector<float> out = v.render(8000);
    // Sustain 0.75 released at 1/4410 per sample: silent after about 3308 samples.
    double early = 0.0;
    for (int i = 0; i < 500; ++i) early = std::max(early, (double)std::fabs(out[i]));
    EXPECT_GT(early, 0.05);
    for (int i = 3400; i < 8000; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    bool soundingAt3200 = false;
    for (int i = 3200; i < 3300; ++i) soundingAt3200 |= out[i] != 0.0f;
    EXPECT_TRUE(soundingAt3200);
}

TEST(RenderedVoice, LoudOscillatorsAreClampedBeforeTheMix) {
    Voice v;
    for (int index : {17, 24, 31}) v.set(index, 1.0f);  // volume 5 on each saw
    v.set(37, 1.0f);                                    // sustain at full level
    v.send({{0x90, 45, 127, 0}});
    const std::vector<float> out = v.render(22050);
    float peak = 0.0f;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    // Three clamped oscillators, times 0.333333, times the centre pan.
    EXPECT_LE(peak, 0.5f * (3.0f * 0.333333f));
    EXPECT_GT(peak, 0.45f);
}

// Ring modulation on constant oscillators: at note 127 with no coarse offsets
// every band-limited table is empty, so each pulse outputs just its level
// correction, 2k/4096 - 1: +0.5, -0.5 and +0.25 for the three widths below.
struct RingCase {
    bool ring[3];
    float s[3];  // each oscillator's contribution before the mix
};

class RingModulation : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingModulation, MultipliesByThePartner) {
    const RingCase& c = GetParam();
    Voice v;
    const float widths[3] = {49152.0f, 16384.0f, 40960.0f};
    for (int j = 0; j < 3; ++j) {
        v.set(13 + 7 * j, 0.5f);           // coarse 0
        v.set(15 + 7 * j, stepped(1, 4));  // pulse
        v.set(16 + 7 * j, widths[j] / 65536.0f);
        v.set(18 + 7 * j, c.ring[j] ? 1.0f : 0.0f);
    }
    v.set(37, 1.0f);
    v.send({{0x90, 127, 127, 0}});
    v.render(2000);
    const std::vector<float> out = v.render(32);
    const float sum = (c.s[0] + c.s[1]) + c.s[2];
    const float expected = 0.5f * (1.0f * (sum * 0.333333f));
    for (float x : out) ASSERT_EQ(x, expected);
}

// Partners: 1 x 2, 2 x 3, 3 x 1.
INSTANTIATE_TEST_SUITE_P(Flags, RingModulation,
                         ::testing::Values(RingCase{{false, false, false}, {0.5f, -0.5f, 0.25f}},
                                           RingCase{{true, false, false}, {-0.25f, -0.5f, 0.25f}},
                                           RingCase{{false, true, false}, {0.5f, -0.125f, 0.25f}},
                                           RingCase{{false, false, true}, {0.5f, -0.5f, 0.125f}},
                                           RingCase{{true, true, true}, {-0.25f, -0.125f, 0.125f}}));

TEST(RenderedVoice, TheHfoFollowsNoteAndGlobalTuningButNotTheArpeggio) {
    Voice v;
    v.set(3, 0.62f);           // Coarse +12
    v.set(4, 0.75f);           // Fine +50
    v.set(57, 0.55f);          // HFO coarse +5
    v.set(58, 0.6f);           // HFO fine +20
    v.set(11, stepped(5, 8));  // arpeggio "Octave"
    v.set(12, 0.0f);           // a step every sample
    v.send({{0x90, 69, 100, 0}});
    std::set<int> hfo, osc1;
    v.renderEach(8, [&](int) {
        hfo.insert(v.engine().osc[3]->pitch);
        osc1.insert(v.engine().osc[0]->pitch);
    });
    EXPECT_EQ(hfo, std::set<int>{7200 + 500 + 20 + 1200 + 50});
    EXPECT_EQ(osc1, (std::set<int>{7200 + 1200 + 50, 7200 + 2400 + 50}));
}

struct PitchCase {
    float rate;
    int note;
};

class NotePitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(NotePitch, MeasuredFromTheOutputMatchesEqualTemperament) {
    const PitchCase& c = GetParam();
    Voice v(c.rate);
    v.soloOscillator1(3);  // sine
    v.send({{0x90, c.note, 100, 0}});
    // Long enough for a dozen cycles of the lowest note.
    const int frames = c.note < 20 ? (int)(2.5f * c.rate) : (int)(0.5f * c.rate);
    const std::vector<float> out = v.render(frames);
    const double measured = crossingFrequency(out, (size_t)(0.05f * c.rate), c.rate);
    const double expected = 440.0 * std::pow(2.0, (c.note - 69) / 12.0);
    // The table increment is truncated to 1/65536 of a table sample per sample.
    const double resolution = c.rate / 4096.0 / 65536.0;
    EXPECT_NEAR(measured, expected, expected * 2e-5 + resolution) << "note " << c.note;
}

INSTANTIATE_TEST_SUITE_P(Notes, NotePitch,
                         ::testing::Values(PitchCase{44100.0f, 0}, PitchCase{44100.0f, 21}, PitchCase{44100.0f, 69},
                                           PitchCase{44100.0f, 108}, PitchCase{44100.0f, 127}, PitchCase{48000.0f, 0},
                                           PitchCase{48000.0f, 69}, PitchCase{48000.0f, 127}),
                         [](const auto& info) {
                             return "Note" + std::to_string(info.param.note) + "At" +
                                    std::to_string((int)info.param.rate);
                         });

TEST(RenderedVoice, CoarseAndFineShiftThePitch) {
    Voice v;
    v.soloOscillator1(3);
    v.set(3, 0.62f);  // Coarse +12
    v.set(4, 0.75f);  // Fine +50
    v.send({{0x90, 57, 100, 0}});
    const std::vector<float> out = v.render(22050);
    const double expected = 440.0 * std::pow(2.0, 50.0 / 1200.0);
    EXPECT_NEAR(crossingFrequency(out, 2205, 44100.0), expected, expected * 2e-5);
}

}  // namespace
}  // namespace ostrel::enginetest
