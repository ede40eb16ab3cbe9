/*
 * Plays the host towards the plug-in: it creates an effect, answers its callbacks, sends it
 * opcodes and MIDI events, and collects the audio it renders. Each Instance owns a HostState with
 * the answers to give and a log of what was asked; the effect's user pointer leads the static
 * callback back to it. After start, play cuts a score into blocks, hands over the events of a
 * block and then renders it. Failed expectations go through check, and the library is loaded once
 * and shared between cases.
 */
#include "tests/validation/Host.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace ostrel::validate {
namespace {

// The state of the instance whose entry call is running (the effect is not
// known to the host yet while the plug-in constructs itself).
thread_local Instance::HostState* constructing = nullptr;
// Catches callbacks that can be tied to no instance, so that hostCallback has a state to work on
// in every case.
Instance::HostState strayCalls;

constexpr uint8_t kGuardByte = 0xA5;
// Far larger than a text needs, so that an overrun lands in guard bytes, where text can detect it.
constexpr size_t kTextBufferSize = 512;
constexpr int kRenderSlice = 512;
// Exactly representable as a float, so comparing with == is reliable.
constexpr float kSentinel = 1234.5f;

}  // namespace

VstIntPtr VSTCALLBACK Instance::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                             void* /*ptr*/, float opt) {
    // While the entry runs, the user pointer is not yet set, even if the plug-in passes its
    // effect, so the state comes from the thread's constructing pointer.
    HostState* state = (effect && effect->user) ? static_cast<HostState*>(effect->user) : constructing;
    if (!state) state = &strayCalls;
    switch (opcode) {
        case audioMasterVersion:
            ++state->log.versionQueries;
            return state->config.version;
        case audioMasterAutomate:
            state->log.automations.push_back({index, opt});
            return 0;
        case audioMasterBeginEdit:
            state->log.beginEdits.push_back(index);
            return 0;
        case audioMasterEndEdit:
            state->log.endEdits.push_back(index);
            return 0;
        case audioMasterWantMidi:
            state->log.wantMidiFilters.push_back(value);
            return 0;
        case audioMasterGetSampleRate:
            // The answer is an integer, so a fractional rate loses its fraction; 0 stands for a
            // host that gives no timing.
            return state->config.answersTiming ? (VstIntPtr)state->config.sampleRate : 0;
        case audioMasterGetBlockSize:
            return state->config.answersTiming ? (VstIntPtr)state->config.blockSize : 0;
        default:
            state->log.otherOpcodes.push_back(opcode);
            return 0;
    }
}

AEffect* Instance::create(const Library& library, HostState& state) {
    PluginEntry entry = library.entry();
    check(entry != nullptr, "the library exports neither VSTPluginMain nor main");
    // Saved and put back rather than cleared, so a creation nested inside another leaves the outer
    // one its state.
    HostState* outer = constructing;
    constructing = &state;
    AEffect* effect = entry(hostCallback);
    constructing = outer;
    // The effect keeps this address for its later callbacks, so the state must outlive it and stay
    // in place.
    if (effect) effect->user = &state;
    return effect;
}

Instance::Instance(const Library& library, const HostConfig& config) {
    // Set before the entry runs, because the plug-in may query the version, rate or block size
    // while it constructs itself.
    host.config = config;
    fx = create(library, host);
    check(fx != nullptr, "the entry returned no effect");
    check(fx->magic == kEffectMagic, "the effect's magic is ", fx->magic);
    silentInput.assign(kRenderSlice, 0.0f);
}

Instance::~Instance() {
    if (fx) close();
}

void Instance::close() {
    // Clearing fx first keeps the destructor from closing the effect a second time. No other call
    // may follow, since they all go through fx.
    AEffect* closing = fx;
    fx = nullptr;
    closing->dispatcher(closing, effClose, 0, 0, nullptr, 0.0f);
}

VstIntPtr Instance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return fx->dispatcher(fx, opcode, index, value, ptr, opt);
}

// Rate and block size are in place before resume switches processing on.
void Instance::start(float sampleRate, VstInt32 blockSize) {
    dispatch(effOpen);
    setSampleRate(sampleRate);
    setBlockSize(blockSize);
    resume();
}

void Instance::setSampleRate(float rate) {
    // Updated before the dispatch, so a plug-in that asks back from within the call hears the new
    // rate.
    host.config.sampleRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void Instance::setBlockSize(VstInt32 frames) {
    host.config.blockSize = frames;
    dispatch(effSetBlockSize, 0, frames);
}

// The limit counts characters without the terminator and must stay below kTextBufferSize. With a
// limit of 8, the zero has to lie in bytes 0 to 8 and bytes 9 to 511 must still hold the guard. A
// caller that passes `written` accepts an untouched buffer, which then gives an empty string
// instead of a failure.
std::string Instance::text(VstInt32 opcode, VstInt32 index, size_t limit, VstIntPtr* answer, bool* written) {
    uint8_t buffer[kTextBufferSize];
    std::memset(buffer, kGuardByte, sizeof buffer);
    const VstIntPtr result = dispatch(opcode, index, 0, buffer);
    if (answer) *answer = result;
    if (written) {
        *written = std::any_of(buffer, buffer + sizeof buffer, [](uint8_t b) { return b != kGuardByte; });
        if (!*written) return std::string();
    }
    const void* end = std::memchr(buffer, 0, limit + 1);
    check(end != nullptr, "opcode ", opcode, " index ", index, ": text not terminated within ", limit, " characters");
    for (size_t n = limit + 1; n < sizeof buffer; ++n)
        check(buffer[n] == kGuardByte, "opcode ", opcode, " index ", index, ": byte ", n,
              " written, past the buffer of ", limit + 1);
    return std::string(reinterpret_cast<const char*>(buffer));
}

std::vector<uint8_t> Instance::chunk(bool preset) {
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0) return {};
    check(data != nullptr, "effGetChunk answered ", size, " bytes but no data");
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Copied because the memory belongs to the plug-in; the result stays valid whatever the
    // plug-in does with it later.
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Hands back the plug-in's answer unchecked, so that callers can test refusals too.
VstIntPtr Instance::restore(const void* data, VstIntPtr size, bool preset) {
    return dispatch(effSetChunk, preset ? 1 : 0, size, const_cast<void*>(data));
}

void Instance::send(const std::vector<Midi>& events) {
    // Records and list are members, so the pointers given to the plug-in hold until the next send
    // and not just during this call. The records get their final size before any address is taken.
    eventRecords.assign(events.size(), VstMidiEvent{});
    for (size_t n = 0; n < events.size(); ++n) {
        VstMidiEvent& e = eventRecords[n];
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = (VstInt32)events[n].frame;
        e.midiData[0] = (char)events[n].status;
        e.midiData[1] = (char)events[n].data1;
        e.midiData[2] = (char)events[n].data2;
    }
    // VstEvents declares two pointers, so 0 or 1 events still get room for two, while 5 events get
    // room for five.
    eventList.assign(offsetof(VstEvents, events) + std::max<size_t>(events.size(), 2) * sizeof(VstEvent*), 0);
    VstEvents* list = reinterpret_cast<VstEvents*>(eventList.data());
    list->numEvents = (VstInt32)events.size();
    for (size_t n = 0; n < events.size(); ++n) list->events[n] = reinterpret_cast<VstEvent*>(&eventRecords[n]);
    const VstIntPtr answer = dispatch(effProcessEvents, 0, 0, list);
    check(answer == 1, "effProcessEvents answered ", answer);
}

// The channel shares a byte with the status and must be 0 to 15: channel 3 gives 0x93.
void Instance::noteOn(uint8_t note, uint8_t velocity, int offset, uint8_t channel) {
    send({{offset, (uint8_t)(0x90 | channel), note, velocity}});
}

void Instance::noteOff(uint8_t note, int offset, uint8_t channel) {
    send({{offset, (uint8_t)(0x80 | channel), note, 0}});
}

void Instance::replace(float* left, float* right, VstInt32 frames) {
    // Both input channels read the same silence, which grows to the largest block requested.
    if ((VstInt32)silentInput.size() < frames) silentInput.assign(frames, 0.0f);
    float* inputs[2] = {silentInput.data(), silentInput.data()};
    float* outputs[2] = {left, right};
    fx->processReplacing(fx, inputs, outputs, frames);
}

// The plug-in adds to what the buffers hold, so the caller must fill them beforehand.
void Instance::accumulate(float* left, float* right, VstInt32 frames) {
    if ((VstInt32)silentInput.size() < frames) silentInput.assign(frames, 0.0f);
    float* inputs[2] = {silentInput.data(), silentInput.data()};
    float* outputs[2] = {left, right};
    fx->process(fx, inputs, outputs, frames);
}

Stereo Instance::render(int64_t frames) {
    Stereo out;
    out.left.assign(frames, 0.0f);
    out.right.assign(frames, 0.0f);
    for (int64_t pos = 0; pos < frames; pos += kRenderSlice) {
        // The last slice takes the remainder: 1300 frames run as 512, 512 and 276.
        const VstInt32 n = (VstInt32)std::min<int64_t>(kRenderSlice, frames - pos);
        replace(&out.left[pos], &out.right[pos], n);
    }
    return out;
}

Stereo Instance::play(const Score& score, int64_t frames, const BlockPlan& plan) {
    // Sizes of 0 do not advance the position, so a plan of nothing else would loop forever.
    check(std::any_of(plan.sizes.begin(), plan.sizes.end(), [](int s) { return s > 0; }),
          "a block plan needs a size above 0");
    for (size_t n = 1; n < score.size(); ++n)
        check(score[n].frame >= score[n - 1].frame, "score not in time order at event ", n);

    // A call of no frames must neither write the buffers nor take events.
    float guardLeft[16], guardRight[16];
    auto emptyCall = [&] {
        std::fill(std::begin(guardLeft), std::end(guardLeft), kSentinel);
        std::fill(std::begin(guardRight), std::end(guardRight), kSentinel);
        replace(guardLeft, guardRight, 0);
        accumulate(guardLeft, guardRight, 0);
        for (int n = 0; n < 16; ++n)
            check(guardLeft[n] == kSentinel && guardRight[n] == kSentinel,
                  "a render call of 0 frames wrote into the buffers");
    };

    Stereo out;
    out.left.assign(frames, 0.0f);
    out.right.assign(frames, 0.0f);
    size_t nextEvent = 0, nextSize = 0;
    int64_t pos = 0;
    while (pos < frames) {
        // The sizes repeat from the start when the plan runs out, and entries of 0 use up a turn
        // too.
        const int size = plan.sizes[nextSize++ % plan.sizes.size()];
        if (size <= 0) {
            emptyCall();
            continue;
        }
        const VstInt32 n = (VstInt32)std::min<int64_t>(size, frames - pos);
        std::vector<Midi> block;
        while (nextEvent < score.size() && score[nextEvent].frame < pos + n) {
            // Earlier blocks have consumed everything before pos, so this drops just events with a
            // negative frame. Those at or beyond `frames` are not sent.
            if (score[nextEvent].frame >= pos) {
                Midi m = score[nextEvent];
                // Offsets count from the block's start: frame 700 in a block starting at 512
                // becomes 188.
                m.frame -= pos;
                block.push_back(m);
            }
            ++nextEvent;
        }
        if (!block.empty()) send(block);
        // The block's events are already delivered here; if the empty call swallowed them, the
        // rendering would differ from one without it.
        if (plan.eventsAheadOfEmptyCall) emptyCall();
        replace(&out.left[pos], &out.right[pos], n);
        pos += n;
        if (plan.zeroCallsBetween) {
            send({});
            emptyCall();
        }
    }
    return out;
}

namespace {
std::unique_ptr<Library> shared;
}

const Library& sharedLibrary(const Options& options) {
    // The first call's path decides which library is loaded; later options have no effect until
    // releaseSharedLibrary.
    if (!shared) shared = std::make_unique<Library>(options.pluginPath);
    return *shared;
}

// References obtained from sharedLibrary dangle after this; the next request loads the library
// again.
void releaseSharedLibrary() { shared.reset(); }

}  // namespace ostrel::validate
