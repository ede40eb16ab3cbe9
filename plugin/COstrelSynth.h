// The plug-in object the host sees: identity, lifecycle, MIDI intake, the
// bank of 128 programs and the one parameter path every change takes.
//
// Threads: the render calls and processEvents come on the host's audio
// thread; parameter, program and chunk calls on any thread. Those write the
// current program record at once (so reads answer the new value) and mark
// what changed; the audio thread copies marked settings into the engine at
// the next sample boundary. The engine itself is touched only by the audio
// thread, and by resume / setSampleRate while audio is stopped.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/SynthEngine.h"
#include "plugin/BankChunk.h"
#include "plugin/SynthProgram.h"
#include "vst/audioeffectx.h"

class COstrelSynth : public AudioEffectX, private ostrel::EngineHost {
public:
    explicit COstrelSynth(audioMasterCallback audioMaster);
    ~COstrelSynth() override;

    void resume() override;
    void suspend() override {}
    void setSampleRate(float sampleRate) override;
    void setBlockSize(VstInt32 blockSize) override { AudioEffect::setBlockSize(blockSize); }

    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    VstInt32 processEvents(VstEvents* events) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    VstInt32 getProgram() override { return currentProgram.load(std::memory_order_relaxed); }
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    // The chunk answered is a copy made by this call, in a buffer of the
    // instance: it stays as it is, whatever other threads change, until the
    // next getChunk. A bank is the records and the trailer (BankChunk.h).
    VstInt32 getChunk(void** data, bool isPreset) override;
    // Restores a program (428 bytes) or a bank, with the trailer or in the
    // plain form of the records alone; the editor's bank loading comes here too.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    VstInt32 getNumMidiInputChannels() override { return 1; }
    VstInt32 getNumMidiOutputChannels() override { return 0; }
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 1000; }
    VstInt32 canDo(char* text) override;

    // For tests and tools that drive the object directly, while no render runs:
    // brings the engine up to date with every change made so far.
    void syncEngine() { applyPendingChanges(); }
    ostrel::SynthEngine& engine() { return *synth; }
    const ostrel::SynthProgram& program(int n) const { return programs[n]; }
    int32_t getMidiChannel() const { return midiChannel.load(std::memory_order_relaxed); }

    static constexpr VstInt32 kNumParams = 94;
    static constexpr VstInt32 kUniqueId = fourCharCode('P', 'z', 'l', 'k');

private:
    // Audio thread (or audio stopped).
    void automateParameter(int index, float value) override;
    void changeProgram(int program) override;
    void applyPendingChanges() override;
    void loadProgram(int32_t n);
    void applyParameter(int index, const ostrel::SynthParams& stored);

    void initialiseBank();
    void markChanged(int bit);
    ostrel::SynthProgram& currentRecord() { return programs[currentProgram.load(std::memory_order_relaxed)]; }

    static constexpr int kProgramLoadBit = 127;

    ostrel::SynthProgram programs[ostrel::kNumPrograms];
    alignas(4) uint8_t chunkSnapshot[ostrel::kBankStateChunkSize] = {};
    ostrel::SynthEngine* synth = nullptr;
    std::atomic<int32_t> midiChannel{0};
    std::atomic<int32_t> currentProgram{0};
    std::atomic<float> parameterNyquist{22050.0f};
    std::atomic<uint64_t> changed[2] = {0, 0};
    std::atomic<bool> changesPending{false};
};

AudioEffect* newSynthInstance(audioMasterCallback audioMaster);
