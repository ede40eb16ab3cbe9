/*
 * Builds the lookup tables and lends each rate's set to everyone who asks for that rate. A rate
 * set comes together in a fixed order: the pitch tables, because the harmonic counts are worked
 * out from their frequencies, then the wave storage and band map, and last the pitch entries,
 * which join them. One path takes series from the library where it can, the other sums every term;
 * the registry hands out sets from the first.
 */
#include "engine/Tables.h"

#include <cmath>
#include <deque>
#include <map>
#include <mutex>

#include "engine/WaveSeries.h"

namespace ostrel {

namespace {

std::unique_ptr<SharedTables> makeSharedTables() {
    auto t = std::make_unique<SharedTables>();
    buildSine4096(t->sine4096);
    const float pi = singlePrecisionPi();
    const float step = (float)((double)pi / 32768.0);
    for (int i = 0; i < 65536; ++i) t->sine65536[i] = (float)std::sin((double)(float)((double)i * (double)step));
    for (int i = 0; i < 65536; ++i) {
        t->rampUnipolar[i] = (float)((double)i / 65536.0);
        t->rampBipolar[i] = (float)((double)(i - 32768) / 32768.0);
    }
    for (int k = 0; k < 4096; ++k) {
        // Widths go in steps of 16 out of 65536, so the offset is 4096 - k. For k = 1024 the
        // fraction is 0.75, the offset 3072 and the DC value 1 - 2 * 0.75 = -0.5; k = 0 gives
        // 4096, a whole table length.
        const float fraction = (float)(1.0 - 16.0 * k / 65536.0);
        t->pulseOffset[k] = (int32_t)(4096.0 * (double)fraction);
        const float ratio = (float)((double)t->pulseOffset[k] / 4096.0);
        t->pulseDc[k] = (float)(1.0 - 2.0 * (double)ratio);
    }
    return t;
}

void fillPitchTables(RateTables& t, float sampleRate) {
    t.sampleRate = sampleRate;
    t.pitchFreq.resize(kPitchCount);
    t.pitchIncInt.resize(kPitchCount);
    t.pitchIncFrac.resize(kPitchCount);
    t.pitchBandKey.resize(kPitchCount);
    t.bandWave.assign(kBandKeyCount, 0);
    buildPitchFrequencies(t.pitchFreq.data());
    for (int p = 0; p < kPitchCount; ++p) {
        const float samplesPerSample = (float)((double)t.pitchFreq[p] * 4096.0 / (double)sampleRate);
        // Table steps per output sample, split into a whole part and a 16-bit fraction: 380.859375
        // Hz at a rate of 48000 makes 32.5 steps, stored as 32 and 32768.
        const int32_t whole = (int32_t)samplesPerSample;
        t.pitchIncInt[p] = whole;
        t.pitchIncFrac[p] = (int32_t)(((double)samplesPerSample - (double)whole) * 65536.0);
        t.pitchBandKey[p] = (int32_t)((double)t.pitchFreq[p] * 2.0);
    }
}

// Runs last: it reads the finished band map, and its rows point into this set's ownedWaves, which
// must not be reallocated afterwards.
void fillPitchEntries(RateTables& t) {
    t.pitch.resize(kPitchCount);
    for (int p = 0; p < kPitchCount; ++p) {
        const int n = t.bandWave[t.pitchBandKey[p]];
        t.pitch[p] = PitchEntry{t.pitchIncInt[p], t.pitchIncFrac[p], t.sawTable(n), t.parabolaTable(n)};
    }
}

// Room for count tables in each set.
void allocateWaves(RateTables& t, int count) {
    t.numTables = count;
    t.ownedWaves.assign((size_t)count * kWaveLength * 2, 0.0f);
    t.sawWave = t.ownedWaves.data();
    t.parabolaWave = t.sawWave + (size_t)count * kWaveLength;
}

float* ownedSaw(RateTables& t, int n) { return t.ownedWaves.data() + (size_t)n * kWaveLength; }
// The parabola rows follow all the saw rows: with 10 tables, parabola 3 is row 13.
float* ownedParabola(RateTables& t, int n) { return ownedSaw(t, t.numTables + n); }

// Each table's series from the library, or summed here into the table
// itself; then the set's normalisation, in place or from the library copy.
std::shared_ptr<const RateTables> buildFromSeries(float sampleRate) {
    const float nyquist = sampleRate * 0.5f;
    auto t = std::make_shared<RateTables>();
    fillPitchTables(*t, sampleRate);
    int counts[kMaxWaveTables];
    const int count = listHarmonicCounts(nyquist, t->pitchFreq.data(), counts);
    allocateWaves(*t, count);
    // Without a sine table or wave outputs this call sums nothing and only fills the band map.
    buildWaveTables(nyquist, t->pitchFreq.data(), nullptr, t->bandWave.data(), nullptr, nullptr);

    const float* sine4096 = sharedTables().sine4096;
    std::vector<LibrarySeries> series((size_t)count);
    std::vector<int> toSum;
    std::vector<float*> sawSums, parabolaSums;
    for (int n = 0; n < count; ++n) {
        if (findLibrarySeries(counts[n], series[n])) {
            ++t->seriesFromLibrary;
            continue;
        }
        toSum.push_back(counts[n]);
        sawSums.push_back(ownedSaw(*t, n));
        parabolaSums.push_back(ownedParabola(*t, n));
        // A series summed here already lies in its final place, so its normalisation overwrites
        // its own input.
        series[n] = LibrarySeries{ownedSaw(*t, n), ownedParabola(*t, n)};
    }
    sumSeries(toSum.data(), (int)toSum.size(), sine4096, sawSums.data(), parabolaSums.data());
    // Table 0 supplies the peaks for the whole set. They must be read after the summing and before
    // the loop, whose first pass may overwrite that very series.
    const float sawPeak = seriesPeak(series[0].saw);
    const float parabolaPeak = seriesPeak(series[0].parabola);
    for (int n = 0; n < count; ++n) {
        normaliseSaw(series[n].saw, sawPeak, ownedSaw(*t, n));
        normaliseParabola(series[n].parabola, parabolaPeak, ownedParabola(*t, n));
    }
    fillPitchEntries(*t);
    return t;
}

std::shared_ptr<const RateTables> buildStraightforward(float sampleRate) {
    const float nyquist = sampleRate * 0.5f;
    auto t = std::make_shared<RateTables>();
    fillPitchTables(*t, sampleRate);
    allocateWaves(*t, countWaveTables(nyquist, t->pitchFreq.data()));
    buildWaveTables(nyquist, t->pitchFreq.data(), sharedTables().sine4096, t->bandWave.data(), ownedSaw(*t, 0),
                    ownedParabola(*t, 0));
    fillPitchEntries(*t);
    return t;
}

// How many of the sets asked for last stay alive without a holder.
constexpr size_t kKeptRates = 2;

}  // namespace

const SharedTables& sharedTables() {
    static const std::unique_ptr<SharedTables> tables = makeSharedTables();
    return *tables;
}

std::shared_ptr<const RateTables> buildRateTables(float sampleRate) { return buildStraightforward(sampleRate); }

std::shared_ptr<const RateTables> acquireRateTables(float sampleRate) {
    // Only construction and sample-rate changes come here, never the audio thread.
    static std::mutex registryMutex;
    // Weak entries do not keep a set alive; expired ones are swept on the next call.
    static std::map<float, std::weak_ptr<const RateTables>> registry;
    static std::deque<std::shared_ptr<const RateTables>> kept;  // most recent last
    std::lock_guard<std::mutex> lock(registryMutex);
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->second.expired())
            it = registry.erase(it);
        else
            ++it;
    }
    std::shared_ptr<const RateTables> tables;
    auto found = registry.find(sampleRate);
    if (found != registry.end()) tables = found->second.lock();
    // The lock can come back empty even after the sweep, since holders let go without the mutex.
    // Building under the mutex makes a second caller at the same rate wait and share the result.
    if (!tables) {
        tables = buildFromSeries(sampleRate);
        registry[sampleRate] = tables;
    }
    // Moves the set to the recent end instead of listing it twice: with 44100 and 48000 kept,
    // asking for 44100 again leaves 48000 oldest, and a following 96000 drops it.
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (*it == tables) {
            kept.erase(it);
            break;
        }
    }
    kept.push_back(tables);
    if (kept.size() > kKeptRates) kept.pop_front();
    return tables;
}

}  // namespace ostrel
