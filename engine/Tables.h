// Lookup tables. Rate-independent tables (sines, ramps, pulse tables) exist
// once per process. Rate tables (pitch increments, band map, wavetables) are
// built once per sample rate, never modified after they are published, and
// shared by every instance running at that rate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/WaveBuilder.h"

namespace ostrel {

struct SharedTables {
    float sine4096[kWaveLength];
    float sine65536[65536];
    float rampUnipolar[65536];
    float rampBipolar[65536];
    int32_t pulseOffset[4096];
    float pulseDc[4096];
};

// Built on first use (thread-safe), then read-only.
const SharedTables& sharedTables();

// What an oscillator needs for one pitch, gathered so a pitch change reads one entry.
struct PitchEntry {
    int32_t incInt;
    int32_t incFrac;
    const float* sawRow;
    const float* parabolaRow;
};

struct RateTables {
    float sampleRate = 0.0f;
    int numTables = 0;
    std::vector<float> pitchFreq;       // kPitchCount
    std::vector<int32_t> pitchIncInt;   // kPitchCount
    std::vector<int32_t> pitchIncFrac;  // kPitchCount
    std::vector<int32_t> pitchBandKey;  // kPitchCount
    std::vector<int32_t> bandWave;      // kBandKeyCount
    std::vector<PitchEntry> pitch;      // kPitchCount
    const float* sawWave = nullptr;     // numTables * kWaveLength
    const float* parabolaWave = nullptr;
    std::vector<float> ownedWaves;  // storage of both sets
    int seriesFromLibrary = 0;      // tables whose series the library carried

    const float* sawTable(int n) const { return sawWave + (size_t)n * kWaveLength; }
    const float* parabolaTable(int n) const { return parabolaWave + (size_t)n * kWaveLength; }
};

// The tables for a rate: shared with every other holder at the same rate,
// built (outside the audio thread) when no one holds them yet, from the
// series the library carries where it has them. The sets of the two rates
// asked for last stay alive after their last holder lets go, so that
// instances made at the construction rate and moved on to the host's do
// not build either again.
std::shared_ptr<const RateTables> acquireRateTables(float sampleRate);

// Builds a fresh set the straightforward way, term by term over every
// table, ignoring the cache and the library: what the tables are defined to be.
std::shared_ptr<const RateTables> buildRateTables(float sampleRate);

// The unnormalised series for a harmonic count, if this library carries it.
struct LibrarySeries {
    const float* saw;
    const float* parabola;
};
bool findLibrarySeries(int harmonics, LibrarySeries& out);

}  // namespace ostrel
