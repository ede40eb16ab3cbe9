// Peak and RMS level of a rendered file, per channel and overall.
#pragma once

#include <string>
#include <vector>

#include "tools/common/WavFile.h"

namespace ostrel::render {

struct Level {
    double peak = 0.0;
    double rms = 0.0;
};

struct SignalStats {
    Level overall;
    std::vector<Level> channels;
};

SignalStats measure(const wav::FloatWav& wav);
// "-6.02 dBFS", or "-inf dBFS" for silence (anything below -200 dBFS).
std::string decibelText(double level);

}  // namespace ostrel::render
