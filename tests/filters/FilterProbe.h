// Test helpers: a filter bank at a chosen rate, and the gain of one model at
// one frequency, measured from a processed sine.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>

#include "engine/DspContext.h"
#include "filters/FilterBank.h"

namespace ostrel::test {

// The types that select a model run 1 .. kLastModelType, so the tables over
// them take in a new model by themselves.
inline constexpr int kLastModelType = static_cast<int>(kFilterModelCount);

struct BankAtRate {
    explicit BankAtRate(float rate) {
        ctx.setRate(rate);
        bank = std::make_unique<FilterBank>(&ctx);
    }
    DspContext ctx;
    std::unique_ptr<FilterBank> bank;
};

inline double toDb(double gain) { return 20.0 * std::log10(gain); }

// Deterministic white noise in -1..1.
struct Noise {
    uint32_t state = 0x12345678u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return (float)(int32_t)state * (1.0f / 2147483648.0f);
    }
};

// One model with fixed settings; each measurement starts from a cleared,
// freshly configured model.
struct Probe {
    FilterBank& bank;
    int type;
    int mode;
    float cutoff;
    float resonance;
    float param;
    double rate;

    void reset() {
        bank.clearAll();
        bank.applyMode(type, mode);
        bank.configure(type, cutoff, resonance, param);
    }

    // |output| / |input| at `hz`: a sine of small amplitude (the ladders'
    // clippers stay linear), Hann-windowed correlation over at least 16
    // cycles once the model has settled.
    double gain(double hz) {
        constexpr double kTwoPi = 6.283185307179586;
        constexpr float kAmplitude = 0.05f;
        reset();
        const int measured = (int)std::ceil(std::max(4096.0, 16.0 * rate / hz));
        const int settle = (int)std::ceil(std::max(4096.0, 8.0 * rate / hz));
        const std::complex<double> turn = std::polar(1.0, kTwoPi * hz / rate);
        const std::complex<double> windowTurn = std::polar(1.0, kTwoPi / measured);
        std::complex<double> phasor = 1.0, windowPhasor = std::polar(1.0, kTwoPi * 0.5 / measured);
        std::complex<double> in = 0.0, out = 0.0;
        for (int n = 0; n < settle + measured; ++n) {
            const float x = kAmplitude * (float)phasor.imag();
            const float y = bank.processSample(type, x);
            if (n >= settle) {
                const double window = 0.5 - 0.5 * windowPhasor.real();
                in += (double)x * window * std::conj(phasor);
                out += (double)y * window * std::conj(phasor);
                windowPhasor *= windowTurn;
            }
            phasor *= turn;
            if ((n & 1023) == 0) phasor /= std::abs(phasor);
        }
        return std::abs(out) / std::abs(in);
    }
    double gainDb(double hz) { return toDb(gain(hz)); }
};

}  // namespace ostrel::test
