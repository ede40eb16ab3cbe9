// The band-limited waves as rendered by the plug-in carry nothing but their
// harmonics below the Nyquist frequency: every other component of the
// spectrum stays 60 dB under the fundamental.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/EngineHarness.h"

namespace ostrel::enginetest {
namespace {

constexpr size_t kBlock = 16384;

struct Alias {
    double db;  // strongest non-harmonic component relative to the fundamental
    double hz;
};

Alias strongestAlias(const std::vector<float>& x, double rate, double f0) {
    const std::vector<double> mag = windowedSpectrum(x.data(), x.size());
    const double binHz = rate / (double)x.size();
    const int f0Bin = (int)std::lround(f0 / binHz);
    double fundamental = 0.0;
    for (int k = std::max(1, f0Bin - 3); k <= f0Bin + 3; ++k) fundamental = std::max(fundamental, mag[k]);
    Alias worst{-400.0, 0.0};
    constexpr double kSkirtBins = 6.0;  // the window's main lobe is 4 bins wide each side
    for (size_t k = 0; k < mag.size(); ++k) {
        const double hz = (double)k * binHz;
        const double h = std::round(hz / f0);
        if (std::fabs(hz - h * f0) <= kSkirtBins * binHz && h * f0 < rate * 0.5) continue;  // a harmonic (or DC, h = 0)
        const double db = 20.0 * std::log10(mag[k] / fundamental + 1e-300);
        if (db > worst.db) worst = {db, hz};
    }
    return worst;
}

struct WaveCase {
    float rate;
    int note;
    int wave;  // 0 saw, 1 pulse, 2 tri
};

std::string waveName(int wave) { return wave == 0 ? "Saw" : (wave == 1 ? "Pulse" : "Tri"); }

class BandLimitedWave : public ::testing::TestWithParam<WaveCase> {};

TEST_P(BandLimitedWave, HasNoAliasWithin60dBOfTheFundamental) {
    const WaveCase& c = GetParam();
    Voice v(c.rate);
    v.soloOscillator1(c.wave);
    // Half volume: the band-limited waves overshoot 1 a little near their
    // edges, and the mixer's clamp at full volume would clip them.
    v.set(17, 0.1f);
    v.send({{0x90, c.note, 127, 0}});
    v.render((int)(0.15f * c.rate));  // past attack, hold and decay: a steady sustain
    const std::vector<float> x = v.render((int)kBlock);
    const Oscillator& o = *v.engine().osc[0];
    ASSERT_EQ(o.pitch, 100 * c.note + 300);
    const double f0 = ((double)o.incInt + o.incFrac / 65536.0) * c.rate / kWaveLength;
    const Alias a = strongestAlias(x, c.rate, f0);
    EXPECT_LT(a.db, -60.0) << "component at " << a.hz << " Hz, fundamental " << f0 << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Waves, BandLimitedWave,
                         ::testing::Values(WaveCase{44100.0f, 69, 0}, WaveCase{48000.0f, 69, 0},
                                           WaveCase{44100.0f, 69, 1}, WaveCase{48000.0f, 69, 1},
                                           WaveCase{44100.0f, 69, 2}, WaveCase{44100.0f, 96, 0},
                                           WaveCase{48000.0f, 100, 0}, WaveCase{44100.0f, 108, 1},
                                           WaveCase{44100.0f, 45, 0}),
                         [](const auto& info) {
                             return waveName(info.param.wave) + "Note" + std::to_string(info.param.note) + "At" +
                                    std::to_string((int)info.param.rate);
                         });

// The same measurement on a sawtooth computed without band limiting finds
// its folded-back harmonics: the check above can fail.
class NaiveSaw : public ::testing::TestWithParam<float> {};

TEST_P(NaiveSaw, FailsTheAliasCheck) {
    const double rate = GetParam();
    const double f0 = 440.0;
    std::vector<float> x(kBlock);
    for (size_t n = 0; n < kBlock; ++n) {
        const double phase = std::fmod((double)n * f0 / rate, 1.0);
        x[n] = (float)(1.0 - 2.0 * phase);
    }
    const Alias a = strongestAlias(x, rate, f0);
    EXPECT_GT(a.db, -45.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, NaiveSaw, ::testing::Values(44100.0f, 48000.0f));

}  // namespace
}  // namespace ostrel::enginetest
