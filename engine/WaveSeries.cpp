#include "engine/WaveSeries.h"

#include <cmath>

namespace ostrel {

namespace {

// Every sample's running sum is rounded to single precision after each
// term, terms in ascending harmonic order, as the defining build does; the
// sine cycle is read as doubles and the loop is unrolled so that the
// compiler keeps four independent samples in flight.
template <class Amplitude>
void sumSeries(float* table, int harmonics, const float* sine4096, unsigned phaseOffset, Amplitude amplitude) {
    double sine[kWaveLength];
    for (int i = 0; i < kWaveLength; ++i) sine[i] = (double)sine4096[i];
    constexpr unsigned kMask = kWaveLength - 1;
    for (int h = 1; h <= harmonics; ++h) {
        const double a = (double)amplitude(h);
        const unsigned step = (unsigned)h;
        unsigned index = phaseOffset;
        for (int i = 0; i < kWaveLength; i += 4) {
            const unsigned i0 = index, i1 = index + step, i2 = index + 2 * step, i3 = index + 3 * step;
            index += 4 * step;
            table[i] = (float)((double)table[i] + a * sine[i0 & kMask]);
            table[i + 1] = (float)((double)table[i + 1] + a * sine[i1 & kMask]);
            table[i + 2] = (float)((double)table[i + 2] + a * sine[i2 & kMask]);
            table[i + 3] = (float)((double)table[i + 3] + a * sine[i3 & kMask]);
        }
    }
}

float taperStep(int harmonics) {
    const float halfPi = (float)((double)singlePrecisionPi() * 0.5);
    return (float)((double)halfPi / (double)harmonics);
}

float taper(float step, int harmonic) {
    return (float)std::cos((double)(float)((double)(harmonic - 1) * (double)step));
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

void sumSawSeries(int harmonics, const float* sine4096, float* table) {
    for (int i = 0; i < kWaveLength; ++i) table[i] = 0.0f;
    if (harmonics <= 0) return;
    const float w = taperStep(harmonics);
    sumSeries(table, harmonics, sine4096, 0, [&](int h) {
        const float g = taper(w, h);
        return (float)((double)(float)((double)g * (double)g) / (double)h);
    });
}

void sumParabolaSeries(int harmonics, const float* sine4096, float* table) {
    const float pi = singlePrecisionPi();
    const float start = (float)((double)pi * (double)pi / 3.0);
    for (int i = 0; i < kWaveLength; ++i) table[i] = start;
    if (harmonics <= 0) return;
    const float w = taperStep(harmonics);
    sumSeries(table, harmonics, sine4096, kWaveLength / 4, [&](int j) {
        const float g = taper(w, j);
        const float sign = (j & 1) ? -4.0f : 4.0f;
        const float q = (float)((double)(float)((double)g * (double)g) / ((double)j * (double)j));
        return (float)((double)q * (double)sign);
    });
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
