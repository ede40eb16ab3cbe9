// The wavetables taken apart the way they are fastest to make: a table's
// series depends only on its harmonic count, not on the sample rate, and a
// rate's set is those series divided by the peak of its first table. So a
// series summed once (at build time, for the library) serves every rate
// that has a table of that count, and only the division is left per rate.
// The results equal buildWaveTables bit for bit: the same terms are added
// in the same order, with the same roundings.
#pragma once

#include <cstdint>

#include "engine/SeriesKernels.h"
#include "engine/WaveBuilder.h"

namespace ostrel {

// Series of fewer harmonics than this are cheap enough to sum whenever a
// rate needs them; the library carries only the longer ones.
constexpr int kLibrarySeriesMinHarmonics = 64;

// The harmonic count of each table of a rate, in table order; returns the
// number of tables (at most kMaxWaveTables entries are written).
int listHarmonicCounts(float nyquist, const float* pitchFreq, int* counts);

// The sawtooth and parabola series of count tables before normalisation,
// summed together so that each harmonic's sine readings are gathered once
// for every table that has it. sine4096 is the build's sine cycle;
// saw[n] and parabola[n] receive kWaveLength floats each. The kernel is
// chosen only by the tests; every kernel gives the same bits.
void sumSeries(const int* harmonics, int count, const float* sine4096, float* const* saw, float* const* parabola,
               SeriesKernel kernel = fastestSeriesKernel());

// The normalisation of a set: the peak is the largest magnitude in the
// series of the set's first table; out may be the series itself.
float seriesPeak(const float* series);
void normaliseSaw(const float* series, float peak, float* out);
void normaliseParabola(const float* series, float peak, float* out);

}  // namespace ostrel
