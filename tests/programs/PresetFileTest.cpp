// The .fxp / .fxb reader and writer: exact bytes written, and every kind of
// damaged or foreign file refused with its reason.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "tools/preset/PresetFile.h"

namespace programs_test {
namespace {

using namespace ostrel::preset;

// Builds program and bank files in memory, compares their bytes with hand-written headers, then
// damages copies and expects the reader's exact message. The chunks are a byte pattern, not real
// synth state, so what is tested here is sizes, header fields and the trailer, not the meaning of
// the records. Most inputs come from the writers themselves, which makes the two byte-for-byte
// tests the anchor for the others. The refusal table gives each case a label, a starting file, a
// damage function and a message, and one parameterised test runs the rows.
std::vector<uint8_t> patternChunk(size_t size) {
    std::vector<uint8_t> chunk(size);
    // The cast keeps the low 8 bits: index 0 gives 3, index 36 gives 255 and index 37 wraps from
    // 262 to 6. Since 7 is odd, 256 neighbouring bytes all differ, so a chunk copied a few bytes
    // too early or too late cannot compare equal.
    for (size_t i = 0; i < size; ++i) chunk[i] = (uint8_t)(i * 7 + 3);
    return chunk;
}

// Overwrites four bytes in place, high byte first, as the file headers store their numbers: 480 is
// 0x1E0 and becomes 00 00 01 E0. It neither grows the vector nor checks bounds, so offset + 4 must
// already lie within it.
void putBE(std::vector<uint8_t>& b, size_t offset, uint32_t v) {
    b[offset] = (uint8_t)(v >> 24);
    b[offset + 1] = (uint8_t)(v >> 16);
    b[offset + 2] = (uint8_t)(v >> 8);
    b[offset + 3] = (uint8_t)v;
}

// 428 bytes is the one chunk size a program file may have; with the 60-byte header the file is 488
// bytes long.
std::vector<uint8_t> validProgramFile() {
    const std::vector<uint8_t> chunk = patternChunk(428);
    return writeProgramFile("Test", chunk.data(), chunk.size());
}

// 54784 is 128 records of 428 bytes. The current program is 5 rather than 0, so a reader that lost
// the field would not pass by returning a default.
std::vector<uint8_t> validBankFile() {
    const std::vector<uint8_t> chunk = patternChunk(54784);
    return writeBankFile(5, chunk.data(), chunk.size());
}

// A bank as the plug-in saves it: records, then the trailer with program 9
// and MIDI channel 4 (channel 5 as users count).
std::vector<uint8_t> stateChunk() {
    std::vector<uint8_t> chunk = patternChunk(54784);
    // The numbers after the tag are stored low byte first, unlike the big-endian header around the
    // chunk: version 1, program 9, channel 4. The 16 bytes bring the chunk to 54800.
    const uint8_t trailer[16] = {'O', 's', 'S', 't', 1, 0, 0, 0, 9, 0, 0, 0, 4, 0, 0, 0};
    chunk.insert(chunk.end(), trailer, trailer + 16);
    return chunk;
}

// The program number is stored twice, in the header and in the trailer, and both say 9 here.
std::vector<uint8_t> validStateBankFile() {
    const std::vector<uint8_t> chunk = stateChunk();
    return writeBankFile(9, chunk.data(), chunk.size());
}

// The byte size field leaves out itself and the magic before it: 488 - 8 = 480. The expected
// header is spelled out by hand, so a mistake shared by writer and reader still shows.
TEST(PresetFile, ProgramFileBytes) {
    const std::vector<uint8_t> file = validProgramFile();
    ASSERT_EQ(file.size(), 488u);
    const uint8_t header[60] = {
        'C',  'c',  'n',  'K',  0x00, 0x00, 0x01, 0xE0,  // byteSize 480
        'F',  'P',  'C',  'h',  0x00, 0x00, 0x00, 0x01,  // version 1
        'P',  'z',  'l',  'k',  0x00, 0x00, 0x00, 0x01,  // fxVersion 1
        0x00, 0x00, 0x00, 0x5E,                          // 94 parameters
        'T',  'e',  's',  't',  0,    0,    0,    0,    0, 0, 0, 0, 0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0x00, 0x00, 0x01, 0xAC,  // chunk size 428
    };
    // The first 60 bytes are the header: the name takes 28 bytes from offset 28, padded with
    // zeros, and the chunk size follows at 56.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 60), std::vector<uint8_t>(header, header + 60));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 60, file.end()), patternChunk(428));
}

TEST(PresetFile, BankFileBytes) {
    const std::vector<uint8_t> file = validBankFile();
    ASSERT_EQ(file.size(), 54944u);
    // Starts from all zeros because bytes 32 to 155 must be written as zero; only the first 32
    // bytes and the chunk size at 156 are filled in below.
    std::vector<uint8_t> header(160, 0);
    const uint8_t start[32] = {
        'C',  'c',  'n',  'K',  0x00, 0x00, 0xD6, 0x98,  // byteSize 54936
        'F',  'B',  'C',  'h',  0x00, 0x00, 0x00, 0x02,  // version 2
        'P',  'z',  'l',  'k',  0x00, 0x00, 0x00, 0x01,  // fxVersion 1
        0x00, 0x00, 0x00, 0x80,                          // 128 programs
        0x00, 0x00, 0x00, 0x05,                          // current program 5
    };
    std::copy(start, start + 32, header.begin());
    putBE(header, 156, 54784);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 160), header);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 160, file.end()), patternChunk(54784));
}

TEST(PresetFile, ReadsWhatItWrites) {
    // The temporary file vector is gone after this statement, so the result has to own its name
    // and chunk for the checks that follow.
    const ReadResult<ProgramFile> p = readProgramFile(validProgramFile().data(), 488);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.value.name, "Test");
    EXPECT_EQ(p.value.chunk, patternChunk(428));

    const std::vector<uint8_t> bankFile = validBankFile();
    const ReadResult<BankFile> b = readBankFile(bankFile.data(), bankFile.size());
    ASSERT_TRUE(b.ok()) << b.error;
    EXPECT_EQ(b.value.version, 2);
    EXPECT_EQ(b.value.currentProgram, 5);
    EXPECT_EQ(b.value.chunk, patternChunk(54784));
    // Writing the parsed values again must reproduce the file, which shows that the reader drops
    // nothing the writer needs.
    EXPECT_EQ(writeBankFile(b.value.currentProgram, b.value.chunk.data(), b.value.chunk.size()), bankFile);
}

TEST(PresetFile, BankWithTrailerIsReadAndWrittenAsItIs) {
    const std::vector<uint8_t> file = validStateBankFile();
    ASSERT_EQ(file.size(), 54960u);
    // Both size fields have to count the trailer: 54960 - 8 = 54952 here, and 54784 + 16 = 54800
    // in the chunk size field below.
    std::vector<uint8_t> sizes(file.begin() + 4, file.begin() + 8);
    EXPECT_EQ(sizes, (std::vector<uint8_t>{0x00, 0x00, 0xD6, 0xA8})) << "byteSize 54952";
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 156, file.begin() + 160),
              (std::vector<uint8_t>{0x00, 0x00, 0xD6, 0x10}))
        << "chunk size 54800";
    const ReadResult<BankFile> b = readBankFile(file.data(), file.size());
    ASSERT_TRUE(b.ok()) << b.error;
    // The trailer stays part of the chunk after reading. That is why the rewrite below needs no
    // separate trailer argument to give the same file.
    EXPECT_EQ(b.value.chunk, stateChunk());
    ASSERT_TRUE(hasBankTrailer(b.value));
    EXPECT_EQ(bankTrailer(b.value).currentProgram, 9);
    EXPECT_EQ(bankTrailer(b.value).midiChannel, 4);
    EXPECT_EQ(writeBankFile(b.value.currentProgram, b.value.chunk.data(), b.value.chunk.size()), file);

    // A chunk of 54784 bytes ends with its last record, so a plain bank must not be taken for one
    // with a trailer.
    const ReadResult<BankFile> plain = readBankFile(validBankFile().data(), 54944);
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(hasBankTrailer(plain.value));
}

TEST(PresetFile, ProgramNameIsCutToKeepItsTerminator) {
    const std::vector<uint8_t> chunk = patternChunk(428);
    const std::vector<uint8_t> file = writeProgramFile(std::string(40, 'x'), chunk.data(), chunk.size());
    // The name field holds 28 bytes from offset 28. Of the 40 letters, 27 fit at indexes 0 to 26,
    // and index 27 stays zero as the terminator.
    EXPECT_EQ(file[28 + 26], 'x');
    EXPECT_EQ(file[28 + 27], 0);
    EXPECT_EQ(readProgramFile(file.data(), file.size()).value.name, std::string(27, 'x'));
}

TEST(PresetFile, FullLengthPrgNameIsRead) {
    std::vector<uint8_t> file = validProgramFile();
    // Fills the whole field, offsets 28 to 55, and so removes the terminator. The writer cuts
    // names to 27 characters, but the reader must still accept 28 from a file and stop at the end
    // of the field.
    for (size_t i = 28; i < 56; ++i) file[i] = 'y';
    EXPECT_EQ(readProgramFile(file.data(), file.size()).value.name, std::string(28, 'y'));
}

TEST(PresetFile, VersionOneBankHasNoCurrentProgram) {
    std::vector<uint8_t> file = validBankFile();
    putBE(file, 12, 1);
    // The value is far outside 0..127, so in a version 2 bank it would be refused. In version 1
    // the reader must ignore it and report program 0.
    putBE(file, 28, 0x12345678);  // reserved in version 1
    const ReadResult<BankFile> b = readBankFile(file.data(), file.size());
    ASSERT_TRUE(b.ok()) << b.error;
    EXPECT_EQ(b.value.version, 1);
    EXPECT_EQ(b.value.currentProgram, 0);
}

TEST(PresetFile, Kinds) {
    EXPECT_EQ(peekPresetKind(validProgramFile().data(), 488), PresetKind::Program);
    EXPECT_EQ(peekPresetKind(validBankFile().data(), 54944), PresetKind::Bank);
    // The type field covers bytes 8 to 11, so telling the kinds apart takes 12 bytes; with 11 the
    // answer is Unknown even though the magic is right.
    EXPECT_EQ(peekPresetKind(validBankFile().data(), 11), PresetKind::Unknown);
    EXPECT_EQ(peekPresetKind(nullptr, 0), PresetKind::Unknown);
}

TEST(PresetFile, WritersRefuseWrongChunks) {
    const std::vector<uint8_t> chunk = patternChunk(54784);
    // The buffer is longer than the size passed, so the refusal comes from the size argument
    // alone: 427 is one byte short of a program record.
    EXPECT_THROW(writeProgramFile("x", chunk.data(), 427), std::invalid_argument);
    EXPECT_THROW(writeBankFile(0, chunk.data(), 428), std::invalid_argument);
    EXPECT_THROW(writeBankFile(128, chunk.data(), 54784), std::invalid_argument);
    std::vector<uint8_t> foreign = stateChunk();
    // Changes the first tag byte only. The size of 54800 is allowed, so the writer has to look at
    // the trailer itself to refuse this chunk.
    foreign[54784] = 'X';
    EXPECT_THROW(writeBankFile(0, foreign.data(), foreign.size()), std::invalid_argument);
    // 54799 lies between the two allowed sizes, 54784 and 54800: a trailer with one byte cut off
    // must not pass as a plain bank.
    EXPECT_THROW(writeBankFile(0, stateChunk().data(), 54799), std::invalid_argument);
}

// One row of the refusal table. The damage function changes a fresh valid file in place or
// replaces it altogether, and the error must match the reader's text in full.
struct Refusal {
    const char* what;
    bool bank;  // which reader and which valid file the damage starts from
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string error;
};

// GoogleTest uses this to print the parameter, so a failing case shows its label.
std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << r.what; }

// A file whose byte size and chunk size fields agree with a chunk of n bytes.
void resizeChunk(std::vector<uint8_t>& f, size_t header, size_t n) {
    // header is the offset of the chunk size field, 56 for programs and 156 for banks, and the
    // chunk starts four bytes later. A longer chunk is filled with 0xAB, which is how 54800 bytes
    // come to end in a foreign trailer.
    f.resize(header + 4 + n, 0xAB);
    // Both size fields must agree with the new length; otherwise the reader would stop at a size
    // mismatch and the rule on allowed chunk sizes would go untested.
    putBE(f, 4, (uint32_t)(f.size() - 8));
    putBE(f, header, (uint32_t)n);
}

// Many rows break more than one rule, so the messages also fix the order of the checks. A program
// file cut to 59 bytes has a wrong byte size too, yet the short header must be reported. The byte
// size is printed unsigned (0xFFFFFFFF as 4294967295), the chunk size and current program signed
// (-1).
const Refusal kRefusals[] = {
    {"empty", false, [](auto& f) { f.clear(); }, "not a preset file (only 0 bytes)"},
    {"three bytes", false, [](auto& f) { f.resize(3); }, "not a preset file (only 3 bytes)"},
    {"eleven bytes", true, [](auto& f) { f.resize(11); }, "not a preset file (only 11 bytes)"},
    {"bad magic", false, [](auto& f) { f[0] = 'R'; }, "not a preset file (bad magic)"},
    {"bad magic short", true,
     [](auto& f) {
         // Only five bytes, but the wrong magic is reported rather than the length: once four
         // bytes are there, the magic is judged first.
         f = {'R', 'I', 'F', 'F', 0};
     },
     "not a preset file (bad magic)"},
    {"parameter list program", false, [](auto& f) { putBE(f, 8, fourCC("FxCk")); },
     "parameter-list program files ('FxCk') are not supported: OstrelSynth saves its programs as chunks ('FPCh')"},
    {"parameter list bank", true, [](auto& f) { putBE(f, 8, fourCC("FxBk")); },
     "parameter-list bank files ('FxBk') are not supported: OstrelSynth saves its banks as chunks ('FBCh')"},
    {"bank given to the program reader", false, [](auto& f) { f = validBankFile(); },
     "this is a bank file, not a program file"},
    {"program given to the bank reader", true, [](auto& f) { f = validProgramFile(); },
     "this is a program file, not a bank file"},
    {"unknown type", false, [](auto& f) { putBE(f, 8, fourCC("ABCD")); }, "not a preset file (unknown type 'ABCD')"},
    {"unprintable type", false, [](auto& f) { putBE(f, 8, 0x01020304); },
     "not a preset file (unknown type 0x01020304)"},
    {"truncated program header", false, [](auto& f) { f.resize(59); },
     "truncated program file header (59 bytes, at least 60 needed)"},
    {"truncated bank header", true, [](auto& f) { f.resize(100); },
     "truncated bank file header (100 bytes, at least 160 needed)"},
    {"byte size too small", false, [](auto& f) { putBE(f, 4, 100); },
     "byte size 100 does not match the file (480 bytes follow the field)"},
    {"byte size huge", true, [](auto& f) { putBE(f, 4, 0xFFFFFFFF); },
     "byte size 4294967295 does not match the file (54936 bytes follow the field)"},
    {"trailing byte", false, [](auto& f) { f.push_back(0); },
     "byte size 480 does not match the file (481 bytes follow the field)"},
    {"truncated chunk", true, [](auto& f) { f.resize(f.size() - 1); },
     "byte size 54936 does not match the file (54935 bytes follow the field)"},
    {"program version 2", false, [](auto& f) { putBE(f, 12, 2); }, "unsupported program file version 2"},
    {"bank version 3", true, [](auto& f) { putBE(f, 12, 3); }, "unsupported bank file version 3"},
    {"bank version 0", true, [](auto& f) { putBE(f, 12, 0); }, "unsupported bank file version 0"},
    {"another plug-in", false, [](auto& f) { putBE(f, 16, fourCC("Abcd")); },
     "preset is for another plug-in (ID 'Abcd')"},
    {"another plug-in, unprintable ID", true, [](auto& f) { putBE(f, 16, 1); },
     "preset is for another plug-in (ID 0x00000001)"},
    {"plug-in version 2", false, [](auto& f) { putBE(f, 20, 2); },
     "preset is from plug-in version 2 (this build reads version 1)"},
    {"93 parameters", false, [](auto& f) { putBE(f, 24, 93); }, "program file has 93 parameters, expected 94"},
    {"127 programs", true, [](auto& f) { putBE(f, 24, 127); }, "bank file has 127 programs, expected 128"},
    {"current program 128", true, [](auto& f) { putBE(f, 28, 128); }, "bank's current program 128 is outside 0..127"},
    {"current program -1", true, [](auto& f) { putBE(f, 28, 0xFFFFFFFF); },
     "bank's current program -1 is outside 0..127"},
    {"chunk size field 100", false, [](auto& f) { putBE(f, 56, 100); },
     "chunk size 100 does not match the file (428 bytes follow the header)"},
    {"chunk size field negative", true, [](auto& f) { putBE(f, 156, 0xFFFFFFFF); },
     "chunk size -1 does not match the file (54784 bytes follow the header)"},
    {"program chunk of 100 bytes", false, [](auto& f) { resizeChunk(f, 56, 100); },
     "program chunk must be 428 bytes (this one has 100)"},
    {"program chunk of a bank's size", false, [](auto& f) { resizeChunk(f, 56, 54784); },
     "program chunk must be 428 bytes (this one has 54784)"},
    {"bank chunk of a program's size", true, [](auto& f) { resizeChunk(f, 156, 428); },
     "bank chunk must be 54784 or 54800 bytes (this one has 428)"},
    {"empty bank chunk", true, [](auto& f) { resizeChunk(f, 156, 0); },
     "bank chunk must be 54784 or 54800 bytes (this one has 0)"},
    {"bank chunk one past the trailer", true, [](auto& f) { resizeChunk(f, 156, 54801); },
     "bank chunk must be 54784 or 54800 bytes (this one has 54801)"},
    {"bank chunk with a foreign trailer", true, [](auto& f) { resizeChunk(f, 156, 54800); },
     "bank chunk of 54800 bytes ends in an unknown trailer (not tag 'OsSt', version 1)"},
    {"bank chunk with a later trailer version", true,
     [](auto& f) {
         f = validStateBankFile();
         // 160 skips the bank header, 54784 the records and 4 the tag, which leaves the low byte
         // of the trailer's version.
         f[160 + 54784 + 4] = 2;
     },
     "bank chunk of 54800 bytes ends in an unknown trailer (not tag 'OsSt', version 1)"},
};

class PresetRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PresetRefusal, RefusedWithItsReason) {
    const Refusal& r = GetParam();
    std::vector<uint8_t> file = r.bank ? validBankFile() : validProgramFile();
    r.damage(file);
    // Exactly the file's bytes, so a read past the end is a read past the allocation.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
    // For the empty case this copies nothing, and the reader gets a non-null pointer with size 0.
    std::copy(file.begin(), file.end(), exact.get());
    const std::string error =
        r.bank ? readBankFile(exact.get(), file.size()).error : readProgramFile(exact.get(), file.size()).error;
    EXPECT_EQ(error, r.error);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// labels must differ in more than punctuation. For example, "bad magic" becomes bad_magic.
INSTANTIATE_TEST_SUITE_P(Damage, PresetRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum((unsigned char)*c) ? *c : '_';
                             return name;
                         });

// No prefix may pass as a shorter valid file. Lengths 0 to 487 are all tried for the program file.
TEST(PresetFile, EveryTruncationIsRefused) {
    const std::vector<uint8_t> program = validProgramFile();
    for (size_t n = 0; n < program.size(); ++n) {
        std::vector<uint8_t> prefix(program.begin(), program.begin() + (long)n);
        EXPECT_FALSE(readProgramFile(prefix.data(), prefix.size()).ok()) << n;
    }
    const std::vector<uint8_t> bank = validBankFile();
    // Bank prefixes are tried one by one up to 200 bytes, which covers the 160-byte header and the
    // start of the chunk, then every 997 bytes to keep the number of large copies small.
    for (size_t n = 0; n < bank.size(); n += (n < 200 ? 1 : 997)) {
        std::vector<uint8_t> prefix(bank.begin(), bank.begin() + (long)n);
        EXPECT_FALSE(readBankFile(prefix.data(), prefix.size()).ok()) << n;
    }
}

}  // namespace
}  // namespace programs_test
