// Test helpers: a filter bank at a chosen rate, and the gain of a configured
// model at one frequency measured from a processed sine.
#pragma once

#include <cmath>
#include <memory>

#include "engine/DspContext.h"
#include "filters/FilterBank.h"

namespace ostrel::test {

struct BankAtRate {
    explicit BankAtRate(float rate) {
        ctx.setRate(rate);
        bank = std::make_unique<FilterBank>(&ctx);
    }
    DspContext ctx;
    std::unique_ptr<FilterBank> bank;
};

inline double toDb(double gain) { return 20.0 * std::log10(gain); }

// Runs a sine of `amplitude` through the selected model from its current state
// and returns |output| / |input| at the sine's frequency: a Hann-windowed
// correlation over at least 16 cycles, after the model has settled.
inline double gainAt(FilterBank& bank, int type, double hz, double rate, float amplitude = 0.1f) {
    constexpr double kTwoPi = 6.283185307179586;
    const double cycles = 16.0;
    const int measured = (int)std::ceil(std::max(4096.0, cycles * rate / hz));
    const int settle = (int)std::ceil(std::max(8192.0, 8.0 * rate / hz));
    const double step = kTwoPi * hz / rate;
    double inRe = 0, inIm = 0, outRe = 0, outIm = 0;
    for (int n = 0; n < settle + measured; ++n) {
        const float x = amplitude * (float)std::sin(step * n);
        const float y = bank.processSample(type, x);
        if (n < settle)
            continue;
        const int m = n - settle;
        const double window = 0.5 - 0.5 * std::cos(kTwoPi * (m + 0.5) / measured);
        const double c = std::cos(step * n) * window, s = std::sin(step * n) * window;
        inRe += x * c;
        inIm += x * s;
        outRe += y * c;
        outIm += y * s;
    }
    return std::hypot(outRe, outIm) / std::hypot(inRe, inIm);
}

}  // namespace ostrel::test
