// The table arithmetic for one sample rate, free of any plug-in state so that
// the build-time generator and the plug-in run exactly the same code.
// buildWaveTables is the straightforward build that defines the wavetables;
// the plug-in makes them from shared series (engine/WaveSeries.h) and the
// tests hold the two equal.
#pragma once

#include <cstdint>

#include "dsp/Pi.h"

namespace ostrel {

constexpr int kPitchCount = 14400;    // pitch indices 0..14399, cents above 6.875 Hz
constexpr int kWaveLength = 4096;     // samples per single-cycle wavetable
constexpr int kMaxWaveTables = 144;   // one per semitone at most
constexpr int kBandKeyCount = 65536;  // band keys are frequencies in half-hertz

// pitchFreq[p] = 6.875 * 2^(p/1200), every step rounded as the engine rounds it.
void buildPitchFrequencies(float* pitchFreq);

// One sine cycle of 4096 samples, used only while the wavetables are built.
void buildSine4096(float* sine4096);

// How many distinct harmonic counts (= wavetables) a Nyquist frequency gives.
int countWaveTables(float nyquist, const float* pitchFreq);

// Fills the band map (may be null) and, when saw/parabola are not null, the
// band-limited sawtooth and parabola sets (numTables * 4096 floats each).
// Returns the number of tables.
int buildWaveTables(float nyquist, const float* pitchFreq, const float* sine4096, int32_t* bandWave, float* saw,
                    float* parabola);

}  // namespace ostrel
