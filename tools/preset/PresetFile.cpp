/*
 * Reads and writes the program and bank files that wrap a plug-in chunk in a big-endian header.
 * Both readers pass the bytes through checkHeader(), which compares them with a table of expected
 * values for that kind, and they copy fields out only after it has accepted the file. Refusals
 * come back as text in a ReadResult, while the writers throw on bad arguments, since those are
 * errors of the calling code and not of a file. The writers put down the same magics, counts and
 * sizes that checkHeader() demands, so a change to the layout has to be made on both sides.
 */
#include "tools/preset/PresetFile.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace ostrel::preset {

namespace {

// Header field offsets shared by both kinds.
constexpr size_t kOffChunkMagic = 0;
constexpr size_t kOffByteSize = 4;
constexpr size_t kOffFxMagic = 8;
constexpr size_t kOffVersion = 12;
constexpr size_t kOffFxId = 16;
constexpr size_t kOffFxVersion = 20;
constexpr size_t kOffCount = 24;  // numParams or numPrograms
constexpr size_t kOffPrgName = 28;
// The same offset as the program name: what stands at 28 depends on the kind of file.
constexpr size_t kOffCurrentProgram = 28;  // bank version 2
// The byte size does not count the chunk magic or itself, so it is 8 less than the file length:
// 480 for a program file of 488 bytes.
constexpr size_t kFieldsAfterByteSize = kOffFxMagic;

// A view that refuses to look past its end: every read names its offset and
// the caller has checked the size first, but a wrong check must still fail
// safe rather than read out of bounds.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data(data), size(size) {}
    // Written as a subtraction after the first test so that a huge offset or count cannot wrap
    // around, as offset + count could.
    bool has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint32_t u32(size_t offset) const {
        if (!has(offset, 4)) return 0;
        const uint8_t* p = data + offset;
        // Each byte is widened to uint32_t before the shift; as a plain int, a first byte of 0x80
        // or more would be shifted into the sign bit.
        return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
    }
    int32_t i32(size_t offset) const { return (int32_t)u32(offset); }
    // Does no check of its own. The readers call it only after checkHeader() has matched the
    // length against the header and chunk sizes.
    const uint8_t* at(size_t offset) const { return data + offset; }
    size_t length() const { return size; }

private:
    const uint8_t* data;
    size_t size;
};

// Stores v with its highest byte first, so 480 becomes 00 00 01 E0. The vector must already reach
// to offset + 4, as nothing is grown here.
void putU32(std::vector<uint8_t>& out, size_t offset, uint32_t v) {
    out[offset] = (uint8_t)(v >> 24);
    out[offset + 1] = (uint8_t)(v >> 16);
    out[offset + 2] = (uint8_t)(v >> 8);
    out[offset + 3] = (uint8_t)v;
}

// What distinguishes one kind of file from the other, so that checkHeader() can serve both. The
// texts are used in its messages.
struct Expectation {
    const char* what;          // "program" or "bank"
    uint32_t chunkMagic;       // the fxMagic we accept
    uint32_t listMagic;        // the parameter-list variant we refuse
    uint32_t otherChunkMagic;  // the other kind's magics, for a helpful refusal
    uint32_t otherListMagic;
    size_t headerSize;  // up to the chunk size field
    int32_t count;      // numParams or numPrograms
    const char* countName;
    size_t chunkSize;
    size_t otherChunkSize;  // a second size the kind takes, or chunkSize
};

// Programs have a single chunk size, so both size fields hold it and the message leaves out its
// "or" part.
constexpr Expectation kProgramExpectation = {.what = "program",
                                             .chunkMagic = kProgramChunkMagic,
                                             .listMagic = kProgramListMagic,
                                             .otherChunkMagic = kBankChunkMagic,
                                             .otherListMagic = kBankListMagic,
                                             .headerSize = kProgramHeaderSize,
                                             .count = kNumParams,
                                             .countName = "parameters",
                                             .chunkSize = kProgramChunkSize,
                                             .otherChunkSize = kProgramChunkSize};
// Banks may be the 54784 bytes of records or the 54800 bytes that include the trailer.
constexpr Expectation kBankExpectation = {.what = "bank",
                                          .chunkMagic = kBankChunkMagic,
                                          .listMagic = kBankListMagic,
                                          .otherChunkMagic = kProgramChunkMagic,
                                          .otherListMagic = kProgramListMagic,
                                          .headerSize = kBankHeaderSize,
                                          .count = kNumPrograms,
                                          .countName = "programs",
                                          .chunkSize = kBankChunkSize,
                                          .otherChunkSize = kBankStateChunkSize};

// Checks everything the two kinds share; on success the chunk is the
// `e.chunkSize` or `e.otherChunkSize` bytes after the header and the chunk
// size field.
std::string checkHeader(const Bytes& b, const Expectation& e) {
    // Tested before the length so that a short file of another format is reported for its magic.
    // Fewer than four bytes cannot be judged that way and fall to the next test.
    if (b.length() >= 4 && b.u32(kOffChunkMagic) != kChunkMagic) return "not a preset file (bad magic)";
    // From here on the first 12 bytes exist, which covers the fxMagic read below.
    if (b.length() < kOffVersion) return "not a preset file (only " + std::to_string(b.length()) + " bytes)";

    // The type is settled before the full header length is required, so a bank given to the
    // program reader is named as a bank even when it is cut short.
    const uint32_t fxMagic = b.u32(kOffFxMagic);
    if (fxMagic == e.listMagic)
        return std::string("parameter-list ") + e.what + " files (" + describeFourCC(fxMagic) +
               ") are not supported: OstrelSynth saves its " + e.what + "s as chunks (" + describeFourCC(e.chunkMagic) +
               ")";
    if (fxMagic == e.otherChunkMagic || fxMagic == e.otherListMagic)
        return std::string("this is a ") + (e.chunkMagic == kProgramChunkMagic ? "bank" : "program") + " file, not a " +
               e.what + " file";
    if (fxMagic != e.chunkMagic) return "not a preset file (unknown type " + describeFourCC(fxMagic) + ")";

    // The header and the four bytes of the chunk size field: 60 for a program, 160 for a bank. All
    // the fixed fields read below lie within it.
    const size_t minimum = e.headerSize + 4;
    if (b.length() < minimum)
        return std::string("truncated ") + e.what + " file header (" + std::to_string(b.length()) +
               " bytes, at least " + std::to_string(minimum) + " needed)";

    const uint32_t byteSize = b.u32(kOffByteSize);
    // Added in 64 bits, because a byte size close to the 32-bit limit could wrap to a small number
    // where size_t has 32 bits.
    if ((uint64_t)byteSize + kFieldsAfterByteSize != b.length())
        return "byte size " + std::to_string(byteSize) + " does not match the file (" +
               std::to_string(b.length() - kFieldsAfterByteSize) + " bytes follow the field)";

    const int32_t version = b.i32(kOffVersion);
    // Version 2 exists for banks alone; it is the one that carries the current program.
    const bool versionOk = e.chunkMagic == kProgramChunkMagic ? version == 1 : (version == 1 || version == 2);
    if (!versionOk) return std::string("unsupported ") + e.what + " file version " + std::to_string(version);

    const uint32_t fxId = b.u32(kOffFxId);
    if (fxId != kPluginId) return "preset is for another plug-in (ID " + describeFourCC(fxId) + ")";

    const int32_t fxVersion = b.i32(kOffFxVersion);
    if (fxVersion != kPluginVersion)
        return "preset is from plug-in version " + std::to_string(fxVersion) + " (this build reads version " +
               std::to_string(kPluginVersion) + ")";

    const int32_t count = b.i32(kOffCount);
    if (count != e.count)
        return std::string(e.what) + " file has " + std::to_string(count) + " " + e.countName + ", expected " +
               std::to_string(e.count);

    // Read as signed, so the negative case has to be ruled out before the cast to size_t turns it
    // into a huge number.
    const int32_t chunkSize = b.i32(e.headerSize);
    const size_t following = b.length() - minimum;
    if (chunkSize < 0 || (size_t)chunkSize != following)
        return "chunk size " + std::to_string(chunkSize) + " does not match the file (" + std::to_string(following) +
               " bytes follow the header)";
    // Comes after the comparison with the file, so a truncated chunk is reported as a mismatch and
    // only a consistent but foreign size gets this message.
    if ((size_t)chunkSize != e.chunkSize && (size_t)chunkSize != e.otherChunkSize)
        return std::string(e.what) + " chunk must be " + std::to_string(e.chunkSize) +
               (e.otherChunkSize != e.chunkSize ? " or " + std::to_string(e.otherChunkSize) : std::string()) +
               " bytes (this one has " + std::to_string(chunkSize) + ")";
    // The empty string means accepted, which is what ReadResult::ok() tests.
    return {};
}

}  // namespace

std::string describeFourCC(uint32_t code) {
    char c[4] = {(char)(code >> 24), (char)(code >> 16), (char)(code >> 8), (char)code};
    bool printable = true;
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where
    // it is unsigned, they fail the second.
    for (char ch : c) printable = printable && ch >= 0x20 && ch < 0x7F;
    // The longer form, "0x" and eight digits, takes 11 characters with its terminator.
    char text[16];
    if (printable)
        std::snprintf(text, sizeof(text), "'%c%c%c%c'", c[0], c[1], c[2], c[3]);
    else
        std::snprintf(text, sizeof(text), "0x%08X", (unsigned)code);
    return text;
}

PresetKind peekPresetKind(const uint8_t* data, size_t size) {
    const Bytes b(data, size);
    // The size test comes first and covers both magics, the second of which ends at byte 12.
    if (size < kOffVersion || b.u32(kOffChunkMagic) != kChunkMagic) return PresetKind::Unknown;
    const uint32_t fxMagic = b.u32(kOffFxMagic);
    // List variants count as their kind too, although the readers refuse them. A caller that picks
    // its reader by this answer then gets the specific message about parameter lists.
    if (fxMagic == kProgramChunkMagic || fxMagic == kProgramListMagic) return PresetKind::Program;
    if (fxMagic == kBankChunkMagic || fxMagic == kBankListMagic) return PresetKind::Bank;
    return PresetKind::Unknown;
}

ReadResult<ProgramFile> readProgramFile(const uint8_t* data, size_t size) {
    ReadResult<ProgramFile> result;
    const Bytes b(data, size);
    result.error = checkHeader(b, kProgramExpectation);
    if (!result.ok()) return result;
    const uint8_t* name = b.at(kOffPrgName);
    // The field need not be terminated in a file from elsewhere, so the search stops at 28
    // characters, and all 28 are kept when there is no NUL.
    size_t length = 0;
    while (length < kPrgNameSize && name[length] != 0) ++length;
    result.value.name.assign(reinterpret_cast<const char*>(name), length);
    // The chunk begins after the four bytes of its size field, at offset 60.
    const uint8_t* chunk = b.at(kProgramHeaderSize + 4);
    result.value.chunk.assign(chunk, chunk + kProgramChunkSize);
    return result;
}

ReadResult<BankFile> readBankFile(const uint8_t* data, size_t size) {
    ReadResult<BankFile> result;
    const Bytes b(data, size);
    result.error = checkHeader(b, kBankExpectation);
    if (!result.ok()) return result;
    result.value.version = b.i32(kOffVersion);
    // Version 1 has no such field, so its bytes at this offset are ignored and program 0 is used.
    result.value.currentProgram = result.value.version == 2 ? b.i32(kOffCurrentProgram) : 0;
    if (result.value.currentProgram < 0 || result.value.currentProgram >= kNumPrograms) {
        result.error = "bank's current program " + std::to_string(result.value.currentProgram) + " is outside 0.." +
                       std::to_string(kNumPrograms - 1);
        return result;
    }
    const uint8_t* chunk = b.at(kBankHeaderSize + 4);
    // Equal to the chunk size field, which checkHeader() has compared with the file length.
    const size_t chunkSize = b.length() - (kBankHeaderSize + 4);
    ostrel::BankTrailer trailer;
    // Only the longer size has a trailer, directly after the 128 records. It is read here just to
    // check it; its bytes stay in the chunk, and bankTrailer() decodes them again on request.
    if (chunkSize == kBankStateChunkSize && !ostrel::readBankTrailer(chunk + kBankChunkSize, trailer)) {
        result.error = "bank chunk of " + std::to_string(chunkSize) +
                       " bytes ends in an unknown trailer (not tag 'OsSt', version 1)";
        return result;
    }
    result.value.chunk.assign(chunk, chunk + chunkSize);
    return result;
}

// The size alone is enough for a bank from readBankFile(), which has refused a long chunk with an
// unknown trailer.
bool hasBankTrailer(const BankFile& bank) { return bank.chunk.size() == kBankStateChunkSize; }

// Without a trailer the result is a default-constructed BankTrailer, so callers who must tell the
// cases apart ask hasBankTrailer() first.
ostrel::BankTrailer bankTrailer(const BankFile& bank) {
    ostrel::BankTrailer trailer;
    if (hasBankTrailer(bank)) ostrel::readBankTrailer(bank.chunk.data() + kBankChunkSize, trailer);
    return trailer;
}

std::vector<uint8_t> writeProgramFile(std::string_view name, const uint8_t* chunk, size_t chunkSize) {
    if (!chunk || chunkSize != kProgramChunkSize) throw std::invalid_argument("a program chunk is 428 bytes");
    // Starts as zeros, which supply the name's terminator and padding.
    std::vector<uint8_t> out(kProgramFileSize, 0);
    putU32(out, kOffChunkMagic, kChunkMagic);
    putU32(out, kOffByteSize, (uint32_t)(kProgramFileSize - kFieldsAfterByteSize));
    putU32(out, kOffFxMagic, kProgramChunkMagic);
    putU32(out, kOffVersion, 1);
    putU32(out, kOffFxId, kPluginId);
    putU32(out, kOffFxVersion, (uint32_t)kPluginVersion);
    putU32(out, kOffCount, (uint32_t)kNumParams);
    // Copies at most 27 bytes and stops at a NUL, as the reader does, so the name reads back
    // exactly as it was stored.
    for (size_t n = 0; n < name.size() && n < kPrgNameSize - 1 && name[n] != 0; ++n)
        out[kOffPrgName + n] = (uint8_t)name[n];
    putU32(out, kProgramHeaderSize, (uint32_t)kProgramChunkSize);
    std::copy(chunk, chunk + kProgramChunkSize, out.begin() + kProgramHeaderSize + 4);
    return out;
}

// The current program goes into the header only. It is not compared with the trailer, which is
// copied unchanged as part of the chunk.
std::vector<uint8_t> writeBankFile(int32_t currentProgram, const uint8_t* chunk, size_t chunkSize) {
    if (!chunk || (chunkSize != kBankChunkSize && chunkSize != kBankStateChunkSize))
        throw std::invalid_argument("a bank chunk is 54784 bytes, or 54800 with its trailer");
    ostrel::BankTrailer trailer;
    if (chunkSize == kBankStateChunkSize && !ostrel::readBankTrailer(chunk + kBankChunkSize, trailer))
        throw std::invalid_argument("a bank chunk's trailer has the tag 'OsSt' and version 1");
    if (currentProgram < 0 || currentProgram >= kNumPrograms)
        throw std::invalid_argument("the current program is 0..127");
    // 54944 bytes without the trailer or 54960 with it; the byte size field below is then 54936 or
    // 54952.
    const size_t fileSize = kBankHeaderSize + 4 + chunkSize;
    std::vector<uint8_t> out(fileSize, 0);
    putU32(out, kOffChunkMagic, kChunkMagic);
    putU32(out, kOffByteSize, (uint32_t)(fileSize - kFieldsAfterByteSize));
    putU32(out, kOffFxMagic, kBankChunkMagic);
    // Version 2, because the current program written below would be ignored in a version 1 file.
    putU32(out, kOffVersion, 2);
    putU32(out, kOffFxId, kPluginId);
    putU32(out, kOffFxVersion, (uint32_t)kPluginVersion);
    putU32(out, kOffCount, (uint32_t)kNumPrograms);
    putU32(out, kOffCurrentProgram, (uint32_t)currentProgram);
    putU32(out, kBankHeaderSize, (uint32_t)chunkSize);
    // The header bytes between the current program and the chunk size field, 32 to 155, keep the
    // zeros they were created with.
    std::copy(chunk, chunk + chunkSize, out.begin() + kBankHeaderSize + 4);
    return out;
}

}  // namespace ostrel::preset
