// The single voice: MIDI handling, glide, arpeggio, envelopes, LFOs, the
// modulation matrix, three oscillators, the filter stage, amplifier and pan.
// Everything here runs on the audio thread, except construction,
// setSampleRate and resume, which the host calls while audio is stopped.
//
// The order of one sample. Each sample of a block goes through these steps,
// in this order; the numbers in SynthEngine.cpp name them.
//
//  1. Events due at this sample go to the MIDI handler, in queue order; the
//     first one due later waits as the pending event.
//  2. The cutoff ramp moves the cutoff setting one step.
//  3. Volume, panning, coarse, fine, cutoff, resonance and filter parameter
//     become this sample's control values, from the settings.
//  4. The filter countdown goes down by one, or from 0 back to 128, so it
//     reads 128 once every 129 samples.
//  5. The controller 1 ramp, then the velocity ramp, take their step.
//  6. Without a current note the sample is silent (on to 20): no envelope,
//     LFO or oscillator moves.
//  7. The oscillator volumes, pulse widths (as the last note set them) and
//     LFO speeds become control values, from the settings.
//  8. The glide moves the note's pitch.
//  9. The oscillators' pitches are built on the note's pitch. The HFO's
//     follows the note and the global coarse and fine tuning only, never
//     the arpeggio or a slot.
// 10. The sources: the two modulation envelopes, the two LFOs and the HFO
//     tick, in that order; then the two products are formed.
// 11. The modulation slots, in slot order, add to the control values.
// 12. The pulse widths the slots moved reach their oscillators, bounded to
//     0..65535, and the LFO speeds they moved reach their LFOs, acting from
//     the next sample on.
// 13. The arpeggio adds its offset to coarse, then counts down its step.
// 14. The gain: the amplifier envelope's tick times the volume.
// 15. When the countdown reads 128, the filter's coefficients are computed
//     from this sample's cutoff, resonance and filter parameter.
// 16. The three oscillators, in order, take their pitches with coarse and
//     fine, bounded to the pitch table, and tick.
// 17. The mixer: ring modulation 1x2, 2x3, 3x1, each oscillator times its
//     volume and bounded to -1..1, the sum times 0.333333.
// 18. The selected filter model, if any, processes the mix.
// 19. The amplifier and the linear pan.
// 20. The sample is written to the outputs, or added to them.
// 21. On to the next sample; a pending event whose offset it reaches goes
//     to the MIDI handler and acts from that sample on.
//
// Time runs in stretches of samples between two events: within a stretch
// every sample comes out exactly as these steps give it, but the parts that
// do not interact within it run one after another, each over the whole
// stretch.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/DspContext.h"
#include "engine/Arpeggio.h"
#include "engine/Envelope.h"
#include "engine/Glide.h"
#include "engine/Lfo.h"
#include "engine/MidiQueue.h"
#include "engine/ModMatrix.h"
#include "engine/Oscillator.h"
#include "engine/Ramp.h"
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

// Per-sample values of one stretch, handed from one stage to the next.
struct StretchBuffers {
    static constexpr int kLength = kStretchLength;
    static constexpr int kNumModEnvelopes = kNumEnvelopes - 1;  // after the amplifier's

    // What runs ahead of the voice.
    float cutoff[kLength];
    float velocity[kLength];
    float ctrl[kLength];
    int32_t notePitch[kLength];
    int32_t coarse[kLength];
    float ampEnv[kLength];
    float modEnv[kNumModEnvelopes][kLength];
    int32_t hfoPitch[kLength];
    float hfo[kLength];
    float lfo[kNumLfos][kLength];
    float product[kNumLfos][kLength];  // "ME1xL1", "L1xL2"
    ModStretch mod;                    // the sources as the slots read them, and the control values

    // The control values as the oscillators, the mixer and the amplifier take them.
    float gain[kLength];
    float panning[kLength];
    float oscVolume[kNumOscillators][kLength];
    int32_t pitch[kNumOscillators][kLength];
    bool pitchSteady[kNumOscillators];  // the same pitch index all through the stretch
    int32_t pulseWidth[kNumOscillators][kLength];
    // The stages of a stretch without a filter.
    float oscOut[kNumOscillators][kLength];
    bool wraps[kNumOscillators][kLength];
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

    // The settings, one operation each with its side effects, called on
    // the audio thread by the plug-in.
    void setVolume(float volume);
    void setPanning(float panning);
    void setCoarse(int32_t semitones);
    void setFine(int32_t cents);
    void selectFilterType(int32_t type);  // stores the type and hands it the stored mode
    void setFilterMode(int32_t mode);     // stores the mode and hands it to the selected filter object
    void setCutoffTarget(float cutoff);   // the cutoff ramps there
    void setResonance(float resonance);
    void setFilterParam(float value);
    void setGlideMode(bool on);
    void setGlideSpeed(float seconds);
    void setArpMode(int32_t mode);
    void setArpSpeed(int32_t milliseconds);
    // All four oscillator blocks; the oscillators take them at the next note.
    void setOscillators(const OscParams (&blocks)[kNumOscillatorsAndHfo]);
    void setEnvelopeTimes(const float (&times)[kNumEnvStages][kNumEnvelopes]);
    void setLfoSpeed(int lfoIndex, float speed);
    void setLfoWave(int lfoIndex, int32_t wave);
    void setLfoPulseWidth(int lfoIndex, int32_t width);
    void setLfoTrigger(int lfoIndex, bool on);
    void setModSlot(int slot, const ModSlot& settings);
    // Copies a whole program's settings in and derives what depends on them.
    void loadSettings(const SynthParams& settings);

    // What follows is read by the plug-in and the tests. From outside,
    // settings come in through the operations above alone, and events
    // through the MIDI queue.
    DspContext ctx;
    SynthParams params;

    Oscillator* osc[kNumOscillatorsAndHfo] = {};
    Envelope* env[kNumEnvelopes] = {};
    Lfo* lfo[kNumLfos] = {};
    MidiQueue* midiQueue = nullptr;
    FilterBank* filters = nullptr;

    int32_t currentNote = -1;
    Glide glide;
    Arpeggio arpeggio;
    Ramp velocityRamp;
    Ramp ctrlRamp;
    CutoffRamp cutoffRamp;
    float smoothingCoeff;
    int32_t pulseWidthBase[kNumOscillatorsAndHfo] = {32768, 32768, 32768, 32768};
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

    // How a stretch hands an oscillator's pulse width on.
    enum class WidthUse : uint8_t {
        kSetting,     // no slot moves it: the oscillator keeps the width it has
        kEachSample,  // a pulse reads each sample's width
        kLastSample,  // the other waves read none, so only the last one counts
    };

    void modSlotsChanged();
    void applyEnvelopeSettings();
    void takeDueEvents();
    void handOffPendingEvent();
    int32_t hfoPitchOffset() const;
    void renderSilence(float* left, float* right, int n, bool replace);
    void renderVoice(float* left, float* right, int n, bool replace);
    void planPulseWidths();
    void runSharedControls(int n, FilterUpdate& update);
    int runFilterCountdown(int n);
    void runHfo(int n);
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
    // Set by planPulseWidths whenever the slots or the waves change.
    WidthUse widthUse[kNumOscillators] = {};
    // Which integer control values of a stretch are read at its last sample
    // alone, as the matrix takes it: the pulse widths of kLastSample.
    bool lastOnly[kNumIntTargets] = {};
    // The control values a route adds to, which start from their setting in
    // every stretch; the others keep the setting in their arrays from one
    // stretch to the next, and are filled again only when it changes. Both
    // set whenever the slots change.
    bool floatMoved[kNumFloatTargets] = {};
    bool intMoved[kNumIntTargets] = {};
    bool floatStaged[kNumFloatTargets] = {};
    bool intStaged[kNumIntTargets] = {};
    ModTargets staged{};  // the settings the arrays of the others hold

    EngineHost* host;
    const std::atomic<bool>* changesPending;
    std::shared_ptr<const RateTables> tables;
};

}  // namespace ostrel
