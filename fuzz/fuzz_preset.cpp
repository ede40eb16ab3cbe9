// Bytes as a program file, a bank file and a bank source. Whatever a reader
// accepts must write back to the same bytes and read again unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "tools/preset/BankSource.h"
#include "tools/preset/Json.h"
#include "tools/preset/PresetFile.h"

using namespace ostrel::preset;

namespace {

void checkFiles(const uint8_t* data, size_t size) {
    const ReadResult<ProgramFile> program = readProgramFile(data, size);
    if (program.ok()) {
        if (program.value.chunk.size() != kProgramChunkSize) std::abort();
        const auto again = writeProgramFile(program.value.name, program.value.chunk.data(), program.value.chunk.size());
        const ReadResult<ProgramFile> reread = readProgramFile(again.data(), again.size());
        if (!reread.ok() || reread.value.chunk != program.value.chunk) std::abort();
        // Names of 28 characters are cut to 27 on writing; nothing else changes.
        if (program.value.name.size() < kPrgNameSize && reread.value.name != program.value.name) std::abort();
    } else if (program.error.empty() || program.error.find('\n') != std::string::npos) {
        std::abort();
    }

    const ReadResult<BankFile> bank = readBankFile(data, size);
    if (bank.ok()) {
        const auto again = writeBankFile(bank.value.currentProgram, bank.value.chunk.data(), bank.value.chunk.size());
        const ReadResult<BankFile> reread = readBankFile(again.data(), again.size());
        if (!reread.ok() || reread.value.chunk != bank.value.chunk ||
            reread.value.currentProgram != bank.value.currentProgram)
            std::abort();
    } else if (bank.error.empty() || bank.error.find('\n') != std::string::npos) {
        std::abort();
    }
    if (program.ok() && bank.ok()) std::abort();
}

// The input laid over the start of a valid file of the kind its fxMagic
// names, with the length moved by -1, 0 or +1: reaches the checks behind the
// header, which a mutated short input seldom gets past.
void checkSpliced(const uint8_t* data, size_t size) {
    if (size < 12) return;
    const bool bank = peekPresetKind(data, size) == PresetKind::Bank;
    const std::vector<uint8_t> chunk(bank ? kBankChunkSize : kProgramChunkSize, 0x5A);
    std::vector<uint8_t> file =
        bank ? writeBankFile(0, chunk.data(), chunk.size()) : writeProgramFile("", chunk.data(), chunk.size());
    const size_t header = bank ? kBankHeaderSize + 4 : kProgramHeaderSize + 4;
    std::copy(data, data + std::min(size, header), file.begin());
    file.resize(file.size() - 1 + data[size - 1] % 3, 0);
    // Exactly the file's bytes, so that a read past the end is a read past the allocation.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
    std::copy(file.begin(), file.end(), exact.get());
    checkFiles(exact.get(), file.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkFiles(data, size);
    checkSpliced(data, size);

    static const Catalogue catalogue;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto source = parseBankSource(text, catalogue);
    if (source.ok()) {
        const auto chunk = buildBankChunk(source.value, catalogue);
        if (chunk.ok() && chunk.value.size() != kBankChunkSize) std::abort();
    } else if (source.error.rfind("line ", 0) != 0) {
        std::abort();
    }
    return 0;
}
