#include "engine/Tables.h"

#include <cmath>
#include <map>
#include <mutex>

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
        const int32_t whole = (int32_t)samplesPerSample;
        t.pitchIncInt[p] = whole;
        t.pitchIncFrac[p] = (int32_t)(((double)samplesPerSample - (double)whole) * 65536.0);
        t.pitchBandKey[p] = (int32_t)((double)t.pitchFreq[p] * 2.0);
    }
}

void fillPitchEntries(RateTables& t) {
    t.pitch.resize(kPitchCount);
    for (int p = 0; p < kPitchCount; ++p) {
        const int n = t.bandWave[t.pitchBandKey[p]];
        t.pitch[p] = PitchEntry{t.pitchIncInt[p], t.pitchIncFrac[p], t.sawTable(n), t.parabolaTable(n)};
    }
}

std::shared_ptr<const RateTables> build(float sampleRate, bool allowEmbedded) {
    auto t = std::make_shared<RateTables>();
    fillPitchTables(*t, sampleRate);
    const float nyquist = sampleRate * 0.5f;
    EmbeddedWaves waves{};
    if (allowEmbedded && findEmbeddedWaves(sampleRate, waves) &&
        waves.numTables == countWaveTables(nyquist, t->pitchFreq.data())) {
        t->numTables = buildWaveTables(nyquist, t->pitchFreq.data(), nullptr, t->bandWave.data(), nullptr, nullptr);
        t->sawWave = waves.saw;
        t->parabolaWave = waves.parabola;
        t->embedded = true;
    } else {
        const int count = countWaveTables(nyquist, t->pitchFreq.data());
        t->ownedWaves.assign((size_t)count * kWaveLength * 2, 0.0f);
        float* saw = t->ownedWaves.data();
        float* parabola = saw + (size_t)count * kWaveLength;
        t->numTables =
            buildWaveTables(nyquist, t->pitchFreq.data(), sharedTables().sine4096, t->bandWave.data(), saw, parabola);
        t->sawWave = saw;
        t->parabolaWave = parabola;
    }
    fillPitchEntries(*t);
    return t;
}

}  // namespace

const SharedTables& sharedTables() {
    static const std::unique_ptr<SharedTables> tables = makeSharedTables();
    return *tables;
}

std::shared_ptr<const RateTables> buildRateTables(float sampleRate) { return build(sampleRate, false); }

std::shared_ptr<const RateTables> acquireRateTables(float sampleRate) {
    // Only construction and sample-rate changes come here, never the audio thread.
    static std::mutex registryMutex;
    static std::map<float, std::weak_ptr<const RateTables>> registry;
    std::lock_guard<std::mutex> lock(registryMutex);
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->second.expired())
            it = registry.erase(it);
        else
            ++it;
    }
    auto found = registry.find(sampleRate);
    if (found != registry.end()) {
        if (auto existing = found->second.lock()) return existing;
    }
    auto fresh = build(sampleRate, true);
    registry[sampleRate] = fresh;
    return fresh;
}

}  // namespace ostrel
