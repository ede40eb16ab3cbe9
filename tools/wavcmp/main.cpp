// ostrel-wavcmp A.wav B.wav: exit 0 when the two float WAV files hold the same
// format and the same samples bit for bit; otherwise says where they first
// differ and by how much at most.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/common/WavFile.h"

namespace {

// Compares bit patterns, not values: 0.0 and -0.0 count as different although == calls them equal,
// and two NaNs with the same bits count as the same although == would not.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

}  // namespace

const char kUsage[] =
    "usage: ostrel-wavcmp A.wav B.wav\n"
    "Compares two 32-bit float WAV files sample for sample. Exit 0: the same format and the same\n"
    "samples bit for bit; 1: they differ (where first, and by how much at most); 2: a file is\n"
    "missing or not a float WAV.\n";

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    ostrel::wav::FloatWav a, b;
    std::string error;
    // The second file is read only when the first one succeeded, so error holds the message of the
    // file that stopped the run.
    if (!ostrel::wav::readFloatWav(argv[1], a, error) || !ostrel::wav::readFloatWav(argv[2], b, error)) {
        std::fprintf(stderr, "ostrel-wavcmp: %s\n", error.c_str());
        return 2;
    }
    // The sample counts must match before the loop below, which indexes both vectors by the size
    // of a.
    if (a.sampleRate != b.sampleRate || a.channels != b.channels || a.samples.size() != b.samples.size()) {
        std::printf("different formats: %d Hz x %d channels x %lld frames against %d Hz x %d channels x %lld frames\n",
                    a.sampleRate, a.channels, (long long)a.frames(), b.sampleRate, b.channels, (long long)b.frames());
        return 1;
    }
    size_t differing = 0, first = 0;
    double largest = 0.0;
    for (size_t i = 0; i < a.samples.size(); ++i) {
        if (sameBits(a.samples[i], b.samples[i])) continue;
        if (differing++ == 0) first = i;
        const double d = std::fabs((double)a.samples[i] - (double)b.samples[i]);
        // std::max would drop a NaN, since comparisons with it are false. A NaN against a number
        // therefore counts as infinitely far, and largest then stays infinite.
        largest = std::isnan(d) ? INFINITY : std::max(largest, d);
    }
    if (differing == 0) {
        std::printf("identical: %lld frames x %d channels\n", (long long)a.frames(), a.channels);
        return 0;
    }
    // Samples are interleaved, so the index splits by the channel count: in stereo, index 7 is
    // frame 3, channel 1. Nine significant digits tell any two distinct finite floats apart.
    std::printf(
        "%zu of %zu samples differ; first at frame %zu channel %zu (%.9g against %.9g); largest difference %.9g\n",
        differing, a.samples.size(), first / (size_t)a.channels, first % (size_t)a.channels, (double)a.samples[first],
        (double)b.samples[first], largest);
    return 1;
}
