// The host side the plug-in talks back to while the tool renders: answers the
// version, sample rate and block size, and records the parameter changes the
// plug-in reports as automation. The tool hosts one plug-in at a time, on one
// thread, so the state is process-wide.
#pragma once

#include <cstdint>
#include <vector>

#include "vst2/abi/aeffect.h"

namespace ostrel::render {

struct AutomationRecord {
    int64_t frame;  // the first frame of the block during which it was reported
    VstInt32 index;
    float value;
};

struct RenderHostState {
    int sampleRate = 44100;
    int blockSize = 512;
    int64_t currentFrame = 0;
    std::vector<AutomationRecord> automation;
    int wantMidiCalls = 0;
};

RenderHostState& renderHost();
VstIntPtr VSTCALLBACK renderHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt);

}  // namespace ostrel::render
