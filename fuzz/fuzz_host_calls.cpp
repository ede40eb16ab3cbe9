// Any sequence of host calls, read from the fuzzer's bytes: parameters of any
// value (NaN and infinities too), programs of any number, sample rates, block
// sizes from 0 up, resume and suspend in any order, chunks of any size and
// event blocks of any bytes. Whatever the order, every rendered sample stays
// finite, no event waits past the block that took it, and nothing reads or
// writes out of bounds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "vst2/COstrelSynth.h"

namespace {

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t word() {
        uint32_t w = 0;
        for (int n = 0; n < 4; ++n) w = w << 8 | byte();
        return w;
    }
    float anyFloat() {
        const uint32_t w = word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
    const uint8_t* take(size_t n, size_t& got) {
        got = std::min(n, size - at);
        const uint8_t* p = data + at;
        at += got;
        return p;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

constexpr int kMaxFrames = 700;
// Rates whose tables the library carries: an instrumented build of the
// tables for any other rate takes longer than the fuzzer's patience (the
// validation suite renders at every common rate).
constexpr float kRates[] = {44100.0f, 48000.0f};

float fuzzedRate(Reader& in) {
    if (in.byte() & 1) return kRates[in.byte() % 2];
    const float rate = in.anyFloat();
    // Values the plug-in accepts become a cheap rate; the rest test the refusal.
    return rate >= 1000.0f && rate <= 768000.0f ? 48000.0f : rate;
}

void render(COstrelSynth& synth, int frames, bool accumulate) {
    static std::vector<float> left(kMaxFrames), right(kMaxFrames);
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    float* outs[2] = {left.data(), right.data()};
    if (accumulate)
        synth.process(nullptr, outs, frames);
    else
        synth.processReplacing(nullptr, outs, frames);
    for (int i = 0; i < frames; ++i)
        if (!std::isfinite(left[i]) || !std::isfinite(right[i])) std::abort();
    // An event waiting past the block would hold back every event behind it.
    if (frames > 0 && synth.engine().pendingEvent.deltaFrames != 0) std::abort();
}

void events(COstrelSynth& synth, Reader& in) {
    const int count = in.byte() % 40;
    std::vector<VstMidiEvent> midi(count);
    std::vector<VstMidiSysexEvent> sysex(count);
    std::vector<uint8_t> block(sizeof(VstEvents) + sizeof(VstEvent*) * (count + 2));
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = count;
    VstEvent** pointers = list->events;
    for (int n = 0; n < count; ++n) {
        const uint8_t kind = in.byte();
        if (kind == 0xF0) {
            sysex[n] = VstMidiSysexEvent{};
            sysex[n].type = kVstSysExType;
            sysex[n].byteSize = sizeof(VstMidiSysexEvent);
            sysex[n].deltaFrames = (int8_t)in.byte();
            pointers[n] = reinterpret_cast<VstEvent*>(&sysex[n]);
            continue;
        }
        midi[n] = VstMidiEvent{};
        midi[n].type = kind < 0xF8 ? kVstMidiType : (VstInt32)kind;
        midi[n].byteSize = sizeof(VstMidiEvent);
        // Mostly offsets near the block; kind 0xF1 takes any 32-bit offset,
        // far beyond every block or below zero, out to the ends of the range.
        midi[n].deltaFrames = kind == 0xF1 ? (int32_t)in.word() : (int32_t)(int16_t)(in.byte() << 8 | in.byte());
        for (int b = 0; b < 3; ++b) midi[n].midiData[b] = (char)in.byte();
        pointers[n] = reinterpret_cast<VstEvent*>(&midi[n]);
    }
    synth.processEvents(list);
}

void chunk(COstrelSynth& synth, Reader& in) {
    const bool isPreset = in.byte() & 1;
    size_t got = 0;
    const size_t wanted = isPreset ? 428 : 54784;
    const uint8_t* bytes = in.take(wanted, got);
    // Short inputs are laid over the current bank, so a few bytes damage one program.
    void* current = nullptr;
    const VstInt32 size = synth.getChunk(&current, isPreset);
    std::vector<uint8_t> data(static_cast<uint8_t*>(current), static_cast<uint8_t*>(current) + size);
    std::memcpy(data.data(), bytes, std::min(got, data.size()));
    const VstInt32 claimed = (in.byte() & 3) == 0 ? (VstInt32)in.word() : size;
    synth.setChunk(data.data(), claimed == size ? size : (VstInt32)std::min<uint32_t>((uint32_t)claimed, size),
                   isPreset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    auto synth = std::make_unique<COstrelSynth>(host);
    char text[256];
    int steps = 0;
    while (in.more() && steps++ < 150) {
        switch (in.byte() % 12) {
            case 0:
                synth->setParameter((VstInt32)(int8_t)in.byte(), in.anyFloat());
                break;
            case 1:
                synth->setParameter(in.byte() % 94, (float)in.byte() / 255.0f);
                break;
            case 2:
                synth->dispatcher(effSetProgram, 0, (VstIntPtr)(int32_t)in.word(), nullptr, 0.0f);
                break;
            case 3:
                synth->dispatcher(effSetSampleRate, 0, 0, nullptr, fuzzedRate(in));
                break;
            case 4:
                synth->dispatcher(effSetBlockSize, 0, (VstIntPtr)in.word(), nullptr, 0.0f);
                break;
            case 5:
                synth->dispatcher(effMainsChanged, 0, in.byte() & 1, nullptr, 0.0f);
                break;
            case 6:
                events(*synth, in);
                break;
            case 7:
            case 8:
                render(*synth, (int)((in.byte() << 8 | in.byte()) % (kMaxFrames + 1)), in.byte() & 1);
                break;
            case 9:
                chunk(*synth, in);
                break;
            case 10: {
                const VstInt32 index = (VstInt32)(int8_t)in.byte();
                synth->getParameterDisplay(index, text);
                synth->getParameterName(index, text);
                synth->getParameterLabel(index, text);
                const float v = synth->getParameter(index);
                if (!(v >= 0.0f && v <= 1.0f)) std::abort();
                break;
            }
            default:
                synth->dispatcher(effGetProgramNameIndexed, (VstInt32)(int8_t)in.byte(), 0, text, 0.0f);
                break;
        }
    }
    render(*synth, 512, false);
    return 0;
}
