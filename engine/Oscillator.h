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
        if (p == pitch) return;
        loadPitch(p);
    }
    void loadPitch(int p) {
        pitch = p;
        const PitchEntry& e = pitchTable[p];
        incInt = e.incInt;
        incFrac = e.incFrac;
        sawRow = e.sawRow;
        parabolaRow = e.parabolaRow;
    }
    // w already clamped to 0..65535 by the caller.
    void setPulseWidth(int w) {
        pulseWidth = w;
        const int k = w >> 4;
        pulseOffset = pulseOffsets[k];
        pulseDc = pulseDcs[k];
    }
    void setWaveform(int code) { waveform = code < 0 ? 0 : (code > 4 ? 4 : code); }
    // Points the oscillator at another rate's tables (sample-rate change).
    void setTables(const RateTables* newTables) {
        tables = newTables;
        pitchTable = newTables->pitch.data();
        loadPitch(pitch);
    }

    // Sync source and flag: the source is linked once; the flag is taken at note-on.
    void setSyncSource(const Oscillator* source) { syncSource = source; }
    void setSyncEnabled(bool on) { syncEnabled = on && syncSource != nullptr; }
    bool syncs() const { return syncEnabled; }

    // The moving part of the state, for a caller that runs the oscillator
    // in a loop of its own and keeps it in registers meanwhile.
    struct Phase {
        int32_t i;
        int32_t f;
        int32_t noise;
        bool wrapped;
    };
    Phase phase() const { return {phaseInt, phaseFrac, noiseRegister, wrapped}; }
    void setPhase(const Phase& p) {
        phaseInt = p.i;
        phaseFrac = p.f;
        noiseRegister = p.noise;
        wrapped = p.wrapped;
    }

    // The table entry of pitch index p (already clamped). A caller that
    // changes the pitch every sample reads it each time, without a branch on
    // whether it changed, and sets the pitch itself at the end.
    const PitchEntry& entryFor(int p) const { return pitchTable[p]; }

    // One sample from a phase the caller holds, at the pitch of e; restart
    // tells that the sync source's wrap which counts for this sample happened.
    float tickPhase(Phase& p, const PitchEntry& e, bool restart) {
        float out;
        if (waveform == kSaw) {
            // The sawtooth, the wave of every oscillator in a new program, first.
            out = waveAt<kSaw>(p, e.sawRow, e.parabolaRow);
        } else {
            out = otherWaveAt(p, e);
        }
        step(p, e.incInt, e.incFrac);
        if (restart) {
            p.i = 0;
            p.f = 0;
        }
        return out;
    }
    float tick() {
        Phase p = phase();
        const PitchEntry e{incInt, incFrac, sawRow, parabolaRow};
        const float out = tickPhase(p, e, syncEnabled && syncSource->wrapped);
        setPhase(p);
        return out;
    }
    // Moves the phase and the noise register exactly as tick does, for a
    // sample whose output nobody reads.
    void advance() {
        Phase p = phase();
        step(p, incInt, incFrac);
        if (syncEnabled && syncSource->wrapped) {
            p.i = 0;
            p.f = 0;
        }
        setPhase(p);
    }

    // A stretch of samples exactly as n ticks would give them: sample k at
    // pitch index pitches[k] and, when widths is given, pulse width widths[k];
    // restarts, when given, holds the sync source's wraps that count for each
    // sample, and wraps, when given, receives this oscillator's.
    // steady tells that every entry of pitches is the same, so that the
    // stretch need not be looked through for a change.
    void render(float* out, int n, const int32_t* pitches, const int32_t* widths, const bool* restarts, bool* wraps,
                bool steady = false);
    // n unread samples at the current pitch, without sync (the HFO when no
    // slot reads it): the phase moves by n increments at once.
    void skip(int n);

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
    static constexpr int kWaveBits = 12;
    static_assert(kWaveLength == 1 << kWaveBits);
    static constexpr int32_t kMask = kWaveLength - 1;
    static constexpr int kFracBits = 16;
    static constexpr int32_t kFracOne = 1 << kFracBits;
    static constexpr float kFracScale = 1.0f / 65536.0f;  // phaseFrac to the weight of the next entry

    float otherWaveAt(const Phase& p, const PitchEntry& e) const {
        switch (waveform) {
            case kPulse:
                return waveAt<kPulse>(p, e.sawRow, e.parabolaRow);
            case kTri:
                return waveAt<kTri>(p, e.sawRow, e.parabolaRow);
            case kSine:
                return waveAt<kSine>(p, e.sawRow, e.parabolaRow);
            default:
                return waveAt<kNoise>(p, e.sawRow, e.parabolaRow);
        }
    }

    // The output at a phase, before the advance, from the tables of the
    // current pitch. The weight is f / 65536, exact in single precision, as
    // is every ramp table entry.
    template <int Wave>
    float waveAt(const Phase& p, const float* S, const float* Q) const {
        const int32_t i = p.i;
        const float c = (float)p.f * kFracScale;
        const int32_t j = (i + 1) & kMask;
        if constexpr (Wave == kSaw) {
            return c * S[j] + (1.0f - c) * S[i];
        } else if constexpr (Wave == kPulse) {
            const float a = S[i] - S[(i + pulseOffset) & kMask];
            const float b = S[j] - S[(j + pulseOffset) & kMask];
            return ((1.0f - c) * a + c * b) + pulseDc;
        } else if constexpr (Wave == kTri) {
            const float a = Q[i] - Q[(i - 2048) & kMask];
            const float b = Q[j] - Q[(j - 2048) & kMask];
            return ((1.0f - c) * a + c * b) * 0.5f;
        } else if constexpr (Wave == kSine) {
            const int32_t k = i * 16 + (p.f >> 12);
            return (1.0f - c) * sine65536[k] + c * sine65536[(k + 1) & 0xFFFF];
        } else {
            return rampBipolar[noiseValue(p.noise) * 256];
        }
    }

    // One sample's advance by an increment; the noise register moves once
    // however many cycles the sample covered. Written without branches: the
    // carry and the wrap come at no pattern a predictor could learn.
    static void step(Phase& p, int32_t whole, int32_t fraction) {
        int32_t f = p.f + fraction;
        int32_t i = p.i + (f >> kFracBits);  // the carry of the fraction, 0 or 1
        f &= kFracOne - 1;
        i += whole;
        p.wrapped = i >= kWaveLength;
        p.noise = p.wrapped ? clockNoise(p.noise) : p.noise;
        p.i = i & kMask;
        p.f = f;
    }

    // Whether a stretch can run at one pitch with the phase as one number:
    // every sample at the same pitch index, and an increment below a whole
    // cycle, so that a sample wraps at most once.
    bool steadyOver(const int32_t* pitches, int n) const {
        int32_t differs = 0;
        for (int k = 0; k < n; ++k) differs |= pitches[k] ^ pitches[0];
        return differs == 0 && belowOneCycle(pitches[0]);
    }
    bool belowOneCycle(int32_t p) const {
        const PitchEntry& e = pitchTable[p];
        return e.incInt >= 0 && e.incInt < kWaveLength && e.incFrac >= 0 && e.incFrac < kFracOne;
    }

    template <int Wave, bool kRestarts>
    void renderWave(float* out, int n, const int32_t* pitches, const int32_t* widths, const bool* restarts,
                    bool* wraps);
    void renderSteadySaw(float* out, int n, int32_t pitchIndex, const int32_t* widths);
    template <int Wave, bool kRestarts>
    void renderSteady(float* out, int n, int32_t pitchIndex, const int32_t* widths, const bool* restarts, bool* wraps);
    template <int Wave>
    void renderWave(float* out, int n, const int32_t* pitches, const int32_t* widths, const bool* restarts, bool* wraps,
                    bool knownSteady) {
        const bool steady = n > 0 && (knownSteady ? belowOneCycle(pitches[0]) : steadyOver(pitches, n));
        if (Wave == kSaw && steady && !restarts && !wraps)
            renderSteadySaw(out, n, pitches[0], widths);
        else if (steady && restarts)
            renderSteady<Wave, true>(out, n, pitches[0], widths, restarts, wraps);
        else if (steady)
            renderSteady<Wave, false>(out, n, pitches[0], widths, restarts, wraps);
        else if (restarts)
            renderWave<Wave, true>(out, n, pitches, widths, restarts, wraps);
        else
            renderWave<Wave, false>(out, n, pitches, widths, restarts, wraps);
    }

    const RateTables* tables;
    const PitchEntry* pitchTable;  // tables->pitch, kPitchCount entries
    const float* rampBipolar;
    const float* sine65536;
    const int32_t* pulseOffsets;
    const float* pulseDcs;
    const Oscillator* syncSource = nullptr;
    bool syncEnabled = false;
};

}  // namespace ostrel
