// Build-time generator of the wavetable series the library carries:
//   ostrel-tablegen OUT.bin RATE...
// Sums, once each, the series of every harmonic count the given rates use
// (those of kLibrarySeriesMinHarmonics or more), with the code the plug-in
// runs, so the data is what the plug-in would compute itself. The layout is
// described in engine/EmbeddedWaves.cpp.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "engine/WaveSeries.h"

int main(int argc, char** argv) {
    using namespace ostrel;
    if (argc < 3) {
        std::fprintf(stderr, "usage: ostrel-tablegen OUT.bin RATE...\n");
        return 2;
    }
    std::vector<float> pitchFreq(kPitchCount), sine(kWaveLength);
    buildPitchFrequencies(pitchFreq.data());
    buildSine4096(sine.data());
    std::set<int32_t> wanted;
    for (int a = 2; a < argc; ++a) {
        const float rate = (float)std::atof(argv[a]);
        if (!(rate > 0.0f)) {
            std::fprintf(stderr, "ostrel-tablegen: bad rate %s\n", argv[a]);
            return 2;
        }
        int counts[kMaxWaveTables];
        const int tables = listHarmonicCounts(rate * 0.5f, pitchFreq.data(), counts);
        for (int n = 0; n < tables; ++n)
            if (counts[n] >= kLibrarySeriesMinHarmonics) wanted.insert(counts[n]);
    }
    std::vector<int32_t> counts(wanted.begin(), wanted.end());
    const size_t size = counts.size();
    std::vector<float> saw(size * kWaveLength), parabola(size * kWaveLength);
    std::vector<float*> sawSums(size), parabolaSums(size);
    for (size_t n = 0; n < size; ++n) {
        sawSums[n] = saw.data() + n * kWaveLength;
        parabolaSums[n] = parabola.data() + n * kWaveLength;
    }
    sumSeries(counts.data(), (int)size, sine.data(), sawSums.data(), parabolaSums.data());
    counts.resize((size + 3) / 4 * 4, 0);

    FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "ostrel-tablegen: cannot write %s\n", argv[1]);
        return 1;
    }
    unsigned char header[16] = {'O', 'T', 'R', 'W'};
    const int32_t size32 = (int32_t)size;
    std::memcpy(header + 4, &size32, 4);
    bool ok = std::fwrite(header, 1, 16, f) == 16 && std::fwrite(counts.data(), 4, counts.size(), f) == counts.size() &&
              std::fwrite(saw.data(), 4, saw.size(), f) == saw.size() &&
              std::fwrite(parabola.data(), 4, parabola.size(), f) == parabola.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok ? 0 : 1;
}
