/*
 * Turns simple test calls into the calls a VST host makes. Building a fixture sets the rate and
 * resumes the plug-in; send then packs MIDI messages into a host event list, and render pulls one
 * block of audio in which those events take effect. Callbacks from all fixtures land in one shared
 * list, which a test has to clear before counting.
 */
#include "tests/plugin/PluginFixture.h"

namespace ostrel::test {

std::vector<HostCall>& RecordingHost::calls() {
    static std::vector<HostCall> recorded;
    return recorded;
}

VstIntPtr VSTCALLBACK RecordingHost::callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*,
                                              float opt) {
    calls().push_back({opcode, index, value, opt});
    return opcode == audioMasterVersion ? 2400 : 0;
}

PluginFixture::PluginFixture(float rate) : synth(std::make_unique<COstrelSynth>(RecordingHost::callback)) {
    // The rate comes first, so that resume prepares the engine for the rate the test will render
    // at.
    synth->setSampleRate(rate);
    synth->resume();
}

void PluginFixture::send(const std::vector<Midi>& events) {
    std::vector<VstMidiEvent> midi(events.size());
    std::vector<VstEvent*> pointers(events.size() + 2);
    for (size_t n = 0; n < events.size(); ++n) {
        midi[n] = VstMidiEvent{};
        midi[n].type = kVstMidiType;
        midi[n].byteSize = sizeof(VstMidiEvent);
        midi[n].deltaFrames = events[n].delta;
        midi[n].midiData[0] = (char)events[n].status;
        midi[n].midiData[1] = (char)events[n].data1;
        midi[n].midiData[2] = (char)events[n].data2;
        pointers[n] = reinterpret_cast<VstEvent*>(&midi[n]);
    }
    // VstEvents ends in an array of pointers with a small fixed size, so longer lists need extra
    // room behind the structure. All of this memory is gone when send returns, so the plug-in must
    // have copied the events by then.
    std::vector<char> block(sizeof(VstEvents) + sizeof(VstEvent*) * events.size());
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = (VstInt32)events.size();
    for (size_t n = 0; n < events.size(); ++n) list->events[n] = pointers[n];
    synth->processEvents(list);
}

std::vector<float> PluginFixture::render(int frames, std::vector<float>* right) {
    std::vector<float> left(frames), other(frames);
    float* outs[2] = {left.data(), other.data()};
    synth->processReplacing(nullptr, outs, frames);
    if (right) *right = other;
    return left;
}

}  // namespace ostrel::test
