// The engine's working copy of the current program's settings, in engine
// units. Only the audio thread reads and writes it once the plug-in runs.
#pragma once

#include <cstdint>

namespace ostrel {

struct OscParams {
    float volume = 1.0f;
    int32_t coarse = 0;
    int32_t fine = 0;
    int32_t wave = 0;
    int32_t pulseWidth = 32768;
    bool ring = false;
    bool sync = false;
};

struct ModSlot {
    int32_t source = 0;
    int32_t destination = 0;
    float amount = 0.0f;
    float multiplier = 1.0f;
};

enum EnvStage { kAttack = 0, kHold = 1, kDecay = 2, kSustain = 3, kRelease = 4 };

constexpr int kNumOscillators = 3;  // audio oscillators; entry 3 of the arrays is the HFO
constexpr int kHfo = 3;
constexpr int kNumOscillatorsAndHfo = kNumOscillators + 1;
constexpr int kNumEnvelopes = 3;
constexpr int kNumLfos = 2;
constexpr int kNumModSlots = 8;
constexpr int kNumEnvStages = kRelease + 1;

struct SynthParams {
    float volume = 1.0f;
    float panning = 0.5f;
    int32_t coarse = 0;
    int32_t fine = 0;
    int32_t filterType = 0;
    int32_t filterMode = 0;
    float cutoff = 22050.0f;
    float resonance = 0.0f;
    int32_t arpMode = -1;
    int32_t arpSpeed = 20;
    bool glideMode = false;
    float glideSpeed = 0.1f;
    OscParams oscParams[kNumOscillatorsAndHfo];
    // Stage-major: attack, hold, decay, sustain, release; then Env1, MEnv1, MEnv2.
    float envTimes[kNumEnvStages][kNumEnvelopes];
    float lfoSpeed[kNumLfos] = {0.05f, 0.05f};
    int32_t lfoWave[kNumLfos] = {3, 3};
    int32_t lfoPulseWidth[kNumLfos] = {32768, 32768};
    bool lfoTrigger[kNumLfos] = {false, false};
    ModSlot modSlots[kNumModSlots];
    float filterParam = 0.0f;

    SynthParams();  // the initial settings of a new instance at the given nyquist
    explicit SynthParams(float nyquist);
};

}  // namespace ostrel
