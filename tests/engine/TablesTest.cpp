// The per-rate tables: how many wavetables a rate gets, which one each pitch
// plays, that every table is band-limited for the pitches it serves, and
// that the tables made from shared series equal the straightforward build.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "engine/Tables.h"
#include "engine/WaveSeries.h"
#include "tests/engine/EngineHarness.h"

namespace ostrel::enginetest {
namespace {

// Harmonic counts of the tables in table order, from the semitone walk:
// trunc(nyquist / lowest frequency of the semitone), a new table whenever it changes.
std::vector<int> harmonicCountsByTable(float sampleRate, const float* pitchFreq) {
    std::vector<int> counts;
    const double nyquist = (double)(sampleRate * 0.5f);
    for (int s = 0; s < kMaxWaveTables; ++s) {
        const int h = (int)(nyquist / (double)pitchFreq[100 * s]);
        if (counts.empty() || counts.back() != h) counts.push_back(h);
    }
    return counts;
}
std::vector<int> harmonicCountsByTable(const RateTables& t) {
    return harmonicCountsByTable(t.sampleRate, t.pitchFreq.data());
}

// Every pitch plays a table whose highest harmonic stays below the Nyquist
// frequency at that pitch. The band map resolves frequencies to half a hertz:
// the guarantee is for the lower edge of the pitch's band key.
void expectBandLimitedMap(float sampleRate, const float* pitchFreq, const int32_t* bandWave,
                          const std::vector<int>& counts) {
    const double nyquist = (double)(sampleRate * 0.5f);
    for (int p = 0; p < kPitchCount; ++p) {
        const int key = (int)(2.0 * (double)pitchFreq[p]);
        const int n = bandWave[key];
        ASSERT_GE(n, 0);
        ASSERT_LT(n, (int)counts.size());
        ASSERT_LE((double)counts[n] * 0.5 * key, nyquist) << "pitch " << p << " table " << n;
    }
}

// Amplitudes of harmonics 0..2048 of one 4096-sample cycle.
std::vector<double> harmonics(const float* table) {
    std::vector<std::complex<double>> a(kWaveLength);
    for (int i = 0; i < kWaveLength; ++i) a[i] = table[i];
    fft(a);
    std::vector<double> amp(kWaveLength / 2 + 1);
    for (int h = 0; h <= kWaveLength / 2; ++h) amp[h] = (h == 0 ? 1.0 : 2.0) * std::abs(a[h]) / kWaveLength;
    return amp;
}

struct RateCase {
    float rate;
    int tables;
};

// At rates other than the built-in ones, the semitone walk alone (band map and
// table count, without summing the wavetables, which is the costly part).
class TableWalk : public ::testing::TestWithParam<RateCase> {};

TEST_P(TableWalk, OneTablePerHarmonicCountAndABandLimitedMap) {
    const float rate = GetParam().rate;
    std::vector<float> pitchFreq(kPitchCount);
    buildPitchFrequencies(pitchFreq.data());
    std::vector<int32_t> bandWave(kBandKeyCount, -1);
    const int tables = buildWaveTables(rate * 0.5f, pitchFreq.data(), nullptr, bandWave.data(), nullptr, nullptr);
    EXPECT_EQ(tables, GetParam().tables);
    EXPECT_EQ(countWaveTables(rate * 0.5f, pitchFreq.data()), GetParam().tables);
    const std::vector<int> counts = harmonicCountsByTable(rate, pitchFreq.data());
    ASSERT_EQ((int)counts.size(), tables);
    expectBandLimitedMap(rate, pitchFreq.data(), bandWave.data(), counts);
    for (int key = 0; key < kBandKeyCount; ++key) ASSERT_GE(bandWave[key], 0) << "band key " << key << " left unmapped";
}

INSTANTIATE_TEST_SUITE_P(Rates, TableWalk,
                         ::testing::Values(RateCase{22050.0f, 96}, RateCase{96000.0f, 121}, RateCase{44100.0f, 108},
                                           RateCase{48000.0f, 110}),
                         [](const auto& info) { return "At" + std::to_string((int)info.param.rate); });

// The tables the plug-in plays at the built-in rates: one per distinct
// harmonic count, each holding exactly the harmonics its count says, with
// the raised-cosine taper, and every pitch mapped to a band-limited one.
class RateTablesTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateTablesTest, OneBandLimitedTablePerHarmonicCount) {
    const auto t = acquireRateTables(GetParam().rate);
    const std::vector<int> counts = harmonicCountsByTable(*t);
    EXPECT_EQ(t->numTables, GetParam().tables);
    ASSERT_EQ((int)counts.size(), t->numTables);
    // Where the top of the range lies above the Nyquist frequency, it plays the empty table.
    const bool topAboveNyquist = t->pitchFreq[14300] > t->sampleRate * 0.5f;
    EXPECT_EQ(counts.back() == 0, topAboveNyquist);

    expectBandLimitedMap(t->sampleRate, t->pitchFreq.data(), t->bandWave.data(), counts);
    for (int p = 0; p < kPitchCount; ++p) {
        ASSERT_EQ(t->pitchBandKey[p], (int)(2.0 * (double)t->pitchFreq[p])) << "pitch " << p;
        const int n = t->bandWave[t->pitchBandKey[p]];
        ASSERT_EQ(t->pitch[p].sawRow, t->sawTable(n)) << "pitch " << p;
        ASSERT_EQ(t->pitch[p].parabolaRow, t->parabolaTable(n)) << "pitch " << p;
    }
    for (int n = 0; n < t->numTables; ++n) {
        const float* saw = t->sawTable(n);
        EXPECT_EQ(saw[0], 0.0f) << "table " << n;
        const std::vector<double> amp = harmonics(saw);
        const int top = counts[n];
        double above = 0.0;
        for (int h = top + 1; h <= kWaveLength / 2; ++h) above = std::max(above, amp[h]);
        EXPECT_LT(above, 1e-5) << "table " << n << " has energy above harmonic " << top;
        EXPECT_LT(amp[0], 1e-5) << "table " << n << " has a DC offset";
        if (top == 0) {
            EXPECT_LT(amp[1], 1e-9);
            continue;
        }
        // Falling sawtooth: up at a quarter cycle, down at three quarters.
        EXPECT_GT(saw[1024], 0.0f) << "table " << n;
        EXPECT_LT(saw[3072], 0.0f) << "table " << n;
        if (top <= 40) {
            for (int h = 2; h <= top; ++h) {
                const double g = std::cos((h - 1) * M_PI / (2.0 * top));
                EXPECT_NEAR(amp[h] / amp[1], g * g / h, 1e-4) << "table " << n << " harmonic " << h;
            }
        }
        const std::vector<double> par = harmonics(t->parabolaTable(n));
        double parAbove = 0.0;
        for (int h = top + 1; h <= kWaveLength / 2; ++h) parAbove = std::max(parAbove, par[h]);
        EXPECT_LT(parAbove, 1e-5) << "parabola table " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, RateTablesTest, ::testing::Values(RateCase{44100.0f, 108}, RateCase{48000.0f, 110}),
                         [](const auto& info) { return "At" + std::to_string((int)info.param.rate); });

TEST(Tables44100, LowestSemitoneHas3207Harmonics) {
    const auto t = acquireRateTables(44100.0f);
    EXPECT_EQ(t->pitchFreq[0], 6.875f);
    EXPECT_EQ((int)((double)22050.0f / (double)t->pitchFreq[0]), 3207);
    EXPECT_EQ(harmonicCountsByTable(*t).front(), 3207);
}

TEST(Tables44100, LowBandKeysMapToTheFirstTables) {
    const auto t = acquireRateTables(44100.0f);
    for (int key = 0; key <= 13; ++key) EXPECT_EQ(t->bandWave[key], 0) << "key " << key;
    EXPECT_EQ(t->bandWave[14], 1);
    EXPECT_EQ(t->bandWave[15], 2);
}

TEST(Tables44100, A440HasItsExactIncrement) {
    const auto t = acquireRateTables(44100.0f);
    EXPECT_EQ(t->pitchFreq[7200], 440.0f);
    EXPECT_EQ(t->pitchIncInt[7200], 40);
    EXPECT_EQ(t->pitchIncFrac[7200], 56827);
    EXPECT_EQ(t->pitch[7200].incInt, 40);
    EXPECT_EQ(t->pitch[7200].incFrac, 56827);
    EXPECT_EQ(t->pitchBandKey[7200], 880);
}

TEST(Tables44100, OneHarmonicTableServes7458To11175Hz) {
    const auto t = acquireRateTables(44100.0f);
    EXPECT_EQ(t->pitchBandKey[12800], 22350);
    const int single = t->bandWave[22350];
    EXPECT_EQ(harmonicCountsByTable(*t)[single], 1);
    for (int key = 14918; key <= 22350; ++key) ASSERT_EQ(t->bandWave[key], single) << "key " << key;
    EXPECT_NE(t->bandWave[14917], single);
    EXPECT_EQ(t->bandWave[22351], single + 1);
    EXPECT_EQ(single + 1, t->numTables - 1);

    const float* saw = t->sawTable(single);
    float peak = 0.0f;
    for (int i = 0; i < kWaveLength; ++i) peak = std::max(peak, std::fabs(saw[i]));
    EXPECT_NEAR(peak, 0.64f, 0.01f);
    // A pure sine: nothing but the fundamental.
    const std::vector<double> amp = harmonics(saw);
    EXPECT_NEAR(amp[1], peak, 1e-5);
}

TEST(Tables44100, AboveTheOneHarmonicBandTheWavesAreEmpty) {
    const auto t = acquireRateTables(44100.0f);
    for (int p : {12801, 13500, 14399}) {
        const float* saw = t->pitch[p].sawRow;
        const float* par = t->pitch[p].parabolaRow;
        for (int i = 0; i < kWaveLength; ++i) {
            ASSERT_EQ(saw[i], 0.0f) << "pitch " << p << " sample " << i;
            ASSERT_EQ(par[i], par[0]) << "pitch " << p << " sample " << i;
        }
    }
}

TEST(Tables44100, FirstTablesSpanFullScale) {
    const auto t = acquireRateTables(44100.0f);
    const float* saw = t->sawTable(0);
    const float* par = t->parabolaTable(0);
    float sawPeak = 0.0f, parPeak = -2.0f;
    for (int i = 0; i < kWaveLength; ++i) {
        sawPeak = std::max(sawPeak, std::fabs(saw[i]));
        parPeak = std::max(parPeak, par[i]);
    }
    EXPECT_EQ(sawPeak, 1.0f);
    EXPECT_EQ(parPeak, 1.0f);
    EXPECT_EQ(par[2048], 1.0f) << "the parabola peaks at half cycle";
    EXPECT_NEAR(par[0], -1.0f, 1e-3f) << "and is lowest at the start";
}

// The tables an instance plays come from series summed at build time or at
// load, shared between rates and normalised per rate; at every rate they
// must be the very tables the straightforward build defines, bit for bit.
// The rates: each family the library carries, low and high, and two it does
// not (their longer series are summed at load).
struct SeriesCase {
    float rate;
    bool carried;  // the library holds every long series of the rate
};

class TablesFromSeries : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(TablesFromSeries, EqualTheStraightforwardBuildBitForBit) {
#if defined(__SANITIZE_THREAD__)
    // A full build is single-threaded arithmetic that the thread checker
    // slows twentyfold and has nothing to find in; the other builds run it.
    GTEST_SKIP() << "full wavetable build, skipped under the thread checker";
#endif
    const float rate = GetParam().rate;
    const auto played = acquireRateTables(rate);
    const auto defined = buildRateTables(rate);
    EXPECT_EQ(defined->seriesFromLibrary, 0);
    ASSERT_EQ(played->numTables, defined->numTables);
    std::vector<int> counts = harmonicCountsByTable(*defined);
    int longSeries = 0;
    for (int c : counts) longSeries += c >= kLibrarySeriesMinHarmonics ? 1 : 0;
    if (GetParam().carried)
        EXPECT_EQ(played->seriesFromLibrary, longSeries);
    else
        EXPECT_LT(played->seriesFromLibrary, longSeries);
    for (int n = 0; n < defined->numTables; ++n) {
        const size_t bytes = kWaveLength * sizeof(float);
        ASSERT_EQ(std::memcmp(played->sawTable(n), defined->sawTable(n), bytes), 0)
            << "sawtooth table " << n << " of " << counts[n] << " harmonics";
        ASSERT_EQ(std::memcmp(played->parabolaTable(n), defined->parabolaTable(n), bytes), 0)
            << "parabola table " << n << " of " << counts[n] << " harmonics";
    }
    EXPECT_EQ(played->bandWave, defined->bandWave);
    EXPECT_EQ(played->pitchIncInt, defined->pitchIncInt);
    EXPECT_EQ(played->pitchIncFrac, defined->pitchIncFrac);
    EXPECT_EQ(played->pitchBandKey, defined->pitchBandKey);
}

INSTANTIATE_TEST_SUITE_P(Rates, TablesFromSeries,
                         ::testing::Values(SeriesCase{8000.0f, true}, SeriesCase{22050.0f, true},
                                           SeriesCase{44100.0f, true}, SeriesCase{48000.0f, true},
                                           SeriesCase{88200.0f, true}, SeriesCase{96000.0f, true},
                                           SeriesCase{176400.0f, true}, SeriesCase{192000.0f, true},
                                           SeriesCase{50000.0f, false}, SeriesCase{144000.0f, false}),
                         [](const auto& info) { return "At" + std::to_string((int)info.param.rate); });

// Every series kernel this processor runs (the plain SSE2 one always, the
// wider ones where present) sums a rate's series to the very bits the
// straightforward build normalises: at a rate the library does not carry,
// every table summed here, handed over shortest first so that the kernel's
// own longest-first walk is exercised, the 0-harmonic tables included.
TEST(TablesFromSeries, EverySeriesKernelSumsTheDefinedBits) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "full wavetable build, skipped under the thread checker";
#endif
    constexpr float kRate = 50000.0f;
    const auto defined = buildRateTables(kRate);
    std::vector<int> counts = harmonicCountsByTable(*defined);
    ASSERT_EQ(counts.back(), 0) << "the rate should have a silent table";
    const int n = (int)counts.size();
    std::vector<int> order(counts.rbegin(), counts.rend());
    std::vector<float> saw((size_t)n * kWaveLength), parabola((size_t)n * kWaveLength);
    std::vector<float*> sawOut(n), parabolaOut(n);
    for (int k = 0; k < n; ++k) {
        sawOut[k] = saw.data() + (size_t)(n - 1 - k) * kWaveLength;  // back in table order
        parabolaOut[k] = parabola.data() + (size_t)(n - 1 - k) * kWaveLength;
    }
    int tried = 0;
    for (SeriesKernel kernel : {SeriesKernel::Sse2, SeriesKernel::Avx2, SeriesKernel::Avx512}) {
        if (!seriesKernelAvailable(kernel)) continue;
        ++tried;
        sumSeries(order.data(), n, sharedTables().sine4096, sawOut.data(), parabolaOut.data(), kernel);
        const float sawPeak = seriesPeak(saw.data()), parabolaPeak = seriesPeak(parabola.data());
        std::vector<float> table(kWaveLength);
        for (int t = 0; t < n; ++t) {
            const size_t bytes = kWaveLength * sizeof(float);
            normaliseSaw(saw.data() + (size_t)t * kWaveLength, sawPeak, table.data());
            ASSERT_EQ(std::memcmp(table.data(), defined->sawTable(t), bytes), 0)
                << "kernel " << (int)kernel << ", sawtooth table " << t << " of " << counts[t] << " harmonics";
            normaliseParabola(parabola.data() + (size_t)t * kWaveLength, parabolaPeak, table.data());
            ASSERT_EQ(std::memcmp(table.data(), defined->parabolaTable(t), bytes), 0)
                << "kernel " << (int)kernel << ", parabola table " << t << " of " << counts[t] << " harmonics";
        }
    }
    EXPECT_GE(tried, 1);
    EXPECT_EQ(seriesKernelAvailable(fastestSeriesKernel()), true);
}

// The common rates whose long series the library carries: the 8, 11.025
// and 12 kHz families up to 192 kHz. Here only which series came from the
// library; the comparison above shows that such tables are the defined ones.
TEST(TablesFromSeries, TheLibraryCarriesEveryLongSeriesOfTheCommonRates) {
    for (float rate : {8000.0f, 16000.0f, 32000.0f, 64000.0f, 128000.0f, 11025.0f, 22050.0f, 44100.0f, 88200.0f,
                       176400.0f, 12000.0f, 24000.0f, 48000.0f, 96000.0f, 192000.0f}) {
        const auto t = acquireRateTables(rate);
        int longSeries = 0;
        for (int c : harmonicCountsByTable(*t)) longSeries += c >= kLibrarySeriesMinHarmonics ? 1 : 0;
        EXPECT_EQ(t->seriesFromLibrary, longSeries) << "at " << rate << " Hz";
    }
}

// A set nobody holds stays for the next instance at its rate, but only the
// two asked for last: a host that goes through many rates does not pile
// them up.
TEST(TablesFromSeries, OnlyTheTwoRatesAskedForLastOutliveTheirHolders) {
    const std::weak_ptr<const RateTables> oldest = acquireRateTables(8000.0f);
    const std::weak_ptr<const RateTables> older = acquireRateTables(16000.0f);
    EXPECT_FALSE(oldest.expired());
    EXPECT_EQ(acquireRateTables(8000.0f), oldest.lock()) << "kept, not built again";
    const std::weak_ptr<const RateTables> last = acquireRateTables(32000.0f);
    EXPECT_TRUE(older.expired());
    EXPECT_FALSE(oldest.expired()) << "8 kHz was asked for again after 16 kHz";
    EXPECT_FALSE(last.expired());
    acquireRateTables(12000.0f);
    EXPECT_TRUE(oldest.expired());
    EXPECT_FALSE(last.expired());
}

}  // namespace
}  // namespace ostrel::enginetest
