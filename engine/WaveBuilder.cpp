/*
 * Computes the pitch frequencies, one sine cycle and the band-limited saw and parabola tables,
 * which are sums of harmonics read from that sine. The semitones are walked upwards and a new
 * table starts wherever the harmonic count changes, so table 0 has the most harmonics and later
 * ones fewer. Frequencies must be filled before any walk, and the sine before any summing. The
 * casts fix where values round to single precision, so removing one can change the tables.
 */
#include "engine/WaveBuilder.h"

#include <cmath>
#include <vector>

namespace ostrel {

namespace {

// Harmonic count of semitone s: how many harmonics of its lowest pitch fit
// below the Nyquist frequency.
int harmonicCount(float nyquist, const float* pitchFreq, int semitone) {
    // Truncation drops the harmonic that would not fit whole: with a Nyquist of 22050, semitone 0
    // at 6.875 Hz gets 3207. Above Nyquist the count is 0.
    return (int)((double)nyquist / (double)pitchFreq[100 * semitone]);
}

// One table of the Fourier series sum over H of amp(H) * sin(phase0 + H*x),
// accumulated harmonic by harmonic so that each sample sees its terms in
// ascending order, rounded to single precision after every addition.
template <class Amplitude>
void accumulateSeries(float* table, int harmonics, const float* sine4096, int phaseOffset, Amplitude amplitude) {
    for (int h = 1; h <= harmonics; ++h) {
        const double a = (double)amplitude(h);
        unsigned index = (unsigned)phaseOffset;
        for (int i = 0; i < kWaveLength; ++i) {
            // The mask wraps the index, which works only while kWaveLength is a power of two:
            // harmonic 3 at sample 1500 reads entry 4500 - 4096 = 404.
            table[i] = (float)((double)table[i] + a * (double)sine4096[index & (kWaveLength - 1)]);
            index += (unsigned)h;
        }
    }
}

// Fades the upper harmonics to soften the ripple a sudden cut would cause. Harmonic 1 keeps factor
// 1; with 4 harmonics the last gets cos(3 * pi / 8), about 0.38, which the callers square.
float taper(float halfPiOverT, int harmonic) {
    return (float)std::cos((double)(float)((double)(harmonic - 1) * (double)halfPiOverT));
}

}  // namespace

void buildPitchFrequencies(float* pitchFreq) {
    for (int p = 0; p < kPitchCount; ++p) {
        const float exponent = (float)p / 1200.0f;
        const float octaves = (float)std::pow(2.0, (double)exponent);
        // One entry per cent: p = 7200 is six octaves up, 6.875 * 64 = 440 Hz.
        pitchFreq[p] = (float)(6.875 * (double)octaves);
    }
}

void buildSine4096(float* sine4096) {
    const float pi = singlePrecisionPi();
    const double twoPi = (double)pi + (double)pi;
    for (int i = 0; i < kWaveLength; ++i) {
        const float phase = (float)((double)i * twoPi * (1.0 / 4096.0));
        sine4096[i] = (float)std::sin((double)phase);
    }
}

int countWaveTables(float nyquist, const float* pitchFreq) {
    // No count is -1, so the first semitone opens a table. The test must match the one in
    // buildWaveTables, because storage is sized by this result.
    int previous = -1;
    int tables = 0;
    for (int s = 0; s < kMaxWaveTables; ++s) {
        const int t = harmonicCount(nyquist, pitchFreq, s);
        if (t != previous) ++tables;
        previous = t;
    }
    return tables;
}

int buildWaveTables(float nyquist, const float* pitchFreq, const float* sine4096, int32_t* bandWave, float* saw,
                    float* parabola) {
    const float pi = singlePrecisionPi();
    const float halfPi = (float)((double)pi * 0.5);

    // Sawtooth set and band map.
    int previous = -1;
    int nextKey = 0;
    int tables = 0;
    for (int s = 0; s < kMaxWaveTables; ++s) {
        const int t = harmonicCount(nyquist, pitchFreq, s);
        if (t == previous) continue;
        const int n = tables;
        if (saw) {
            float* table = saw + (size_t)n * kWaveLength;
            for (int i = 0; i < kWaveLength; ++i) table[i] = 0.0f;
            // A count of 0 leaves the table silent and would divide by zero here.
            if (t > 0) {
                const float w = (float)((double)halfPi / (double)t);
                accumulateSeries(table, t, sine4096, 0, [&](int h) {
                    const float g = taper(w, h);
                    return (float)((double)(float)((double)g * (double)g) / (double)h);
                });
            }
        }
        const int m = (int)(2.0 * (double)pitchFreq[100 * s]);
        if (bandWave && m >= nextKey) {
            // Keys after the previous table's last one, up to this table's lowest pitch, get this
            // table. Semitone 0 has key 13, from 13.75, so keys 0 to 13 map to table 0.
            for (int key = nextKey; key <= m && key < kBandKeyCount; ++key) bandWave[key] = n;
        }
        nextKey = m + 1;
        previous = t;
        ++tables;
    }
    if (bandWave) {
        for (int key = nextKey; key < kBandKeyCount; ++key) bandWave[key] = tables - 1;
    }
    if (saw) {
        // Only table 0 is measured, and its peak divides the whole set, which keeps the tables'
        // relative levels. It must therefore hold at least one harmonic.
        float peak = 0.0f;
        for (int i = 0; i < kWaveLength; ++i) peak = std::fmax(peak, std::fabs(saw[i]));
        for (size_t i = 0; i < (size_t)tables * kWaveLength; ++i) saw[i] = (float)((double)saw[i] / (double)peak);
    }

    // Parabola set: same walk, same numbering.
    if (parabola) {
        // The series of x squared over -pi to pi: the mean pi * pi / 3 plus cosine terms of 4 / (j
        // * j) with alternating sign. Starting 1024 entries in, a quarter cycle, turns the sine
        // into a cosine.
        const float start = (float)((double)pi * (double)pi / 3.0);
        previous = -1;
        int n = 0;
        for (int s = 0; s < kMaxWaveTables; ++s) {
            const int t = harmonicCount(nyquist, pitchFreq, s);
            if (t == previous) continue;
            float* table = parabola + (size_t)n * kWaveLength;
            for (int i = 0; i < kWaveLength; ++i) table[i] = start;
            if (t > 0) {
                const float w = (float)((double)halfPi / (double)t);
                accumulateSeries(table, t, sine4096, 1024, [&](int j) {
                    const float g = taper(w, j);
                    const float sign = (j & 1) ? -4.0f : 4.0f;
                    const float q = (float)((double)(float)((double)g * (double)g) / ((double)j * (double)j));
                    return (float)((double)q * (double)sign);
                });
            }
            previous = t;
            ++n;
        }
        float peak = 0.0f;
        for (int i = 0; i < kWaveLength; ++i) peak = std::fmax(peak, std::fabs(parabola[i]));
        // Dividing by half the peak and subtracting 1 takes 0 to -1 and the peak to 1.
        const float half = (float)((double)peak * 0.5);
        for (size_t i = 0; i < (size_t)tables * kWaveLength; ++i)
            parabola[i] = (float)((double)(float)((double)parabola[i] / (double)half) - 1.0);
    }
    return tables;
}

}  // namespace ostrel
