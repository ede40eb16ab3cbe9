// Wavetables for the common sample rates, computed at build time by
// tools/tablegen.cpp (the same builder the plug-in runs for other rates) and
// carried inside the library, so that creating an instance costs no
// wavetable arithmetic. Each blob: "OTWV", rate (float), table count, 0,
// then the sawtooth set, then the parabola set.
#include <cstdint>
#include <cstring>

#include "engine/Tables.h"

#if defined(OSTREL_EMBED_WAVES)

#define OSTREL_STR2(x) #x
#define OSTREL_STR(x) OSTREL_STR2(x)

#if defined(_WIN32)
#define OSTREL_RODATA ".section .rdata,\"dr\"\n"
#define OSTREL_HIDE(name) ""
#else
#define OSTREL_RODATA ".section .rodata\n"
#define OSTREL_HIDE(name) ".hidden " name "\n"
#endif

asm(OSTREL_RODATA ".balign 64\n"
    ".globl ostrel_waves_44100\n" OSTREL_HIDE("ostrel_waves_44100") "ostrel_waves_44100:\n"
    ".incbin \"" OSTREL_STR(OSTREL_EMBED_WAVES) "/waves_44100.bin\"\n"
    ".balign 64\n"
    ".globl ostrel_waves_48000\n" OSTREL_HIDE("ostrel_waves_48000") "ostrel_waves_48000:\n"
    ".incbin \"" OSTREL_STR(OSTREL_EMBED_WAVES) "/waves_48000.bin\"\n"
    ".text\n");

extern "C" const unsigned char ostrelWaves44100[] asm("ostrel_waves_44100");
extern "C" const unsigned char ostrelWaves48000[] asm("ostrel_waves_48000");

namespace ostrel {

namespace {

bool readBlob(const unsigned char* blob, float sampleRate, EmbeddedWaves& out) {
    if (std::memcmp(blob, "OTWV", 4) != 0) return false;
    float rate;
    int32_t count;
    std::memcpy(&rate, blob + 4, 4);
    std::memcpy(&count, blob + 8, 4);
    if (rate != sampleRate || count <= 0 || count > kMaxWaveTables) return false;
    const float* data = reinterpret_cast<const float*>(blob + 16);
    out.saw = data;
    out.parabola = data + (size_t)count * kWaveLength;
    out.numTables = count;
    return true;
}

}  // namespace

bool findEmbeddedWaves(float sampleRate, EmbeddedWaves& out) {
    if (sampleRate == 44100.0f) return readBlob(ostrelWaves44100, sampleRate, out);
    if (sampleRate == 48000.0f) return readBlob(ostrelWaves48000, sampleRate, out);
    return false;
}

}  // namespace ostrel

#else

namespace ostrel {
bool findEmbeddedWaves(float, EmbeddedWaves&) { return false; }
}  // namespace ostrel

#endif
