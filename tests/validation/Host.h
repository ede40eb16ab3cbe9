// The host side of the binary interface: a host callback that answers like a
// VST 2.4 host and records what the plug-in asks of it, and one plug-in
// instance driven only through the AEffect record and its dispatcher.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/validation/Loader.h"
#include "tests/validation/Runner.h"
#include "vst2/abi/aeffectx.h"

namespace ostrel::validate {

// What the host callback answers.
struct HostConfig {
    VstIntPtr version = kVstVersion;
    // Some scanners answer 0 to the sample-rate and block-size questions.
    bool answersTiming = true;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 512;
};

// What the plug-in asked of the host.
struct HostLog {
    struct Automation {
        VstInt32 index;
        float value;
    };
    std::vector<Automation> automations;
    std::vector<VstInt32> beginEdits, endEdits;
    std::vector<VstIntPtr> wantMidiFilters;
    int versionQueries = 0;
    std::vector<VstInt32> otherOpcodes;
};

// One timed MIDI message, at an absolute frame of a rendering or at an offset
// within one block.
struct Midi {
    int64_t frame;
    uint8_t status, data1, data2;
};
typedef std::vector<Midi> Score;

struct Stereo {
    std::vector<float> left, right;
    size_t size() const { return left.size(); }
};

// How a rendering is cut into blocks: the sizes are used in turn (a 0 makes a
// render call of no frames); zeroCallsBetween adds an empty call after every
// block; eventsAheadOfEmptyCall delivers each block's events, then makes a
// call of no frames, then renders the block, so the events must survive it.
struct BlockPlan {
    std::vector<int> sizes{512};
    bool zeroCallsBetween = false;
    bool eventsAheadOfEmptyCall = false;
};

class Instance {
public:
    Instance(const Library& library, const HostConfig& config = HostConfig());
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    AEffect* effect() const { return fx; }
    HostConfig& config() { return host.config; }
    HostLog& log() { return host.log; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    // effOpen, sample rate, block size and resume, as a host starts a plug-in.
    void start(float sampleRate = 44100.0f, VstInt32 blockSize = 512);
    void setSampleRate(float rate);
    void setBlockSize(VstInt32 frames);
    void resume() { dispatch(effMainsChanged, 0, 1); }
    void suspend() { dispatch(effMainsChanged, 0, 0); }
    void close();

    void setParameter(VstInt32 index, float value) { fx->setParameter(fx, index, value); }
    float getParameter(VstInt32 index) { return fx->getParameter(fx, index); }

    // A text query into a guarded buffer: fails unless the answer is
    // terminated within limit characters and nothing past that is written.
    // With `written` given, a buffer left untouched is allowed (a refusal)
    // and reported there.
    std::string text(VstInt32 opcode, VstInt32 index, size_t limit, VstIntPtr* answer = nullptr,
                     bool* written = nullptr);
    std::string paramName(VstInt32 index) { return text(effGetParamName, index, kVstMaxParamStrLen); }
    std::string paramLabel(VstInt32 index) { return text(effGetParamLabel, index, kVstMaxParamStrLen); }
    std::string paramDisplay(VstInt32 index) { return text(effGetParamDisplay, index, kVstMaxParamStrLen); }
    std::string programName() { return text(effGetProgramName, 0, kVstMaxProgNameLen); }

    VstIntPtr canDo(const char* what) { return dispatch(effCanDo, 0, 0, (void*)what); }
    VstInt32 program() { return (VstInt32)dispatch(effGetProgram); }
    void setProgram(VstIntPtr n) { dispatch(effSetProgram, 0, n); }

    // A copy of the chunk the plug-in answers (preset: the current program).
    std::vector<uint8_t> chunk(bool preset);
    VstIntPtr restore(const std::vector<uint8_t>& data, bool preset) {
        return restore(data.data(), (VstIntPtr)data.size(), preset);
    }
    VstIntPtr restore(const void* data, VstIntPtr size, bool preset);

    // Delivers events with offsets relative to the next block; the records
    // stay alive until the next delivery.
    void send(const std::vector<Midi>& events);
    void noteOn(uint8_t note, uint8_t velocity = 100, int offset = 0, uint8_t channel = 0);
    void noteOff(uint8_t note, int offset = 0, uint8_t channel = 0);

    // processReplacing / process into the given buffers.
    void replace(float* left, float* right, VstInt32 frames);
    void accumulate(float* left, float* right, VstInt32 frames);
    // Renders frames with processReplacing in blocks of at most 512.
    Stereo render(int64_t frames);
    // Plays a score at absolute frames, cut into blocks by plan.
    Stereo play(const Score& score, int64_t frames, const BlockPlan& plan = BlockPlan());

    struct HostState {
        HostConfig config;
        HostLog log;
    };
    // The callback every instance is created with. It finds the instance's
    // state through the AEffect's user field (set by the host right after
    // creation) and, while the entry runs, through the one being created.
    static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt);
    // Calls the library's entry with hostCallback on behalf of state.
    static AEffect* create(const Library& library, HostState& state);

private:
    HostState host;
    AEffect* fx = nullptr;
    std::vector<VstMidiEvent> eventRecords;
    std::vector<uint8_t> eventList;
    std::vector<float> silentInput;
};

// The plug-in binary opened once for the cases that need no load of their own.
const Library& sharedLibrary(const Options& options);
// Closes it again, for the cases that load and unload the binary themselves.
void releaseSharedLibrary();

}  // namespace ostrel::validate
