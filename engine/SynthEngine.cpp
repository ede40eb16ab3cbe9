#include "engine/SynthEngine.h"

#include <cmath>

#include "engine/Arpeggio.h"
#include "engine/ModMatrix.h"
#include "filters/FilterBank.h"

namespace ostrel {

namespace {

constexpr int32_t kMaxPitch = 14399;
constexpr int32_t kMaxPulseWidth = 65535;
constexpr int32_t kFilterUpdateInterval = 128;  // the countdown reads 128 once every 129 samples
constexpr int32_t kGlideFractionBits = 14;
constexpr float kGlideOne = 16384.0f;
constexpr float kMixScale = 0.333333f;
constexpr int32_t kWarmUpSamples = 1000;

int32_t clampPitch(int32_t p) { return p < 0 ? 0 : (p > kMaxPitch ? kMaxPitch : p); }
int32_t clampPulseWidth(int32_t w) { return w < 0 ? 0 : (w > kMaxPulseWidth ? kMaxPulseWidth : w); }
float clampUnit(float s) { return s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s); }

// Truncation toward zero that a zero glide time (infinite or undefined rate)
// cannot overflow: the bound still reaches any target in one sample.
int32_t glideIncrement(float rate) {
    constexpr float kBound = 1073741824.0f;
    if (rate != rate)
        return 0;
    if (rate >= kBound)
        return (int32_t)kBound;
    if (rate <= -kBound)
        return -(int32_t)kBound;
    return (int32_t)rate;
}

}  // namespace

SynthEngine::SynthEngine(EngineHost* host, const std::atomic<bool>* changesPending)
    : smoothingCoeff(1.0f / (0.05f * 44100.0f)), host(host), changesPending(changesPending) {
    ctx.setRate(44100.0f);
    tables = acquireRateTables(ctx.sampleRate);
    ctx.tables = tables.get();

    for (int k = 0; k < 4; ++k)
        osc[k] = new Oscillator(ctx.tables);
    // Each audio oscillator's sync source: 1 <- 3, 2 <- 1, 3 <- 2.
    osc[1]->setSyncSource(osc[0]);
    osc[2]->setSyncSource(osc[1]);
    osc[0]->setSyncSource(osc[2]);
    for (int k = 0; k < 3; ++k)
        env[k] = new Envelope(&ctx);
    for (int k = 0; k < 2; ++k) {
        lfo[k] = new Lfo(&ctx);
    }
    midiQueue = new MidiQueue();
    filters = new FilterBank(&ctx);
}

SynthEngine::~SynthEngine() {
    for (Oscillator* o : osc)
        delete o;
    for (Envelope* e : env) {
        e->reset();
        delete e;
    }
    for (Lfo* l : lfo)
        delete l;
    delete midiQueue;
    delete filters;
}

void SynthEngine::setSampleRate(float rate) {
    if (rate == ctx.sampleRate)
        return;
    // A rate that is not a positive finite number cannot be rendered at; keep the old one.
    if (!(rate > 0.0f) || rate > 1.0e7f)
        return;
    auto fresh = acquireRateTables(rate);
    ctx.setRate(rate);
    smoothingCoeff = 1.0f / (rate * 0.05f);
    ctx.tables = fresh.get();
    for (Oscillator* o : osc)
        o->setTables(ctx.tables);
    filters->sampleRateChanged();
    tables = std::move(fresh);
}

void SynthEngine::resume() {
    for (Envelope* e : env)
        e->reset();
    filters->clearAll();
    velocityRamp.current = velocityRamp.step = 0.0f;
    ctrlRamp.current = ctrlRamp.step = 0.0f;
    filterUpdateCountdown = kFilterUpdateInterval;
    filters->configure(params.filterType, params.cutoff, params.resonance, params.filterParam);
    cutoffRamp.step = 0.0f;
    for (int n = 0; n < kWarmUpSamples && params.filterType >= 1 && params.filterType <= 7; ++n)
        filters->processSample(params.filterType, 0.0f);
}

// ---------------------------------------------------------------- settings

void SynthEngine::setCutoffTarget(float c) {
    if (c == params.cutoff) {
        cutoffRamp.step = 0.0f;
        return;
    }
    cutoffRamp.target = c;
    const float d = c - params.cutoff;
    cutoffRamp.step = d / (std::fabs(d) * 10.0f * smoothingCoeff);
}

void SynthEngine::applyFilterMode(int32_t mode) { filters->applyMode(params.filterType, mode); }

void SynthEngine::selectFilterType(int32_t type) {
    params.filterType = type;
    // A program stored in "Band" must play in "Band": the selected model takes
    // the stored mode; a type without modes leaves the stored mode alone.
    filters->applyMode(type, params.filterMode);
}

void SynthEngine::applyEnvelopeSettings() {
    for (int i = 0; i < 3; ++i)
        env[i]->setTimes(params.envTimes[kAttack][i], params.envTimes[kHold][i], params.envTimes[kDecay][i],
                         params.envTimes[kSustain][i], params.envTimes[kRelease][i]);
}

void SynthEngine::setGlideSpeed(float seconds) {
    params.glideSpeed = seconds;
    glideSamples = std::floor(ctx.sampleRate * seconds + 0.5f);
}

void SynthEngine::setArpSpeed(int32_t milliseconds) {
    params.arpSpeed = milliseconds;
    const float seconds = (float)milliseconds / 1000.0f;
    arpStepSamples = (int32_t)(seconds * ctx.sampleRate + 0.5f);
}

void SynthEngine::setModSlot(int slot, const ModSlot& settings) {
    params.modSlots[slot] = settings;
    modSlotsChanged();
}

void SynthEngine::modSlotsChanged() {
    numActiveSlots = 0;
    lfoOutputUsed[0] = lfoOutputUsed[1] = hfoOutputUsed = false;
    for (int n = 0; n < kNumModSlots; ++n) {
        const ModSlot& slot = params.modSlots[n];
        if (!slotIsActive(slot))
            continue;
        activeSlots[numActiveSlots++] = n;
        lfoOutputUsed[0] |= slot.source == kSrcLfo1 || slot.source == kSrcMEnv1xLfo1;
        lfoOutputUsed[1] |= slot.source == kSrcLfo2 || slot.source == kSrcLfo2xMEnv2;
        hfoOutputUsed |= slot.source == kSrcHfo;
    }
}

void SynthEngine::loadSettings(const SynthParams& settings) {
    params = settings;
    modSlotsChanged();
    setArpSpeed(params.arpSpeed);
    glideSamples = std::floor(params.glideSpeed * ctx.sampleRate + 0.5f);
    for (int k = 0; k < 2; ++k)
        lfo[k]->configure(params.lfoSpeed[k], params.lfoPulseWidth[k], params.lfoWave[k], params.lfoTrigger[k]);
    applyEnvelopeSettings();
    filters->applyMode(params.filterType, params.filterMode);
}

// ---------------------------------------------------------------- notes

void SynthEngine::handleMidiMessage(int32_t status, int32_t data1, int32_t data2) {
    switch (status & 0xF0) {
        case 0x80:
            if (data1 == currentNote)
                noteOff();
            break;
        case 0x90:
            if (data2 > 0)
                noteOn(data1, data2);
            else if (data1 == currentNote)
                noteOff();
            break;
        case 0xB0: {
            const float value = (float)data2 / 127.0f;
            switch (data1) {
                case 1:
                    ctrlRamp.setTarget((float)((data2 - 64) * 0.015625), smoothingCoeff);
                    break;
                case 5:
                    host->automateParameter(10, value);
                    break;
                case 7:
                    host->automateParameter(1, value);
                    break;
                case 8:
                    host->automateParameter(2, value);
                    break;
                case 65:
                    if (data2 != 0) {
                        host->automateParameter(9, 1.0f);
                    } else {
                        if (gliding) {
                            notePitch = glideTarget;
                            gliding = false;
                        }
                        host->automateParameter(9, 0.0f);
                    }
                    break;
                case 75:
                    host->automateParameter(7, value);
                    break;
                case 76:
                    host->automateParameter(8, value);
                    break;
                case 80:
                case 81:
                case 82:
                case 83:
                    host->automateParameter(63 + 4 * (data1 - 80), value);
                    break;
                case 123:
                    currentNote = -1;
                    break;
                default:
                    break;
            }
            break;
        }
        case 0xC0:
            host->changeProgram(data1);
            break;
        default:
            break;
    }
}

void SynthEngine::noteOn(int32_t note, int32_t velocity) {
    const bool glide = params.glideMode && params.glideSpeed != 0.0f && currentNote != -1;
    currentNote = note;
    velocityRamp.setTarget((float)velocity / 127.0f, smoothingCoeff);
    const int32_t target = (note + 3) * 100;
    if (glide) {
        const float distance = (float)(target - notePitch);
        glideRate = glideIncrement(distance / glideSamples * kGlideOne + 0.5f);
        glidePosition = notePitch * (1 << kGlideFractionBits);
        glideTarget = target;
    } else {
        notePitch = target;
    }
    for (int k = 0; k < 4; ++k) {
        const OscParams& o = params.oscParams[k];
        pulseWidthBase[k] = o.pulseWidth;
        osc[k]->setPulseWidth(clampPulseWidth(o.pulseWidth));
        osc[k]->setWaveform(o.wave);
        osc[k]->setSyncEnabled(k < 3 && o.sync);
    }
    gliding = glide;
    for (Envelope* e : env)
        e->gateOn();
    for (int k = 0; k < 2; ++k) {
        lfo[k]->configure(params.lfoSpeed[k], params.lfoPulseWidth[k], params.lfoWave[k], params.lfoTrigger[k]);
        if (lfo[k]->retrigger)
            lfo[k]->restart();
    }
}

void SynthEngine::noteOff() {
    for (Envelope* e : env)
        e->gateOff();
}

// ---------------------------------------------------------------- render loop

void SynthEngine::takeDueEvents() {
    // An event with a negative offset acts at once, as if its offset were 0,
    // so it can never hold back the queue.
    while (!midiQueue->empty()) {
        const MidiEvent e = midiQueue->pop();
        if (e.deltaFrames <= 0) {
            handleMidiMessage(e.status, e.data1, e.data2);
        } else {
            pendingEvent = e;
            break;
        }
    }
}

void SynthEngine::renderBlock(float* left, float* right, int32_t frames, bool replace) {
    for (int32_t i = 0; i < frames;) {
        if (changesPending->load(std::memory_order_relaxed))
            host->applyPendingChanges();

        // 1. events due at this sample
        if (pendingEvent.deltaFrames == 0)
            takeDueEvents();

        // 2. cutoff ramp
        if (cutoffRamp.step != 0.0f) {
            params.cutoff = params.cutoff + cutoffRamp.step;
            if ((cutoffRamp.step > 0.0f && params.cutoff >= cutoffRamp.target) ||
                (cutoffRamp.step < 0.0f && params.cutoff <= cutoffRamp.target)) {
                params.cutoff = cutoffRamp.target;
                cutoffRamp.step = 0.0f;
            }
        }

        // 3.-5. countdown and the source ramps run also while no note sounds
        if (filterUpdateCountdown > 0)
            filterUpdateCountdown -= 1;
        else
            filterUpdateCountdown = kFilterUpdateInterval;
        ctrlRamp.advance();
        velocityRamp.advance();

        float outLeft = 0.0f;
        float outRight = 0.0f;
        if (currentNote != -1)
            renderVoiceSample(outLeft, outRight);

        // 20. output
        if (replace) {
            left[i] = outLeft;
            right[i] = outRight;
        } else {
            left[i] += outLeft;
            right[i] += outRight;
        }

        // 21. a waiting event governs the samples from its offset on
        i += 1;
        if (pendingEvent.deltaFrames > 0 && i >= pendingEvent.deltaFrames) {
            const MidiEvent e = pendingEvent;
            pendingEvent = MidiEvent{};
            handleMidiMessage(e.status, e.data1, e.data2);
        }
    }
}

void SynthEngine::renderVoiceSample(float& left, float& right) {
    const SynthParams& p = params;

    // 3. and 7. this sample's control values
    ControlValues cv;
    cv.volume = p.volume;
    cv.panning = p.panning;
    cv.coarse = p.coarse;
    cv.fine = p.fine;
    cv.cutoff = p.cutoff;
    cv.resonance = p.resonance;
    cv.filterParam = p.filterParam;
    for (int j = 0; j < 3; ++j) {
        cv.oscVolume[j] = p.oscParams[j].volume;
        cv.pulseWidth[j] = pulseWidthBase[j];
        cv.pulseWidthChanged[j] = false;
    }
    for (int k = 0; k < 2; ++k) {
        cv.lfoSpeed[k] = p.lfoSpeed[k];
        cv.lfoSpeedChanged[k] = false;
    }

    // 8. glide
    if (gliding) {
        glidePosition += glideRate;
        int32_t pitch = glidePosition >> kGlideFractionBits;
        if ((glideRate < 0 && pitch <= glideTarget) || (glideRate >= 0 && pitch >= glideTarget)) {
            gliding = false;
            pitch = glideTarget;
        }
        notePitch = pitch;
    }

    // 9. pitches; the HFO follows the note and the global tuning only
    for (int j = 0; j < 3; ++j)
        cv.oscPitch[j] = 100 * p.oscParams[j].coarse + p.oscParams[j].fine + notePitch;
    const OscParams& h = p.oscParams[kHfo];
    osc[kHfo]->setPitchIndex(clampPitch(100 * h.coarse + h.fine + notePitch + 100 * p.coarse + p.fine));

    // 10. modulation sources; a source no slot reads still advances, unread
    float sources[kNumModSources];
    sources[kSrcMEnv1] = env[1]->tick();
    sources[kSrcMEnv2] = env[2]->tick();
    if (lfoOutputUsed[0])
        sources[kSrcLfo1] = lfo[0]->tick();
    else
        lfo[0]->advance();
    if (lfoOutputUsed[1])
        sources[kSrcLfo2] = lfo[1]->tick();
    else
        lfo[1]->advance();
    if (hfoOutputUsed)
        sources[kSrcHfo] = osc[kHfo]->tick();
    else
        osc[kHfo]->advance();

    if (numActiveSlots > 0) {
        sources[kSrcNone] = 0.0f;
        sources[kSrcVelocity] = velocityRamp.current;
        sources[kSrcCtrl1] = ctrlRamp.current;
        if (lfoOutputUsed[0])
            sources[kSrcMEnv1xLfo1] = sources[kSrcLfo1] * sources[kSrcMEnv1];
        if (lfoOutputUsed[1])
            sources[kSrcLfo2xMEnv2] = sources[kSrcLfo2] * sources[kSrcMEnv2];

        // 11. matrix
        applyModulation(p.modSlots, activeSlots, numActiveSlots, sources, ctx.nyquist, cv);

        // 12. push what the matrix touched
        for (int j = 0; j < 3; ++j)
            if (cv.pulseWidthChanged[j])
                osc[j]->setPulseWidth(clampPulseWidth(cv.pulseWidth[j]));
        for (int k = 0; k < 2; ++k)
            if (cv.lfoSpeedChanged[k])
                lfo[k]->setRate(cv.lfoSpeed[k]);
    }

    // 13. arpeggio
    if (p.arpMode >= 0 && p.arpMode < kNumArpPatterns) {
        const ArpPattern& pattern = arpPatterns[p.arpMode];
        if (arpStep >= pattern.length)
            arpStep = 0;
        cv.coarse += pattern.offsets[arpStep];
        arpCountdown -= 1;
        if (arpCountdown <= 0) {
            arpCountdown = arpStepSamples;
            arpStep += 1;
        }
    }

    // 14. amplitude envelope
    const float gain = env[0]->tick() * cv.volume;

    // 15. filter coefficients, every 129th sample
    if (filterUpdateCountdown == kFilterUpdateInterval)
        filters->configure(p.filterType, cv.cutoff, cv.resonance, cv.filterParam);

    // 16. oscillators
    float o[3];
    for (int j = 0; j < 3; ++j) {
        osc[j]->setPitchIndex(clampPitch(cv.oscPitch[j] + 100 * cv.coarse + cv.fine));
        o[j] = osc[j]->tick();
    }

    // 17. mixer with ring modulation 1x2, 2x3, 3x1
    float sum = 0.0f;
    for (int j = 0; j < 3; ++j) {
        float s = o[j];
        if (p.oscParams[j].ring)
            s = o[j] * o[(j + 1) % 3];
        s = s * cv.oscVolume[j];
        sum += clampUnit(s);
    }
    float x = sum * kMixScale;

    // 18. filter
    x = filters->processSample(p.filterType, x);

    // 19. amplifier and linear pan
    const float v = gain * x;
    left = (1.0f - cv.panning) * v;
    right = cv.panning * v;
}

}  // namespace ostrel
