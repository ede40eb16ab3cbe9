// Construction, rates, resume and the render calls, seen from a host.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/plugin/PluginFixture.h"

namespace ostrel::test {
namespace {

// Frequency from the rising zero crossings of a steady tone.
double measureFrequency(const std::vector<float>& v, float rate, size_t from) {
    // Each crossing is placed between two samples by linear interpolation: values -0.25 and 0.75
    // at samples 99 and 100 give 99.25. Whole sample positions would be too coarse for the 0.05 Hz
    // tolerance the callers use.
    std::vector<double> crossings;
    for (size_t i = from + 1; i < v.size(); ++i)
        if (v[i - 1] < 0.0f && v[i] >= 0.0f)
            crossings.push_back((double)(i - 1) + (double)(-v[i - 1]) / (double)(v[i] - v[i - 1]));
    // One crossing bounds no period. Returning 0 avoids a division by zero and makes a silent
    // render fail the callers' comparison with 440 Hz.
    if (crossings.size() < 2) return 0.0;
    // N crossings enclose N - 1 periods, so the result is the mean over the whole span and timing
    // errors inside it cancel.
    return rate * (double)(crossings.size() - 1) / (crossings.back() - crossings.front());
}

// Turning down the other two oscillators leaves one sine, which rises through zero once per
// period. measureFrequency depends on that.
void sineOnly(PluginFixture& f) {
    f.set(15, 0.6f);  // sine
    f.set(24, 0.0f);
    f.set(31, 0.0f);
}

TEST(Lifecycle, SampleRateChangesRebuildOnlyForANewRate) {
    PluginFixture f(44100.0f);
    SynthEngine& e = f.synth->engine();
    // The address of the tables stands for their identity: the same pointer after a call means
    // that nothing was rebuilt.
    const RateTables* first = e.ctx.tables;
    f.synth->setSampleRate(44100.0f);
    EXPECT_EQ(e.ctx.tables, first);
    const float coeff = e.smoothingCoeff;
    f.synth->setSampleRate(48000.0f);
    const RateTables* second = e.ctx.tables;
    EXPECT_NE(second, first);
    EXPECT_NE(e.smoothingCoeff, coeff);
    // Half of the new 48000 Hz.
    EXPECT_EQ(e.ctx.nyquist, 24000.0f);
    f.synth->setSampleRate(48000.0f);
    EXPECT_EQ(e.ctx.tables, second);
}

// All three instances exist and hold their note before the first one renders, so rate data shared
// between them by mistake would put at least two out of tune.
TEST(Lifecycle, InstancesAtDifferentRatesBothSoundRight) {
    PluginFixture a(44100.0f), b(48000.0f), c(22050.0f);
    for (PluginFixture* f : {&a, &b, &c}) {
        sineOnly(*f);
        f->send({{0x90, 69, 100, 0}});
    }
    const float rates[] = {44100.0f, 48000.0f, 22050.0f};
    PluginFixture* fixtures[] = {&a, &b, &c};
    for (int n = 0; n < 3; ++n) {
        // One second at the instance's own rate; the first 2000 samples are left out so that the
        // start of the note does not enter the measurement.
        const auto out = fixtures[n]->render((int)rates[n]);
        EXPECT_NEAR(measureFrequency(out, rates[n], 2000), 440.0, 0.05) << "at " << rates[n];
    }
}

TEST(Lifecycle, SecondInstanceLeavesTheFirstAtItsRate) {
    PluginFixture a(48000.0f);
    sineOnly(a);
    a.send({{0x90, 69, 100, 0}});
    // The second instance is built between the first one's note and its render, the moment when a
    // global rate would be overwritten.
    PluginFixture b(44100.0f);
    const auto out = a.render(48000);
    EXPECT_NEAR(measureFrequency(out, 48000.0f, 2000), 440.0, 0.05);
}

TEST(Lifecycle, FreshInstanceRendersLikeAResumedOne) {
    PluginFixture resumed;
    // Built without the fixture, whose constructor would call setSampleRate and resume. The
    // defaults of the bare object have to match 44100 Hz and the resumed state, bit for bit.
    COstrelSynth fresh(RecordingHost::callback);
    resumed.send({{0x90, 60, 100, 5}});
    auto expected = resumed.render(4096);

    VstMidiEvent ev{};
    ev.type = kVstMidiType;
    ev.deltaFrames = 5;
    ev.midiData[0] = (char)0x90;
    ev.midiData[1] = 60;
    ev.midiData[2] = 100;
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&ev);
    fresh.processEvents(&list);
    std::vector<float> left(4096), right(4096);
    float* outs[2] = {left.data(), right.data()};
    fresh.processReplacing(nullptr, outs, 4096);
    EXPECT_EQ(left, expected);
}

TEST(Lifecycle, ResumeDuringANoteSilencesItUntilTheNextNoteOn) {
    PluginFixture f;
    f.send({{0x90, 60, 100, 0}});
    f.render(1000);
    f.synth->resume();
    // Resume stops the sound but the engine still remembers the key, so currentNote alone does not
    // tell whether anything is audible.
    EXPECT_EQ(f.synth->engine().currentNote, 60);
    const auto silent = f.render(1000);
    for (float s : silent) ASSERT_EQ(s, 0.0f);
    f.send({{0x90, 62, 100, 0}});
    const auto again = f.render(1000);
    float peak = 0.0f;
    for (float s : again) peak = std::fmax(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f);
}

TEST(Lifecycle, ProcessAddsAndProcessReplacingOverwrites) {
    PluginFixture reference;
    reference.send({{0x90, 60, 100, 0}});
    std::vector<float> right;
    const auto expected = reference.render(512, &right);

    PluginFixture f;
    f.send({{0x90, 60, 100, 0}});
    // The two channels start from different values, so swapped outputs would show as well as
    // overwritten ones.
    std::vector<float> left(512, 0.25f), other(512, -0.5f);
    float* outs[2] = {left.data(), other.data()};
    f.synth->process(nullptr, outs, 512);
    for (int i = 0; i < 512; ++i) {
        // Exact equality holds because the test does the same single float addition on the same
        // rendered sample.
        EXPECT_EQ(left[i], 0.25f + expected[i]);
        EXPECT_EQ(other[i], -0.5f + right[i]);
    }
}

TEST(Lifecycle, ZeroFramesAndMissingBuffersDoNothing) {
    PluginFixture f;
    f.send({{0x90, 60, 100, 0}});
    std::vector<float> left(8, 7.0f), right(8, 7.0f);
    float* outs[2] = {left.data(), right.data()};
    f.synth->processReplacing(nullptr, outs, 0);
    f.synth->processReplacing(nullptr, outs, -5);
    f.synth->processReplacing(nullptr, nullptr, 64);
    // One null channel is enough for the whole call to be dropped: the valid left buffer must keep
    // its 7.0 too.
    float* halfMissing[2] = {left.data(), nullptr};
    f.synth->processReplacing(nullptr, halfMissing, 64);
    EXPECT_EQ(left[0], 7.0f);
    // The skipped calls must leave the note on in the queue, or a later real block would lose it.
    EXPECT_EQ(f.synth->engine().currentNote, -1) << "no event was taken";
    EXPECT_FALSE(f.synth->engine().midiQueue->empty());
}

TEST(Lifecycle, ImpossibleSampleRatesKeepTheOldRate) {
    PluginFixture f;
    // Besides the non-finite and non-positive values, the list holds finite rates that are refused
    // at both ends: 999 Hz is too low and 1 MHz too high.
    for (float rate : {0.0f, -44100.0f, NAN, INFINITY, 1.0e-30f, 1.0f, 999.0f, 1.0e6f}) f.synth->setSampleRate(rate);
    EXPECT_EQ(f.synth->engine().ctx.sampleRate, 44100.0f);
    f.send({{0x90, 60, 100, 0}});
    for (float s : f.render(1024)) ASSERT_TRUE(std::isfinite(s));
}

}  // namespace
}  // namespace ostrel::test
