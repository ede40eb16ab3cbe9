// Calls the bank must refuse: chunks of the wrong size, program indices
// outside 0..127.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/programs/SynthHarness.h"

namespace programs_test {
namespace {

constexpr VstInt32 kRecord = 428;
constexpr VstInt32 kBank = 128 * 428;

// Two instances with the same edits; the refused call goes to the second only,
// and afterwards the two must be indistinguishable.
struct Twins {
    std::unique_ptr<COstrelSynth> reference = makeSynth();
    std::unique_ptr<COstrelSynth> subject = makeSynth();

    Twins() {
        for (COstrelSynth* s : {reference.get(), subject.get()}) {
            s->setProgram(2);
            s->setParameter(1, 0.5f);
            s->setParameter(5, 0.25f);  // "Moog"
            s->setParameter(7, 0.3f);
            s->setParameter(15, 0.2f);
            render(*s, 300);
        }
    }

    void expectSame() {
        EXPECT_EQ(subject->getProgram(), reference->getProgram());
        EXPECT_EQ(bankChunk(*subject), bankChunk(*reference));
        for (int i = 0; i < 94; ++i)
            EXPECT_EQ(subject->getParameter(i), reference->getParameter(i)) << "parameter " << i;
        EXPECT_EQ(playNote(*subject, 64, 1500, 200), playNote(*reference, 64, 1500, 200));
    }
};

struct SizeCase {
    bool isPreset;
    VstInt32 size;
};

class WrongChunkSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WrongChunkSize, AnswersZeroAndChangesNothing) {
    const SizeCase& c = GetParam();
    Twins twins;
    // Data that would change everything if it were taken.
    std::vector<uint8_t> data((size_t)kBank + 16, 0x41);
    EXPECT_EQ(twins.subject->setChunk(data.data(), c.size, c.isPreset), 0);
    twins.expectSame();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WrongChunkSize,
                         ::testing::Values(SizeCase{true, kBank}, SizeCase{false, kRecord}, SizeCase{true, 0},
                                           SizeCase{true, kRecord - 1}, SizeCase{true, kRecord + 1},
                                           SizeCase{true, -kRecord}, SizeCase{false, 0}, SizeCase{false, kBank - 1},
                                           SizeCase{false, kBank + 1}, SizeCase{false, -kBank},
                                           SizeCase{false, INT_MIN}, SizeCase{true, INT_MAX}));

class ProgramOutOfRange : public ::testing::TestWithParam<VstInt32> {};

TEST_P(ProgramOutOfRange, SetProgramIsIgnored) {
    Twins twins;
    twins.subject->setProgram(GetParam());
    twins.expectSame();
}

TEST_P(ProgramOutOfRange, NameQueryAnswersFalse) {
    auto s = makeSynth();
    char text[64] = "untouched";
    EXPECT_FALSE(s->getProgramNameIndexed(0, GetParam(), text));
}

INSTANTIATE_TEST_SUITE_P(Indices, ProgramOutOfRange, ::testing::Values(-1, 128, 129, INT_MIN, INT_MAX));

TEST(ProgramChange, MidiProgramChangeOutOfRangeDataIsMasked) {
    // Data bytes are 7-bit: 0xFF arrives as 127, a valid program.
    auto s = makeSynth();
    sendMidi(*s, {{0xC0, 0xFF, 0, 0}});
    render(*s, 16);
    EXPECT_EQ(s->getProgram(), 127);
}

}  // namespace
}  // namespace programs_test
