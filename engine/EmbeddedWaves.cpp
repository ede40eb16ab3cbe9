// The longer wavetable series, summed at build time by tools/tablegen.cpp
// (the same code the plug-in runs for the others) for every harmonic count
// the common sample rates use, and carried inside the library, so that an
// instance at such a rate only divides. The blob: "OTRW", the number of
// series N, two zero words, the N harmonic counts in ascending order padded
// with zeros to a multiple of four, then N sawtooth series, then N parabola
// series, kWaveLength floats each.
#include <algorithm>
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
    ".globl ostrel_wave_series\n" OSTREL_HIDE("ostrel_wave_series") "ostrel_wave_series:\n"
    ".incbin \"" OSTREL_STR(OSTREL_EMBED_WAVES) "/series.bin\"\n"
    ".text\n");

extern "C" const unsigned char ostrelWaveSeries[] asm("ostrel_wave_series");

namespace ostrel {

namespace {

struct SeriesIndex {
    const int32_t* counts = nullptr;
    const float* saw = nullptr;
    const float* parabola = nullptr;
    int32_t size = 0;
};

SeriesIndex readIndex() {
    SeriesIndex index;
    if (std::memcmp(ostrelWaveSeries, "OTRW", 4) != 0) return index;
    int32_t size;
    std::memcpy(&size, ostrelWaveSeries + 4, 4);
    if (size <= 0) return index;
    const int32_t padded = (size + 3) / 4 * 4;
    index.counts = reinterpret_cast<const int32_t*>(ostrelWaveSeries + 16);
    index.saw = reinterpret_cast<const float*>(index.counts + padded);
    index.parabola = index.saw + (size_t)size * kWaveLength;
    index.size = size;
    return index;
}

}  // namespace

bool findLibrarySeries(int harmonics, LibrarySeries& out) {
    static const SeriesIndex index = readIndex();
    const int32_t* end = index.counts + index.size;
    const int32_t* found = std::lower_bound(index.counts, end, harmonics);
    if (found == end || *found != harmonics) return false;
    const size_t offset = (size_t)(found - index.counts) * kWaveLength;
    out.saw = index.saw + offset;
    out.parabola = index.parabola + offset;
    return true;
}

}  // namespace ostrel

#else

namespace ostrel {
bool findLibrarySeries(int, LibrarySeries&) { return false; }
}  // namespace ostrel

#endif
