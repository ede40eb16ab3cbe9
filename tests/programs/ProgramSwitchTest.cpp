// Switching programs: by the host, by MIDI Program Change, and what the
// selected filter plays afterwards.
#include <gtest/gtest.h>

#include "filters/FilterBank.h"
#include "tests/programs/SynthHarness.h"

namespace programs_test {
namespace {

constexpr size_t kRecord = 428;

TEST(ProgramChange, MidiProgramChangeLoadsTheProgram) {
    auto s = makeSynth();
    s->setProgram(7);
    s->setParameter(1, 0.3f);   // volume 1.5
    s->setParameter(3, 0.75f);  // coarse +25
    s->setProgram(0);
    render(*s, 64);
    ASSERT_EQ(s->engine().params.coarse, 0);

    sendMidi(*s, {{0xC0, 7, 0, 0}});
    render(*s, 64);
    EXPECT_EQ(s->getProgram(), 7);
    EXPECT_EQ(s->engine().params.coarse, 25);
    EXPECT_EQ(s->engine().params.volume, 0.3f * 5.0f);
    char name[64];
    s->getProgramName(name);
    EXPECT_STREQ(name, "OstrelSynth #8");
}

TEST(ProgramChange, ProgramChangeOnAnotherChannelIsIgnored) {
    auto s = makeSynth();
    sendMidi(*s, {{0xC3, 7, 0, 0}});
    render(*s, 64);
    EXPECT_EQ(s->getProgram(), 0);
    s->setParameter(0, 3.0f / 15.0f);  // listen on channel 4
    sendMidi(*s, {{0xC3, 9, 0, 0}});
    render(*s, 64);
    EXPECT_EQ(s->getProgram(), 9);
}

TEST(ProgramChange, ProgramChangeActsAtItsSample) {
    auto s = makeSynth();
    s->setProgram(7);
    s->setParameter(3, 0.75f);
    s->setProgram(0);
    render(*s, 64);
    // Offsets count within the block: a change due at the block's length, or
    // beyond its end, acts after the block's last sample, before the next block.
    sendMidi(*s, {{0xC0, 7, 0, 100}});
    render(*s, 100, 100);
    EXPECT_EQ(s->getProgram(), 7);
    sendMidi(*s, {{0xC0, 0, 0, 100}, {0xC0, 7, 0, 0}});
    render(*s, 64, 64);
    EXPECT_EQ(s->getProgram(), 0);
    EXPECT_EQ(s->engine().midiQueue->size(), 1);  // the next change waits behind it
    render(*s, 1, 1);
    EXPECT_EQ(s->getProgram(), 7);
}

TEST(ProgramChange, SetProgramLoadsTheEngine) {
    auto s = makeSynth();
    s->setProgram(12);
    s->setParameter(10, 0.5f);  // glide 2.5 s
    s->setParameter(12, 0.5f);  // arpeggio steps of 250 ms
    s->setProgram(0);
    render(*s, 16);
    s->setProgram(12);
    render(*s, 16);
    EXPECT_EQ(s->engine().params.glideSpeed, 2.5f);
    EXPECT_EQ(s->engine().glide.samples, 110250.0f);
    EXPECT_EQ(s->engine().arpeggio.stepSamples, 11025);
}

struct ModeCase {
    int32_t type;
    int32_t mode;
};

class ModeAfterSwitch : public ::testing::TestWithParam<ModeCase> {};

int32_t objectMode(COstrelSynth& s, int32_t type) {
    ostrel::FilterBank& f = *s.engine().filters;
    switch (type) {
        case 1:
            return f.model<ostrel::DirtyFilter>().mode;
        case 3:
            return f.model<ostrel::Moog2Filter>().mode;
        case 4:
            return f.model<ostrel::Ch12dbFilter>().mode;
        case 6:
            return f.model<ostrel::Filter8580>().mode;
        default:
            return -1;
    }
}

// A program stored with a mode plays its filter in that mode once it is
// switched to, whatever mode the filter object was last given.
TEST_P(ModeAfterSwitch, SelectedFilterTakesTheProgramsMode) {
    const ModeCase& c = GetParam();
    auto s = makeSynth();
    std::vector<uint8_t> bank = bankChunk(*s);
    putInt(bank, 9 * kRecord + 88, c.type);
    putInt(bank, 9 * kRecord + 92, c.mode);
    // Program 0 stays type 0, so the restore hands no mode to any object.
    ASSERT_EQ(s->setChunk(bank.data(), (VstInt32)bank.size(), false), (VstInt32)bank.size());
    render(*s, 64);
    ASSERT_EQ(objectMode(*s, c.type), 0);

    s->setProgram(9);
    render(*s, 64);
    EXPECT_EQ(s->engine().params.filterType, c.type);
    EXPECT_EQ(objectMode(*s, c.type), c.mode);

    // The same through a Program Change after another program reset the object.
    s->setProgram(0);
    s->setParameter(5, (float)c.type * 0.125f);
    s->setParameter(6, 0.0f);
    render(*s, 64);
    ASSERT_EQ(objectMode(*s, c.type), 0);
    sendMidi(*s, {{0xC0, 9, 0, 0}});
    render(*s, 64);
    EXPECT_EQ(s->getProgram(), 9);
    EXPECT_EQ(objectMode(*s, c.type), c.mode);
}

INSTANTIATE_TEST_SUITE_P(TypesWithModes, ModeAfterSwitch,
                         ::testing::Values(ModeCase{4, 1}, ModeCase{1, 2}, ModeCase{3, 3}, ModeCase{6, 2}));

// "Ch12db" in "Band" must sound like "Ch12db" in "Band" however it got there.
TEST(ProgramChange, SwitchedProgramSoundsLikeTheRestoredOne) {
    auto edited = makeSynth();
    edited->setProgram(9);
    edited->setParameter(5, 0.5f);
    edited->setParameter(6, 0.25f);
    edited->setParameter(7, 0.1f);
    const std::vector<uint8_t> bank = bankChunk(*edited);

    auto restored = makeSynth();
    restored->setProgram(9);
    restored->setChunk(const_cast<uint8_t*>(bank.data()), (VstInt32)bank.size(), false);

    auto switched = makeSynth();
    switched->setChunk(const_cast<uint8_t*>(bank.data()), (VstInt32)bank.size(), false);
    switched->setProgram(9);

    const std::vector<float> a = playNote(*restored);
    const std::vector<float> b = playNote(*switched);
    ASSERT_GT(peak(a), 0.01f);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace programs_test
