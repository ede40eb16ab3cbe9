// The modulation matrix heard from the rendered audio: vibrato, tremolo, HFO
// sidebands, and an audible effect for every destination.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "tests/plugin/PluginFixture.h"

namespace ostrel::test {
namespace {

// Has to equal the fixture's default rate, since the measurements below convert samples to Hz with
// it.
constexpr float kRate = 44100.0f;

// Slot n (1..8): source, destination, amount -100..100, multiplier 0..100.
void route(PluginFixture& f, int slot, int source, int destination, int amount, int multiplier) {
    // Four consecutive parameters per slot, starting at 61, so slot 3 begins at 69. The divisions
    // turn the plain numbers into host values: amount -50 becomes 50 / 200 = 0.25, and amount 0
    // sits at 0.5.
    const int base = 61 + 4 * (slot - 1);
    f.set(base, (float)source / 10.0f);
    f.set(base + 1, (float)destination / 17.0f);
    f.set(base + 2, (float)(amount + 100) / 200.0f);
    f.set(base + 3, (float)multiplier / 100.0f);
}

void sineVoice(PluginFixture& f) {
    f.set(15, 0.6f);  // oscillator 1 sine
    f.set(24, 0.0f);
    f.set(31, 0.0f);
}

// Gives the interpolated crossing times themselves, so that the caller can take the frequency of
// each single period instead of a mean.
std::vector<double> risingCrossings(const std::vector<float>& v, size_t from) {
    std::vector<double> t;
    for (size_t i = from + 1; i < v.size(); ++i)
        if (v[i - 1] < 0.0f && v[i] >= 0.0f)
            t.push_back((double)(i - 1) + (double)(-v[i - 1]) / (double)(v[i] - v[i - 1]));
    return t;
}

// One bin of a Fourier transform at a freely chosen frequency. The Hann window keeps the strong
// 440 Hz tone from leaking into the weak sidebands. It also halves the reading, so a sine of
// amplitude 1 reads about 0.25.
double magnitudeAt(const std::vector<float>& v, size_t from, double hz) {
    std::complex<double> sum = 0.0;
    const size_t n = v.size() - from;
    for (size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * (double)i / (double)n);
        // The phase counts from the start of the analysed part, not of the render; the absolute
        // value taken at the end removes that difference.
        sum += window * (double)v[from + i] * std::polar(1.0, -2.0 * M_PI * hz * (double)i / kRate);
    }
    return std::abs(sum) / (double)n;
}

TEST(ModulationAudio, LfoOnPitchGivesVibratoOfTheSetRateAndDepth) {
    PluginFixture f;
    sineVoice(f);
    f.set(49, 0.1f);            // LFO 1 at 5 Hz
    f.set(50, 0.6f);            // sine
    route(f, 1, 5, 4, 1, 100);  // +-100 cents
    f.send({{0x90, 69, 100, 0}});
    const auto out = f.render((int)kRate * 2);
    const auto t = risingCrossings(out, 4410);
    ASSERT_GT(t.size(), 100u);
    double lo = 1e9, hi = 0.0;
    std::vector<double> freq;
    for (size_t n = 1; n < t.size(); ++n) {
        // The distance between two neighbouring crossings is one period, so its inverse follows
        // the vibrato from cycle to cycle.
        freq.push_back(kRate / (t[n] - t[n - 1]));
        lo = std::min(lo, freq.back());
        hi = std::max(hi, freq.back());
    }
    // 100 cents is one semitone: the pitch should swing between about 415.3 and 466.2 Hz.
    EXPECT_NEAR(hi, 440.0 * std::pow(2.0, 100.0 / 1200.0), 3.0);
    EXPECT_NEAR(lo, 440.0 * std::pow(2.0, -100.0 / 1200.0), 3.0);
    // Vibrato cycles: upward passes of the instantaneous frequency through 440 Hz.
    int cycles = 0;
    // Adds 1 for each upward pass. About 1.9 s are measured, so one cycle more or less shifts the
    // rate by about 0.53 Hz, which the tolerance of 0.6 allows.
    for (size_t n = 1; n < freq.size(); ++n) cycles += freq[n - 1] < 440.0 && freq[n] >= 440.0;
    const double seconds = (t.back() - t.front()) / kRate;
    EXPECT_NEAR(cycles / seconds, 5.0, 0.6);
}

TEST(ModulationAudio, LfoOnOscillatorVolumeGivesTremolo) {
    PluginFixture f;
    sineVoice(f);
    f.set(49, 0.08f);  // 4 Hz
    f.set(50, 0.6f);
    f.set(17, 0.1f);            // oscillator 1 volume 0.5, below the mixer's clip
    route(f, 1, 5, 5, -50, 5);  // -+ 0.25
    f.send({{0x90, 69, 127, 0}});
    const auto out = f.render((int)kRate * 2);
    // Peak of each 10 ms window after the attack and decay have settled.
    std::vector<float> level;
    // A window of 441 samples holds more than four periods of 440 Hz, so it contains a true peak,
    // yet is short against the 250 ms tremolo cycle.
    for (size_t w = 22050; w + 441 <= out.size(); w += 441) {
        float peak = 0.0f;
        for (size_t i = w; i < w + 441; ++i) peak = std::fmax(peak, std::fabs(out[i]));
        level.push_back(peak);
    }
    const float hi = *std::max_element(level.begin(), level.end());
    const float lo = *std::min_element(level.begin(), level.end());
    // The volume swings from 0.5 - 0.25 to 0.5 + 0.25. Comparing the ratio of the two levels
    // cancels velocity, sustain and any other constant gain.
    EXPECT_NEAR(lo / hi, 0.25f / 0.75f, 0.05f);
}

TEST(ModulationAudio, HfoOnPitchAddsSidebands) {
    PluginFixture plain, modulated;
    // Both instances get the same HFO settings; only the route added afterwards differs, so the
    // sidebands must come from the modulation.
    for (PluginFixture* f : {&plain, &modulated}) {
        sineVoice(*f);
        f->set(57, 0.38f);  // HFO coarse -12: 220 Hz
        f->set(59, 0.6f);   // HFO sine
        f->send({{0x90, 69, 100, 0}});
    }
    route(modulated, 1, 7, 4, 10, 20);
    const auto a = plain.render(16384);
    const auto b = modulated.render(16384);
    // Modulating a 440 Hz tone at 220 Hz puts the first sidebands at 440 - 220 and 440 + 220. The
    // 8192 analysed samples resolve about 5.4 Hz, far finer than that spacing.
    for (double sideband : {220.0, 660.0}) {
        EXPECT_LT(magnitudeAt(a, 8192, sideband), 1e-4) << sideband;
        EXPECT_GT(magnitudeAt(b, 8192, sideband), 1e-3) << sideband;
    }
}

class EveryDestination : public ::testing::TestWithParam<int> {};

// Renders two instances that differ only in modulation slot 1 and looks for the largest difference
// between samples at the same position. Slots 2 and 3 are routed alike in both.
TEST_P(EveryDestination, HasAnAudibleEffect) {
    const int destination = GetParam();
    PluginFixture plain, modulated;
    for (PluginFixture* f : {&plain, &modulated}) {
        f->set(5, 5.0f / 8.0f);  // x0x, which uses the filter parameter
        f->set(7, 0.3f);
        f->set(8, 0.3f);
        f->set(2, 0.3f);
        f->set(15, 0.2f);  // pulse waves so widths matter
        f->set(22, 0.2f);
        f->set(29, 0.2f);
        // The LFOs drive the pitch, so their speeds are heard.
        f->set(49, 0.1f);
        f->set(53, 0.1f);
        route(*f, 2, 5, 8, 20, 5);
        route(*f, 3, 6, 9, 20, 5);
        f->send({{0x90, 57, 100, 0}});
    }
    // Source 1 drives the destination under test. Destinations 3 and 16 are pushed upwards, the
    // others downwards.
    route(modulated, 1, 1, destination, destination == 3 || destination == 16 ? 60 : -50, 10);
    const auto a = plain.render(22050);
    const auto b = modulated.render(22050);
    double difference = 0.0;
    for (size_t i = 0; i < a.size(); ++i) difference = std::max(difference, (double)std::fabs(a[i] - b[i]));
    EXPECT_GT(difference, 1e-3) << "destination " << destination;
}

// The end of the range is excluded, so destinations 0 to 16 are run.
INSTANTIATE_TEST_SUITE_P(Destinations, EveryDestination, ::testing::Range(0, 17));

// At 8 kHz four slots drive LFO 1 to about 40 kHz, far past the sample rate.
TEST(ModulationAudio, LfoRateFarPastTheSampleRateStaysBounded) {
    PluginFixture f(8000.0f);
    for (int slot = 1; slot <= 4; ++slot) route(f, slot, 1, 14, 100, 100);
    // Sends LFO 1 to the pitch as well, so that a bad LFO value would reach the audio checked
    // below.
    route(f, 5, 5, 4, 12, 100);
    f.send({{0x90, 60, 127, 0}});
    const auto out = f.render(16000);
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
    const Lfo& lfo = *f.synth->engine().lfo[0];
    // Confirms the premise: without a rate above 8000 Hz the two checks that follow would prove
    // nothing.
    EXPECT_GT(lfo.rate, 8000.0f);
    // About 40 kHz at 8 kHz asks for some five cycles per sample, but the step must remain below
    // one cycle and the phase must not turn negative.
    EXPECT_LT(lfo.increment, Lfo::kCycle);
    EXPECT_GE(lfo.phase, 0);
}

}  // namespace
}  // namespace ostrel::test
