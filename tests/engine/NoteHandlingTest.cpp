// Note handling: last-note priority, Note On at velocity 0, glide, the
// arpeggiator's patterns, the source ramps, and All Notes Off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "tests/engine/EngineHarness.h"

namespace ostrel::enginetest {
namespace {

// Plays MIDI messages into a single synth voice and checks the engine state they leave, often to
// the exact sample. A test creates a Voice, sets parameters by index, passes messages to send,
// renders some samples and then reads notes, pitches, envelopes, LFOs or ramps straight from the
// engine. The parameterized suites run one such body over a table of case structs; Gate is the
// envelope condition that the note-sequence cases expect and matches evaluates. Pitches are in
// cents and follow 100 * note + 300, so note 60 is expected at 6300.
enum class Gate { Held, Released, Idle };

// Released covers a finished release too: the modulation envelopes' release
// time is 0 in the initial program.
bool matches(const Envelope& e, Gate g) {
    // This is a range test on the stage enum, so it depends on its order: any stage placed between
    // kAttack and kSustain counts as held.
    const bool held = e.stage >= Envelope::kAttack && e.stage <= Envelope::kSustain;
    switch (g) {
        case Gate::Held:
            return held;
        case Gate::Released:
            // An idle envelope passes only at level exactly 0, so one that stopped partway with a
            // level left over does not count as released.
            return e.stage == Envelope::kRelease || (e.stage == Envelope::kIdle && e.level == 0.0f);
        default:
            return e.stage == Envelope::kIdle && e.level == 0.0f;
    }
}

// One message with the state expected after it. currentNote is -1 until a note has started, and
// keeps the last note number through its release.
struct Step {
    Midi message;
    int currentNote;
    Gate gate;
};

// The steps run in order on one voice, so each expectation depends on all the steps before it.
struct NoteCase {
    const char* name;
    std::vector<Step> steps;
};

class NoteSequence : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteSequence, FollowsTheLastNote) {
    Voice v;
    int n = 0;
    for (const Step& s : GetParam().steps) {
        v.send({s.message});
        // A short block lets the message act while leaving the release of envelope 0 unfinished,
        // which the kRelease check below needs.
        v.render(32);
        EXPECT_EQ(v.engine().currentNote, s.currentNote) << "after step " << n;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(matches(*v.engine().env[k], s.gate))
                << "envelope " << k << " in stage " << v.engine().env[k]->stage << " after step " << n;
        // matches also accepts a finished release, so on its own it would pass if envelope 0
        // dropped straight to idle. This check demands that its release is still running.
        if (s.gate == Gate::Released) EXPECT_EQ(v.engine().env[0]->stage, Envelope::kRelease) << "after step " << n;
        ++n;
    }
}

// Each message is status, two data bytes and a sample offset. In LastNotePriority, note 64
// replaces 60, so the note-off for 60 is ignored, and the note-off for 64 releases the voice
// instead of going back to 60. A Note On at velocity 0 follows the same matching rule: it releases
// 60 only when it names 60.
INSTANTIATE_TEST_SUITE_P(
    Sequences, NoteSequence,
    ::testing::Values(NoteCase{"LastNotePriority",
                               {{{0x90, 60, 100, 0}, 60, Gate::Held},
                                {{0x90, 64, 100, 0}, 64, Gate::Held},
                                {{0x80, 60, 0, 0}, 64, Gate::Held},
                                {{0x80, 64, 0, 0}, 64, Gate::Released}}},
                      NoteCase{"VelocityZeroIsANoteOff",
                               {{{0x90, 60, 100, 0}, 60, Gate::Held}, {{0x90, 60, 0, 0}, 60, Gate::Released}}},
                      NoteCase{"VelocityZeroForAnotherNoteDoesNothing",
                               {{{0x90, 60, 100, 0}, 60, Gate::Held}, {{0x90, 61, 0, 0}, 60, Gate::Held}}},
                      NoteCase{"NoteOffForAnotherNoteDoesNothing",
                               {{{0x90, 60, 100, 0}, 60, Gate::Held},
                                {{0x80, 59, 0, 0}, 60, Gate::Held},
                                {{0x80, 60, 64, 0}, 60, Gate::Released}}},
                      NoteCase{"NothingBeforeTheFirstNote",
                               {{{0x90, 60, 0, 0}, -1, Gate::Idle}, {{0x80, 60, 0, 0}, -1, Gate::Idle}}},
                      NoteCase{"ANewNoteRetakesAReleasedVoice",
                               {{{0x90, 60, 100, 0}, 60, Gate::Held},
                                {{0x80, 60, 0, 0}, 60, Gate::Released},
                                {{0x90, 62, 100, 0}, 62, Gate::Held}}},
                      NoteCase{"UnknownMessagesDoNothing",
                               {{{0x90, 60, 100, 0}, 60, Gate::Held},
                                {{0xA0, 60, 10, 0}, 60, Gate::Held},
                                {{0xD0, 20, 0, 0}, 60, Gate::Held},
                                {{0xE0, 0, 64, 0}, 60, Gate::Held},
                                {{0xB0, 2, 127, 0}, 60, Gate::Held}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- glide

class GlideVoice : public Voice {
public:
    GlideVoice() { set(9, 1.0f); }  // G.Mode on, G.Speed 0.1 s by default
};

// With no earlier pitch to start from, the note must stand at 100 * 60 + 300 = 6300 after a single
// sample, although glide mode is on.
TEST(Glide, TheFirstNoteNeverGlides) {
    GlideVoice v;
    v.send({{0x90, 60, 100, 0}});
    v.render(1);
    EXPECT_FALSE(v.engine().glide.gliding);
    EXPECT_EQ(v.engine().glide.notePitch, 6300);
    EXPECT_EQ(v.engine().osc[0]->pitch, 6300);
}

TEST(Glide, NoGlideAfterAllNotesOff) {
    GlideVoice v;
    v.send({{0x90, 60, 100, 0}});
    v.render(100);
    // Both messages share offset 0, so their order in the list matters: the note must arrive after
    // All Notes Off has cleared the voice. It then behaves like a first note and starts at 7500.
    v.send({{0xB0, 123, 0, 0}, {0x90, 72, 100, 0}});
    v.render(1);
    EXPECT_FALSE(v.engine().glide.gliding);
    EXPECT_EQ(v.engine().glide.notePitch, 7500);
}

TEST(Glide, ANoteAfterAFinishedReleaseGlidesFromTheOldPitch) {
    GlideVoice v;
    v.set(38, 0.001f);  // release 0.01 s
    v.send({{0x90, 60, 100, 0}});
    v.render(1000);
    v.send({{0x80, 60, 0, 0}});
    // A release of 0.01 s is 441 samples, so 2000 are enough to reach kIdle. The assertion below
    // confirms it, since a note during the release would test a different case.
    v.render(2000);
    ASSERT_EQ(v.engine().env[0]->stage, Envelope::kIdle);
    v.send({{0x90, 72, 100, 0}});
    v.render(100);  // 4458 / 16384 cents a sample
    EXPECT_TRUE(v.engine().glide.gliding);
    // The default 0.1 s is 4410 samples, and 1200 cents * 16384 / 4410 gives the rate 4458. After
    // 100 samples the pitch has moved 27.2 cents, which the integer division cuts to 27, so 6327
    // is expected.
    EXPECT_EQ(v.engine().glide.notePitch, 6300 + 100 * 4458 / 16384);
}

TEST(Glide, GlideTimeZeroDoesNotGlide) {
    GlideVoice v;
    // With a glide time of 0 the second note must be at its target after one sample, even though
    // glide mode is on and an earlier pitch exists.
    v.set(10, 0.0f);
    v.send({{0x90, 60, 100, 0}});
    v.render(10);
    v.send({{0x90, 72, 100, 0}});
    v.render(1);
    EXPECT_FALSE(v.engine().glide.gliding);
    EXPECT_EQ(v.engine().glide.notePitch, 7500);
}

// rate is in 1/16384 cent per sample and is negative for a falling glide. glideSamples is the
// nominal length; samples is when the whole-cent pitch really arrives, which can differ because
// the rate is an integer.
struct GlideCase {
    float speed;  // host value of G.Speed (5x seconds)
    int from, to;
    float glideSamples;
    int rate;
    int samples;  // until the target is reached
};

class GlideTiming : public ::testing::TestWithParam<GlideCase> {};

TEST_P(GlideTiming, ReachesTheTargetAfterItsSamples) {
    const GlideCase& c = GetParam();
    GlideVoice v;
    v.set(10, c.speed);
    // Checks the conversion from host value to samples first: 0.02 * 5 s * 44100 = 4410. If this
    // fails, the timing figures below mean nothing.
    ASSERT_EQ(v.engine().glide.samples, c.glideSamples);
    v.send({{0x90, c.from, 100, 0}});
    v.render(10);
    v.send({{0x90, c.to, 100, 0}});
    // Stops one sample short of arrival, so the checks here and after the next sample pin the end
    // of the glide to an exact sample.
    v.render(c.samples - 1);
    const int target = 100 * c.to + 300;
    EXPECT_EQ(v.engine().glide.rate, c.rate);
    EXPECT_TRUE(v.engine().glide.gliding);
    EXPECT_NE(v.engine().glide.notePitch, target);
    // The pitch moves linearly in cents.
    const double expected = (100.0 * c.from + 300.0) + (double)c.rate * (c.samples - 1) / 16384.0;
    // The engine's pitch is a whole number of cents while the expected value has a fraction, hence
    // the tolerance of one cent.
    EXPECT_NEAR(v.engine().glide.notePitch, expected, 1.0);
    v.render(1);
    EXPECT_EQ(v.engine().glide.notePitch, target);
    EXPECT_FALSE(v.engine().glide.gliding);
    EXPECT_EQ(v.engine().osc[0]->pitch, target);
}

// Rising an octave, 1200 * 16384 / 4458 = 4410.2, so the target is reached on sample 4411. Falling
// at 4457, it already shows on sample 4408, just after 1199 cents have been passed (1199 * 16384 /
// 4457 = 4407.5). For one semitone over a second, the rate 37.15 is cut to 37, which stretches
// 44100 samples to 44282.
INSTANTIATE_TEST_SUITE_P(Glides, GlideTiming,
                         ::testing::Values(GlideCase{0.02f, 69, 81, 4410.0f, 4458, 4411},
                                           GlideCase{0.02f, 81, 69, 4410.0f, -4457, 4408},
                                           GlideCase{0.02f, 0, 127, 4410.0f, 47183, 4410},
                                           GlideCase{0.2f, 69, 70, 44100.0f, 37, 44282}));

struct InstantGlideCase {
    int from, to;
};

class InstantGlide : public ::testing::TestWithParam<InstantGlideCase> {};

TEST_P(InstantGlide, ZeroGlideSamplesReachTheTargetOnTheFirstSample) {
    GlideVoice v;
    v.set(10, 1.0e-6f);  // 5 microseconds: not 0, but less than half a sample
    // The two assertions pin down the special case: the parameter is not 0, so a test for zero
    // glide time does not catch it, yet the length rounds to 0 samples (5e-6 * 44100 = 0.22).
    ASSERT_NE(v.engine().params.glideSpeed, 0.0f);
    ASSERT_EQ(v.engine().glide.samples, 0.0f);
    v.send({{0x90, GetParam().from, 100, 0}});
    v.render(10);
    v.send({{0x90, GetParam().to, 100, 0}});
    v.render(1);
    EXPECT_EQ(v.engine().glide.notePitch, 100 * GetParam().to + 300);
    EXPECT_FALSE(v.engine().glide.gliding);
    EXPECT_EQ(v.engine().osc[0]->pitch, 100 * GetParam().to + 300);
}

// Covers upward, downward and full-range jumps. The pair 64, 64 adds a distance of 0 to a length
// of 0 samples.
INSTANTIATE_TEST_SUITE_P(Intervals, InstantGlide,
                         ::testing::Values(InstantGlideCase{60, 72}, InstantGlideCase{72, 60}, InstantGlideCase{64, 64},
                                           InstantGlideCase{0, 127}));

// A value for controller 65 and the glide mode it must leave behind.
struct SustainPedalCase {
    int value;
    bool glideOn;
};

class Controller65 : public ::testing::TestWithParam<SustainPedalCase> {};

TEST_P(Controller65, SwitchesGlideOnForAnyNonZeroValue) {
    Voice v;
    // Starting from the opposite state means a controller that is ignored fails the test.
    v.set(9, GetParam().glideOn ? 0.0f : 1.0f);  // start from the other state
    v.send({{0xB0, 65, GetParam().value, 0}});
    v.render(4);
    EXPECT_EQ(v.engine().params.glideMode, GetParam().glideOn);
    // The change must also be visible to the host through the parameter, not just inside the
    // engine.
    EXPECT_EQ(v.plugin().getParameter(9), GetParam().glideOn ? 1.0f : 0.0f);
}

// Value 1 is the telling case: it must switch glide on, so the switch point is not 64.
INSTANTIATE_TEST_SUITE_P(Values, Controller65,
                         ::testing::Values(SustainPedalCase{0, false}, SustainPedalCase{1, true},
                                           SustainPedalCase{64, true}, SustainPedalCase{127, true}));

TEST(Glide, Controller65OffDuringAGlideJumpsToTheTarget) {
    GlideVoice v;
    v.send({{0x90, 69, 100, 0}});
    v.render(10);
    v.send({{0x90, 81, 100, 0}});
    // The default glide lasts about 4410 samples, so after 1000 it is still under way. Switching
    // the mode off must finish it at 100 * 81 + 300 = 8400 on the next sample rather than leave
    // the pitch between the notes.
    v.render(1000);
    ASSERT_TRUE(v.engine().glide.gliding);
    v.send({{0xB0, 65, 0, 0}});
    v.render(1);
    EXPECT_FALSE(v.engine().glide.gliding);
    EXPECT_EQ(v.engine().glide.notePitch, 8400);
    EXPECT_FALSE(v.engine().params.glideMode);
}

// ---------------------------------------------------------------- note-on

TEST(NoteOn, WaveAndPulseWidthChangesWaitForTheNextNote) {
    Voice v;
    v.send({{0x90, 60, 100, 0}});
    v.render(10);
    v.set(15, stepped(1, 4));  // pulse
    v.set(16, 1.0f);           // width 65536
    v.render(10);
    // The held note keeps its old saw wave and half-cycle width, although both parameters changed
    // ten samples ago.
    EXPECT_EQ(v.engine().osc[0]->waveform, kSaw);
    EXPECT_EQ(v.engine().osc[0]->pulseWidth, 32768);
    v.send({{0x90, 62, 100, 0}});
    v.render(1);
    EXPECT_EQ(v.engine().osc[0]->waveform, kPulse);
    // The full-scale width 65536 is stored unclamped in pulseWidthBase and limited to 65535 only
    // when it reaches the oscillator, so the two values differ by one on purpose.
    EXPECT_EQ(v.engine().pulseWidthBase[0], 65536) << "captured as set";
    EXPECT_EQ(v.engine().osc[0]->pulseWidth, 65535) << "applied within range";
}

// Unlike wave and pulse width, coarse tuning reaches a sounding note on the next sample: 7
// semitones add 700 cents.
TEST(NoteOn, CoarseActsAtOnce) {
    Voice v;
    v.send({{0x90, 60, 100, 0}});
    v.render(10);
    v.set(13, 0.57f);  // oscillator 1 coarse +7
    v.render(1);
    EXPECT_EQ(v.engine().osc[0]->pitch, 6300 + 700);
}

class LfoAtNoteOn : public ::testing::TestWithParam<bool> {};

// Both variants take the new rate at the second note and differ only in phase. 1000 samples at 5
// Hz cover about 0.11 of a cycle, so the phase has not wrapped and plain addition gives the
// expected value.
TEST_P(LfoAtNoteOn, RestartsOnlyWithItsTrigger) {
    Voice v;
    v.set(49, 0.1f);  // 5 Hz
    v.set(52, GetParam() ? 1.0f : 0.0f);
    v.send({{0x90, 60, 100, 0}});
    v.render(1000);
    const int before = v.engine().lfo[0]->phase;
    ASSERT_GT(before, 0);
    v.set(49, 0.2f);  // 10 Hz, taken again at the note-on
    v.send({{0x90, 62, 100, 0}});
    v.render(1);
    const Lfo& lfo = *v.engine().lfo[0];
    EXPECT_EQ(lfo.increment, 243479);
    if (GetParam())
        EXPECT_EQ(lfo.phase, lfo.increment) << "one tick from phase 0";
    else
        EXPECT_EQ(lfo.phase, before + lfo.increment) << "runs on";
}

INSTANTIATE_TEST_SUITE_P(Trigger, LfoAtNoteOn, ::testing::Bool());

// ---------------------------------------------------------------- controllers

struct ControllerCase {
    int controller;
    int parameter;
};

class MappedController : public ::testing::TestWithParam<ControllerCase> {};

TEST_P(MappedController, SetsItsParameterToValueOver127) {
    Voice v;
    // Starting at 127, dropping to 0 and returning to 64 makes every message a change from the one
    // before, so a stale value cannot pass.
    for (int value : {127, 0, 64}) {
        v.send({{0xB0, GetParam().controller, value, 0}});
        v.render(4);
        // The cutoff reads back in steps of a thousandth.
        EXPECT_NEAR(v.plugin().getParameter(GetParam().parameter), value / 127.0f, 0.0011f) << "value " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Controllers, MappedController,
                         ::testing::Values(ControllerCase{5, 10}, ControllerCase{7, 1}, ControllerCase{8, 2},
                                           ControllerCase{75, 7}, ControllerCase{76, 8}, ControllerCase{80, 63},
                                           ControllerCase{81, 67}, ControllerCase{82, 71}, ControllerCase{83, 75}));

TEST(Controllers, VolumeControllerActsOnTheSound) {
    Voice v;
    v.useEnvelopeProbe();
    v.send({{0x90, 60, 100, 0}});
    // By now the envelope holds a steady sustain level, so any change in output comes from the
    // volume alone.
    const float before = v.render(5000).back();  // sustaining
    v.send({{0xB0, 7, 127, 0}});                 // volume 5
    const float after = v.render(1).back();
    // The ratio is 5 because the volume goes from 1 to its maximum of 5. It must be complete on
    // the very next sample, without a ramp.
    EXPECT_FLOAT_EQ(after / before, 5.0f);
}

TEST(Controllers, ProgramChangeLoadsTheProgram) {
    Voice v;
    v.send({{0xC0, 17, 0, 0}});
    v.render(4);
    EXPECT_EQ(v.plugin().getProgram(), 17);
}

// ---------------------------------------------------------------- arpeggio

struct ArpCase {
    int mode;
    const char* name;
    std::vector<int> offsets;
};

class ArpPatternTest : public ::testing::TestWithParam<ArpCase> {};

// Oscillator 1's pitch offset, in semitones, for each of `samples` samples.
std::vector<double> arpOffsets(Voice& v, int samples, int base) {
    std::vector<double> out;
    v.renderEach(samples, [&](int) { out.push_back((v.engine().osc[0]->pitch - base) / 100.0); });
    return out;
}

TEST_P(ArpPatternTest, PlaysItsOffsetsOneStepAtATime) {
    const ArpCase& c = GetParam();
    Voice v;
    // Parameter 11 selects the patterns at positions 1 to 8, so engine mode 0 sits at position 1.
    v.set(11, stepped(c.mode + 1, 8));
    v.set(12, 1.0f / 500.0f);  // 1 ms: 44 samples a step
    ASSERT_EQ(v.engine().params.arpMode, c.mode);
    ASSERT_EQ(v.engine().arpeggio.stepSamples, 44);
    v.send({{0x90, 60, 100, 0}});
    const int len = (int)c.offsets.size();
    // One sample for the first step, then 2 * len + 1 steps of 44. The extra step guarantees that
    // the last one checked is complete. Minor, with 3 offsets, renders 1 + 44 * 7 = 309 samples.
    const std::vector<double> seen = arpOffsets(v, 1 + 44 * (2 * len + 1), 6300);
    const std::vector<ValueRun> runs = runsOf(seen);
    // The countdown starts at 0: the first step lasts one sample, every later one 44.
    ASSERT_GE(runs.size(), (size_t)(2 * len + 1));
    EXPECT_EQ(runs[0].value, 0.0);
    EXPECT_EQ(runs[0].length, 1);
    for (int r = 1; r <= 2 * len; ++r) {
        // The modulo wraps the pattern: Minor gives 0, 3, 7, 0, 3, 7, 0. Runs are split where the
        // value changes, so a pattern with two equal neighbours, including last and first, would
        // merge them and break this check.
        EXPECT_EQ(runs[r].value, c.offsets[r % len]) << "run " << r;
        EXPECT_EQ(runs[r].length, 44) << "run " << r;
    }
    // The HFO and the other oscillators: only the audio oscillators follow.
    EXPECT_EQ(v.engine().osc[3]->pitch, 6300);
    // Oscillator 2 is tuned an octave above oscillator 1, and an unchanged gap of 1200 cents shows
    // that both follow the same offset.
    EXPECT_EQ(v.engine().osc[1]->pitch - v.engine().osc[0]->pitch, 1200);
}

INSTANTIATE_TEST_SUITE_P(Patterns, ArpPatternTest,
                         ::testing::Values(ArpCase{0, "Minor", {0, 3, 7}}, ArpCase{1, "Major", {0, 4, 7}},
                                           ArpCase{2, "MinOct", {0, 3, 7, 12}}, ArpCase{3, "MajOct", {0, 4, 7, 12}},
                                           ArpCase{4, "Octave", {0, 12}}, ArpCase{5, "Oct2", {0, 12, -12}},
                                           ArpCase{6, "Quint", {0, 7}}, ArpCase{7, "Quint2", {0, 7, 12}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A step length of 0 samples must neither stall the pattern nor hold a step: each sample plays the
// next offset.
TEST(Arpeggio, SpeedZeroAdvancesEverySample) {
    Voice v;
    v.set(11, stepped(2, 8));  // Major
    v.set(12, 0.0f);
    ASSERT_EQ(v.engine().arpeggio.stepSamples, 0);
    v.send({{0x90, 60, 100, 0}});
    const std::vector<double> seen = arpOffsets(v, 9, 6300);
    EXPECT_EQ(seen, (std::vector<double>{0, 4, 7, 0, 4, 7, 0, 4, 7}));
}

TEST(Arpeggio, OffLeavesThePitchAlone) {
    Voice v;
    v.send({{0x90, 60, 100, 0}});
    for (double x : arpOffsets(v, 500, 6300)) ASSERT_EQ(x, 0.0);
}

TEST(Arpeggio, APatternChangeMidCycleRestartsAtStepZero) {
    Voice v;
    v.set(11, stepped(3, 8));  // MinOct
    v.set(12, 1.0f / 500.0f);
    v.send({{0x90, 60, 100, 0}});
    // step is the index the next sample will play, so the loop stops exactly on a step boundary.
    // The guard ends the loop if the arpeggiator never gets there.
    int guard = 0;
    while (v.engine().arpeggio.step != 3 && ++guard < 1000) v.render(1);
    ASSERT_EQ(v.engine().arpeggio.step, 3) << "the next MinOct sample would play +12";
    // Index 3 does not exist in a pattern of length 3, so the change has to bring the step back
    // into range. As the change falls on a boundary, step 0 lasts its full 44 samples.
    v.set(11, stepped(2, 8));  // Major: length 3
    const std::vector<ValueRun> runs = runsOf(arpOffsets(v, 44 * 3, 6300));
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0].value, 0.0);
    EXPECT_EQ(runs[0].length, 44);
    EXPECT_EQ(runs[1].value, 4.0);
    EXPECT_EQ(runs[2].value, 7.0);
}

TEST(Arpeggio, RunsThroughTheReleaseAndCarriesAcrossNotes) {
    Voice v;
    v.set(11, stepped(1, 8));  // Minor
    v.set(12, 1.0f / 500.0f);
    v.send({{0x90, 60, 100, 0}});
    // Steps change after samples 1, 45, 89, 133 and 177, so 186 samples end nine samples into a
    // step. The next 44 cross exactly one boundary, and the step index must differ.
    v.render(44 * 4 + 10);
    v.send({{0x80, 60, 0, 0}});
    const int stepBefore = v.engine().arpeggio.step;
    v.render(44);
    EXPECT_NE(v.engine().arpeggio.step, stepBefore) << "still stepping in the release";
    const int step = v.engine().arpeggio.step;
    const int countdown = v.engine().arpeggio.countdown;
    v.send({{0x90, 62, 100, 0}});
    v.render(1);
    EXPECT_EQ(v.engine().arpeggio.step, step) << "a note does not restart the pattern";
    // The voice is again nine samples into a step, so the one sample rendered for the new note
    // lowers the countdown by one and cannot reach a boundary.
    EXPECT_EQ(v.engine().arpeggio.countdown, countdown - 1);
}

// ---------------------------------------------------------------- ramps

struct RampCase {
    const char* name;
    std::vector<Midi> start;  // played and left to settle first
    Midi change;
    bool velocity;  // velocityRamp, else ctrlRamp
    float from, to;
    float rate = 44100.0f;
    int samples = 2205;  // 0.05 s
};

class SourceRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(SourceRamp, ReachesItsTargetIn50ms) {
    const RampCase& c = GetParam();
    Voice v(c.rate);
    v.send(c.start);
    // Longer than the longest ramp in the table (2400 samples), so the start messages have settled
    // and the exact comparison with from holds.
    v.render(3000);
    // A reference, so the callback below reads the live value after every sample.
    const Ramp& ramp = c.velocity ? v.engine().velocityRamp : v.engine().ctrlRamp;
    ASSERT_EQ(ramp.current, c.from);
    v.send({c.change});
    std::vector<double> path;
    v.renderEach(c.samples + 200, [&](int) { path.push_back(ramp.current); });
    EXPECT_EQ(ramp.target, c.to);
    size_t reached = 0;
    while (reached < path.size() && path[reached] != (double)c.to) ++reached;
    ASSERT_LT(reached, path.size()) << "the ramp never arrived";
    // reached is an index, so the sample count is one more. The tolerance of one sample allows for
    // rounding in the ramp.
    EXPECT_NEAR((double)reached + 1, (double)c.samples, 1.0);
    // Straight, not exponential: halfway in half the time.
    EXPECT_NEAR(path[c.samples / 2 - 1], (c.from + c.to) / 2.0, 0.001 * std::fabs(c.to - c.from) + 1e-6);
    // Once there, the ramp must stay exactly on its target, with no overshoot or drift.
    for (size_t n = reached; n < path.size(); ++n) ASSERT_EQ(path[n], (double)c.to);
}

// Controller 1 is centred: (value - 64) / 64 gives -1 for 0, 0 for 64 and 63 / 64 = 0.984375 for
// 127. Velocity is value / 127. The 48000 Hz cases expect 2400 samples, so the ramp is fixed in
// time and not in samples.
INSTANTIATE_TEST_SUITE_P(
    Ramps, SourceRamp,
    ::testing::Values(
        RampCase{"Ctrl1At0", {}, {0xB0, 1, 0, 0}, false, 0.0f, -1.0f},
        RampCase{"Ctrl1At127", {}, {0xB0, 1, 127, 0}, false, 0.0f, 0.984375f},
        RampCase{"Ctrl1At64", {{0xB0, 1, 0, 0}}, {0xB0, 1, 64, 0}, false, -1.0f, 0.0f},
        RampCase{"Ctrl1DuringANote", {{0x90, 60, 100, 0}}, {0xB0, 1, 127, 0}, false, 0.0f, 0.984375f},
        RampCase{"Velocity127Then64", {{0x90, 60, 127, 0}}, {0x90, 62, 64, 0}, true, 1.0f, 64.0f / 127.0f},
        RampCase{"Ctrl1At48000", {}, {0xB0, 1, 0, 0}, false, 0.0f, -1.0f, 48000.0f, 2400},
        RampCase{
            "VelocityAt48000", {{0x90, 60, 127, 0}}, {0x90, 62, 64, 0}, true, 1.0f, 64.0f / 127.0f, 48000.0f, 2400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ramps, SameTargetDoesNotMove) {
    Voice v;
    // Value 64 maps to 0, where the ramp already rests, so the message must not set a step.
    v.send({{0xB0, 1, 64, 0}});
    v.render(10);
    EXPECT_EQ(v.engine().ctrlRamp.step, 0.0f);
    EXPECT_EQ(v.engine().ctrlRamp.current, 0.0f);
}

// ---------------------------------------------------------------- all notes off

TEST(AllNotesOff, SilencesFromItsOffsetWithoutARelease) {
    Voice v;
    v.useEnvelopeProbe();
    v.send({{0x90, 69, 100, 0}});
    v.render(100);
    v.send({{0xB0, 123, 0, 50}});
    const std::vector<float> out = v.render(200);
    // The message carries offset 50 within the block, so samples 0 to 49 still sound and sample 50
    // is the first silent one.
    for (int i = 0; i < 50; ++i) ASSERT_NE(out[i], 0.0f) << i;
    for (int i = 50; i < 200; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(v.engine().currentNote, -1);
    // The note is 150 samples old at the cut, still inside its attack. The stage stays there
    // because the envelope is stopped where it was, not released.
    EXPECT_EQ(v.engine().env[0]->stage, Envelope::kAttack) << "no release was started";
}

TEST(AllNotesOff, FreezesTheVoiceAndTheNextNoteAttacksFromThere) {
    Voice v;
    v.useEnvelopeProbe();
    v.set(49, 0.1f);  // LFOs at 5 Hz so their phase visibly moves when ticked
    v.send({{0x90, 69, 100, 0}});
    // 150 attack steps of 1/442 bring the level to about 0.34. That is far enough from 0 to tell
    // an attack that continues from one that starts over.
    v.render(150);
    v.send({{0xB0, 123, 0, 0}});
    v.render(1);
    SynthEngine& e = v.engine();
    // These are copies, compared after 5000 further samples to show that nothing in the voice is
    // ticked while it is silent.
    const float level = e.env[0]->level;
    const float mod1 = e.env[1]->level;
    const int lfoPhase = e.lfo[0]->phase;
    const int oscPhase = e.osc[0]->phaseInt;
    const int hfoPhase = e.osc[3]->phaseInt;
    ASSERT_GT(level, 0.3f);
    v.render(5000);
    EXPECT_EQ(e.env[0]->level, level);
    EXPECT_EQ(e.env[1]->level, mod1);
    EXPECT_EQ(e.lfo[0]->phase, lfoPhase);
    EXPECT_EQ(e.osc[0]->phaseInt, oscPhase);
    EXPECT_EQ(e.osc[3]->phaseInt, hfoPhase);
    const Oscillator& o = *e.osc[0];
    // Joins the whole and the 16-bit fractional part into one number, so the comparison below is
    // exact. It is taken before the note; o itself is a reference and shows the live state later.
    const int64_t frozenPhase = (int64_t)o.phaseInt * 65536 + o.phaseFrac;
    const int64_t increment = (int64_t)o.incInt * 65536 + o.incFrac;
    // The same note as before, so the increment read above still applies to the two samples that
    // follow.
    v.send({{0x90, 69, 100, 0}});
    const std::vector<float> out = v.render(2);
    EXPECT_NEAR(Voice::probeEnvelope(out[0]), level + 1.0f / 442.0f, 1e-5f);
    EXPECT_NEAR(Voice::probeEnvelope(out[1]), level + 2.0f / 442.0f, 1e-5f);
    // The oscillator runs on from where it stood: a note-on resets no phase.
    const int64_t now = (int64_t)o.phaseInt * 65536 + o.phaseFrac;
    // Two increments on from the frozen phase, with the modulo covering a wrap at the end of the
    // table.
    EXPECT_EQ(now, (frozenPhase + 2 * increment) % ((int64_t)kWaveLength * 65536));
}

}  // namespace
}  // namespace ostrel::enginetest
