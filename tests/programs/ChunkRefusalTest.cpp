// Calls the bank must refuse: chunks of the wrong size or with a foreign
// trailer, program indices outside 0..127.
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
    std::vector<uint8_t> data((size_t)kBank + 32, 0x41);
    EXPECT_EQ(twins.subject->setChunk(data.data(), c.size, c.isPreset), 0);
    twins.expectSame();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WrongChunkSize,
                         ::testing::Values(SizeCase{true, kBank}, SizeCase{false, kRecord}, SizeCase{true, 0},
                                           SizeCase{true, kRecord - 1}, SizeCase{true, kRecord + 1},
                                           SizeCase{true, -kRecord}, SizeCase{false, 0}, SizeCase{false, kBank - 1},
                                           SizeCase{false, kBank + 1}, SizeCase{false, -kBank},
                                           SizeCase{false, kBank + 15}, SizeCase{false, kBank + 17},
                                           SizeCase{true, kBank + 16}, SizeCase{false, INT_MIN},
                                           SizeCase{true, INT_MAX}));

// A bank of the trailer form's size whose trailer is not ours is refused as
// a whole; a trailer of ours with a program or channel outside its range
// loads the records and keeps the instance's own program or channel.
struct TrailerCase {
    const char* what;
    size_t offset;  // in the trailer
    uint8_t value;
    bool taken;
    int32_t program;  // afterwards
    int32_t channel;
};

void PrintTo(const TrailerCase& c, std::ostream* os) { *os << c.what; }

class DamagedTrailer : public ::testing::TestWithParam<TrailerCase> {};

TEST_P(DamagedTrailer, RefusedOrFieldKept) {
    const TrailerCase& c = GetParam();
    Twins twins;
    twins.subject->setParameter(0, 3.0f / 15.0f);
    twins.reference->setParameter(0, 3.0f / 15.0f);
    // Another instance's state: program 9 edited, saved on program 9, channel 6.
    auto other = makeSynth();
    other->setProgram(9);
    other->setParameter(1, 0.9f);
    other->setParameter(0, 6.0f / 15.0f);
    std::vector<uint8_t> bank = bankChunk(*other);
    bank[(size_t)kBank + c.offset] = c.value;
    const VstInt32 answer = twins.subject->setChunk(bank.data(), (VstInt32)bank.size(), false);
    if (!c.taken) {
        EXPECT_EQ(answer, 0);
        twins.expectSame();
        return;
    }
    EXPECT_EQ(answer, (VstInt32)bank.size());
    EXPECT_EQ(twins.subject->getProgram(), c.program);
    EXPECT_EQ(twins.subject->getMidiChannel(), c.channel);
    EXPECT_EQ(bankRecords(*twins.subject), bankRecords(*other));
}

INSTANTIATE_TEST_SUITE_P(
    Trailers, DamagedTrailer,
    ::testing::Values(TrailerCase{"tag", 0, 'X', false, 0, 0}, TrailerCase{"tagCase", 1, 'S', false, 0, 0},
                      TrailerCase{"version0", 4, 0, false, 0, 0}, TrailerCase{"version2", 4, 2, false, 0, 0},
                      TrailerCase{"versionHighByte", 7, 1, false, 0, 0}, TrailerCase{"program128", 8, 128, true, 2, 6},
                      TrailerCase{"programNegative", 11, 0xFF, true, 2, 6},
                      TrailerCase{"channel16", 12, 16, true, 9, 3}, TrailerCase{"channelHuge", 15, 0x40, true, 9, 3},
                      TrailerCase{"intact", 0, 'O', true, 9, 6}),
    [](const ::testing::TestParamInfo<TrailerCase>& info) { return info.param.what; });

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
