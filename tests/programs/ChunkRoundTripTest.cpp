// Chunks taken from one instance and restored into another, program names,
// and edits surviving program switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/programs/SynthHarness.h"

namespace programs_test {
namespace {

constexpr size_t kRecord = 428;

// A sound that uses most of the engine: every value here survives being read
// back and set again exactly.
void editSound(COstrelSynth& s) {
    s.setParameter(1, 0.5f);           // volume 2.5
    s.setParameter(2, 0.25f);          // panning
    s.setParameter(5, 0.5f);           // "Ch12db"
    s.setParameter(6, 0.25f);          // "Band"
    s.setParameter(7, 0.25f);          // cutoff 5512.5 Hz
    s.setParameter(8, 0.5f);           // Q
    s.setParameter(15, 0.2f);          // wave 1 "Pulse"
    s.setParameter(16, 0.25f);         // pulse width 1
    s.setParameter(22, 0.4f);          // wave 2 "Tri"
    s.setParameter(24, 0.25f);         // volume 2
    s.setParameter(18, 1.0f);          // ring 1
    s.setParameter(19, 1.0f);          // sync 1
    s.setParameter(34, 0.00390625f);   // attack 0.0390625 s
    s.setParameter(37, 0.5f);          // sustain
    s.setParameter(49, 0.125f);        // LFO 1 6.25 Hz
    s.setParameter(61, 0.5f);          // slot 1: LFO 1
    s.setParameter(62, 2.0f / 17.0f);  // -> cutoff
    s.setParameter(63, 0.75f);         // amount 50
    s.setParameter(64, 0.5f);          // multiplier 50
    s.setParameter(65, 0.1f);          // slot 2: velocity
    s.setParameter(66, 4.0f / 17.0f);  // -> pitch
    s.setParameter(67, 0.625f);        // amount 25
    s.setParameter(11, 0.25f);         // arpeggio "Major"
    s.setParameter(12, 0.125f);        // 62 ms steps
    s.setParameter(93, 0.75f);         // filter parameter 0.5
}

void expectSameParameters(COstrelSynth& a, COstrelSynth& b) {
    for (int i = 1; i < 94; ++i) {
        EXPECT_EQ(a.getParameter(i), b.getParameter(i)) << "parameter " << i;
        char ta[16] = {}, tb[16] = {};
        a.getParameterDisplay(i, ta);
        b.getParameterDisplay(i, tb);
        EXPECT_STREQ(ta, tb) << "parameter " << i;
    }
}

TEST(ChunkRoundTrip, BankFromAnotherInstanceSoundsTheSame) {
    auto a = makeSynth();
    a->setProgram(7);
    a->setParameter(1, 0.2f);
    a->setProgram(3);
    editSound(*a);
    const std::vector<uint8_t> bank = bankChunk(*a);

    auto b = makeSynth();
    b->setProgram(3);
    EXPECT_EQ(b->setChunk(const_cast<uint8_t*>(bank.data()), (VstInt32)bank.size(), false), (VstInt32)bank.size());
    EXPECT_EQ(b->getProgram(), 3);
    expectSameParameters(*a, *b);
    // Every program, the current one too, is the bytes restored.
    EXPECT_EQ(bankChunk(*b), bank);

    const std::vector<float> ra = playNote(*a);
    const std::vector<float> rb = playNote(*b);
    ASSERT_GT(peak(ra), 0.01f) << "the test sound must be audible";
    ASSERT_EQ(ra.size(), rb.size());
    for (size_t i = 0; i < ra.size(); ++i)
        ASSERT_EQ(ra[i], rb[i]) << "sample " << i / 2 << (i % 2 ? " right" : " left");

    // The other programs came along too.
    b->setProgram(7);
    EXPECT_FLOAT_EQ(b->getParameter(1), 0.2f);
}

TEST(ChunkRoundTrip, ProgramChunkFromAnotherInstanceSoundsTheSame) {
    auto a = makeSynth();
    editSound(*a);
    const std::vector<uint8_t> program = programChunk(*a);
    ASSERT_EQ(program.size(), kRecord);

    auto b = makeSynth();
    b->setProgram(9);
    EXPECT_EQ(b->setChunk(const_cast<uint8_t*>(program.data()), (VstInt32)kRecord, true), (VstInt32)kRecord);
    EXPECT_EQ(b->getProgram(), 9);
    expectSameParameters(*a, *b);
    EXPECT_EQ(std::memcmp(bankChunk(*b).data() + 9 * kRecord, program.data(), 64), 0) << "the name";
    // Only the current program is replaced.
    const std::vector<uint8_t> fresh = bankChunk(*makeSynth());
    const std::vector<uint8_t> restored = bankChunk(*b);
    EXPECT_EQ(std::memcmp(restored.data(), fresh.data(), 9 * kRecord), 0);
    EXPECT_EQ(std::memcmp(restored.data() + 10 * kRecord, fresh.data() + 10 * kRecord, 118 * kRecord), 0);

    const std::vector<float> ra = playNote(*a);
    const std::vector<float> rb = playNote(*b);
    ASSERT_GT(peak(ra), 0.01f);
    ASSERT_EQ(ra, rb);
}

TEST(ChunkRoundTrip, RestoreDoesNotReportAutomation) {
    auto a = makeSynth();
    editSound(*a);
    const std::vector<uint8_t> bank = bankChunk(*a);
    auto b = makeSynth();
    const int before = automateCalls();
    b->setChunk(const_cast<uint8_t*>(bank.data()), (VstInt32)bank.size(), false);
    EXPECT_EQ(automateCalls(), before);
}

// The channel belongs to no program: the bank's trailer carries it, the plain
// form of the records alone and a program chunk leave it as it is.
TEST(ChunkRoundTrip, OnlyTheTrailerCarriesTheChannel) {
    auto a = makeSynth();
    a->setParameter(0, 1.0f);
    const std::vector<uint8_t> records = bankRecords(*a);
    auto b = makeSynth();
    b->setChunk(const_cast<uint8_t*>(records.data()), (VstInt32)records.size(), false);
    EXPECT_EQ(b->getMidiChannel(), 0);
    b->setParameter(0, 4.0f / 15.0f);
    b->setChunk(const_cast<uint8_t*>(records.data()), (VstInt32)records.size(), false);
    EXPECT_EQ(b->getMidiChannel(), 4);
    std::vector<uint8_t> program = programChunk(*a);
    b->setChunk(program.data(), (VstInt32)kRecord, true);
    EXPECT_EQ(b->getMidiChannel(), 4);
    std::vector<uint8_t> bank = bankChunk(*a);
    b->setChunk(bank.data(), (VstInt32)bank.size(), false);
    EXPECT_EQ(b->getMidiChannel(), 15);
}

// The cutoff's flooring in both directions: a value set from 0.013 reads back
// as 0.012, yet a restore keeps the stored step, and so does a host setting
// back the value it read.
TEST(ChunkRoundTrip, CutoffComesBackExactly) {
    const float nyquist = 22050.0f;
    const float stored = std::floor(0.013f * 1000.0f) / 1000.0f * nyquist;
    float readBack = stored / nyquist;
    readBack = readBack * 1000.0f;
    readBack = std::floor(readBack);
    readBack = readBack / 1000.0f;
    ASSERT_EQ(readBack, 12.0f / 1000.0f);
    auto a = makeSynth();
    a->setParameter(7, 0.013f);
    const std::vector<uint8_t> program = programChunk(*a);
    EXPECT_EQ(floatAt(program, 80), stored);
    EXPECT_EQ(a->getParameter(7), readBack);

    auto b = makeSynth();
    b->setChunk(const_cast<uint8_t*>(program.data()), (VstInt32)kRecord, true);
    EXPECT_EQ(b->getParameter(7), readBack);
    EXPECT_EQ(floatAt(programChunk(*b), 80), stored);
    b->syncEngine();
    EXPECT_EQ(b->engine().params.cutoff, stored);
    EXPECT_EQ(b->engine().cutoffRamp.step, 0.0f) << "nothing ramps after a restore";
    b->setParameter(7, b->getParameter(7));
    EXPECT_EQ(floatAt(programChunk(*b), 80), stored);
    b->setParameter(7, 0.012f);
    EXPECT_EQ(floatAt(programChunk(*b), 80), stored);
    // A value that is not the one read back still takes the steps.
    b->setParameter(7, 0.0125f);
    EXPECT_EQ(floatAt(programChunk(*b), 80), 12.0f / 1000.0f * nyquist);
}

struct ModeCase {
    int32_t type;
    int32_t storedMode;
    int32_t restoredMode;
};

class RestoredFilterMode : public ::testing::TestWithParam<ModeCase> {};

// A stored mode 0..3 is kept whatever the type (a type without modes keeps
// the mode for the next type that has them); only a mode outside 0..3 takes
// the parameter path.
TEST_P(RestoredFilterMode, ModeInRangeIsKept) {
    const ModeCase& c = GetParam();
    std::vector<uint8_t> program = programChunk(*makeSynth());
    putInt(program, 88, c.type);
    putInt(program, 92, c.storedMode);
    auto b = makeSynth();
    b->setChunk(program.data(), (VstInt32)kRecord, true);
    const std::vector<uint8_t> restored = programChunk(*b);
    EXPECT_EQ(intAt(restored, 88), c.type);
    EXPECT_EQ(intAt(restored, 92), c.restoredMode);
    EXPECT_EQ(b->getParameter(6), (float)c.restoredMode * 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Types, RestoredFilterMode,
                         ::testing::Values(ModeCase{0, 2, 2}, ModeCase{1, 2, 2}, ModeCase{1, 7, 3}, ModeCase{2, 1, 1},
                                           ModeCase{3, 3, 3}, ModeCase{4, 1, 1}, ModeCase{5, 1, 1}, ModeCase{6, 2, 2},
                                           ModeCase{7, 3, 3}, ModeCase{2, 9, 0}, ModeCase{4, -1, 0},
                                           ModeCase{6, 5, 3}));

TEST(Programs, EditSurvivesSwitchingAwayAndBack) {
    auto s = makeSynth();
    s->setParameter(1, 0.6f);
    s->setParameter(29, 0.8f);
    const float volume = s->getParameter(1);
    const float wave = s->getParameter(29);
    s->setProgram(5);
    render(*s, 64);
    EXPECT_NE(s->getParameter(1), volume);
    s->setParameter(1, 0.1f);
    s->setProgram(0);
    render(*s, 64);
    EXPECT_EQ(s->getParameter(1), volume);
    EXPECT_EQ(s->getParameter(29), wave);
    EXPECT_EQ(s->engine().params.volume, floatAt(programChunk(*s), 64));
    s->setProgram(5);
    EXPECT_FLOAT_EQ(s->getParameter(1), 0.1f);
}

TEST(Programs, DisplayFollowsTheCurrentProgramAtOnce) {
    auto s = makeSynth();
    s->setProgram(4);
    s->setParameter(11, 1.0f);
    s->setProgram(0);
    char text[16] = {};
    s->getParameterDisplay(11, text);
    EXPECT_STREQ(text, "Off");
    s->setProgram(4);
    s->getParameterDisplay(11, text);
    EXPECT_STREQ(text, "Quint2");
}

TEST(ProgramNames, FreshNames) {
    auto s = makeSynth();
    char text[64];
    ASSERT_TRUE(s->getProgramNameIndexed(0, 0, text));
    EXPECT_STREQ(text, "OstrelSynth #1");
    ASSERT_TRUE(s->getProgramNameIndexed(0, 127, text));
    EXPECT_STREQ(text, "OstrelSynth #128");
    EXPECT_EQ(programName(*s), "OstrelSynth #1");
}

TEST(ProgramNames, TwentyFourCharactersAreKept) {
    auto s = makeSynth();
    char name[] = "ABCDEFGHIJKLMNOPQRSTUVWX";
    s->setProgramName(name);
    EXPECT_EQ(programName(*s), "ABCDEFGHIJKLMNOPQRSTUVWX");
    char text[64];
    ASSERT_TRUE(s->getProgramNameIndexed(7, 0, text));  // the category is ignored
    EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST(ProgramNames, ThirtyCharactersAreCutToTwentyFour) {
    auto s = makeSynth();
    s->setProgram(3);
    char name[] = "abcdefghijklmnopqrstuvwxyz0123";
    s->setProgramName(name);
    EXPECT_EQ(programName(*s), "abcdefghijklmnopqrstuvwx");
    const std::vector<uint8_t> program = programChunk(*s);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(program.data()), 24), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(program[24], 0);
}

TEST(ProgramNames, GetProgramNameWritesTwentyFiveBytes) {
    auto s = makeSynth();
    char text[64];
    std::memset(text, 0x7E, sizeof(text));
    s->getProgramName(text);
    EXPECT_STREQ(text, "OstrelSynth #1");
    for (int i = 14; i < 25; ++i) EXPECT_EQ(text[i], 0) << i;
    for (int i = 25; i < 64; ++i) EXPECT_EQ(text[i], 0x7E) << "byte " << i << " is the host's";
}

// A restored name may use all 63 characters; the program calls show 24, and
// a new name leaves the bytes after the 25th alone.
TEST(ProgramNames, LongRestoredNameIsShownCutAndKept) {
    std::vector<uint8_t> program = programChunk(*makeSynth());
    std::memset(program.data(), 'n', 63);
    program[63] = 0;
    auto s = makeSynth();
    ASSERT_EQ(s->setChunk(program.data(), (VstInt32)kRecord, true), (VstInt32)kRecord);
    EXPECT_EQ(programName(*s), std::string(24, 'n'));
    EXPECT_EQ(std::memcmp(programChunk(*s).data(), program.data(), 64), 0);
    char name[] = "Short";
    s->setProgramName(name);
    EXPECT_EQ(programName(*s), "Short");
    const std::vector<uint8_t> after = programChunk(*s);
    EXPECT_EQ(after[24], 0);
    for (int i = 25; i < 63; ++i) EXPECT_EQ(after[i], 'n') << "name byte " << i;
}

}  // namespace
}  // namespace programs_test
