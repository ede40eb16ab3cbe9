/*
 * Keeps the bank of program records and carries changes from host and editor threads to the synth
 * engine. A setter writes the record or program number first, then markChanged sets a bit in
 * changed and raises changesPending; applyPendingChanges collects the bits, converts the current
 * record and hands the affected settings to the engine. The audio-thread calls automateParameter
 * and changeProgram apply their change at once instead of leaving it pending. The MIDI channel is
 * parameter 0 and lives outside the records, so it needs no engine update. Saving and restoring
 * copy the records whole, with a trailer for the current program and channel.
 */
#include "instrument/Instrument.h"

#include "instrument/DenormalGuard.h"
#include "instrument/InitialBank.h"
#include "instrument/InstrumentHost.h"
#include "instrument/ProgramRecord.h"
#include "params/ParamCatalogue.h"
#include "params/ParamMapping.h"

namespace ostrel {

namespace {

// A saved channel is the channel parameter's value.
static_assert(kNumMidiChannels == params::kNumChannels);
// Buffers for a shown name need 25 bytes: 24 characters and the closing zero.
constexpr int kShownNameLength = 24;

// After the first zero the rest is written as zeros, so old bytes behind a shorter name do not
// come out: "Bass" followed by leftovers gives "Bass" and 21 zeros.
void copyProgramName(const SynthProgram& record, char* out) {
    bool ended = false;
    for (int n = 0; n < kShownNameLength; ++n) {
        const char c = ended ? 0 : loadField(record.name[n]);
        ended = ended || c == 0;
        out[n] = c;
    }
    out[kShownNameLength] = 0;
}

}  // namespace

Instrument::Instrument(InstrumentHost* host) : host(host) {
    // The engine comes first: the lines below read its nyquist, and initialiseBank loads program 0
    // into it. It also receives the address of changesPending, so that flag has to live as long as
    // the engine.
    synth = new SynthEngine(this, &changesPending);
    parameterNyquist.store(synth->ctx.nyquist, std::memory_order_relaxed);
    initialiseBank();
}

Instrument::~Instrument() { delete synth; }

void Instrument::initialiseBank() {
    midiChannel.store(0, std::memory_order_relaxed);
    currentProgram.store(0, std::memory_order_relaxed);
    fillInitialBank(programs, synth->ctx.nyquist);
    loadProgram(0);
}

// ---------------------------------------------------------------- lifecycle

void Instrument::resume() {
    // Changes made while nothing was rendering are taken in first, so the engine resumes with the
    // current settings.
    applyPendingChanges();
    synth->resume();
}

void Instrument::setSampleRate(float rate) {
    applyPendingChanges();
    synth->setSampleRate(rate);
    // Copied after the engine has taken the new rate. The parameter calls, which may run on any
    // thread, read this atomic copy and not the engine's context.
    parameterNyquist.store(synth->ctx.nyquist, std::memory_order_relaxed);
}

// ---------------------------------------------------------------- audio thread

void Instrument::render(float* left, float* right, int32_t frames, bool replace) {
    // With no frames or a missing channel the call returns before anything is written to either
    // buffer.
    if (frames <= 0 || !left || !right) return;
    DenormalGuard guard;
    synth->renderBlock(left, right, frames, replace);
}

void Instrument::midiEvent(uint8_t status, uint8_t data1, uint8_t data2, int32_t deltaFrames) {
    // The low four bits of the status are the channel: 0x93, a note-on for channel 4, passes only
    // while midiChannel is 3.
    if ((status & 0x0F) != midiChannel.load(std::memory_order_relaxed)) return;
    synth->midiQueue->push(status, data1 & 0x7F, data2 & 0x7F, deltaFrames);
}

// The change goes through setParameter like any other, so the record, the change bit and the host
// notice are the same; the last call then applies it without waiting for the next pickup.
void Instrument::automateParameter(int index, float value) {
    setParameter(index, value);
    if (host) host->controllerMoved(index, value);
    applyPendingChanges();
}

// The audio thread's counterpart of setProgram: it loads the record into the engine directly and
// sets no bit.
void Instrument::changeProgram(int program) {
    if (program < 0 || program >= kNumPrograms) return;
    currentProgram.store(program, std::memory_order_relaxed);
    loadProgram(program);
    if (host) host->programSwitched();
}

void Instrument::applyPendingChanges() {
    // The flag is cleared before the bits are collected. A change marked in between raises it
    // again, so at worst the next call finds its bits already taken and does nothing; in the
    // opposite order that change could be left without a flag. Acquire pairs with the release in
    // markChanged, which makes the record's new contents visible here.
    if (!changesPending.exchange(false, std::memory_order_acquire)) return;
    uint64_t bits[2] = {changed[0].exchange(0, std::memory_order_acquire),
                        changed[1].exchange(0, std::memory_order_acquire)};
    // Read after the bits: setProgram stores the number before it marks the load, so a load seen
    // here finds that number or a later one.
    const int32_t n = currentProgram.load(std::memory_order_relaxed);
    if (bits[kProgramLoadBit / 64] & (1ull << (kProgramLoadBit % 64))) loadProgram(n);
    // The load bit shares the second word with parameter bits and is masked out; when nothing else
    // is set, the load has done all the work.
    if ((bits[0] | (bits[1] & ~(1ull << (kProgramLoadBit % 64)))) == 0) return;
    // Converted once for all marked parameters. The loop starts at 1 because the channel has no
    // field in the record and is never marked.
    const SynthParams stored = recordToParams(programs[n]);
    for (int index = 1; index < kNumParams; ++index)
        if (bits[index / 64] & (1ull << (index % 64))) applyParameter(index, stored);
}

void Instrument::loadProgram(int32_t n) {
    if (n < 0 || n >= kNumPrograms) return;
    currentProgram.store(n, std::memory_order_relaxed);
    synth->loadSettings(recordToParams(programs[n]));
}

// The engine side of one parameter: copy the stored value in, then the
// immediate side effects (cutoff ramp, filter mode, timings, envelopes, LFOs).
void Instrument::applyParameter(int index, const SynthParams& stored) {
    // Parameters with a setter of their own come first; those left over belong to blocks and are
    // found by index range below. An index in no range changes nothing.
    switch (index) {
        case params::kVolume:
            synth->setVolume(stored.volume);
            return;
        case params::kPanning:
            synth->setPanning(stored.panning);
            return;
        case params::kCoarse:
            synth->setCoarse(stored.coarse);
            return;
        case params::kFine:
            synth->setFine(stored.fine);
            return;
        case params::kFilterType:
            synth->selectFilterType(stored.filterType);
            return;
        case params::kFilterMode:
            synth->setFilterMode(stored.filterMode);
            return;
        case params::kCutoff:
            synth->setCutoffTarget(stored.cutoff);
            return;
        case params::kResonance:
            synth->setResonance(stored.resonance);
            return;
        case params::kGlideMode:
            synth->setGlideMode(stored.glideMode);
            return;
        case params::kGlideSpeed:
            synth->setGlideSpeed(stored.glideSpeed);
            return;
        case params::kArpMode:
            synth->setArpMode(stored.arpMode);
            return;
        case params::kArpSpeed:
            synth->setArpSpeed(stored.arpSpeed);
            return;
        case params::kFilterParam:
            synth->setFilterParam(stored.filterParam);
            return;
        default:
            break;
    }
    if ((index >= params::kOsc1Coarse && index <= params::kSync3) ||
        (index >= params::kHfoCoarse && index <= params::kHfoPulseWidth)) {
        // Oscillator blocks: every field of all four is cheap to copy.
        synth->setOscillators(stored.oscParams);
        return;
    }
    // One changed time sends the whole set, as with the oscillators.
    if (index >= params::kEnv1Attack && index <= params::kModEnv2Release) {
        synth->setEnvelopeTimes(stored.envTimes);
        return;
    }
    if (index >= params::kLfo1Speed && index <= params::kLfo2Trigger) {
        // The quotient picks the LFO and the remainder the parameter within it: kLfo1Speed +
        // kLfoParamCount gives k = 1 and remainder 0, the speed of the second LFO.
        const int k = (index - params::kLfo1Speed) / params::kLfoParamCount;
        // Dispatch on the same parameter of LFO 1.
        switch (params::kLfo1Speed + (index - params::kLfo1Speed) % params::kLfoParamCount) {
            case params::kLfo1Speed:
                synth->setLfoSpeed(k, stored.lfoSpeed[k]);
                break;
            case params::kLfo1Wave:
                synth->setLfoWave(k, stored.lfoWave[k]);
                break;
            case params::kLfo1PulseWidth:
                synth->setLfoPulseWidth(k, stored.lfoPulseWidth[k]);
                break;
            default:
                synth->setLfoTrigger(k, stored.lfoTrigger[k]);
                break;
        }
        return;
    }
    if (index >= params::kMod1Source && index <= params::kMod8Multiplier) {
        // A slot is handed over whole, whichever of its parameters changed: kMod1Source + 2 *
        // kModSlotParamCount gives slot 2, the third.
        const int slot = (index - params::kMod1Source) / params::kModSlotParamCount;
        synth->setModSlot(slot, stored.modSlots[slot]);
    }
}

// ---------------------------------------------------------------- parameters (any thread)

void Instrument::markChanged(int bit) {
    changed[bit / 64].fetch_or(1ull << (bit % 64), std::memory_order_release);
    changesPending.store(true, std::memory_order_release);
}

void Instrument::setParameter(int index, float value) {
    // Hosts send anything; NaN and values outside 0..1 are held to 0..1.
    value = params::clampHostValue(value);
    if (index == 0) {
        // Takes effect with the next midiEvent; there is no record to write and nothing to mark.
        midiChannel.store(params::channelFromHost(value), std::memory_order_relaxed);
    } else if (index > 0 && index < kNumParams) {
        SynthProgram& record = currentRecord();
        const float nyquist = parameterNyquist.load(std::memory_order_relaxed);
        // The value this parameter reports keeps what is stored; the engine
        // still takes it up as any change (a running cutoff ramp stops).
        if (!params::hostValueKeepsStored(index, value, record, nyquist))
            params::storeParameter(index, value, record, nyquist);
        markChanged(index);
    }
    if (host) host->parameterChanged(index, value);
}

float Instrument::getParameter(int index) const {
    if (index == 0) return params::channelToHost(midiChannel.load(std::memory_order_relaxed));
    // A program restored from a damaged chunk can hold values no host value
    // maps to; the host is still answered within 0..1 (NaN as 0), so it never
    // records automation it cannot play back.
    if (index > 0 && index < kNumParams)
        return params::clampHostValue(
            params::readParameter(index, currentRecord(), parameterNyquist.load(std::memory_order_relaxed)));
    return 0.0f;
}

void Instrument::getParameterLabel(int index, char* label) const { params::getParameterLabel(index, label); }

void Instrument::getParameterName(int index, char* text) const { params::getParameterName(index, text); }

// The channel is passed beside the record, since the record does not hold it.
void Instrument::getParameterDisplay(int index, char* text) const {
    params::formatParameterDisplay(index, currentRecord(), midiChannel.load(std::memory_order_relaxed), text);
}

// ---------------------------------------------------------------- programs (any thread)

void Instrument::setProgram(int32_t program) {
    if (program < 0 || program >= kNumPrograms) return;
    // The getters answer for the new program from here on, while the engine follows when the load
    // bit is picked up.
    currentProgram.store(program, std::memory_order_relaxed);
    markChanged(kProgramLoadBit);
    if (host) host->programSwitched();
}

// Cuts the text to 24 characters and fills the rest with zeros, without reading past its
// terminator. Nothing is marked, as the name does not affect the sound.
void Instrument::setProgramName(const char* text) {
    if (!text) return;
    char* name = currentRecord().name;
    bool ended = false;
    for (int n = 0; n < kShownNameLength; ++n) {
        const char c = ended ? 0 : text[n];
        ended = ended || c == 0;
        storeField(name[n], c);
    }
    storeField(name[kShownNameLength], '\0');
}

void Instrument::getProgramName(char* name) const {
    if (name) copyProgramName(currentRecord(), name);
}

// Reads any program's name without making it current; false leaves text untouched.
bool Instrument::getProgramNameIndexed(int32_t index, char* text) const {
    if (index < 0 || index >= kNumPrograms || !text) return false;
    copyProgramName(programs[index], text);
    return true;
}

// ---------------------------------------------------------------- state (any thread)

int32_t Instrument::saveState(const void** data, bool program) {
    if (program) {
        copyFromShared(chunkSnapshot, &currentRecord(), kProgramChunkSize);
        *data = chunkSnapshot;
        return kProgramChunkSize;
    }
    copyFromShared(chunkSnapshot, programs, kBankChunkSize);
    // The trailer starts right behind the records at offset 54784, which makes the chunk 54800
    // bytes.
    writeBankTrailer(chunkSnapshot + kBankChunkSize,
                     {currentProgram.load(std::memory_order_relaxed), midiChannel.load(std::memory_order_relaxed)});
    *data = chunkSnapshot;
    return kBankStateChunkSize;
}

// Returns the size taken, or 0 for a refused chunk. The checks come before the first copy, so a
// refusal leaves records, program and channel as they were.
int32_t Instrument::restoreState(const void* data, int32_t byteSize, bool program) {
    if (!data) return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (program) {
        if (byteSize != kProgramChunkSize) return 0;
        copyIntoShared(&currentRecord(), bytes, kProgramChunkSize);
    } else {
        // The size alone tells the two bank forms apart: 54784 bytes are records only, 54800 have
        // the trailer, and any other size is refused.
        const bool withTrailer = byteSize == kBankStateChunkSize;
        BankTrailer state;
        if (byteSize != kBankChunkSize && !withTrailer) return 0;
        if (withTrailer && !readBankTrailer(bytes + kBankChunkSize, state)) return 0;
        copyIntoShared(programs, bytes, kBankChunkSize);
        // A damaged program number or channel keeps the instance's own, as
        // setProgram and the channel parameter would.
        if (withTrailer && isStoredProgram(state.currentProgram))
            currentProgram.store(state.currentProgram, std::memory_order_relaxed);
        if (withTrailer && isStoredChannel(state.midiChannel))
            midiChannel.store(state.midiChannel, std::memory_order_relaxed);
    }
    // Marked after the records and program number are in place, so that the pickup loads the
    // restored program as a whole.
    markChanged(kProgramLoadBit);
    // Every setting through the normal parameter path, so that the engine and
    // the editor follow. A value within its parameter's range is set back to
    // what it reports and so kept bit for bit; only damaged values are
    // quantised or clamped on the way.
    for (int index = 0; index < kNumParams; ++index) setParameter(index, getParameter(index));
    return byteSize;
}

}  // namespace ostrel
