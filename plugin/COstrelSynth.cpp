/*
 * Takes the host's VST 2 calls and turns them into changes to the program bank and the engine. A
 * parameter change is written into the current program's record, sets a bit in changed and raises
 * changesPending; applyPendingChanges later collects the bits and copies those settings from the
 * record into the engine. A program switch by the host uses the same marks with a bit of its own,
 * and setChunk sends restored state down the same path. MIDI events skip the record and go
 * straight into the engine's queue. The MIDI channel belongs to the instance rather than to a
 * program and needs no mark.
 */
#include "plugin/COstrelSynth.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "editor/COstrelEditor.h"
#include "filters/FilterBank.h"
#include "params/ParamCatalogue.h"
#include "params/ParamMapping.h"
#include "plugin/DenormalGuard.h"
#include "plugin/InitialBank.h"
#include "plugin/ProgramRecord.h"

using namespace ostrel;

namespace {

// Parameter indices share the 128 change bits with kProgramLoadBit at 127, so the count must not
// exceed 127. With 94 parameters the highest index bit is 93.
constexpr VstInt32 kNumParameters = COstrelSynth::kNumParams;
// A saved channel is the channel parameter's value.
static_assert(kNumMidiChannels == params::kNumChannels);
// Names are handled as 24 characters plus a terminator, so a record's name and the buffers passed
// for it need at least 25 bytes.
constexpr int kShownNameLength = 24;

// Cuts the text at maxLength characters and then ends it, so out must hold maxLength + 1 bytes.
// With maxLength 4, "Ostrel" leaves "Ostr" in out[0] to out[3] and the zero in out[4].
void copyLimited(char* out, const char* text, int maxLength) {
    int n = 0;
    for (; n < maxLength && text[n]; ++n)
        out[n] = text[n];
    out[n] = 0;
}

}  // namespace

AudioEffect* newSynthInstance(audioMasterCallback audioMaster) {
    return new (std::nothrow) COstrelSynth(audioMaster);
}

COstrelSynth::COstrelSynth(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParameters) {
    // The engine must exist before the next two lines, which read its Nyquist frequency and load
    // program 0 into it. It is given this object and the address of changesPending, so the
    // destructor deletes it before the members go.
    synth = new SynthEngine(this, &changesPending);
    parameterNyquist.store(synth->ctx.nyquist, std::memory_order_relaxed);
    initialiseBank();
    // Without a host callback, as when the object is driven directly, the host-facing set-up is
    // skipped; the engine and the bank are ready either way.
    if (audioMaster) {
        setNumInputs(0);
        setNumOutputs(2);
        canProcessReplacing();
        programsAreChunks();
        isSynth();
        setUniqueID(kUniqueId);
    }
    // Without an editor the plug-in still works; the has-editor flag follows.
    setEditor(new (std::nothrow) COstrelEditor(this));
}

COstrelSynth::~COstrelSynth() { delete synth; }

void COstrelSynth::initialiseBank() {
    midiChannel.store(0, std::memory_order_relaxed);
    currentProgram.store(0, std::memory_order_relaxed);
    fillInitialBank(programs, synth->ctx.nyquist);
    loadProgram(0);
}

// ---------------------------------------------------------------- lifecycle

void COstrelSynth::resume() {
    // An instance made without a host never gets the synth flag, so canDo decides there, and it
    // answers 1 for this text.
    if ((cEffect.flags & effFlagsIsSynth) || canDo(const_cast<char*>("receiveVstMidiEvent")) == 1)
        wantEvents(1);
    applyPendingChanges();
    synth->resume();
}

void COstrelSynth::setSampleRate(float rate) {
    AudioEffect::setSampleRate(rate);
    // Marked changes go in first, so that the engine changes its rate with the current settings in
    // place.
    applyPendingChanges();
    synth->setSampleRate(rate);
    // A copy of the engine's value for the parameter calls, which may come on any thread and must
    // not read the engine itself.
    parameterNyquist.store(synth->ctx.nyquist, std::memory_order_relaxed);
}

// ---------------------------------------------------------------- audio thread

void COstrelSynth::processReplacing(float**, float** outputs, VstInt32 sampleFrames) {
    if (sampleFrames <= 0 || !outputs || !outputs[0] || !outputs[1])
        return;
    DenormalGuard guard;
    // The last argument is the one difference between the two render calls: here the block
    // overwrites the outputs, while process adds to what they already hold.
    synth->renderBlock(outputs[0], outputs[1], sampleFrames, true);
}

void COstrelSynth::process(float**, float** outputs, VstInt32 sampleFrames) {
    if (sampleFrames <= 0 || !outputs || !outputs[0] || !outputs[1])
        return;
    DenormalGuard guard;
    synth->renderBlock(outputs[0], outputs[1], sampleFrames, false);
}

VstInt32 COstrelSynth::processEvents(VstEvents* events) {
    if (!events)
        return 1;
    // Read once, so that one batch of events is held against the same channel even if another
    // thread changes it meanwhile.
    const int32_t channel = midiChannel.load(std::memory_order_relaxed);
    // The host allocates as many pointers as it has events; the record
    // declares two, so the list is walked through a pointer, not the array.
    VstEvent* const* list = events->events;
    for (VstInt32 n = 0; n < events->numEvents; ++n) {
        const VstEvent* e = list[n];
        if (!e || e->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(e);
        // The cast keeps a status byte such as 0x93 from turning negative where char is signed.
        // Its low four bits, here 3, are the channel compared below.
        const int32_t status = (uint8_t)midi->midiData[0];
        if ((status & 0x0F) != channel)
            continue;
        // A block with more events than the queue holds loses its newest ones.
        synth->midiQueue->push(status, midi->midiData[1] & 0x7F, midi->midiData[2] & 0x7F, midi->deltaFrames);
    }
    return 1;
}

// The SDK's setParameterAutomated tells the host and calls setParameter, which only stores and
// marks the change. This runs on the audio thread, so the engine can take it up at once instead of
// waiting for the next check.
void COstrelSynth::automateParameter(int index, float value) {
    setParameterAutomated(index, value);
    applyPendingChanges();
}

void COstrelSynth::changeProgram(int program) {
    if (program < 0 || program >= kNumPrograms)
        return;
    currentProgram.store(program, std::memory_order_relaxed);
    loadProgram(program);
    if (editor)
        static_cast<COstrelEditor*>(editor)->programChanged();
}

void COstrelSynth::applyPendingChanges() {
    // The flag is lowered before the bits are collected. A change marked in between raises it
    // again, so the next call looks once more, at worst finding no bits; the other order could
    // leave a bit waiting with the flag down.
    if (!changesPending.exchange(false, std::memory_order_acquire))
        return;
    uint64_t bits[2] = {changed[0].exchange(0, std::memory_order_acquire),
                        changed[1].exchange(0, std::memory_order_acquire)};
    // Read after the bits: setProgram stores the number before it marks the load, so a load bit
    // seen above comes with that number or a later one.
    const int32_t n = currentProgram.load(std::memory_order_relaxed);
    // Bit 127 is bit 63 of the second word. The whole program goes in first, and single changes
    // marked besides it follow.
    if (bits[kProgramLoadBit / 64] & (1ull << (kProgramLoadBit % 64)))
        loadProgram(n);
    // With no parameter bit set, the record need not be converted again.
    if ((bits[0] | (bits[1] & ~(1ull << (kProgramLoadBit % 64)))) == 0)
        return;
    // The record is converted once and each marked setting is taken from that copy. Index 70, for
    // example, is bit 6 of bits[1]. Index 0, the MIDI channel, is never marked, so the loop starts
    // at 1.
    const SynthParams stored = recordToParams(programs[n]);
    for (int index = 1; index < kNumParameters; ++index)
        if (bits[index / 64] & (1ull << (index % 64)))
            applyParameter(index, stored);
}

// Hands the engine a complete set of settings, but leaves the change marks alone: whatever is
// still marked is applied again by the next applyPendingChanges, from the program that is current
// then.
void COstrelSynth::loadProgram(int32_t n) {
    if (n < 0 || n >= kNumPrograms)
        return;
    currentProgram.store(n, std::memory_order_relaxed);
    synth->loadSettings(recordToParams(programs[n]));
}

// The engine side of one parameter: copy the stored value in, then the
// immediate side effects (cutoff ramp, filter mode, timings, envelopes, LFOs).
void COstrelSynth::applyParameter(int index, const SynthParams& stored) {
    switch (index) {
        case params::kVolume: synth->setVolume(stored.volume); return;
        case params::kPanning: synth->setPanning(stored.panning); return;
        case params::kCoarse: synth->setCoarse(stored.coarse); return;
        case params::kFine: synth->setFine(stored.fine); return;
        case params::kFilterType: synth->selectFilterType(stored.filterType); return;
        case params::kFilterMode: synth->setFilterMode(stored.filterMode); return;
        case params::kCutoff: synth->setCutoffTarget(stored.cutoff); return;
        case params::kResonance: synth->setResonance(stored.resonance); return;
        case params::kGlideMode: synth->setGlideMode(stored.glideMode); return;
        case params::kGlideSpeed: synth->setGlideSpeed(stored.glideSpeed); return;
        case params::kArpMode: synth->setArpMode(stored.arpMode); return;
        case params::kArpSpeed: synth->setArpSpeed(stored.arpSpeed); return;
        case params::kFilterParam: synth->setFilterParam(stored.filterParam); return;
        default: break;
    }
    if ((index >= params::kOsc1Coarse && index <= params::kSync3) ||
        (index >= params::kHfoCoarse && index <= params::kHfoPulseWidth)) {
        // Oscillator blocks: every field of all four is cheap to copy.
        synth->setOscillators(stored.oscParams);
        return;
    }
    // A change to any one time sends the whole table, so the index need not be split into envelope
    // and stage.
    if (index >= params::kEnv1Attack && index <= params::kModEnv2Release) {
        synth->setEnvelopeTimes(stored.envTimes);
        return;
    }
    if (index >= params::kLfo1Speed && index <= params::kLfo2Trigger) {
        // The LFOs' settings follow each other in the same order, so the quotient picks the LFO
        // and the remainder the setting: an offset of kLfoParamCount + 1 gives k = 1 and the
        // second setting.
        const int k = (index - params::kLfo1Speed) / params::kLfoParamCount;
        // Dispatch on the same parameter of LFO 1.
        switch (params::kLfo1Speed + (index - params::kLfo1Speed) % params::kLfoParamCount) {
            case params::kLfo1Speed: synth->setLfoSpeed(k, stored.lfoSpeed[k]); break;
            case params::kLfo1Wave: synth->setLfoWave(k, stored.lfoWave[k]); break;
            case params::kLfo1PulseWidth: synth->setLfoPulseWidth(k, stored.lfoPulseWidth[k]); break;
            default: synth->setLfoTrigger(k, stored.lfoTrigger[k]); break;
        }
        return;
    }
    if (index >= params::kMod1Source && index <= params::kMod8Multiplier) {
        // The slot goes over whole, so a changed amount also sends that slot's source, destination
        // and multiplier again.
        const int slot = (index - params::kMod1Source) / params::kModSlotParamCount;
        synth->setModSlot(slot, stored.modSlots[slot]);
    }
}

// ---------------------------------------------------------------- parameters (any thread)

void COstrelSynth::markChanged(int bit) {
    // The bit is set before the flag is raised. In the reverse order the audio thread could lower
    // the flag, find no bit yet and leave this change unapplied until another one is marked.
    changed[bit / 64].fetch_or(1ull << (bit % 64), std::memory_order_release);
    changesPending.store(true, std::memory_order_release);
}

void COstrelSynth::setParameter(VstInt32 index, float value) {
    // Hosts send anything; NaN and values outside 0..1 are held to 0..1.
    value = params::clampHostValue(value);
    // Stored at once and not marked, since processEvents reads the channel afresh for each batch
    // of events.
    if (index == 0) {
        midiChannel.store(params::channelFromHost(value), std::memory_order_relaxed);
    } else if (index > 0 && index < kNumParameters) {
        // The record is written before markChanged, so the audio thread, once it sees the mark,
        // finds this value or a later one.
        SynthProgram& record = currentRecord();
        const float nyquist = parameterNyquist.load(std::memory_order_relaxed);
        // The value this parameter reports keeps what is stored; the engine
        // still takes it up as any change (a running cutoff ramp stops).
        if (!params::hostValueKeepsStored(index, value, record, nyquist))
            params::storeParameter(index, value, record, nyquist);
        markChanged(index);
    }
    // The open editor moves the control and its label at its next idle.
    if (editor && editor->isOpen())
        static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
}

float COstrelSynth::getParameter(VstInt32 index) {
    if (index == 0)
        return params::channelToHost(midiChannel.load(std::memory_order_relaxed));
    // A program restored from a damaged chunk can hold values no host value
    // maps to; the host is still answered within 0..1 (NaN as 0), so it never
    // records automation it cannot play back.
    if (index > 0 && index < kNumParameters)
        return params::clampHostValue(
            params::readParameter(index, currentRecord(), parameterNyquist.load(std::memory_order_relaxed)));
    return 0.0f;
}

void COstrelSynth::getParameterLabel(VstInt32 index, char* label) { params::getParameterLabel(index, label); }

void COstrelSynth::getParameterName(VstInt32 index, char* text) { params::getParameterName(index, text); }

void COstrelSynth::getParameterDisplay(VstInt32 index, char* text) {
    params::formatParameterDisplay(index, currentRecord(), midiChannel.load(std::memory_order_relaxed), text);
}

// ---------------------------------------------------------------- programs (any thread)

void COstrelSynth::setProgram(VstInt32 program) {
    if (program < 0 || program >= kNumPrograms)
        return;
    currentProgram.store(program, std::memory_order_relaxed);
    // Only marks the load, as this may run on any thread: reads answer from the new program at
    // once, and the engine follows later. changeProgram runs on the audio thread and so loads
    // directly.
    markChanged(kProgramLoadBit);
    if (editor)
        static_cast<COstrelEditor*>(editor)->programChanged();
}

void COstrelSynth::setProgramName(char* text) {
    if (!text)
        return;
    char* name = currentRecord().name;
    bool ended = false;
    // Once the terminator is met, text is not read any further and the remaining places are filled
    // with zeros: "Bass" stores four letters and twenty zeros.
    for (int n = 0; n < kShownNameLength; ++n) {
        const char c = ended ? 0 : text[n];
        ended = ended || c == 0;
        storeField(name[n], c);
    }
    storeField(name[kShownNameLength], '\0');
}

// Stops at the first zero and pads with zeros, so leftovers behind a short name in a restored
// record do not reach out.
static void copyProgramName(const SynthProgram& record, char* out) {
    bool ended = false;
    for (int n = 0; n < kShownNameLength; ++n) {
        const char c = ended ? 0 : loadField(record.name[n]);
        ended = ended || c == 0;
        out[n] = c;
    }
    out[kShownNameLength] = 0;
}

void COstrelSynth::getProgramName(char* name) {
    if (name)
        copyProgramName(currentRecord(), name);
}

// The category is ignored, and the name is read without selecting the program.
bool COstrelSynth::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    if (index < 0 || index >= kNumPrograms || !text)
        return false;
    copyProgramName(programs[index], text);
    return true;
}

VstInt32 COstrelSynth::getChunk(void** data, bool isPreset) {
    if (isPreset) {
        copyFromShared(chunkSnapshot, &currentRecord(), kProgramChunkSize);
        *data = chunkSnapshot;
        return kProgramChunkSize;
    }
    copyFromShared(chunkSnapshot, programs, kBankChunkSize);
    // The trailer sits directly behind the records, at the offset where setChunk reads it. A
    // program chunk has none and so carries neither program number nor channel.
    writeBankTrailer(chunkSnapshot + kBankChunkSize, {currentProgram.load(std::memory_order_relaxed),
                                                      midiChannel.load(std::memory_order_relaxed)});
    *data = chunkSnapshot;
    return kBankStateChunkSize;
}

// Answers the size it took, or 0 for a refused chunk. Size and trailer are checked before anything
// is copied, so a refused chunk leaves the bank, the program number and the channel as they were.
VstInt32 COstrelSynth::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    if (!data)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (isPreset) {
        if (byteSize != kProgramChunkSize)
            return 0;
        copyIntoShared(&currentRecord(), bytes, kProgramChunkSize);
    } else {
        const bool withTrailer = byteSize == kBankStateChunkSize;
        BankTrailer state;
        if (byteSize != kBankChunkSize && !withTrailer)
            return 0;
        if (withTrailer && !readBankTrailer(bytes + kBankChunkSize, state))
            return 0;
        copyIntoShared(programs, bytes, kBankChunkSize);
        // A damaged program number or channel keeps the instance's own, as
        // setProgram and the channel parameter would.
        if (withTrailer && isStoredProgram(state.currentProgram))
            currentProgram.store(state.currentProgram, std::memory_order_relaxed);
        if (withTrailer && isStoredChannel(state.midiChannel))
            midiChannel.store(state.midiChannel, std::memory_order_relaxed);
    }
    // Comes after the program number is stored, so that the load and the loop below act on the
    // restored program. The bank's other programs keep the bytes they came with and pass through
    // recordToParams when they are loaded.
    markChanged(kProgramLoadBit);
    // Every setting through the normal parameter path, so that the engine and
    // the editor follow. A value within its parameter's range is set back to
    // what it reports and so kept bit for bit; only damaged values are
    // quantised or clamped on the way.
    for (VstInt32 index = 0; index < kNumParameters; ++index)
        setParameter(index, getParameter(index));
    return byteSize;
}

// ---------------------------------------------------------------- identity

bool COstrelSynth::getEffectName(char* name) {
    copyLimited(name, "OstrelSynth", kVstMaxEffectNameLen);
    return true;
}

bool COstrelSynth::getVendorString(char* text) {
    copyLimited(text, "Quarid Software", kVstMaxVendorStrLen);
    return true;
}

bool COstrelSynth::getProductString(char* text) {
    copyLimited(text, "OstrelSynth", kVstMaxProductStrLen);
    return true;
}

// In the VST interface 1 is a yes and -1 a definite no, while 0 would mean "don't know".
VstInt32 COstrelSynth::canDo(char* text) {
    if (!text)
        return -1;
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0)
        return 1;
    return -1;
}
