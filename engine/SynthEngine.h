// The single voice: MIDI handling, glide, arpeggio, envelopes, LFOs, the
// modulation matrix, three oscillators, the filter stage, amplifier and pan.
// Time runs in stretches of samples between two events: within a stretch
// every sample is computed exactly as a sample-by-sample loop would, but the
// parts that do not interact within it run one after another, each over the
// whole stretch.
// Everything here runs on the audio thread, except construction,
// setSampleRate and resume, which the host calls while audio is stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/DspContext.h"
#include "engine/Envelope.h"
#include "engine/Lfo.h"
#include "engine/MidiQueue.h"
#include "engine/ModMatrix.h"
#include "engine/Oscillator.h"
#include "engine/SynthParams.h"
#include "engine/Tables.h"

namespace ostrel {

class FilterBank;

// What the engine asks of the plug-in around it.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    // A MIDI controller mapped onto a parameter: applied and reported as automation.
    virtual void automateParameter(int index, float value) = 0;
    // MIDI Program Change.
    virtual void changeProgram(int program) = 0;
    // Changes other threads made to the settings, applied between two samples.
    virtual void applyPendingChanges() = 0;
};

struct Ramp {
    float current = 0.0f;
    float step = 0.0f;
    float target = 0.0f;

    // One sample: move by the step, land on the target when reaching or passing it.
    void advance() {
        if (step == 0.0f) return;
        current = current + step;
        if ((step > 0.0f && current >= target) || (step < 0.0f && current <= target)) {
            current = target;
            step = 0.0f;
        }
    }
    // Heads for a new target in 0.05 s (the coefficient is 1/(0.05 * rate)).
    void setTarget(float newTarget, float smoothingCoeff) {
        target = newTarget;
        step = newTarget != current ? (newTarget - current) * smoothingCoeff : 0.0f;
    }
};

struct CutoffRamp {
    float step = 0.0f;
    float target = 0.0f;
};

// Per-sample values of one stretch, handed from one stage to the next.
struct StretchBuffers {
    static constexpr int kLength = kStretchLength;

    // What runs ahead of the voice.
    float cutoff[kLength];
    float velocity[kLength];
    float ctrl[kLength];
    int32_t notePitch[kLength];
    int32_t coarse[kLength];
    float ampEnv[kLength];
    float modEnv[2][kLength];
    int32_t hfoPitch[kLength];
    float hfo[kLength];
    float lfo[2][kLength];
    float product[2][kLength];  // "ME1xL1", "L1xL2"
    ModStretch mod;             // the sources as the slots read them, and the control values

    // The control values as the oscillators, the mixer and the amplifier take them.
    float gain[kLength];
    float panning[kLength];
    float oscVolume[3][kLength];
    int32_t pitch[3][kLength];
    int32_t pulseWidth[3][kLength];
    // The stages of a stretch without a filter.
    float oscOut[3][kLength];
    bool wraps[3][kLength];
    float mix[kLength];
};

class SynthEngine {
public:
    SynthEngine(EngineHost* host, const std::atomic<bool>* changesPending);
    ~SynthEngine();
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    // Host thread, audio stopped.
    void setSampleRate(float rate);
    void resume();

    void renderBlock(float* left, float* right, int32_t frames, bool replace);
    void handleMidiMessage(int32_t status, int32_t data1, int32_t data2);
    void noteOn(int32_t note, int32_t velocity);
    void noteOff();

    // Side effects of settings, called on the audio thread by the plug-in.
    void setCutoffTarget(float cutoff);
    void applyFilterMode(int32_t mode);   // hands a mode to the selected filter object
    void selectFilterType(int32_t type);  // stores the type and hands it the stored mode
    void applyEnvelopeSettings();
    void setGlideSpeed(float seconds);
    void setArpSpeed(int32_t milliseconds);
    void setModSlot(int slot, const ModSlot& settings);
    // Copies a whole program's settings in and derives what depends on them.
    void loadSettings(const SynthParams& settings);

    DspContext ctx;
    SynthParams params;

    Oscillator* osc[4] = {};
    Envelope* env[3] = {};
    Lfo* lfo[2] = {};
    MidiQueue* midiQueue = nullptr;
    FilterBank* filters = nullptr;

    int32_t currentNote = -1;
    int32_t notePitch = 7200;
    bool gliding = false;
    int32_t glideRate = 0;
    int32_t glidePosition = 0;
    int32_t glideTarget = 0;
    float glideSamples = 0.0f;
    int32_t arpStep = 0;
    int32_t arpStepSamples = 0;
    int32_t arpCountdown = 0;
    Ramp velocityRamp;
    Ramp ctrlRamp;
    CutoffRamp cutoffRamp;
    float smoothingCoeff;
    int32_t pulseWidthBase[4] = {32768, 32768, 32768, 32768};
    MidiEvent pendingEvent;  // deltaFrames 0: none; never outlives a block
    int32_t filterUpdateCountdown = 0;

    // Derived from the slots whenever they change.
    ModRoutes routes;

private:
    // The sample of a stretch where the filter's coefficients are
    // recomputed, if any, and that sample's control values for them.
    struct FilterUpdate {
        int at = -1;
        float cutoff = 0.0f;
        float resonance = 0.0f;
        float filterParam = 0.0f;
    };
    // Where a stretch's samples go.
    struct VoiceOutput {
        float* left;
        float* right;
        int n;
        bool replace;
        FilterUpdate update;

        void write(int k, float v, float panning) const;
    };

    void modSlotsChanged();
    void takeDueEvents();
    void handOffPendingEvent();
    void advanceSharedControls();
    int32_t hfoPitchOffset() const;
    void renderSilence(float* left, float* right, int n, bool replace);
    void renderVoice(float* left, float* right, int n, bool replace);
    void runSharedControls(int n, FilterUpdate& update);
    void runGlide(int n);
    void runHfo(int n);
    void runArpeggio(int n);
    bool hfoReadAtLastOnly() const;
    ModTargets baseTargets() const;
    void runMatrixAhead(int n, const ModTargets& base);
    void runDrivenLfos(int n);
    template <bool kModulated>
    void runControls(int n, FilterUpdate& update);
    template <class Filter>
    void renderFiltered(Filter& filter, const VoiceOutput& out);
    void renderUnfiltered(const VoiceOutput& out);
    void renderOscillators(int n);

    StretchBuffers buffers{};
    // Which integer control values of a stretch are read at its last sample
    // alone: the pulse widths of oscillators that play no pulse.
    bool lastOnly[kNumIntTargets] = {};

    EngineHost* host;
    const std::atomic<bool>* changesPending;
    std::shared_ptr<const RateTables> tables;
};

}  // namespace ostrel
