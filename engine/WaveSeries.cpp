#include "engine/WaveSeries.h"

#include <emmintrin.h>

#include <cmath>

namespace ostrel {

namespace {

// Every sample's running sum is rounded to single precision after each
// term, terms in ascending harmonic order, as the defining build does. Four
// samples a step in SSE2 (every x86-64, and the i686 builds compile with
// -msse2 -mfpmath=sse): each lane widens, multiplies, adds and rounds
// exactly as the scalar expression does, so the sums are the same bits.
template <class Amplitude>
void sumSeries(float* table, int harmonics, const float* sine4096, unsigned phaseOffset, Amplitude amplitude) {
    double sine[kWaveLength];
    for (int i = 0; i < kWaveLength; ++i) sine[i] = (double)sine4096[i];
    constexpr unsigned kMask = kWaveLength - 1;
    auto pair = [&sine](unsigned first, unsigned second) {
        return _mm_loadh_pd(_mm_load_sd(sine + (first & kMask)), sine + (second & kMask));
    };
    for (int h = 1; h <= harmonics; ++h) {
        const __m128d a = _mm_set1_pd((double)amplitude(h));
        const unsigned step = (unsigned)h;
        unsigned index = phaseOffset;
        for (int i = 0; i < kWaveLength; i += 4) {
            const __m128 sums = _mm_loadu_ps(table + i);
            __m128d low = _mm_cvtps_pd(sums);
            __m128d high = _mm_cvtps_pd(_mm_movehl_ps(sums, sums));
            low = _mm_add_pd(low, _mm_mul_pd(a, pair(index, index + step)));
            high = _mm_add_pd(high, _mm_mul_pd(a, pair(index + 2 * step, index + 3 * step)));
            _mm_storeu_ps(table + i, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
            index += 4 * step;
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
