#include "tools/render/SignalStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ostrel::render {

namespace {

// -200 dBFS, far below what any output format carries: plug-ins that keep
// their filters out of denormal numbers leave residues near 1e-36, which
// are silence, not a level of -716 dBFS.
constexpr double kSilenceFloor = 1e-10;

}  // namespace

SignalStats measure(const wav::FloatWav& wav) {
    SignalStats stats;
    stats.channels.resize(wav.channels);
    std::vector<double> sums(wav.channels, 0.0);
    double total = 0.0;
    for (size_t i = 0; i < wav.samples.size(); ++i) {
        const double x = wav.samples[i];
        const size_t channel = i % (size_t)wav.channels;
        stats.channels[channel].peak = std::max(stats.channels[channel].peak, std::fabs(x));
        stats.overall.peak = std::max(stats.overall.peak, std::fabs(x));
        sums[channel] += x * x;
        total += x * x;
    }
    const double frames = (double)wav.frames();
    for (int c = 0; c < wav.channels; ++c) stats.channels[c].rms = frames > 0 ? std::sqrt(sums[c] / frames) : 0.0;
    stats.overall.rms = wav.samples.empty() ? 0.0 : std::sqrt(total / (double)wav.samples.size());
    return stats;
}

std::string decibelText(double level) {
    if (!(level >= kSilenceFloor)) return "-inf dBFS";
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f dBFS", 20.0 * std::log10(level));
    return text;
}

}  // namespace ostrel::render
