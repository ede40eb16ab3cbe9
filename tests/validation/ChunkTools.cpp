// Helpers for comparing binaries: one saves the bank it makes from a fixed
// edit, another restores that file and renders a fixed score to raw floats.
// The same bank and the same render must come out of every build.
#include <cstdio>

#include "tests/validation/Cases.h"
#include "tests/validation/Catalogue.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {
namespace {

constexpr uint64_t kCrossBinarySeed = 4242;
constexpr int64_t kSegmentFrames = 16384;

bool writeFile(const char* file, const void* data, size_t size) {
    std::FILE* f = std::fopen(file, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> readFile(const char* file) {
    std::vector<uint8_t> data;
    std::FILE* f = std::fopen(file, "rb");
    if (!f) return data;
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + got);
    std::fclose(f);
    return data;
}

}  // namespace

int dumpChunk(const Options& options, const char* file) {
    try {
        Instance synth(sharedLibrary(options));
        synth.start(44100.0f);
        editedBank(synth, kCrossBinarySeed);
        const std::vector<uint8_t> bank = synth.chunk(false);
        check(bank.size() == (size_t)kBankStateChunkBytes, "the bank chunk has ", bank.size(), " bytes");
        check(writeFile(file, bank.data(), bank.size()), "cannot write ", file);
    } catch (const CaseFailure& f) {
        std::fprintf(stderr, "--dump-chunk: %s\n", f.reason.c_str());
        return 1;
    }
    return 0;
}

int renderWithChunk(const Options& options, const char* chunkFile, const char* outFile) {
    try {
        const std::vector<uint8_t> bank = readFile(chunkFile);
        check(bank.size() == (size_t)kBankStateChunkBytes, chunkFile, " holds ", bank.size(), " bytes, not a bank");
        Instance synth(sharedLibrary(options));
        synth.start(44100.0f);
        check(synth.restore(bank, false) == kBankStateChunkBytes, "the bank restore was refused");
        // The program the bank was saved on, then the host selects program 0,
        // then a MIDI program change selects 77 and the score plays on.
        const Score score = boundaryScore(kSegmentFrames);
        std::vector<float> interleaved;
        auto append = [&](const Stereo& s) {
            for (size_t i = 0; i < s.size(); ++i) {
                interleaved.push_back(s.left[i]);
                interleaved.push_back(s.right[i]);
            }
        };
        append(synth.play(score, kSegmentFrames));
        synth.setProgram(0);
        append(synth.play(score, kSegmentFrames));
        synth.send({{0, 0xC0, 77, 0}});
        append(synth.play(score, kSegmentFrames));
        check(writeFile(outFile, interleaved.data(), interleaved.size() * sizeof(float)), "cannot write ", outFile);
    } catch (const CaseFailure& f) {
        std::fprintf(stderr, "--render-with-chunk: %s\n", f.reason.c_str());
        return 1;
    }
    return 0;
}

}  // namespace ostrel::validate
