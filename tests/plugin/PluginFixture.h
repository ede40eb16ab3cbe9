// A direct host for the plug-in object: MIDI in through processEvents, audio
// out through processReplacing, host callbacks recorded.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vst2/COstrelSynth.h"

namespace ostrel::test {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// Records every callback; answers audioMasterVersion with 2400.
class RecordingHost {
public:
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);
    static std::vector<HostCall>& calls();
};

struct Midi {
    uint8_t status, data1, data2;
    int32_t delta;
};

class PluginFixture {
public:
    explicit PluginFixture(float rate = 44100.0f);

    void send(const std::vector<Midi>& events);
    // Renders frames samples in one block; returns left, right.
    std::vector<float> render(int frames, std::vector<float>* right = nullptr);
    void set(int index, float value) { synth->setParameter(index, value); }

    std::unique_ptr<COstrelSynth> synth;
};

}  // namespace ostrel::test
