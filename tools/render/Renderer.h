// The render loop of the tool, as a host's audio engine runs it: per block,
// the block's MIDI events through effProcessEvents with their offsets inside
// the block, then one processReplacing call.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/common/WavFile.h"
#include "tools/render/Progress.h"
#include "tools/render/Schedule.h"
#include "vst2/abi/aeffectx.h"

namespace ostrel::render {

// A parameter change a host's automation makes between two blocks.
struct TimedParameter {
    int64_t frame;
    int index;
    float value;
};

// The effect must be open and resumed. Returns the first two outputs (a
// mono plug-in's one output on both channels), interleaved, totalFrames
// long. Parameter changes are made before the block that holds their frame,
// in order.
wav::FloatWav renderBlocks(AEffect* effect, const std::vector<TimedMidi>& events, int sampleRate, int blockSize,
                           int64_t totalFrames, Progress& progress, const std::vector<TimedParameter>& parameters = {});

}  // namespace ostrel::render
