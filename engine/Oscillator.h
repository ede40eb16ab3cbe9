// A 12.16 fixed-point phase accumulator over 4096-sample single-cycle
// wavetables: band-limited saw, pulse (two saw readings) and triangle (two
// parabola readings), a sine, and noise stepped once per cycle. Hard sync
// restarts the phase when the sync source's phase wrapped in the same sample.
#pragma once

#include <cstdint>

#include "engine/Noise.h"
#include "engine/Tables.h"

namespace ostrel {

enum Waveform { kSaw = 0, kPulse = 1, kTri = 2, kSine = 3, kNoise = 4 };

class Oscillator {
public:
    explicit Oscillator(const RateTables* tables);

    // p already clamped to 0..14399 by the caller; the phase is kept.
    void setPitchIndex(int p) {
        if (p == pitch)
            return;
        loadPitch(p);
    }
    void loadPitch(int p) {
        pitch = p;
        const PitchEntry& e = tables->pitch[p];
        incInt = e.incInt;
        incFrac = e.incFrac;
        sawRow = e.sawRow;
        parabolaRow = e.parabolaRow;
    }
    // w already clamped to 0..65535 by the caller.
    void setPulseWidth(int w);
    void setWaveform(int code) { waveform = code < 0 ? 0 : (code > 4 ? 4 : code); }
    // Points the oscillator at another rate's tables (sample-rate change).
    void setTables(const RateTables* newTables) {
        tables = newTables;
        loadPitch(pitch);
    }

    // Sync source and flag: the source is linked once; the flag is taken at note-on.
    void setSyncSource(const Oscillator* source) { syncSource = source; }
    void setSyncEnabled(bool on) { syncEnabled = on && syncSource != nullptr; }

    float tick();
    // Moves the phase and the noise register exactly as tick does, for a
    // sample whose output nobody reads.
    void advance() { step(phaseInt, phaseFrac); }

    int32_t waveform = kSaw;
    int32_t pulseWidth = 32768;
    int32_t pitch = 7200;
    int32_t noiseRegister = kNoiseSeed;
    int32_t phaseInt = 0;
    int32_t phaseFrac = 0;
    int32_t incInt = 0;
    int32_t incFrac = 0;
    float pulseDc = 0.0f;
    int32_t pulseOffset = 2048;
    const float* sawRow = nullptr;
    const float* parabolaRow = nullptr;

    // Set by tick when the phase passed the end of the cycle in this sample.
    bool wrapped = false;

private:
    void step(int32_t i, int32_t f) {
        f += incFrac;
        if (f > 65535) {
            i += 1;
            f -= 65536;
        }
        i += incInt;
        wrapped = i >= kWaveLength;
        if (wrapped)
            noiseRegister = clockNoise(noiseRegister);
        phaseInt = i & (kWaveLength - 1);
        phaseFrac = f;
        // Hard sync: the source ticks before this oscillator in the same sample
        // only for oscillators 2 and 3; oscillator 1 sees its source's wrap of
        // the previous sample. Either way the restart lands on a source wrap.
        if (syncEnabled && syncSource->wrapped) {
            phaseInt = 0;
            phaseFrac = 0;
        }
    }

    const RateTables* tables;
    const float* rampUnipolar;
    const float* rampBipolar;
    const float* sine65536;
    const int32_t* pulseOffsets;
    const float* pulseDcs;
    const Oscillator* syncSource = nullptr;
    bool syncEnabled = false;
};

}  // namespace ostrel
