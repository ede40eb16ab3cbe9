/*
 * Keeps the host side of the tests in one place, so that a test deals only in samples, MIDI
 * structs and byte vectors. Instances from makeSynth call back into fakeHost, whose automation
 * counter is shared by the whole process. sendMidi queues events for the block that the next
 * render call processes, so the order of those two calls decides when a note sounds; playNote
 * builds on both. The chunk readers go through copyChunk, and the byte helpers read or patch the
 * vectors it returns.
 */
#include "tests/programs/SynthHarness.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace programs_test {

namespace {

// Shared by every instance and never reset, so a test has to compare the count before and after
// its own step.
std::atomic<int> automations{0};

VstIntPtr VSTCALLBACK fakeHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterAutomate) automations.fetch_add(1);
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

std::vector<uint8_t> copyChunk(COstrelSynth& synth, bool isPreset) {
    void* data = nullptr;
    const VstInt32 size = synth.getChunk(&data, isPreset);
    // A size of zero or less gives an empty vector; cast directly, a negative size would become a
    // huge one.
    std::vector<uint8_t> bytes(size > 0 ? (size_t)size : 0);
    ostrel::copyFromShared(bytes.data(), data, bytes.size());
    return bytes;
}

}  // namespace

int automateCalls() { return automations.load(); }

std::unique_ptr<COstrelSynth> makeSynth() { return std::make_unique<COstrelSynth>(fakeHost); }

std::vector<uint8_t> bankChunk(COstrelSynth& synth) { return copyChunk(synth, false); }
std::vector<uint8_t> programChunk(COstrelSynth& synth) { return copyChunk(synth, true); }

std::vector<uint8_t> bankRecords(COstrelSynth& synth) {
    std::vector<uint8_t> bytes = copyChunk(synth, false);
    // The records come first in the chunk, so cutting it to their size drops just the trailer.
    bytes.resize(ostrel::kBankChunkSize);
    return bytes;
}

void sendMidi(COstrelSynth& synth, const std::vector<Midi>& events) {
    // Sized once, because slots keeps pointers to these elements and growing the vector would move
    // them.
    std::vector<VstMidiEvent> midi(events.size());
    // VstEvents declares two pointers; the host allocates as many as it needs.
    std::vector<uint8_t> storage(sizeof(VstEvents) + events.size() * sizeof(VstEvent*));
    auto* block = reinterpret_cast<VstEvents*>(storage.data());
    block->numEvents = (VstInt32)events.size();
    block->reserved = 0;
    auto** slots = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
    for (size_t k = 0; k < events.size(); ++k) {
        VstMidiEvent& e = midi[k];
        std::memset(&e, 0, sizeof(e));
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = events[k].deltaFrames;
        e.midiData[0] = (char)events[k].status;
        e.midiData[1] = (char)events[k].data1;
        e.midiData[2] = (char)events[k].data2;
        slots[k] = reinterpret_cast<VstEvent*>(&e);
    }
    synth.processEvents(block);
}

// The last block is cut to what is left: 3000 frames at 256 make eleven full blocks and one of
// 184. blockSize must be above 0 for the loop to advance.
std::vector<float> render(COstrelSynth& synth, int frames, int blockSize) {
    std::vector<float> out;
    out.reserve((size_t)frames * 2);
    std::vector<float> left((size_t)blockSize), right((size_t)blockSize);
    for (int done = 0; done < frames;) {
        const int n = frames - done < blockSize ? frames - done : blockSize;
        float* outputs[2] = {left.data(), right.data()};
        synth.processReplacing(nullptr, outputs, n);
        for (int i = 0; i < n; ++i) {
            out.push_back(left[(size_t)i]);
            out.push_back(right[(size_t)i]);
        }
        done += n;
    }
    return out;
}

// The first render is thrown away, so the result holds noteFrames + tailFrames stereo frames, 8000
// floats with the defaults.
std::vector<float> playNote(COstrelSynth& synth, int note, int noteFrames, int tailFrames) {
    render(synth, 1024);
    sendMidi(synth, {{0x90, (uint8_t)note, 100, 10}});
    std::vector<float> out = render(synth, noteFrames);
    sendMidi(synth, {{0x80, (uint8_t)note, 0, 0}});
    const std::vector<float> tail = render(synth, tailFrames);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

bool allFinite(const std::vector<float>& samples) {
    for (float s : samples)
        if (!std::isfinite(s)) return false;
    return true;
}

// A NaN fails the comparison and is passed over, so only allFinite reveals one. No samples give 0.
float peak(const std::vector<float>& samples) {
    float p = 0.0f;
    for (float s : samples) p = std::fabs(s) > p ? std::fabs(s) : p;
    return p;
}

float floatAt(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t bits = (uint32_t)bytes[offset] | (uint32_t)bytes[offset + 1] << 8 | (uint32_t)bytes[offset + 2] << 16 |
                    (uint32_t)bytes[offset + 3] << 24;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

int32_t intAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return (int32_t)((uint32_t)bytes[offset] | (uint32_t)bytes[offset + 1] << 8 | (uint32_t)bytes[offset + 2] << 16 |
                     (uint32_t)bytes[offset + 3] << 24);
}

// Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01.
void putInt(std::vector<uint8_t>& bytes, size_t offset, int32_t v) {
    const uint32_t u = (uint32_t)v;
    for (int k = 0; k < 4; ++k) bytes[offset + (size_t)k] = (uint8_t)(u >> (8 * k));
}

void putFloat(std::vector<uint8_t>& bytes, size_t offset, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putInt(bytes, offset, (int32_t)bits);
}

std::string programName(COstrelSynth& synth) {
    char text[64];
    std::memset(text, 0x7E, sizeof(text));
    synth.getProgramName(text);
    return text;
}

}  // namespace programs_test
