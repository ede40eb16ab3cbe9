// The program (.fxp) and bank (.fxb) files that hosts exchange, in the form
// our plug-in saves them: a big-endian header around the opaque chunk that
// the plug-in answers to getChunk (one 428-byte record, or the 128 records,
// followed by the trailer with the current program and MIDI channel when the
// plug-in saved the bank itself; see instrument/BankChunk.h).
//
// The readers take the bytes of any file, of any size, and either return the
// contents or a one-line reason for refusing it. Every offset is checked
// against the buffer before it is read. Parameter-list files ('FxCk',
// 'FxBk') are refused: our plug-in keeps its programs as chunks, so such a
// file was made for some other plug-in or by a host that ignored our flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/BankChunk.h"
#include "params/ParamIndex.h"

namespace ostrel::preset {

constexpr uint32_t fourCC(const char (&s)[5]) {
    return (uint32_t)(uint8_t)s[0] << 24 | (uint32_t)(uint8_t)s[1] << 16 | (uint32_t)(uint8_t)s[2] << 8 |
           (uint32_t)(uint8_t)s[3];
}

constexpr uint32_t kChunkMagic = fourCC("CcnK");
constexpr uint32_t kProgramChunkMagic = fourCC("FPCh");  // program, opaque chunk
constexpr uint32_t kBankChunkMagic = fourCC("FBCh");     // bank, opaque chunk
constexpr uint32_t kProgramListMagic = fourCC("FxCk");   // program, parameter list
constexpr uint32_t kBankListMagic = fourCC("FxBk");      // bank, program list

constexpr uint32_t kPluginId = fourCC("Pzlk");
constexpr int32_t kPluginVersion = 1;
constexpr int32_t kNumParams = params::kNumParams;
constexpr int32_t kNumPrograms = 128;
constexpr size_t kProgramChunkSize = 428;
constexpr size_t kBankChunkSize = kNumPrograms * kProgramChunkSize;                // 54784, the records alone
constexpr size_t kBankStateChunkSize = kBankChunkSize + ostrel::kBankTrailerSize;  // 54800, with the trailer
static_assert(kBankStateChunkSize == (size_t)ostrel::kBankStateChunkSize);

// Header layout. byteSize (at 4) counts the bytes after itself.
constexpr size_t kPrgNameSize = 28;
constexpr size_t kProgramHeaderSize = 56;                                         // up to the chunk size field
constexpr size_t kBankHeaderSize = 156;                                           // up to the chunk size field
constexpr size_t kProgramFileSize = kProgramHeaderSize + 4 + kProgramChunkSize;   // 488
constexpr size_t kBankFileSize = kBankHeaderSize + 4 + kBankChunkSize;            // 54944
constexpr size_t kBankStateFileSize = kBankHeaderSize + 4 + kBankStateChunkSize;  // 54960

// Nothing longer can be one of our files; readers of paths can stop early.
constexpr size_t kLargestPresetFile = kBankStateFileSize;

enum class PresetKind { Unknown, Program, Bank };

struct ProgramFile {
    std::string name;            // prgName up to its first NUL (at most 28 characters)
    std::vector<uint8_t> chunk;  // exactly kProgramChunkSize bytes
};

struct BankFile {
    int32_t version = 2;         // 1 or 2 on read; always written as 2
    int32_t currentProgram = 0;  // 0 for version 1 files
    // kBankChunkSize bytes of records, or kBankStateChunkSize: the records
    // and a trailer whose tag and version are ours.
    std::vector<uint8_t> chunk;
};

// The trailer of a bank chunk that has one (as stored: the plug-in ignores a
// program or channel outside its range).
bool hasBankTrailer(const BankFile& bank);
ostrel::BankTrailer bankTrailer(const BankFile& bank);

// A reader's answer: either ok() and the value, or the reason for refusing.
template <class T>
struct ReadResult {
    T value{};
    std::string error;
    bool ok() const { return error.empty(); }
};

// The kind a file claims by its fxMagic; Unknown when it is no preset file at
// all (too short or a wrong chunk magic). It does not validate the file.
PresetKind peekPresetKind(const uint8_t* data, size_t size);

ReadResult<ProgramFile> readProgramFile(const uint8_t* data, size_t size);
ReadResult<BankFile> readBankFile(const uint8_t* data, size_t size);

// The writers take a chunk of exactly the right size (a bank: with or without
// a valid trailer; they throw std::invalid_argument otherwise) and produce a
// file the readers accept.
// The name is cut to 27 characters so that prgName stays terminated.
std::vector<uint8_t> writeProgramFile(std::string_view name, const uint8_t* chunk, size_t chunkSize);
std::vector<uint8_t> writeBankFile(int32_t currentProgram, const uint8_t* chunk, size_t chunkSize);

// "'Pzlk'" for four printable characters, "0x12345678" otherwise.
std::string describeFourCC(uint32_t code);

}  // namespace ostrel::preset
