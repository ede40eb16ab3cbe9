#include "filters/X0xFilter.h"

#include "filters/FilterMath.h"

namespace ostrel {

X0xFilter::X0xFilter(const DspContext* ctx) : ctx(ctx) { configure(ctx->nyquist, 0.0f, 0.0f); }

void X0xFilter::configure(float c, float res, float param) {
    c = clampOrLow(c, 0.0f, ctx->nyquist);
    res = clampOrLow(res, 0.0f, 1.0f);
    param = clampOrLow(param, -1.0f, 1.0f);
    cutoff = c;
    // The decay's exponential is only worth recomputing when the resonance moves.
    if (res != resonance) {
        resonance = res;
        decay = floatExp(3.455f * res - 1.2f);
    }
    // The resonator's frequency in Hz: about 450 Hz at the bottom of the range
    // with resonance 1 and parameter 0, 8.6 times that at the top.
    const float hz =
        floatExp(2.1553f * (c * ctx->twoOverSampleRate) + (1.5876f * param + 6.109f) - 1.2f * (1.0f - res));
    const float g = hz * ctx->piOverSampleRate;
    const float radius = floatExp(-g / decay);
    c1 = 2.0f * floatCos(2.0f * g) * radius;
    c2 = -radius * radius;
    c0 = 1.0f - c1 - c2;
}

}  // namespace ostrel
