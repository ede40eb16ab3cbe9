// MIDI intake and scheduling as the host drives it: which events reach the
// voice, and at which sample each one acts. The voice is set up so that its
// output is the amplitude envelope itself and a Note Off silences it on the
// spot (release 0), so the samples where the output starts and stops are the
// samples where the events acted.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "tests/engine/EngineHarness.h"

namespace ostrel::enginetest {
namespace {

constexpr int kOn = 0x90;
constexpr int kOff = 0x80;

struct Block {
    int frames;
    std::vector<Midi> events;
};

struct Edges {
    std::vector<int> starts;  // first sounding sample after silence
    std::vector<int> stops;   // first silent sample after sound
};

class ProbeVoice : public Voice {
public:
    ProbeVoice() {
        useEnvelopeProbe();
        set(38, 0.0f);  // Env1 release 0: a Note Off silences at once
    }
    Edges play(const std::vector<Block>& blocks) {
        std::vector<float> out;
        for (const Block& b : blocks) {
            send(b.events);
            const std::vector<float> part = render(b.frames);
            out.insert(out.end(), part.begin(), part.end());
        }
        Edges e;
        for (size_t i = 0; i < out.size(); ++i) {
            const bool sounding = out[i] != 0.0f;
            const bool before = i > 0 && out[i - 1] != 0.0f;
            if (sounding && !before) e.starts.push_back((int)i);
            if (!sounding && before) e.stops.push_back((int)i);
        }
        return e;
    }
};

struct ScheduleCase {
    const char* name;
    std::vector<Block> blocks;
    std::vector<int> starts;
    std::vector<int> stops;
    int finalNote;
};

class Scheduling : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(Scheduling, EachEventActsAtItsSample) {
    ProbeVoice v;
    const Edges e = v.play(GetParam().blocks);
    EXPECT_EQ(e.starts, GetParam().starts);
    EXPECT_EQ(e.stops, GetParam().stops);
    EXPECT_EQ(v.engine().currentNote, GetParam().finalNote);
    EXPECT_TRUE(v.engine().midiQueue->empty());
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, Scheduling,
    ::testing::Values(
        ScheduleCase{"ZeroOffsetActsBeforeTheFirstSample", {{64, {{kOn, 69, 100, 0}}}}, {0}, {}, 69},
        ScheduleCase{"OffsetLeavesSilenceBefore", {{64, {{kOn, 69, 100, 10}}}}, {10}, {}, 69},
        ScheduleCase{"ZeroOffsetsAllActBeforeTheFirstSample",
                     {{64, {{kOn, 60, 100, 0}, {kOff, 60, 0, 0}, {kOn, 62, 100, 0}}}},
                     {0},
                     {},
                     62},
        ScheduleCase{
            "SecondEventAtAnOffsetActsOneSampleLater", {{64, {{kOn, 69, 100, 10}, {kOff, 69, 0, 10}}}}, {10}, {11}, 69},
        ScheduleCase{"ThirdEventAtAnOffsetActsTwoSamplesLater",
                     {{64, {{kOn, 69, 100, 10}, {kOff, 69, 0, 10}, {kOn, 70, 100, 10}}}},
                     {10, 12},
                     {11},
                     70},
        ScheduleCase{
            "OffsetsInOrder", {{64, {{kOn, 69, 100, 5}, {kOff, 69, 0, 20}, {kOn, 71, 100, 30}}}}, {5, 30}, {20}, 71},
        // Handed over after the block's last sample: it governs the next block from its start.
        ScheduleCase{"AtTheBlockEndActsFromTheNextBlock", {{64, {{kOn, 69, 100, 64}}}, {64, {}}}, {64}, {}, 69},
        // So is one due beyond the block's end, however far.
        ScheduleCase{"BeyondTheBlockActsFromTheNextBlock", {{64, {{kOn, 69, 100, 100}}}, {128, {}}}, {64}, {}, 69},
        ScheduleCase{"NextBlockWaitsBehindACarriedEvent",
                     {{64, {{kOn, 69, 100, 100}}}, {128, {{kOn, 72, 100, 0}}}},
                     {64},
                     {},
                     72},
        // The event behind the carried one is taken in the next block and
        // compared with that block's sample index.
        ScheduleCase{
            "CarriedEventsKeepTheirOrder", {{32, {{kOn, 69, 100, 40}, {kOff, 69, 0, 45}}}, {64, {}}}, {32}, {77}, 69},
        ScheduleCase{"BeyondTheBlockAfterOneWithin",
                     {{64, {{kOn, 69, 100, 10}, {kOff, 69, 0, 1000}}}, {64, {{kOn, 72, 100, 30}}}},
                     {10, 94},
                     {64},
                     72},
        ScheduleCase{"NegativeOffsetActsAtOnce", {{64, {{kOn, 69, 100, -5}, {kOff, 69, 0, 8}}}}, {0}, {8}, 69},
        ScheduleCase{
            "NegativeOffsetHoldsNothingBack", {{64, {{kOn, 69, 100, -3}}}, {64, {{kOff, 69, 0, 10}}}}, {0}, {74}, 69},
        ScheduleCase{"NoteOffByVelocityZero", {{64, {{kOn, 69, 100, 3}, {kOn, 69, 0, 9}}}}, {3}, {9}, 69},
        ScheduleCase{"BeyondBlocksOfOneActsFromTheNext",
                     {{1, {{kOn, 69, 100, 5}}},
                      {1, {}},
                      {1, {}},
                      {1, {{kOff, 69, 0, 0}}},
                      {1, {}},
                      {1, {{kOn, 70, 100, 0}}},
                      {1, {}}},
                     {1, 5},
                     {3},
                     70},
        // Calls of no frames take nothing: the first block that renders takes the event.
        ScheduleCase{"BeyondTheBlockAcrossCallsOfNoFrames",
                     {{0, {{kOn, 69, 100, 1000000000}}},
                      {0, {}},
                      {512, {}},
                      {0, {}},
                      {512, {{kOff, 69, 0, 100}}},
                      {0, {}},
                      {512, {{kOn, 72, 100, 0}}},
                      {64, {}}},
                     {512, 1024},
                     {612},
                     72}),
    [](const auto& info) { return std::string(info.param.name); });

// Offsets at and beyond the end of blocks of 512, then notes at offset 0 in
// the blocks after: the late note acts at its offset or, past the block, from
// the next block's first sample; nothing queued behind it is held back.
struct LateCase {
    const char* name;
    int offset;
    int acts;  // first sounding frame
};

class LateEvent : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateEvent, ActsByTheNextBlockAndHoldsNothingBack) {
    ProbeVoice v;
    const Edges e = v.play({{512, {{kOn, 60, 100, GetParam().offset}}},
                            {512, {{kOff, 60, 0, 256}}},
                            {512, {{kOn, 62, 100, 0}}},
                            {512, {{kOff, 62, 0, 256}}},
                            {512, {{kOn, 64, 100, 0}}}});
    EXPECT_EQ(e.starts, (std::vector<int>{GetParam().acts, 1024, 2048}));
    EXPECT_EQ(e.stops, (std::vector<int>{768, 1792}));
    EXPECT_EQ(v.engine().currentNote, 64);
    EXPECT_TRUE(v.engine().midiQueue->empty());
    EXPECT_EQ(v.engine().pendingEvent.deltaFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(Offsets, LateEvent,
                         ::testing::Values(LateCase{"LastSample", 511, 511}, LateCase{"BlockLength", 512, 512},
                                           LateCase{"OnePast", 513, 512}, LateCase{"FarPast", 1000000000, 512},
                                           LateCase{"LargestOffset", INT_MAX, 512},
                                           LateCase{"MostNegativeActsAtOnce", INT_MIN, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A late event renders exactly as one due at the block's length: the full
// default sound, every sample of both channels, in blocks of several sizes.
struct LateRenderCase {
    int block;
    int offset;
};

class LateEventRender : public ::testing::TestWithParam<LateRenderCase> {};

TEST_P(LateEventRender, SameAsOneDueAtTheBlockLength) {
    const int block = GetParam().block;
    auto play = [block](int offset) {
        Voice v;
        std::vector<float> out;
        for (int b = 0; b < 8; ++b) {
            if (b == 0) v.send({{kOn, 57, 90, offset}, {0xB0, 1, 100, 0}});
            if (b == 1) v.send({{kOn, 64, 70, 0}});
            if (b == 3) v.send({{kOff, 64, 0, 0}});
            std::vector<float> right;
            const std::vector<float> left = v.render(block, &right);
            out.insert(out.end(), left.begin(), left.end());
            out.insert(out.end(), right.begin(), right.end());
        }
        return out;
    };
    const std::vector<float> expected = play(block);
    const std::vector<float> actual = play(GetParam().offset);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(std::memcmp(&actual[i], &expected[i], sizeof(float)), 0) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Blocks, LateEventRender,
                         ::testing::Values(LateRenderCase{512, 513}, LateRenderCase{512, 1000000000},
                                           LateRenderCase{512, INT_MAX}, LateRenderCase{1, 2}, LateRenderCase{63, 64},
                                           LateRenderCase{65, 1000}, LateRenderCase{4096, INT_MAX}),
                         [](const auto& info) {
                             return "Block" + std::to_string(info.param.block) + "Offset" +
                                    std::to_string(info.param.offset);
                         });

// Suspending and resuming, before or after the block that carries the late
// event, leaves the instance listening: a note at offset 0 sounds from the
// first sample of the block after.
class LateEventAcrossSuspend : public ::testing::TestWithParam<bool> {};

TEST_P(LateEventAcrossSuspend, NextNoteSoundsAtOnce) {
    const bool beforeRendering = GetParam();
    ProbeVoice v;
    v.send({{kOn, 60, 100, 1000000000}});
    if (beforeRendering) {
        v.plugin().suspend();
        v.plugin().resume();
    }
    v.render(512);
    EXPECT_EQ(v.engine().currentNote, 60);
    v.plugin().suspend();
    v.plugin().resume();
    v.send({{kOn, 67, 100, 0}});
    const std::vector<float> out = v.render(512);
    EXPECT_EQ(v.engine().currentNote, 67);
    EXPECT_NE(out[0], 0.0f);
    for (float x : out) ASSERT_NE(x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Suspend, LateEventAcrossSuspend, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "BeforeRendering" : "AfterRendering");
});

struct ChannelCase {
    int channel;
    int status;
    bool accepted;
};

class ChannelFilter : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelFilter, PassesOnlyTheListenedChannel) {
    Voice v;
    v.set(0, (float)GetParam().channel / 15.0f);
    ASSERT_EQ(v.plugin().getMidiChannel(), GetParam().channel);
    v.send({{GetParam().status, 64, 100, 0}});
    EXPECT_EQ(v.engine().midiQueue->size(), GetParam().accepted ? 1 : 0);
    v.render(32);
    EXPECT_EQ(v.engine().currentNote, GetParam().accepted ? 64 : -1);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelFilter,
                         ::testing::Values(ChannelCase{0, 0x90, true}, ChannelCase{0, 0x91, false},
                                           ChannelCase{0, 0x9F, false}, ChannelCase{9, 0x99, true},
                                           ChannelCase{9, 0x90, false}, ChannelCase{9, 0x98, false},
                                           ChannelCase{15, 0x9F, true}, ChannelCase{15, 0x9E, false}));

TEST(Intake, ControllersOnAnotherChannelLeaveTheNoteAlone) {
    Voice v;
    v.send({{0x90, 60, 100, 0}});
    v.render(16);
    v.send({{0xB1, 123, 0, 0}, {0x81, 60, 0, 0}, {0xC1, 5, 0, 0}});
    v.render(16);
    EXPECT_EQ(v.engine().currentNote, 60);
    EXPECT_EQ(v.engine().env[0]->stage, Envelope::kAttack);
    EXPECT_EQ(v.plugin().getProgram(), 0);
}

// A mapped controller in the middle of a block changes the sound from its own
// sample: volume 7 and pan 8 on the constant voice in sustain.
struct ControllerTimingCase {
    int controller;
    int value;
    float leftRatio, rightRatio;  // after / before
};

class ControllerMidBlock : public ::testing::TestWithParam<ControllerTimingCase> {};

TEST_P(ControllerMidBlock, ActsFromItsOffset) {
    ProbeVoice v;
    v.send({{kOn, 69, 100, 0}});
    v.render(5000);  // in sustain
    v.send({{0xB0, GetParam().controller, GetParam().value, 100}});
    std::vector<float> right;
    const std::vector<float> left = v.render(200, &right);
    for (int i = 1; i < 100; ++i) {
        ASSERT_EQ(left[i], left[0]) << i;
        ASSERT_EQ(right[i], right[0]) << i;
    }
    EXPECT_NEAR(left[100] / left[99], GetParam().leftRatio, 1e-5);
    EXPECT_NEAR(right[100] / right[99], GetParam().rightRatio, 1e-5);
    EXPECT_EQ(left[199], left[100]);
}

INSTANTIATE_TEST_SUITE_P(Controllers, ControllerMidBlock,
                         ::testing::Values(ControllerTimingCase{7, 127, 5.0f, 5.0f},
                                           ControllerTimingCase{7, 0, 0.0f, 0.0f},
                                           ControllerTimingCase{8, 127, 0.0f, 2.0f},
                                           ControllerTimingCase{8, 0, 2.0f, 0.0f}));

TEST(Intake, SysexIsSkippedAndTheEventsAroundItKeepTheirOrder) {
    ProbeVoice v;
    EventBlock block;
    block.sysex(0).midi(kOn, 69, 100, 5).sysex(6).midi(kOff, 69, 0, 9).sysex(9).midi(0xB0, 1, 127, 12);
    v.send(block);
    const MidiQueue& q = *v.engine().midiQueue;
    ASSERT_EQ(q.size(), 3);
    const int r = q.readIndex;
    EXPECT_EQ(q.status[r], kOn);
    EXPECT_EQ(q.deltaFrames[r], 5);
    EXPECT_EQ(q.status[(r + 1) & MidiQueue::kMask], kOff);
    EXPECT_EQ(q.deltaFrames[(r + 1) & MidiQueue::kMask], 9);
    EXPECT_EQ(q.status[(r + 2) & MidiQueue::kMask], 0xB0);
    EXPECT_EQ(q.data2[(r + 2) & MidiQueue::kMask], 127);
    const Edges e = v.play({{64, {}}});
    EXPECT_EQ(e.starts, std::vector<int>{5});
    EXPECT_EQ(e.stops, std::vector<int>{9});
    EXPECT_EQ(v.engine().ctrlRamp.target, 0.984375f);
}

class EmptyBlock : public ::testing::TestWithParam<int> {};

TEST_P(EmptyBlock, AnswersOneAndChangesNothing) {
    Voice v;
    EventBlock real;
    real.midi(kOn, 69, 100, 0);
    VstEvents* list = real.get();
    list->numEvents = GetParam();  // the event behind it must not be read
    EXPECT_EQ(v.plugin().processEvents(list), 1);
    EXPECT_TRUE(v.engine().midiQueue->empty());
    for (float x : v.render(256)) ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(v.engine().currentNote, -1);
}

INSTANTIATE_TEST_SUITE_P(Counts, EmptyBlock, ::testing::Values(0, -1, -1000));

TEST(Intake, ZeroFramesTakeNothingFromTheQueue) {
    Voice v;
    v.send({{kOn, 69, 100, 0}});
    float left = 7.0f, right = 7.0f;
    float* outs[2] = {&left, &right};
    v.plugin().processReplacing(nullptr, outs, 0);
    EXPECT_EQ(v.engine().midiQueue->size(), 1);
    EXPECT_EQ(v.engine().currentNote, -1);
    EXPECT_EQ(left, 7.0f);
    v.render(1);
    EXPECT_EQ(v.engine().currentNote, 69);
}

TEST(Intake, NullEventsAnswerOne) {
    Voice v;
    EXPECT_EQ(v.plugin().processEvents(nullptr), 1);
    EXPECT_TRUE(v.engine().midiQueue->empty());
}

// Many events in one block: event n is an unmapped controller (3) at offset n.
std::vector<Midi> crowd(int count) {
    std::vector<Midi> events;
    for (int n = 0; n < count; ++n) events.push_back({0xB0, 3, n & 127, n});
    return events;
}

void expectQueueHolds(const MidiQueue& q, int count) {
    ASSERT_EQ(q.size(), count);
    for (int k = 0; k < count; ++k) {
        const int slot = (q.readIndex + k) & MidiQueue::kMask;
        ASSERT_EQ(q.status[slot], 0xB0) << "event " << k;
        ASSERT_EQ(q.data1[slot], 3) << "event " << k;
        ASSERT_EQ(q.data2[slot], k & 127) << "event " << k;
        ASSERT_EQ(q.deltaFrames[slot], k) << "event " << k;
    }
}

TEST(Intake, A4095EventBlockWaitsWholeAndInOrder) {
    Voice v;
    v.send(crowd(4095));
    expectQueueHolds(*v.engine().midiQueue, 4095);
    v.render(4096);
    EXPECT_TRUE(v.engine().midiQueue->empty());
    EXPECT_EQ(v.engine().pendingEvent.deltaFrames, 0);
}

TEST(Intake, AnOverfullBlockKeepsTheFirst4095) {
    Voice v;
    v.send(crowd(5000));
    expectQueueHolds(*v.engine().midiQueue, 4095);
    v.render(4096);
    EXPECT_TRUE(v.engine().midiQueue->empty());
    // The queue works on: a note in the next block sounds from its offset.
    v.useEnvelopeProbe();
    v.send({{kOn, 69, 100, 7}});
    const std::vector<float> out = v.render(16);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    EXPECT_NE(out[7], 0.0f);
}

TEST(Intake, TheQueueWrapsAroundItsEnd) {
    // Blocks of 1000 events, drained each time, carry the indices round the ring.
    Voice v;
    for (int block = 0; block < 6; ++block) {
        v.send(crowd(1000));
        expectQueueHolds(*v.engine().midiQueue, 1000);
        v.render(1024);
        ASSERT_TRUE(v.engine().midiQueue->empty()) << "block " << block;
    }
}

TEST(Intake, DataBytesAreMaskedTo127) {
    Voice v;
    v.send({{0x90, 0xFF, 0xFF, 0}});
    const MidiQueue& q = *v.engine().midiQueue;
    EXPECT_EQ(q.data1[q.readIndex], 127);
    EXPECT_EQ(q.data2[q.readIndex], 127);
    v.render(8);
    EXPECT_EQ(v.engine().currentNote, 127);
    EXPECT_EQ(v.engine().velocityRamp.target, 1.0f);
}

}  // namespace
}  // namespace ostrel::enginetest
