#include "engine/SynthEngine.h"

#include <cmath>
#include <cstring>

#include "engine/FourSamples.h"
#include "engine/ModMatrix.h"
#include "engine/Rounding.h"
#include "filters/FilterBank.h"
#include "params/ControllerMap.h"

// The numbered steps in the comments below are those of the order of one
// sample, listed at the top of SynthEngine.h.

namespace ostrel {

namespace {

constexpr int32_t kMaxPitch = 14399;
constexpr int32_t kMaxPulseWidth = 65535;
constexpr int32_t kFilterUpdateInterval = 128;  // the countdown reads 128 once every 129 samples
constexpr float kMixScale = 0.333333f;
// The loudest sample the voice sends, 18 dB over full scale. Volume modulated
// up to 10 times full scale, a resonant peak on a harmonic, or a filter state
// at its hold would otherwise leave the host a sample it cannot play.
constexpr float kOutputLimit = 8.0f;
constexpr int kStretch = StretchBuffers::kLength;
// A stretch holds at most one coefficient update.
static_assert(kStretch <= kFilterUpdateInterval);

bool allEqual(const int32_t* values, int n) {
    int32_t differs = 0;
    for (int k = 0; k < n; ++k) differs |= values[k] ^ values[0];
    return differs == 0;
}
int32_t clampPitch(int32_t p) { return p < 0 ? 0 : (p > kMaxPitch ? kMaxPitch : p); }
int32_t clampPulseWidth(int32_t w) { return w < 0 ? 0 : (w > kMaxPulseWidth ? kMaxPulseWidth : w); }
float clampUnit(float s) { return clampFloat(s, -1.0f, 1.0f); }
float clampOutput(float s) { return clampFloat(s, -kOutputLimit, kOutputLimit); }

}  // namespace

SynthEngine::SynthEngine(EngineHost* host, const std::atomic<bool>* changesPending)
    : smoothingCoeff(1.0f / (0.05f * 44100.0f)), host(host), changesPending(changesPending) {
    ctx.setRate(44100.0f);
    tables = acquireRateTables(ctx.sampleRate);
    ctx.tables = tables.get();

    for (Oscillator*& o : osc) o = new Oscillator(ctx.tables);
    // Each audio oscillator's sync source: 1 <- 3, 2 <- 1, 3 <- 2.
    osc[1]->setSyncSource(osc[0]);
    osc[2]->setSyncSource(osc[1]);
    osc[0]->setSyncSource(osc[2]);
    for (Envelope*& e : env) e = new Envelope(&ctx);
    for (Lfo*& l : lfo) l = new Lfo(&ctx);
    midiQueue = new MidiQueue();
    filters = new FilterBank(&ctx);
    ModStretch& mod = buffers.mod;
    mod.sources[kSrcNone] = nullptr;
    mod.sources[kSrcVelocity] = buffers.velocity;
    mod.sources[kSrcCtrl1] = buffers.ctrl;
    mod.sources[kSrcMEnv1] = buffers.modEnv[0];
    mod.sources[kSrcMEnv2] = buffers.modEnv[1];
    mod.sources[kSrcLfo1] = buffers.lfo[0];
    mod.sources[kSrcLfo2] = buffers.lfo[1];
    mod.sources[kSrcHfo] = buffers.hfo;
    mod.sources[kSrcMEnv1xLfo1] = buffers.product[0];
    mod.sources[kSrcLfo2xMEnv2] = buffers.product[1];
    modSlotsChanged();
}

SynthEngine::~SynthEngine() {
    for (Oscillator* o : osc) delete o;
    for (Envelope* e : env) {
        e->reset();
        delete e;
    }
    for (Lfo* l : lfo) delete l;
    delete midiQueue;
    delete filters;
}

void SynthEngine::setSampleRate(float rate) {
    if (rate == ctx.sampleRate) return;
    // Below 1 kHz (and for anything that is not a number) the pitch
    // increments and sample counts stop fitting their fixed-point forms;
    // above 768 kHz, the fastest rate hosts offer, building the wavetables
    // would keep the host waiting for seconds. Such a rate is refused and the
    // old one kept.
    constexpr float kLowestRate = 1000.0f;
    constexpr float kHighestRate = 768000.0f;
    if (!(rate >= kLowestRate && rate <= kHighestRate)) return;
    auto fresh = acquireRateTables(rate);
    ctx.setRate(rate);
    smoothingCoeff = 1.0f / (rate * 0.05f);
    ctx.tables = fresh.get();
    for (Oscillator* o : osc) o->setTables(ctx.tables);
    filters->sampleRateChanged();
    tables = std::move(fresh);
    modSlotsChanged();  // the cutoff's bound is the new Nyquist frequency
}

void SynthEngine::resume() {
    for (Envelope* e : env) e->reset();
    filters->clearAll();
    velocityRamp.settle(0.0f);
    ctrlRamp.settle(0.0f);
    filterUpdateCountdown = kFilterUpdateInterval;
    filters->configure(params.filterType, params.cutoff, params.resonance, params.filterParam);
    cutoffRamp.stop();
    filters->warmUp(params.filterType);
}

// ---------------------------------------------------------------- settings

void SynthEngine::setVolume(float volume) { params.volume = volume; }
void SynthEngine::setPanning(float panning) { params.panning = panning; }
void SynthEngine::setCoarse(int32_t semitones) { params.coarse = semitones; }
void SynthEngine::setFine(int32_t cents) { params.fine = cents; }

void SynthEngine::selectFilterType(int32_t type) {
    params.filterType = type;
    // A program stored in "Band" must play in "Band": the selected model takes
    // the stored mode; a type without modes leaves the stored mode alone.
    filters->applyMode(type, params.filterMode);
}

void SynthEngine::setFilterMode(int32_t mode) {
    params.filterMode = mode;
    filters->applyMode(params.filterType, mode);
}

void SynthEngine::setCutoffTarget(float c) { cutoffRamp.setTarget(params.cutoff, c, smoothingCoeff); }
void SynthEngine::setResonance(float resonance) { params.resonance = resonance; }
void SynthEngine::setFilterParam(float value) { params.filterParam = value; }

void SynthEngine::setGlideMode(bool on) { params.glideMode = on; }

void SynthEngine::setGlideSpeed(float seconds) {
    params.glideSpeed = seconds;
    glide.setTime(seconds, ctx.sampleRate);
}

void SynthEngine::setArpMode(int32_t mode) { params.arpMode = mode; }

void SynthEngine::setArpSpeed(int32_t milliseconds) {
    params.arpSpeed = milliseconds;
    arpeggio.setStepTime(milliseconds, ctx.sampleRate);
}

void SynthEngine::setOscillators(const OscParams (&blocks)[kNumOscillatorsAndHfo]) {
    for (int k = 0; k < kNumOscillatorsAndHfo; ++k) params.oscParams[k] = blocks[k];
}

void SynthEngine::setEnvelopeTimes(const float (&times)[kNumEnvStages][kNumEnvelopes]) {
    for (int stage = 0; stage < kNumEnvStages; ++stage)
        for (int i = 0; i < kNumEnvelopes; ++i) params.envTimes[stage][i] = times[stage][i];
    applyEnvelopeSettings();
}

void SynthEngine::applyEnvelopeSettings() {
    for (int i = 0; i < kNumEnvelopes; ++i)
        env[i]->setTimes(params.envTimes[kAttack][i], params.envTimes[kHold][i], params.envTimes[kDecay][i],
                         params.envTimes[kSustain][i], params.envTimes[kRelease][i]);
}

// An LFO takes its settings at once: a running cycle changes speed, wave or
// width where it stands.
void SynthEngine::setLfoSpeed(int k, float speed) {
    params.lfoSpeed[k] = speed;
    lfo[k]->setRate(speed);
}

void SynthEngine::setLfoWave(int k, int32_t wave) {
    params.lfoWave[k] = wave;
    lfo[k]->setWaveform(wave);
}

void SynthEngine::setLfoPulseWidth(int k, int32_t width) {
    params.lfoPulseWidth[k] = width;
    lfo[k]->setPulseWidth(width);
}

void SynthEngine::setLfoTrigger(int k, bool on) {
    params.lfoTrigger[k] = on;
    lfo[k]->retrigger = on;
}

void SynthEngine::setModSlot(int slot, const ModSlot& settings) {
    params.modSlots[slot] = settings;
    modSlotsChanged();
}

void SynthEngine::modSlotsChanged() {
    compileRoutes(params.modSlots, ctx.nyquist, routes);
    for (int t = 0; t < kNumFloatTargets; ++t) floatMoved[t] = floatStaged[t] = false;
    for (int t = 0; t < kNumIntTargets; ++t) intMoved[t] = intStaged[t] = false;
    for (const ModRouteList* list : {&routes.aheadFloat, &routes.afterFloat})
        for (int a = 0; a < list->count; ++a) floatMoved[list->routes[a].target] = true;
    for (const ModRouteList* list : {&routes.aheadInt, &routes.afterInt})
        for (int a = 0; a < list->count; ++a) intMoved[list->routes[a].target] = true;
    planPulseWidths();
}

void SynthEngine::loadSettings(const SynthParams& settings) {
    params = settings;
    modSlotsChanged();
    arpeggio.setStepTime(params.arpSpeed, ctx.sampleRate);
    glide.setTime(params.glideSpeed, ctx.sampleRate);
    for (int k = 0; k < kNumLfos; ++k)
        lfo[k]->configure(params.lfoSpeed[k], params.lfoPulseWidth[k], params.lfoWave[k], params.lfoTrigger[k]);
    applyEnvelopeSettings();
    filters->applyMode(params.filterType, params.filterMode);
}

// ---------------------------------------------------------------- notes

void SynthEngine::handleMidiMessage(int32_t status, int32_t data1, int32_t data2) {
    switch (status & 0xF0) {
        case 0x80:
            if (data1 == currentNote) noteOff();
            break;
        case 0x90:
            if (data2 > 0)
                noteOn(data1, data2);
            else if (data1 == currentNote)
                noteOff();
            break;
        case 0xB0: {
            switch (data1) {
                case params::kModulationWheel:
                    ctrlRamp.setTarget((float)((data2 - 64) * 0.015625), smoothingCoeff);
                    break;
                case params::kAllNotesOff:
                    currentNote = -1;
                    break;
                default: {
                    const int index = params::parameterOfController(data1);
                    if (index == params::kNoParameter) break;
                    // Releasing the glide pedal ends a running glide at once.
                    if (index == params::kGlideMode && data2 == 0) glide.finish();
                    host->automateParameter(index, params::controllerToHost(index, data2));
                    break;
                }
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
    // A note glides only from an earlier one, held or not, since the last
    // "all notes off".
    const bool glides = params.glideMode && params.glideSpeed != 0.0f && currentNote != -1;
    currentNote = note;
    velocityRamp.setTarget((float)velocity / 127.0f, smoothingCoeff);
    glide.startNote((note + 3) * 100, glides);
    for (int k = 0; k < kNumOscillatorsAndHfo; ++k) {
        const OscParams& o = params.oscParams[k];
        pulseWidthBase[k] = o.pulseWidth;
        osc[k]->setPulseWidth(clampPulseWidth(o.pulseWidth));
        osc[k]->setWaveform(o.wave);
        osc[k]->setSyncEnabled(k != kHfo && o.sync);
    }
    planPulseWidths();
    for (Envelope* e : env) e->gateOn();
    for (int k = 0; k < kNumLfos; ++k) {
        lfo[k]->configure(params.lfoSpeed[k], params.lfoPulseWidth[k], params.lfoWave[k], params.lfoTrigger[k]);
        if (lfo[k]->retrigger) lfo[k]->restart();
    }
}

void SynthEngine::noteOff() {
    for (Envelope* e : env) e->gateOff();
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
        // Changes from other threads need only land on some sample boundary:
        // they are taken at the start of each stretch.
        if (changesPending->load(std::memory_order_relaxed)) host->applyPendingChanges();

        // 1. events due at this sample
        if (pendingEvent.deltaFrames == 0) takeDueEvents();

        // The stretch runs up to the sample after which the waiting event
        // falls due, the end of the block or the length of the buffers.
        int32_t n = frames - i < kStretch ? frames - i : kStretch;
        if (pendingEvent.deltaFrames > 0) {
            const int32_t untilDue = pendingEvent.deltaFrames - i;
            if (untilDue < n) n = untilDue < 1 ? 1 : untilDue;
        }

        // 6. the voice sounds only while a note is current; only events change that
        if (currentNote != -1)
            renderVoice(left + i, right + i, n, replace);
        else
            renderSilence(left + i, right + i, n, replace);

        // 21. a waiting event governs the samples from its offset on
        i += n;
        if (pendingEvent.deltaFrames > 0 && i >= pendingEvent.deltaFrames) handOffPendingEvent();
    }
    // One due beyond the block's end is handed off after its last sample, as
    // one due at the block's length is: the later blocks might never reach its
    // offset, and every event queued behind it would wait for ever.
    if (pendingEvent.deltaFrames > 0) handOffPendingEvent();
}

void SynthEngine::handOffPendingEvent() {
    const MidiEvent e = pendingEvent;
    pendingEvent = MidiEvent{};
    handleMidiMessage(e.status, e.data1, e.data2);
}

void SynthEngine::renderSilence(float* left, float* right, int n, bool replace) {
    FilterUpdate unused;
    runSharedControls(n, unused);
    // 20. output; adding silence still turns a -0 in the buffer into +0
    for (int k = 0; k < n; ++k) {
        if (replace) {
            left[k] = 0.0f;
            right[k] = 0.0f;
        } else {
            left[k] += 0.0f;
            right[k] += 0.0f;
        }
    }
}

// The HFO follows the note and the global tuning only: its pitch less the note.
int32_t SynthEngine::hfoPitchOffset() const {
    const OscParams& h = params.oscParams[kHfo];
    return 100 * h.coarse + h.fine + 100 * params.coarse + params.fine;
}

void SynthEngine::renderVoice(float* left, float* right, int n, bool replace) {
    // What runs on its own, unaffected by anything else in the stretch, goes
    // first, each part over the whole stretch: the shared controls, the
    // glide, the envelopes, the HFO, the LFOs whose speed no slot moves and
    // the arpeggio.
    VoiceOutput out{left, right, n, replace, {}};
    runSharedControls(n, out.update);
    glide.run(n, buffers.notePitch);  // 8.
    // The envelopes of 14. and 10.
    env[0]->render(buffers.ampEnv, n);
    for (int m = 0; m < StretchBuffers::kNumModEnvelopes; ++m) env[m + 1]->render(buffers.modEnv[m], n);
    runHfo(n);
    // The LFOs of 10.
    for (int m = 0; m < kNumLfos; ++m) {
        if (routes.lfoDriven[m]) continue;  // ticked with the slots, after the slots of the sample before
        if (routes.lfoOutputUsed[m])
            lfo[m]->render(buffers.lfo[m], n);
        else
            lfo[m]->skip(n);
    }
    arpeggio.run(n, params.arpMode, params.coarse, buffers.coarse);  // 13.

    // Then the matrix and the oscillators' pitches, sample by sample.
    if (routes.any()) {
        runMatrixAhead(n, baseTargets());  // 10. and 11., ahead
        runControls<true>(n, out.update);
    } else {
        runControls<false>(n, out.update);
    }

    // Then the oscillators, the mixer, the filter and the amplifier.
    filters->visit(
        params.filterType, [&](auto& model) { renderFiltered(model, out); },
        [&] { renderUnfiltered(out); });  // 18. type 0 and unknown types leave the mix as it is
}

// A pulse width sounds only on a pulse wave. A width the slots move reaches
// a pulse oscillator sample by sample; the other waves do not read it, so of
// their widths only a stretch's last one is computed, and it reaches the
// oscillator's state at the stretch's end. The plan follows the slots and the
// waves, which only a note sets.
void SynthEngine::planPulseWidths() {
    for (int j = 0; j < kNumOscillators; ++j) {
        const bool pulse = osc[j]->waveform == kPulse;
        widthUse[j] = !routes.pulseWidthTouched[j] ? WidthUse::kSetting
                      : pulse                      ? WidthUse::kEachSample
                                                   : WidthUse::kLastSample;
        lastOnly[kTgtPulseWidth1 + j] = widthUse[j] == WidthUse::kLastSample;
    }
}

// 2.-5., and of 15. the sample where the filter's coefficients are due. The
// ramps and the countdown do not meet within a stretch, so each runs over it
// on its own.
void SynthEngine::runSharedControls(int n, FilterUpdate& update) {
    StretchBuffers& b = buffers;
    update.at = runFilterCountdown(n);  // 4.
    if (!cutoffRamp.moving() && !ctrlRamp.moving() && !velocityRamp.moving()) {
        // Nothing ramps, as almost always: the values hold, filled in one loop.
        const float cutoff = params.cutoff;
        const float ctrl = ctrlRamp.current;
        const float velocity = velocityRamp.current;
        for (int k = 0; k < n; ++k) {
            b.cutoff[k] = cutoff;
            b.ctrl[k] = ctrl;
            b.velocity[k] = velocity;
        }
        return;
    }
    cutoffRamp.run(n, params.cutoff, b.cutoff);  // 2.
    ctrlRamp.run(n, b.ctrl);                     // 5.
    velocityRamp.run(n, b.velocity);
}

// 4. the countdown over n samples; the sample where it reads 128, or -1.
int SynthEngine::runFilterCountdown(int n) {
    const int32_t countdown = filterUpdateCountdown;
    if (countdown >= 0 && countdown <= kFilterUpdateInterval) {
        // The countdown reads 128 on the sample after it read 0, which is
        // sample `countdown` of the stretch.
        if (countdown < n) {
            filterUpdateCountdown = kFilterUpdateInterval - (n - 1 - countdown);
            return countdown;
        }
        filterUpdateCountdown = countdown - n;
        return -1;
    }
    int at = -1;
    for (int k = 0; k < n; ++k) {
        if (filterUpdateCountdown > 0)
            filterUpdateCountdown -= 1;
        else
            filterUpdateCountdown = kFilterUpdateInterval;
        if (filterUpdateCountdown == kFilterUpdateInterval) at = k;
    }
    return at;
}

// 9. and 10. the HFO: its pitch follows the note; a source no slot reads
// still advances, unread.
void SynthEngine::runHfo(int n) {
    StretchBuffers& b = buffers;
    Oscillator& hfo = *osc[kHfo];
    const int32_t offset = hfoPitchOffset();
    for (int k = 0; k < n; ++k) b.hfoPitch[k] = clampPitch(offset + b.notePitch[k]);
    if (routes.hfoOutputUsed && !hfoReadAtLastOnly()) {
        hfo.render(b.hfo, n, b.hfoPitch, nullptr, nullptr, nullptr);
        return;
    }
    // Unread, or read by pulse widths that count at the last sample alone.
    const int unread = routes.hfoOutputUsed ? n - 1 : n;
    if (unread > 0 && b.hfoPitch[0] == b.hfoPitch[unread - 1]) {
        // The pitch of a glide only ever moves one way: equal ends mean a
        // steady pitch all through.
        hfo.setPitchIndex(b.hfoPitch[0]);
        hfo.skip(unread);
    } else {
        for (int k = 0; k < unread; ++k) {
            hfo.setPitchIndex(b.hfoPitch[k]);
            hfo.advance();
        }
    }
    if (routes.hfoOutputUsed) {
        hfo.setPitchIndex(b.hfoPitch[n - 1]);
        b.hfo[n - 1] = hfo.tick();
    }
}

// Whether every route that reads the HFO goes into a pulse width read at the
// stretch's last sample alone.
bool SynthEngine::hfoReadAtLastOnly() const {
    for (const ModRouteList* list : {&routes.aheadFloat, &routes.eachSample, &routes.afterFloat, &routes.filterRoutes})
        for (int a = 0; a < list->count; ++a)
            if (list->routes[a].source == kSrcHfo) return false;
    for (const ModRouteList* list : {&routes.aheadInt, &routes.afterInt})
        for (int a = 0; a < list->count; ++a)
            if (list->routes[a].source == kSrcHfo && !lastOnly[list->routes[a].target]) return false;
    return true;
}

// 3. and 7. the settings the control values start from. They change only
// between stretches; the cutoff, which its ramp moves, is taken per sample.
ModTargets SynthEngine::baseTargets() const {
    const SynthParams& p = params;
    ModTargets base;
    base.f[kTgtVolume] = p.volume;
    base.f[kTgtPanning] = p.panning;
    base.f[kTgtCutoff] = p.cutoff;
    base.f[kTgtResonance] = p.resonance;
    base.f[kTgtFilterParam] = p.filterParam;
    base.i[kTgtFine] = p.fine;
    for (int j = 0; j < kNumOscillators; ++j) {
        base.f[kTgtOscVolume1 + j] = p.oscParams[j].volume;
        base.i[kTgtOscPitch1 + j] = 100 * p.oscParams[j].coarse + p.oscParams[j].fine;
        base.i[kTgtPulseWidth1 + j] = pulseWidthBase[j];
    }
    for (int m = 0; m < kNumLfos; ++m) base.f[kTgtLfoSpeed1 + m] = p.lfoSpeed[m];
    return base;
}

// 10. and 11. for the whole stretch: the control values the voice reads
// start from their settings, and the routes that can run ahead add to them.
void SynthEngine::runMatrixAhead(int n, const ModTargets& base) {
    StretchBuffers& b = buffers;
    ModStretch& mod = b.mod;
    // A value a route moves starts from its setting in each stretch; one no
    // route moves holds its setting in all of its array until it changes.
    auto fill = [](auto* values, auto setting, int count) {
        for (int k = 0; k < count; ++k) values[k] = setting;
    };
    auto stageFloat = [&](int t) {
        if (floatMoved[t]) {
            fill(mod.f[t], base.f[t], n);
        } else if (!floatStaged[t] || std::memcmp(&staged.f[t], &base.f[t], sizeof(float)) != 0) {
            fill(mod.f[t], base.f[t], kStretch);
            staged.f[t] = base.f[t];
            floatStaged[t] = true;
        }
    };
    auto stageInt = [&](int t) {
        if (intMoved[t]) {
            fill(mod.i[t], base.i[t], n);
        } else if (!intStaged[t] || staged.i[t] != base.i[t]) {
            fill(mod.i[t], base.i[t], kStretch);
            staged.i[t] = base.i[t];
            intStaged[t] = true;
        }
    };
    stageFloat(kTgtVolume);
    stageFloat(kTgtPanning);
    for (int j = 0; j < kNumOscillators; ++j) {
        stageFloat(kTgtOscVolume1 + j);
        stageInt(kTgtOscPitch1 + j);
        if (widthUse[j] != WidthUse::kSetting) stageInt(kTgtPulseWidth1 + j);
    }
    stageInt(kTgtFine);
    for (int m = 0; m < kNumLfos; ++m)
        if (routes.lfoDriven[m]) stageFloat(kTgtLfoSpeed1 + m);
    if (routes.productUsed[0] && !routes.lfoDriven[0])
        for (int k = 0; k < n; ++k) b.product[0][k] = b.lfo[0][k] * b.modEnv[0][k];
    if (routes.productUsed[1] && !routes.lfoDriven[1])
        for (int k = 0; k < n; ++k) b.product[1][k] = b.lfo[1][k] * b.modEnv[1][k];
    applyRoutesOver(routes.aheadFloat, routes.aheadInt, lastOnly, mod, n);
}

// 10.-12. the LFOs the slots drive, sample by sample: their outputs, the
// routes into their speeds, and their speeds for the next sample. This path,
// from an LFO's output through the slots back to its own speed, is the
// longest chain of the controls, so everything on it stays in registers: the
// LFOs' motion, their outputs and the speeds.
void SynthEngine::runDrivenLfos(int n) {
    StretchBuffers& b = buffers;
    const ModStretch& mod = b.mod;
    const ModRouteList& speedRoutes = routes.eachSample;
    Lfo& lfo1 = *lfo[0];
    Lfo& lfo2 = *lfo[1];
    const bool driven1 = routes.lfoDriven[0];
    const bool driven2 = routes.lfoDriven[1];
    const bool read1 = routes.lfoOutputUsed[0];
    const bool read2 = routes.lfoOutputUsed[1];
    const bool product1 = driven1 && routes.productUsed[0];
    const bool product2 = driven2 && routes.productUsed[1];
    if (speedRoutes.count == 0) {
        // No route into a speed reads a driven LFO: the speeds of the whole
        // stretch are known, and each LFO runs over it on its own.
        for (int m = 0; m < kNumLfos; ++m)
            if (routes.lfoDriven[m])
                lfo[m]->renderAtSpeeds(routes.lfoOutputUsed[m] ? b.lfo[m] : nullptr, n, mod.f[kTgtLfoSpeed1 + m]);
        for (int m = 0; m < kNumLfos; ++m)
            if (routes.lfoDriven[m] && routes.productUsed[m])
                for (int k = 0; k < n; ++k) b.product[m][k] = b.lfo[m][k] * b.modEnv[m][k];
        return;
    }
    Lfo::Motion motion1 = lfo1.motion();
    Lfo::Motion motion2 = lfo2.motion();
    float rate1 = lfo1.rate;
    float rate2 = lfo2.rate;

    for (int k = 0; k < n; ++k) {
        float out1 = 0.0f;
        float out2 = 0.0f;
        if (driven1) {
            if (read1)
                out1 = lfo1.tick(motion1);
            else
                Lfo::advance(motion1);
            b.lfo[0][k] = out1;
        }
        if (driven2) {
            if (read2)
                out2 = lfo2.tick(motion2);
            else
                Lfo::advance(motion2);
            b.lfo[1][k] = out2;
        }
        const float mEnv1xLfo1 = out1 * b.modEnv[0][k];
        const float lfo2xMEnv2 = out2 * b.modEnv[1][k];
        if (product1) b.product[0][k] = mEnv1xLfo1;
        if (product2) b.product[1][k] = lfo2xMEnv2;

        // The routes into the speeds, in slot order. A speed takes v as it is
        // (factor 1, no bounds).
        float speed1 = mod.f[kTgtLfoSpeed1][k];
        float speed2 = mod.f[kTgtLfoSpeed2][k];
        for (int a = 0; a < speedRoutes.count; ++a) {
            const ModRoute& r = speedRoutes.routes[a];
            float source;
            if (r.source == kSrcLfo1 && driven1)
                source = out1;
            else if (r.source == kSrcLfo2 && driven2)
                source = out2;
            else if (r.source == kSrcMEnv1xLfo1 && driven1)
                source = mEnv1xLfo1;
            else if (r.source == kSrcLfo2xMEnv2 && driven2)
                source = lfo2xMEnv2;
            else
                source = mod.sources[r.source][k];
            const float v = modProduct(r, source);
            if (r.target == kTgtLfoSpeed1)
                speed1 = speed1 + v;
            else
                speed2 = speed2 + v;
        }

        // 12. the speeds act from the next sample on
        if (driven1) {
            rate1 = Lfo::boundedRate(speed1);
            motion1.increment = lfo1.incrementFor(rate1);
        }
        if (driven2) {
            rate2 = Lfo::boundedRate(speed2);
            motion2.increment = lfo2.incrementFor(rate2);
        }
    }
    if (driven1) {
        lfo1.setMotion(motion1);
        lfo1.rate = rate1;
    }
    if (driven2) {
        lfo2.setMotion(motion2);
        lfo2.rate = rate2;
    }
}

namespace {

// The ring pairs here and the sync links of the voice are written out for
// three oscillators.
static_assert(kNumOscillators == 3);

// 17. mixer with ring modulation 1x2, 2x3, 3x1.
inline float mixOscillators(float o1, float o2, float o3, const bool* ring, const float* volume) {
    float sum = 0.0f;
    sum += clampUnit((ring[0] ? o1 * o2 : o1) * volume[0]);
    sum += clampUnit((ring[1] ? o2 * o3 : o2) * volume[1]);
    sum += clampUnit((ring[2] ? o3 * o1 : o3) * volume[2]);
    return sum * kMixScale;
}

}  // namespace

// 19. linear pan; 20. output.
inline void SynthEngine::VoiceOutput::write(int k, float v, float panning) const {
    // The panning lies within 0..1, so neither side carries more than v: the
    // limit leaves every sample of a voice within it exactly as it is.
    const float l = clampOutput((1.0f - panning) * v);
    const float r = clampOutput(panning * v);
    if (replace) {
        left[k] = l;
        right[k] = r;
    } else {
        left[k] += l;
        right[k] += r;
    }
}

// 10.-16. the control values of each sample: the driven LFOs and the routes
// that read them, the gain, and the oscillators' pitches and pulse widths.
template <bool kModulated>
void SynthEngine::runControls(int n, FilterUpdate& update) {
    StretchBuffers& b = buffers;
    const ModStretch& mod = b.mod;
    const ModTargets base = baseTargets();
    // Without modulation the control values are the settings themselves.
    auto value = [&](int target, int k) { return kModulated ? mod.f[target][k] : base.f[target]; };
    auto whole = [&](int target, int k) { return kModulated ? mod.i[target][k] : base.i[target]; };

    if (kModulated && (routes.lfoDriven[0] || routes.lfoDriven[1])) {
        runDrivenLfos(n);
        applyRoutesOver(routes.afterFloat, routes.afterInt, lastOnly, b.mod, n);  // 11., what reads them
    }

    for (int k = 0; k < n; ++k) b.gain[k] = b.ampEnv[k] * value(kTgtVolume, k);  // 14.
    // Without a glide, an arpeggio or a slot on the pitch, as most of the
    // time, each oscillator's pitch holds for the stretch.
    const bool noteSteady = !(kModulated && intMoved[kTgtFine]) && allEqual(b.notePitch, n) && allEqual(b.coarse, n);
    for (int j = 0; j < kNumOscillators; ++j)
        b.pitchSteady[j] = noteSteady && !(kModulated && intMoved[kTgtOscPitch1 + j]);
    if (b.pitchSteady[0] && b.pitchSteady[1] && b.pitchSteady[2]) {
        const int32_t shift = b.notePitch[0] + 100 * b.coarse[0] + whole(kTgtFine, 0);
        for (int j = 0; j < kNumOscillators; ++j) {
            const int32_t p = clampPitch(whole(kTgtOscPitch1 + j, 0) + shift);
            for (int k = 0; k < n; ++k) b.pitch[j][k] = p;
        }
    } else {
        for (int k = 0; k < n; ++k) {
            const int32_t shift = b.notePitch[k] + 100 * b.coarse[k] + whole(kTgtFine, k);
            for (int j = 0; j < kNumOscillators; ++j) b.pitch[j][k] = clampPitch(whole(kTgtOscPitch1 + j, k) + shift);
        }
    }
    if constexpr (kModulated) {
        for (int j = 0; j < kNumOscillators; ++j)
            if (widthUse[j] != WidthUse::kSetting)
                for (int k = widthUse[j] == WidthUse::kLastSample ? n - 1 : 0; k < n; ++k)
                    b.pulseWidth[j][k] = clampPulseWidth(mod.i[kTgtPulseWidth1 + j][k]);
        for (int k = 0; k < n; ++k) {
            b.panning[k] = mod.f[kTgtPanning][k];
            for (int j = 0; j < kNumOscillators; ++j) b.oscVolume[j][k] = mod.f[kTgtOscVolume1 + j][k];
        }
    } else {
        for (int k = 0; k < n; ++k) {
            b.panning[k] = base.f[kTgtPanning];
            for (int j = 0; j < kNumOscillators; ++j) b.oscVolume[j][k] = base.f[kTgtOscVolume1 + j];
        }
    }

    // 15. the control values the filter's coefficients are computed from,
    // at the one sample that reads them
    if (update.at >= 0) {
        const int k = update.at;
        update.cutoff = b.cutoff[k];
        update.resonance = base.f[kTgtResonance];
        update.filterParam = base.f[kTgtFilterParam];
        if (kModulated && routes.filterRoutes.count > 0) {
            b.mod.f[kTgtCutoff][k] = update.cutoff;
            b.mod.f[kTgtResonance][k] = update.resonance;
            b.mod.f[kTgtFilterParam][k] = update.filterParam;
            applyFloatRoutesAt(routes.filterRoutes, b.mod, k);
            update.cutoff = b.mod.f[kTgtCutoff][k];
            update.resonance = b.mod.f[kTgtResonance][k];
            update.filterParam = b.mod.f[kTgtFilterParam][k];
        }
    }
}

// With a filter, its recursion is the longest chain of a sample: the
// oscillators run sample by sample alongside it, so that their work overlaps
// it. The model is chosen once for the stretch.
template <class Filter>
void SynthEngine::renderFiltered(Filter& filter, const VoiceOutput& out) {
    const StretchBuffers& b = buffers;
    const int filterType = params.filterType;
    bool ring[kNumOscillators];
    for (int j = 0; j < kNumOscillators; ++j) ring[j] = params.oscParams[j].ring;
    bool widthEachSample[kNumOscillators];
    bool widthAtEnd[kNumOscillators];
    for (int j = 0; j < kNumOscillators; ++j) {
        widthEachSample[j] = widthUse[j] == WidthUse::kEachSample;
        widthAtEnd[j] = widthUse[j] == WidthUse::kLastSample;
    }
    const bool anyWidthEachSample = widthEachSample[0] || widthEachSample[1] || widthEachSample[2];
    // Sync links: 1 follows 3's wrap of the sample before, 2 follows 1 and 3 follows 2.
    Oscillator& osc1 = *osc[0];
    Oscillator& osc2 = *osc[1];
    Oscillator& osc3 = *osc[2];
    const bool sync1 = osc1.syncs();
    const bool sync2 = osc2.syncs();
    const bool sync3 = osc3.syncs();
    Oscillator::Phase phase1 = osc1.phase();
    Oscillator::Phase phase2 = osc2.phase();
    Oscillator::Phase phase3 = osc3.phase();

    for (int k = 0; k < out.n; ++k) {
        // 12. the pulse widths the slots touched
        if (anyWidthEachSample) {
            if (widthEachSample[0]) osc1.setPulseWidth(b.pulseWidth[0][k]);
            if (widthEachSample[1]) osc2.setPulseWidth(b.pulseWidth[1][k]);
            if (widthEachSample[2]) osc3.setPulseWidth(b.pulseWidth[2][k]);
        }

        // 15. filter coefficients, every 129th sample
        if (k == out.update.at)
            filters->configure(filterType, out.update.cutoff, out.update.resonance, out.update.filterParam);

        // 16. oscillators
        const float o1 = osc1.tickPhase(phase1, osc1.entryFor(b.pitch[0][k]), sync1 && phase3.wrapped);
        const float o2 = osc2.tickPhase(phase2, osc2.entryFor(b.pitch[1][k]), sync2 && phase1.wrapped);
        const float o3 = osc3.tickPhase(phase3, osc3.entryFor(b.pitch[2][k]), sync3 && phase2.wrapped);

        // 17.-20.
        const float volume[kNumOscillators] = {b.oscVolume[0][k], b.oscVolume[1][k], b.oscVolume[2][k]};
        const float x = filter.processSample(mixOscillators(o1, o2, o3, ring, volume));
        out.write(k, b.gain[k] * x, b.panning[k]);
    }
    osc1.setPhase(phase1);
    osc2.setPhase(phase2);
    osc3.setPhase(phase3);
    if (out.n > 0) {
        for (int j = 0; j < kNumOscillators; ++j) {
            osc[j]->setPitchIndex(b.pitch[j][out.n - 1]);
            if (widthAtEnd[j]) osc[j]->setPulseWidth(b.pulseWidth[j][out.n - 1]);
        }
    }
}

// Without a filter nothing waits on a long chain: each oscillator runs over
// the stretch on its own, then the mixer.
void SynthEngine::renderUnfiltered(const VoiceOutput& out) {
    StretchBuffers& b = buffers;
    const int n = out.n;
    renderOscillators(n);  // 16.

    // 17.-20.
    bool ring[kNumOscillators];
    for (int j = 0; j < kNumOscillators; ++j) ring[j] = params.oscParams[j].ring;
    // Four samples at a time, each exactly as the sample-by-sample mixer
    // and write give it; the rest of the stretch one by one.
    const four::Floats zero = four::all(0.0f);
    const four::Floats one = four::all(1.0f);
    const four::Floats unitLow = four::all(-1.0f);
    const four::Floats limitLow = four::all(-kOutputLimit);
    const four::Floats limitHigh = four::all(kOutputLimit);
    const four::Floats mixScale = four::all(kMixScale);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const four::Floats o1 = four::load(b.oscOut[0] + k);
        const four::Floats o2 = four::load(b.oscOut[1] + k);
        const four::Floats o3 = four::load(b.oscOut[2] + k);
        const four::Floats in[kNumOscillators] = {ring[0] ? four::mul(o1, o2) : o1, ring[1] ? four::mul(o2, o3) : o2,
                                                  ring[2] ? four::mul(o3, o1) : o3};
        four::Floats sum = zero;
        for (int j = 0; j < kNumOscillators; ++j)
            sum = four::add(sum, four::clamp(four::mul(in[j], four::load(b.oscVolume[j] + k)), unitLow, one));
        const four::Floats x = four::mul(four::load(b.gain + k), four::mul(sum, mixScale));
        const four::Floats panning = four::load(b.panning + k);
        const four::Floats l = four::clamp(four::mul(four::sub(one, panning), x), limitLow, limitHigh);
        const four::Floats r = four::clamp(four::mul(panning, x), limitLow, limitHigh);
        // Left before right, as write() has them, should a host hand one
        // buffer for both.
        four::store(out.left + k, out.replace ? l : four::add(four::load(out.left + k), l));
        four::store(out.right + k, out.replace ? r : four::add(four::load(out.right + k), r));
    }
    for (; k < n; ++k) {
        const float volume[kNumOscillators] = {b.oscVolume[0][k], b.oscVolume[1][k], b.oscVolume[2][k]};
        out.write(k, b.gain[k] * mixOscillators(b.oscOut[0][k], b.oscOut[1][k], b.oscOut[2][k], ring, volume),
                  b.panning[k]);
    }
}

// 16. oscillators over the stretch, each on its own; 2 and 3 restart on the
// wraps of 1 and 2 in the same sample.
void SynthEngine::renderOscillators(int n) {
    StretchBuffers& b = buffers;
    if (osc[0]->syncs()) {
        // Oscillator 1 restarts on 3's wrap of the sample before, so the
        // three advance together, sample by sample.
        for (int k = 0; k < n; ++k) {
            for (int j = 0; j < kNumOscillators; ++j) {
                osc[j]->setPitchIndex(b.pitch[j][k]);
                if (widthUse[j] == WidthUse::kEachSample || (widthUse[j] == WidthUse::kLastSample && k == n - 1))
                    osc[j]->setPulseWidth(b.pulseWidth[j][k]);
                b.oscOut[j][k] = osc[j]->tick();
            }
        }
        return;
    }
    for (int j = 0; j < kNumOscillators; ++j) {
        const int32_t* widths = widthUse[j] != WidthUse::kSetting ? b.pulseWidth[j] : nullptr;
        const bool* restarts = j > 0 ? b.wraps[j - 1] : nullptr;
        // Only the next oscillator's sync reads the wraps of a stretch.
        bool* wraps = j + 1 < kNumOscillators && osc[j + 1]->syncs() ? b.wraps[j] : nullptr;
        osc[j]->render(b.oscOut[j], n, b.pitch[j], widths, restarts, wraps, b.pitchSteady[j]);
    }
}

}  // namespace ostrel
