// Two-pole resonator at unit DC gain, its frequency exponential in the cutoff
// (about 28 Hz to 19 kHz with the parameter), low-pass only, poles inside the
// unit circle always. clearState zeroes its coefficients: silent until configure.
// No fixed setting takes the output past 149 from an input within +-1; two
// settings taken in turn at the update rhythm grew it without bound, so the
// state is held to 1024.
#pragma once

#include <cmath>

#include "dsp/DspContext.h"
#include "filters/StateHold.h"

namespace ostrel {

class X0xFilter {
public:
    explicit X0xFilter(const DspContext* ctx);

    void configure(float c, float res, float param);
    void clearState() { c1 = c2 = c0 = y1 = y2 = 0.0f; }

    float processSample(float x) {
        const float y = (c2 * y2 + c1 * y1) + c0 * x;
        y2 = y1;
        y1 = y;
        holdState(kStateLimit, std::fabs(y), y1, y2);
        return y1;
    }

    static constexpr float kStateLimit = 1024.0f;

    float cutoff = 0.0f;
    // Anything configure cannot be given, so the first configure computes the decay.
    float resonance = 1.0f;
    float decay = 0.0f;
    float c1 = 0.0f, c2 = 0.0f, c0 = 0.0f;
    float y1 = 0.0f, y2 = 0.0f;

private:
    const DspContext* ctx;
};

}  // namespace ostrel
