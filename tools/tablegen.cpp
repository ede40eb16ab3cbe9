// Build-time generator of the built-in wavetables: ostrel-tablegen RATE OUT.bin
// Runs the same builder as the plug-in, so the data is what the plug-in would
// compute at that rate.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/WaveBuilder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostrel-tablegen RATE OUT.bin\n");
        return 2;
    }
    const float rate = (float)std::atof(argv[1]);
    if (!(rate > 0.0f)) {
        std::fprintf(stderr, "ostrel-tablegen: bad rate %s\n", argv[1]);
        return 2;
    }
    using namespace ostrel;
    std::vector<float> pitchFreq(kPitchCount), sine(kWaveLength);
    buildPitchFrequencies(pitchFreq.data());
    buildSine4096(sine.data());
    const float nyquist = rate * 0.5f;
    const int count = countWaveTables(nyquist, pitchFreq.data());
    std::vector<float> saw((size_t)count * kWaveLength), parabola((size_t)count * kWaveLength);
    buildWaveTables(nyquist, pitchFreq.data(), sine.data(), nullptr, saw.data(), parabola.data());

    FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::fprintf(stderr, "ostrel-tablegen: cannot write %s\n", argv[2]);
        return 1;
    }
    unsigned char header[16] = {'O', 'T', 'W', 'V'};
    int32_t count32 = count;
    std::memcpy(header + 4, &rate, 4);
    std::memcpy(header + 8, &count32, 4);
    bool ok = std::fwrite(header, 1, 16, f) == 16 && std::fwrite(saw.data(), 4, saw.size(), f) == saw.size() &&
              std::fwrite(parabola.data(), 4, parabola.size(), f) == parabola.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok ? 0 : 1;
}
