#include "filters/Filter8580.h"

#include "filters/FilterMath.h"

namespace ostrel {

Filter8580::Filter8580(const DspContext* ctx) : ctx(ctx) {
    setIterations(ctx->sampleRate);
    configure(ctx->nyquist, 0.0f);
}

void Filter8580::setIterations(float sampleRate) {
    // Steps of the 200 kHz core that fit in one sample, rounded to nearest.
    const float steps = kCoreRate / sampleRate + 0.5f;
    // Only a rate that is not positive, or below 1e-4 Hz, could leave the int
    // range; run no steps then.
    constexpr float kIntLimit = 2147483520.0f;  // largest float below 2^31
    iterations = (steps >= 0.0f && steps <= kIntLimit) ? (int)steps : 0;
}

void Filter8580::configure(float c, float res) {
    constexpr float kCoreStep = 0.000005f;  // 1 / 200000
    constexpr float kBaseQ = 0.707f;
    c = clampOrLow(c, 0.0f, kMaxCutoff);
    res = clampOrLow(res, 0.0f, 1.0f);
    w = (ctx->pi + ctx->pi) * c * kCoreStep;
    invQ = 1.0f / (res + kBaseQ);
    cutoff = c;
    resonance = res;
}

}  // namespace ostrel
