#include "engine/WaveSeries.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ostrel {

namespace {

float taperStep(int harmonics) {
    const float halfPi = (float)((double)singlePrecisionPi() * 0.5);
    return (float)((double)halfPi / (double)harmonics);
}

float taper(float step, int harmonic) {
    return (float)std::cos((double)(float)((double)(harmonic - 1) * (double)step));
}

// Harmonics per run: the sine readings of one run for one block stay in
// the first-level cache while every table that has those harmonics passes.
constexpr int kRunLength = 32;

// The sine readings of one harmonic over a block: sine[(start + k*h) mod
// 4096]. Four readings a step from four counters, as plain scalar loads:
// the index arithmetic is the cost, and vector lanes only move it about.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void fillRow(double* row, const double* sine, unsigned start, unsigned h) {
    constexpr unsigned kMask = kWaveLength - 1;
    unsigned i0 = start, i1 = start + h, i2 = start + 2 * h, i3 = start + 3 * h;
    const unsigned step = 4 * h;
    for (int k = 0; k < kSeriesBlock; k += 4) {
        row[k] = sine[i0 & kMask];
        row[k + 1] = sine[i1 & kMask];
        row[k + 2] = sine[i2 & kMask];
        row[k + 3] = sine[i3 & kMask];
        i0 += step;
        i1 += step;
        i2 += step;
        i3 += step;
    }
}

// One table of a set: its harmonic count, its sums, its terms' weights.
struct SeriesTable {
    int harmonics;
    float* sums;
    const double* amplitude;  // harmonics 1..harmonics
};

// Each sample's running sum is rounded to single precision after each
// term, terms in ascending harmonic order, as the defining build does; the
// tables are walked longest first, so those that have a run's harmonics
// are a prefix. phaseOffset 0 reads sines, a quarter cycle cosines.
void sumSet(const std::vector<SeriesTable>& tables, const double* sine, unsigned phaseOffset, SeriesBlockStep step) {
    if (tables.empty() || tables[0].harmonics <= 0) return;
    const int most = tables[0].harmonics;
    std::vector<double> rows((size_t)kRunLength * kSeriesBlock);
    for (int block = 0; block < kWaveLength; block += kSeriesBlock) {
        for (int first = 1; first <= most; first += kRunLength) {
            const int run = std::min(kRunLength, most - first + 1);
            for (int r = 0; r < run; ++r) {
                const unsigned h = (unsigned)(first + r);
                fillRow(rows.data() + (size_t)r * kSeriesBlock, sine, phaseOffset + (unsigned)block * h, h);
            }
            for (const SeriesTable& t : tables) {
                if (t.harmonics < first) break;
                const int terms = std::min(run, t.harmonics - first + 1);
                step(t.sums + block, t.amplitude + (first - 1), rows.data(), terms);
            }
        }
    }
}

}  // namespace

int listHarmonicCounts(float nyquist, const float* pitchFreq, int* counts) {
    int tables = 0;
    for (int s = 0; s < kMaxWaveTables; ++s) {
        const int t = (int)((double)nyquist / (double)pitchFreq[100 * s]);
        if (tables == 0 || counts[tables - 1] != t) counts[tables++] = t;
    }
    return tables;
}

void sumSeries(const int* harmonics, int count, const float* sine4096, float* const* saw, float* const* parabola,
               SeriesKernel kernel) {
    const float pi = singlePrecisionPi();
    const float parabolaStart = (float)((double)pi * (double)pi / 3.0);
    size_t terms = 0;
    for (int n = 0; n < count; ++n) {
        std::fill(saw[n], saw[n] + kWaveLength, 0.0f);
        std::fill(parabola[n], parabola[n] + kWaveLength, parabolaStart);
        terms += (size_t)std::max(harmonics[n], 0);
    }
    // The weights of both sets, from one taper per term.
    std::vector<double> sawAmplitude(terms), parabolaAmplitude(terms);
    std::vector<SeriesTable> sawTables, parabolaTables;
    size_t at = 0;
    for (int n = 0; n < count; ++n) {
        const int t = harmonics[n];
        if (t <= 0) continue;
        const float w = taperStep(t);
        for (int h = 1; h <= t; ++h) {
            const float g = taper(w, h);
            const float gg = (float)((double)g * (double)g);
            sawAmplitude[at + h - 1] = (double)(float)((double)gg / (double)h);
            const float sign = (h & 1) ? -4.0f : 4.0f;
            const float q = (float)((double)gg / ((double)h * (double)h));
            parabolaAmplitude[at + h - 1] = (double)(float)((double)q * (double)sign);
        }
        sawTables.push_back(SeriesTable{t, saw[n], sawAmplitude.data() + at});
        parabolaTables.push_back(SeriesTable{t, parabola[n], parabolaAmplitude.data() + at});
        at += (size_t)t;
    }
    auto longestFirst = [](const SeriesTable& a, const SeriesTable& b) { return a.harmonics > b.harmonics; };
    std::stable_sort(sawTables.begin(), sawTables.end(), longestFirst);
    std::stable_sort(parabolaTables.begin(), parabolaTables.end(), longestFirst);
    std::vector<double> sine(kWaveLength);
    for (int i = 0; i < kWaveLength; ++i) sine[i] = (double)sine4096[i];
    const SeriesBlockStep step = seriesBlockStep(kernel);
    sumSet(sawTables, sine.data(), 0, step);
    sumSet(parabolaTables, sine.data(), kWaveLength / 4, step);
}

float seriesPeak(const float* series) {
    float peak = 0.0f;
    for (int i = 0; i < kWaveLength; ++i) peak = std::fmax(peak, std::fabs(series[i]));
    return peak;
}

void normaliseSaw(const float* series, float peak, float* out) {
    for (int i = 0; i < kWaveLength; ++i) out[i] = (float)((double)series[i] / (double)peak);
}

void normaliseParabola(const float* series, float peak, float* out) {
    const float half = (float)((double)peak * 0.5);
    for (int i = 0; i < kWaveLength; ++i) out[i] = (float)((double)(float)((double)series[i] / (double)half) - 1.0);
}

}  // namespace ostrel
