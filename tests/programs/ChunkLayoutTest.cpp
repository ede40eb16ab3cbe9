// The bank chunk byte for byte: the fresh bank and its trailer, and where
// every parameter lands in its program's 428-byte record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/programs/SynthHarness.h"

namespace programs_test {
namespace {

// Pins the stored format by reading chunks from a new synth before and after edits and comparing
// their bytes. A position in the bank is the program number times the record size plus a field
// offset, and the trailer follows the last record. The table drives one test per parameter, which
// sets a host value, decodes the field by its kind and requires the other record bytes to stay the
// same. A last check on the table makes sure that no parameter is missing or listed twice.
constexpr size_t kRecord = 428;
// 128 * 428 = 54784 bytes of records, which is also the offset at which the trailer begins.
constexpr size_t kBank = 128 * kRecord;

TEST(BankLayout, FreshBankNamesEveryRecordAndHoldsUnitVolume) {
    auto synth = makeSynth();
    void* data = nullptr;
    // The second argument selects the whole bank (false) or the current program (true), and the
    // result is the size in bytes: here 54784 + 16 = 54800.
    ASSERT_EQ(synth->getChunk(&data, false), (VstInt32)(kBank + 16));
    const std::vector<uint8_t> bank = bankChunk(*synth);
    for (size_t n = 0; n < 128; ++n) {
        // Names count from 1 while records count from 0, so record 0 is "OstrelSynth #1" and
        // record 127 is "OstrelSynth #128".
        const std::string expected = "OstrelSynth #" + std::to_string(n + 1);
        const char* name = reinterpret_cast<const char*>(bank.data() + n * kRecord);
        EXPECT_EQ(std::string(name, 13), "OstrelSynth #") << "record " << n;
        EXPECT_EQ(std::string(name, expected.size()), expected) << "record " << n;
        // The name field takes the first 64 bytes of a record, and what the name does not use must
        // be zero.
        for (size_t i = expected.size(); i < 64; ++i) ASSERT_EQ(name[i], '\0') << "record " << n << ", name byte " << i;
        // All programs start alike apart from their names.
        EXPECT_EQ(std::memcmp(bank.data() + n * kRecord + 64, bank.data() + 64, kRecord - 64), 0) << "record " << n;
    }
    const uint8_t unitVolume[4] = {0x00, 0x00, 0x80, 0x3F};  // 1.0f, little-endian
    // Volume is the first field after the name. Looking at record 0 is enough, because the loop
    // above has shown the other records to match it from byte 64 on.
    EXPECT_EQ(std::memcmp(bank.data() + 64, unitVolume, 4), 0);
}

// Tag "OsSt", version 1, current program, MIDI channel: 32-bit little-endian.
TEST(BankLayout, TrailerHoldsTheCurrentProgramAndChannel) {
    auto synth = makeSynth();
    const uint8_t fresh[16] = {'O', 's', 'S', 't', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> bank = bankChunk(*synth);
    EXPECT_EQ(std::vector<uint8_t>(bank.begin() + kBank, bank.end()), std::vector<uint8_t>(fresh, fresh + 16));
    synth->setProgram(127);
    // The top host value gives channel 15, so the channel is stored counting from 0.
    synth->setParameter(0, 1.0f);
    bank = bankChunk(*synth);
    // The program number sits at trailer byte 8 and the channel at byte 12, each with its low byte
    // first.
    const uint8_t edited[16] = {'O', 's', 'S', 't', 1, 0, 0, 0, 127, 0, 0, 0, 15, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bank.begin() + kBank, bank.end()), std::vector<uint8_t>(edited, edited + 16));
}

// The chunk answered is a copy: later edits do not reach it, the next call
// shows them.
TEST(BankLayout, ChunksAreSnapshotsUntilTheNextCall) {
    auto synth = makeSynth();
    synth->setProgram(5);
    void* data = nullptr;
    ASSERT_EQ(synth->getChunk(&data, true), (VstInt32)kRecord);
    const auto* program = static_cast<const uint8_t*>(data);
    // Copied out at once, so that there is something to hold the plug-in's own buffer against
    // later.
    const std::vector<uint8_t> saved(program, program + kRecord);
    const std::vector<uint8_t> records = bankRecords(*synth);
    // A program chunk is the bare record with no trailer: for program 5, bytes 2140 to 2567 of the
    // bank.
    EXPECT_EQ(saved, std::vector<uint8_t>(records.begin() + 5 * kRecord, records.begin() + 6 * kRecord));
    // Asked for again so that just the edits below come between this answer and the comparison.
    // The pointer is taken anew as well, since the earlier one may no longer be good.
    synth->getChunk(&data, true);
    program = static_cast<const uint8_t*>(data);
    synth->setParameter(1, 0.9f);
    char name[] = "Renamed";
    synth->setProgramName(name);
    EXPECT_EQ(std::vector<uint8_t>(program, program + kRecord), saved);

    ASSERT_EQ(synth->getChunk(&data, false), (VstInt32)(kBank + 16));
    const auto* bank = static_cast<const uint8_t*>(data);
    const std::vector<uint8_t> savedBank(bank, bank + kBank + 16);
    // The three edits touch different parts of the bank: the record of program 5, the program
    // number in the trailer and the channel in the trailer.
    synth->setParameter(7, 0.1f);
    synth->setProgram(6);
    synth->setParameter(0, 0.5f);
    // Has to come before the next request for a chunk, because the old buffer is promised to stay
    // unchanged just until then.
    EXPECT_EQ(std::vector<uint8_t>(bank, bank + kBank + 16), savedBank);
    EXPECT_NE(bankChunk(*synth), savedBank);
}

// How a field is stored: Float and Int take four bytes, Flag takes one.
enum class Kind { Float, Int, Flag };

// One parameter with its field offset inside a record, the host value to set and the value the
// field must then hold.
struct FieldCase {
    int index;
    size_t offset;
    Kind kind;
    float host;
    // Compared exactly, so the Float cases use host values that binary holds without rounding:
    // 0.75 on a range of 5 gives 3.75. A double holds the integers and flags exactly too.
    double expected;
};

// GoogleTest prints a failing case with this operator; without it the message would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FieldCase& c) { return os << "parameter " << c.index; }

// Offsets from the record layout; expected engine values from the
// conversions (R = rounded integer, stepIndex, scaled floats, switches).
// The sync switches set the flag of the oscillator they drive (1 -> 2 -> 3 -> 1).
const FieldCase kFieldCases[] = {
    {1, 64, Kind::Float, 0.75f, 3.75},
    {2, 68, Kind::Float, 0.25f, 0.25},
    {3, 72, Kind::Int, 0.75f, 25},
    {4, 76, Kind::Int, 0.25f, -50},
    {5, 88, Kind::Int, 0.5f, 4},
    {6, 92, Kind::Int, 0.5f, 2},  // with "Ch12db" selected first
    {7, 80, Kind::Float, 0.5f, 11025.0},
    {8, 84, Kind::Float, 0.5f, 0.5},
    {9, 104, Kind::Flag, 1.0f, 1},
    {10, 108, Kind::Float, 0.5f, 2.5},
    {11, 96, Kind::Int, 0.5f, 4},
    {12, 100, Kind::Int, 0.5f, 250},
    // oscillator 1, block at 200
    {13, 204, Kind::Int, 0.25f, -25},
    {14, 208, Kind::Int, 0.75f, 50},
    {15, 212, Kind::Int, 0.4f, 2},
    {16, 216, Kind::Int, 0.25f, 16384},
    {17, 200, Kind::Float, 0.5f, 2.5},
    {18, 220, Kind::Flag, 1.0f, 1},
    {19, 245, Kind::Flag, 1.0f, 1},  // "Sync 1": oscillator 2's sync
    // oscillator 2, block at 224
    {20, 228, Kind::Int, 0.25f, -25},
    {21, 232, Kind::Int, 0.75f, 50},
    {22, 236, Kind::Int, 0.6f, 3},
    {23, 240, Kind::Int, 0.75f, 49152},
    {24, 224, Kind::Float, 0.25f, 1.25},
    {25, 244, Kind::Flag, 1.0f, 1},
    {26, 269, Kind::Flag, 1.0f, 1},  // "Sync 2": oscillator 3's sync
    // oscillator 3, block at 248
    {27, 252, Kind::Int, 0.75f, 25},
    {28, 256, Kind::Int, 0.25f, -50},
    {29, 260, Kind::Int, 1.0f, 4},
    {30, 264, Kind::Int, 0.125f, 8192},
    {31, 248, Kind::Float, 0.125f, 0.625},
    {32, 268, Kind::Flag, 1.0f, 1},
    {33, 221, Kind::Flag, 1.0f, 1},  // "Sync 3": oscillator 1's sync
    // envelopes: stage arrays of three, Env1 / MEnv1 / MEnv2
    {34, 112, Kind::Float, 0.5f, 5.0},
    {35, 124, Kind::Float, 0.25f, 2.5},
    {36, 136, Kind::Float, 0.125f, 1.25},
    {37, 148, Kind::Float, 0.25f, 0.25},
    {38, 160, Kind::Float, 0.375f, 3.75},
    {39, 116, Kind::Float, 0.5f, 5.0},
    {40, 128, Kind::Float, 0.25f, 2.5},
    {41, 140, Kind::Float, 0.125f, 1.25},
    {42, 152, Kind::Float, 0.5f, 0.5},
    {43, 164, Kind::Float, 0.375f, 3.75},
    {44, 120, Kind::Float, 0.5f, 5.0},
    {45, 132, Kind::Float, 0.25f, 2.5},
    {46, 144, Kind::Float, 0.125f, 1.25},
    {47, 156, Kind::Float, 0.5f, 0.5},
    {48, 168, Kind::Float, 0.375f, 3.75},
    // LFOs
    {49, 172, Kind::Float, 0.5f, 25.0},
    {50, 180, Kind::Int, 0.2f, 1},
    {51, 188, Kind::Int, 0.25f, 16384},
    {52, 196, Kind::Flag, 1.0f, 1},
    {53, 176, Kind::Float, 0.25f, 12.5},
    {54, 184, Kind::Int, 1.0f, 4},
    {55, 192, Kind::Int, 0.75f, 49152},
    {56, 197, Kind::Flag, 1.0f, 1},
    // HFO, block at 272
    {57, 276, Kind::Int, 0.75f, 25},
    {58, 280, Kind::Int, 0.25f, -50},
    {59, 284, Kind::Int, 0.4f, 2},
    {60, 288, Kind::Int, 0.125f, 8192},
    // modulation slots from 296, 16 bytes each
    {61, 296, Kind::Int, 0.1f, 1},
    {62, 300, Kind::Int, 5.0f / 17.0f, 5},
    {63, 304, Kind::Float, 0.875f, 75},
    {64, 308, Kind::Float, 0.5f, 50},
    {65, 312, Kind::Int, 0.2f, 2},
    {66, 316, Kind::Int, 6.0f / 17.0f, 6},
    {67, 320, Kind::Float, 0.875f, 75},
    {68, 324, Kind::Float, 0.5f, 50},
    {69, 328, Kind::Int, 0.3f, 3},
    {70, 332, Kind::Int, 7.0f / 17.0f, 7},
    {71, 336, Kind::Float, 0.875f, 75},
    {72, 340, Kind::Float, 0.5f, 50},
    {73, 344, Kind::Int, 0.4f, 4},
    {74, 348, Kind::Int, 8.0f / 17.0f, 8},
    {75, 352, Kind::Float, 0.875f, 75},
    {76, 356, Kind::Float, 0.5f, 50},
    {77, 360, Kind::Int, 0.5f, 5},
    {78, 364, Kind::Int, 9.0f / 17.0f, 9},
    {79, 368, Kind::Float, 0.875f, 75},
    {80, 372, Kind::Float, 0.5f, 50},
    {81, 376, Kind::Int, 0.6f, 6},
    {82, 380, Kind::Int, 10.0f / 17.0f, 10},
    {83, 384, Kind::Float, 0.875f, 75},
    {84, 388, Kind::Float, 0.5f, 50},
    {85, 392, Kind::Int, 0.7f, 7},
    {86, 396, Kind::Int, 11.0f / 17.0f, 11},
    {87, 400, Kind::Float, 0.875f, 75},
    {88, 404, Kind::Float, 0.5f, 50},
    {89, 408, Kind::Int, 0.8f, 8},
    {90, 412, Kind::Int, 16.0f / 17.0f, 16},
    {91, 416, Kind::Float, 0.875f, 75},
    {92, 420, Kind::Float, 0.5f, 50},
    {93, 424, Kind::Float, 0.75f, 0.5},
};

class FieldOffset : public ::testing::TestWithParam<FieldCase> {};

// The width matters for neighbouring flags. Ring and sync of oscillator 1 sit at 220 and 221, so
// treating a flag as four bytes would hide a stray write to the one beside it.
size_t fieldSize(Kind kind) { return kind == Kind::Flag ? 1 : 4; }

// The offset counts from the start of the given bytes, not of a record, so the caller adds the
// record's position first.
double fieldValue(const std::vector<uint8_t>& bytes, size_t offset, Kind kind) {
    switch (kind) {
        case Kind::Float:
            return floatAt(bytes, offset);
        case Kind::Int:
            return intAt(bytes, offset);
        case Kind::Flag:
            return bytes[offset];
    }
    // Reached just for a value outside the enumeration, as the switch returns for all three kinds.
    return 0;
}

TEST_P(FieldOffset, ParameterLandsAtItsFieldAndNowhereElse) {
    const FieldCase& c = GetParam();
    auto synth = makeSynth();
    const int program = 2;  // not program 0, so a write into the wrong record shows
    synth->setProgram(program);
    // Set before the first chunk is taken, so that the change of filter type does not count as a
    // stray write.
    if (c.index == 6) synth->setParameter(5, 0.5f);  // "Ch12db" accepts every mode
    const std::vector<uint8_t> before = bankChunk(*synth);
    // For parameter 20 in program 2 this is 2 * 428 + 228 = 1084.
    const size_t at = program * kRecord + c.offset;
    // A field that already held the expected value would let the test pass even if the parameter
    // wrote nothing.
    ASSERT_NE(fieldValue(before, at, c.kind), c.expected) << "the case must change the field";

    synth->setParameter(c.index, c.host);
    const std::vector<uint8_t> after = bankChunk(*synth);

    EXPECT_EQ(fieldValue(after, at, c.kind), c.expected);
    // Runs over all 128 records, so a write to another program is caught as well as one to a
    // neighbouring field. It stops at the first changed byte, which the message splits into record
    // and offset.
    for (size_t i = 0; i < kBank; ++i) {
        if (i < at || i >= at + fieldSize(c.kind)) {
            ASSERT_EQ(after[i], before[i])
                << "byte " << i << " (record " << i / kRecord << ", offset " << i % kRecord << ") changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgramParameter, FieldOffset, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             // Builds names such as p7, so that one parameter can be picked with a
                             // test filter. GoogleTest requires these names to be unique, which
                             // holds as long as no index is repeated in the table.
                             std::string name(1, 'p');
                             name += std::to_string(info.param.index);
                             return name;
                         });

TEST(BankLayout, TableCoversEveryProgramParameterOnce) {
    // One slot for each index from 0 to 93. Slot 0 is the MIDI channel, which has no field in a
    // record and is left out of the final loop.
    bool seen[94] = {};
    for (const FieldCase& c : kFieldCases) {
        ASSERT_FALSE(seen[c.index]) << c.index;
        seen[c.index] = true;
    }
    // An expectation, so that one run lists all the missing parameters.
    for (int i = 1; i < 94; ++i) EXPECT_TRUE(seen[i]) << i;
}

TEST(BankLayout, ChannelIsNotStoredInAnyProgram) {
    auto synth = makeSynth();
    const std::vector<uint8_t> before = bankRecords(*synth);
    synth->setParameter(0, 1.0f);
    EXPECT_EQ(synth->getMidiChannel(), 15);
    EXPECT_EQ(bankRecords(*synth), before);
    // Byte 12 of the trailer, read from the full chunk because bankRecords leaves the trailer out.
    EXPECT_EQ(intAt(bankChunk(*synth), kBank + 12), 15) << "the trailer carries it";
}

}  // namespace
}  // namespace programs_test
