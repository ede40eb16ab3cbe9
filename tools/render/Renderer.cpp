#include "tools/render/Renderer.h"

#include <algorithm>
#include <cstddef>

#include "tools/common/PluginLibrary.h"
#include "tools/render/RenderHost.h"

namespace ostrel::render {

namespace {

// A VstEvents record with room for any number of event pointers; the plug-in
// may look at the events until the block's render call returns.
class EventBlock {
public:
    void clear() { midi.clear(); }

    void add(const TimedMidi& event, int64_t blockStart) {
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = (VstInt32)(event.frame - blockStart);
        e.midiData[0] = (char)event.bytes[0];
        e.midiData[1] = (char)event.bytes[1];
        e.midiData[2] = (char)event.bytes[2];
        midi.push_back(e);
    }

    bool empty() const { return midi.empty(); }

    VstEvents* events() {
        const size_t pointerBytes = sizeof(VstEvent*) * std::max<size_t>(midi.size(), 2);
        storage.assign((offsetof(VstEvents, events) + pointerBytes + sizeof(VstEvent*) - 1) / sizeof(VstEvent*),
                       nullptr);
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = (VstInt32)midi.size();
        list->reserved = 0;
        for (size_t n = 0; n < midi.size(); ++n) list->events[n] = reinterpret_cast<VstEvent*>(&midi[n]);
        return list;
    }

private:
    std::vector<VstMidiEvent> midi;
    std::vector<VstEvent*> storage;  // pointer-aligned backing store of the VstEvents record
};

}  // namespace

wav::FloatWav renderBlocks(AEffect* effect, const std::vector<TimedMidi>& events, int sampleRate, int blockSize,
                           int64_t totalFrames, Progress& progress, const std::vector<TimedParameter>& parameters) {
    // A host hands every output pin a buffer, and input pins too if any.
    const int outputCount = std::max(2, (int)effect->numOutputs);
    const int inputCount = std::max(2, (int)effect->numInputs);
    std::vector<std::vector<float>> outputs(outputCount, std::vector<float>(blockSize));
    std::vector<std::vector<float>> inputs(inputCount, std::vector<float>(blockSize, 0.0f));
    std::vector<float*> outputPointers, inputPointers;
    for (auto& buffer : outputs) outputPointers.push_back(buffer.data());
    for (auto& buffer : inputs) inputPointers.push_back(buffer.data());

    // A mono instrument is heard on both sides, as a host routes it.
    const float* left = outputs[0].data();
    const float* right = effect->numOutputs == 1 ? left : outputs[1].data();

    wav::FloatWav wav;
    wav.sampleRate = sampleRate;
    wav.channels = 2;
    wav.samples.reserve((size_t)totalFrames * 2);

    EventBlock block;
    size_t next = 0;
    size_t nextParameter = 0;
    for (int64_t start = 0; start < totalFrames;) {
        // A parameter change starts a block of its own, so it acts at its
        // frame whatever the block size.
        while (nextParameter < parameters.size() && parameters[nextParameter].frame <= start) {
            const TimedParameter& change = parameters[nextParameter++];
            effect->setParameter(effect, change.index, change.value);
        }
        int64_t end = std::min<int64_t>(start + blockSize, totalFrames);
        if (nextParameter < parameters.size()) end = std::min<int64_t>(end, parameters[nextParameter].frame);
        const int frames = (int)(end - start);
        renderHost().currentFrame = start;

        block.clear();
        while (next < events.size() && events[next].frame < start + frames) block.add(events[next++], start);
        if (!block.empty()) hosting::dispatch(effect, effProcessEvents, 0, 0, block.events());

        for (auto& buffer : outputs) std::fill(buffer.begin(), buffer.end(), 0.0f);
        effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), frames);

        for (int i = 0; i < frames; ++i) {
            wav.samples.push_back(left[i]);
            wav.samples.push_back(right[i]);
        }
        progress.update(start + frames);
        start += frames;
    }
    progress.finish();
    return wav;
}

}  // namespace ostrel::render
