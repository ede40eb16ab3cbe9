// The processing interface: bus arrangements, the set-up before activation
// and the per-block call with its buffers, events, parameter changes and
// transport.
#pragma once

#include "Events.h"
#include "FUnknown.h"
#include "ParameterChanges.h"

namespace vst3 {

// Chooses the live member of the AudioBusBuffers union: kSample32 means channelBuffers32,
// kSample64 means channelBuffers64. Reading the other one would take the samples for the wrong
// type.
enum SymbolicSampleSizes : int32 {
    kSample32 = 0,
    kSample64 = 1,
};

enum ProcessModes : int32 {
    kRealtime = 0,
    kPrefetch = 1,
    kOffline = 2,
};

namespace SpeakerArr {
constexpr Speaker kSpeakerL = 1 << 0;
constexpr Speaker kSpeakerR = 1 << 1;
constexpr Speaker kSpeakerM = 1 << 19;
constexpr SpeakerArrangement kEmpty = 0;
// An arrangement is a mask with one bit per speaker, so its channel count is its number of set
// bits. Mono has a bit of its own, 1 << 19, and so never compares equal to a lone left speaker;
// stereo is 1 | 2 = 3.
constexpr SpeakerArrangement kMono = kSpeakerM;
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
}  // namespace SpeakerArr

constexpr uint32 kNoTail = 0;
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    // Upper limit for ProcessData::numSamples, known before activation so that buffers can be
    // allocated outside process().
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    uint64 silenceFlags;  // bit n: channel n is silent
    // Both members are arrays of numChannels pointers, one per channel; the block's
    // symbolicSampleSize says which to read.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

// The host fills this per block. Most fields hold meaningful data only while their bit in state is
// set: test state & kTempoValid (1024) before reading tempo, for example.
struct ProcessContext {
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };

    uint32 state;
    SampleRate sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;  // nanoseconds
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

// One block. Any pointer may be null, and numSamples may be 0 when the host
// only delivers parameter changes.
struct ProcessData {
    // The host fills this struct by memory layout, so the order and widths of the fields must stay
    // as they are.
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// process() runs on the processing thread, everything else here on the UI
// thread while processing is off.
class IAudioProcessor : public FUnknown {
public:
    // Hosts call by vtable slot, so the order of these virtuals is part of the binary interface.
    virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                  int32 numOuts) = 0;
    virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 PLUGIN_API getLatencySamples() = 0;
    virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
    virtual tresult PLUGIN_API process(ProcessData& data) = 0;
    virtual uint32 PLUGIN_API getTailSamples() = 0;

    static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
    // Protected and non-virtual: nobody can delete through an interface pointer, release() ends
    // the lifetime, and no destructor entry shifts the vtable slots.
    ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
public:
    // A separate bit set from ProcessContext::StatesAndFlags: bit 10 is kNeedTransportState here
    // but kTempoValid there, so the two must not be mixed.
    enum Flags : uint32 {
        kNeedSystemTime = 1 << 0,
        kNeedTransportState = 1 << 10,
    };
    virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;

    static constexpr Uid iid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

protected:
    ~IProcessContextRequirements() = default;
};

}  // namespace vst3
