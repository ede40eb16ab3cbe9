/*
 * Host calls enter through the overrides here and go to the one instrument member, which holds the
 * state behind them. The render calls check their output pointers first, while parameter, program
 * and chunk calls pass straight through. In the other direction, the instrument calls back through
 * its host interface: controller moves go to the host as automation, parameter and program changes
 * to the editor. The constructor attaches that editor last, so the callbacks here test for one
 * before using it.
 */
#include "vst2/COstrelSynth.h"

#include <cstring>
#include <new>

#include "vst2/EffectEditor.h"

namespace {

// Copies at most maxLength characters and then writes the terminator, so out needs room for
// maxLength + 1 bytes. With a limit of 32, a 40-character text ends with its zero at out[32].
void copyLimited(char* out, const char* text, int maxLength) {
    int n = 0;
    for (; n < maxLength && text[n]; ++n) out[n] = text[n];
    out[n] = 0;
}

}  // namespace

// With nothrow, a failed allocation comes back as null, which the entry passes on to the host as a
// null effect.
AudioEffect* newSynthInstance(audioMasterCallback audioMaster) { return new (std::nothrow) COstrelSynth(audioMaster); }

// The instrument gets this as its InstrumentHost. That base is private, so the conversion works
// only inside the class.
COstrelSynth::COstrelSynth(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, ostrel::kNumPrograms, kNumParams), instrument(this) {
    // Without a host callback the object is still built, but with none of these flags, channel
    // counts or ID set.
    if (audioMaster) {
        setNumInputs(0);
        setNumOutputs(2);
        canProcessReplacing();
        programsAreChunks();
        isSynth();
        setUniqueID(kUniqueId);
    }
    // Without an editor the plug-in still works; the has-editor flag follows.
    ostrel::vst2::attachEditor(this);
}

COstrelSynth::~COstrelSynth() = default;

// ---------------------------------------------------------------- lifecycle

void COstrelSynth::resume() {
    // Either condition is enough: the synth flag is set only when there was a host callback, while
    // canDo answers 1 for this text in any case. The cast is harmless because canDo only compares
    // the text.
    if ((cEffect.flags & effFlagsIsSynth) || canDo(const_cast<char*>("receiveVstMidiEvent")) == 1) wantEvents(1);
    instrument.resume();
}

void COstrelSynth::setSampleRate(float rate) {
    AudioEffect::setSampleRate(rate);
    instrument.setSampleRate(rate);
}

// ---------------------------------------------------------------- audio thread

void COstrelSynth::processReplacing(float**, float** outputs, VstInt32 sampleFrames) {
    // An empty block or a missing channel pointer leaves the outputs untouched. The inputs are
    // ignored, as a synth has none.
    if (sampleFrames <= 0 || !outputs || !outputs[0] || !outputs[1]) return;
    instrument.render(outputs[0], outputs[1], sampleFrames, true);
}

void COstrelSynth::process(float**, float** outputs, VstInt32 sampleFrames) {
    if (sampleFrames <= 0 || !outputs || !outputs[0] || !outputs[1]) return;
    // The false is the only difference from processReplacing. In VST 2 this older call adds to
    // what the outputs hold instead of overwriting it.
    instrument.render(outputs[0], outputs[1], sampleFrames, false);
}

VstInt32 COstrelSynth::processEvents(VstEvents* events) {
    if (!events) return 1;
    // The host allocates as many pointers as it has events; the record
    // declares two, so the list is walked through a pointer, not the array.
    VstEvent* const* list = events->events;
    for (VstInt32 n = 0; n < events->numEvents; ++n) {
        const VstEvent* e = list[n];
        // The type has to be checked before the cast below, because only events of this type are
        // laid out as VstMidiEvent.
        if (!e || e->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(e);
        // The casts keep each byte in 0 to 255: a status of 0x90 arrives as 144, where a signed
        // char would read as -112.
        instrument.midiEvent((uint8_t)midi->midiData[0], (uint8_t)midi->midiData[1], (uint8_t)midi->midiData[2],
                             midi->deltaFrames);
    }
    return 1;
}

VstIntPtr COstrelSynth::vendorSpecific(VstInt32 index, VstIntPtr value, void*, float opt) {
    // The static_cast relies on attachEditor, which gives this object an EffectEditor. Setting an
    // editor of another class would break it here and in the two callbacks below.
    return editor && static_cast<ostrel::vst2::EffectEditor*>(editor)->hostMessage(index, value, opt) ? 1 : 0;
}

// ---------------------------------------------------------------- the instrument's events

void COstrelSynth::parameterChanged(int index, float value) {
    // The open editor moves the control and its label at its next idle.
    if (editor && editor->isOpen()) static_cast<ostrel::vst2::EffectEditor*>(editor)->setParameter(index, value);
}

void COstrelSynth::controllerMoved(int index, float value) { callHost(audioMasterAutomate, index, 0, nullptr, value); }

// Unlike parameterChanged, this does not ask whether the editor is open, so a closed one hears of
// the switch too.
void COstrelSynth::programSwitched() {
    if (editor) static_cast<ostrel::vst2::EffectEditor*>(editor)->programChanged();
}

// ---------------------------------------------------------------- parameters, programs, state (any thread)

void COstrelSynth::setParameter(VstInt32 index, float value) { instrument.setParameter(index, value); }

float COstrelSynth::getParameter(VstInt32 index) { return instrument.getParameter(index); }

void COstrelSynth::getParameterLabel(VstInt32 index, char* label) { instrument.getParameterLabel(index, label); }

void COstrelSynth::getParameterName(VstInt32 index, char* text) { instrument.getParameterName(index, text); }

void COstrelSynth::getParameterDisplay(VstInt32 index, char* text) { instrument.getParameterDisplay(index, text); }

void COstrelSynth::setProgram(VstInt32 program) { instrument.setProgram(program); }

void COstrelSynth::setProgramName(char* name) { instrument.setProgramName(name); }

void COstrelSynth::getProgramName(char* name) { instrument.getProgramName(name); }

bool COstrelSynth::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    return instrument.getProgramNameIndexed(index, text);
}

VstInt32 COstrelSynth::getChunk(void** data, bool isPreset) {
    const void* state = nullptr;
    // The size returned and the pointer stored in data describe the same buffer, which the
    // instance keeps; the host must not free it.
    const VstInt32 size = instrument.saveState(&state, isPreset);
    *data = const_cast<void*>(state);
    return size;
}

// The instrument's answer goes back unchanged. EffectEditorLink::loadFactoryBank takes anything
// but 0 as success and then refreshes the host's display.
VstInt32 COstrelSynth::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    return instrument.restoreState(data, byteSize, isPreset);
}

// ---------------------------------------------------------------- identity

bool COstrelSynth::getEffectName(char* name) {
    copyLimited(name, ostrel::kInstrumentName, kVstMaxEffectNameLen);
    return true;
}

bool COstrelSynth::getVendorString(char* text) {
    copyLimited(text, ostrel::kVendorName, kVstMaxVendorStrLen);
    return true;
}

bool COstrelSynth::getProductString(char* text) {
    copyLimited(text, ostrel::kProductName, kVstMaxProductStrLen);
    return true;
}

// In VST 2, 1 means yes and -1 means no. resume depends on the yes for "receiveVstMidiEvent".
VstInt32 COstrelSynth::canDo(char* text) {
    if (!text) return -1;
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0) return 1;
    return -1;
}
