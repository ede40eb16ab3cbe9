// The VST 2 plug-in object the host sees: it translates the host's opcodes
// to the instrument and the instrument's events to host callbacks, and
// nothing else. Identity, programs, parameters, state and MIDI all live in
// the instrument. The editor's opcodes (open, close, idle, rectangle, keys,
// knob mode) come on the host's user-interface thread and go to the editor,
// which touches only its window and reads and gestures through its link.
#pragma once

#include "instrument/Identity.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentHost.h"
#include "vst2/abi/audioeffectx.h"

class COstrelSynth : public AudioEffectX, private ostrel::InstrumentHost {
public:
    // Main thread, from the entry: one instance per call.
    explicit COstrelSynth(audioMasterCallback audioMaster);
    ~COstrelSynth() override;

    // Main thread, audio stopped (effMainsChanged, effSetSampleRate, effSetBlockSize).
    void resume() override;
    void suspend() override {}
    void setSampleRate(float sampleRate) override;
    void setBlockSize(VstInt32 blockSize) override { AudioEffect::setBlockSize(blockSize); }

    // Audio thread: the render calls and the block's events, touching the engine.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    VstInt32 processEvents(VstEvents* events) override;

    // Any thread: the current program's record and the change marks only.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    // Any thread: the program number, the records' names, the change marks.
    VstInt32 getProgram() override { return instrument.getProgram(); }
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    // Any thread: the chunk answered is a copy made by this call, in a buffer
    // of the instance: it stays as it is, whatever other threads change, until
    // the next getChunk. A bank is the records and the trailer (BankChunk.h).
    VstInt32 getChunk(void** data, bool isPreset) override;
    // Any thread: restores a program (428 bytes) or a bank, with the trailer or
    // in the plain form of the records alone; the editor's bank loading comes here too.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // Any thread: constant answers.
    VstInt32 getNumMidiInputChannels() override { return 1; }
    VstInt32 getNumMidiOutputChannels() override { return 0; }
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return ostrel::kInstrumentVersion; }
    VstInt32 canDo(char* text) override;
    // The host's scale factor for the editor; 1 when taken.
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // For tests and tools that drive the object directly, while no render runs.
    ostrel::Instrument& getInstrument() { return instrument; }
    void syncEngine() { instrument.syncEngine(); }
    ostrel::SynthEngine& engine() { return instrument.engine(); }
    const ostrel::SynthProgram& program(int n) const { return instrument.program(n); }
    int32_t getMidiChannel() const { return instrument.getMidiChannel(); }

    static constexpr VstInt32 kNumParams = ostrel::Instrument::kNumParams;
    static constexpr VstInt32 kUniqueId = fourCharCode('P', 'z', 'l', 'k');

private:
    // Any thread: an open editor follows (posts only).
    void parameterChanged(int index, float value) override;
    // Audio thread: reported to the host as automation.
    void controllerMoved(int index, float value) override;
    // Any thread: an editor shows the new program at its next idle.
    void programSwitched() override;

    ostrel::Instrument instrument;
};

// Main thread: a new instance for the entry, or null when out of memory.
AudioEffect* newSynthInstance(audioMasterCallback audioMaster);
