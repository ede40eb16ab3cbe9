#include "filters/DirtyFilter.h"

#include "filters/FilterMath.h"

namespace ostrel {

DirtyFilter::DirtyFilter(const DspContext* ctx) : ctx(ctx) { configure(ctx->nyquist, 0.0f); }

void DirtyFilter::configure(float c, float res) {
    constexpr float kResonanceScale = 0.985f;
    constexpr float kBelowOne = 0.99999f;
    c = clampOrLow(c, 0.0f, kMaxCutoff);
    res = clampOrLow(res, 0.0f, 1.0f);
    const float q = res * kResonanceScale;
    f = c * ctx->twoOverSampleRate;
    // f = 1 would divide by zero below; the hold to the 44.1 kHz top keeps
    // lower rates well away from it too.
    if (f == 1.0f) f = kBelowOne;
    if (f > kMaxF) f = kMaxF;
    fb = q + q / (1.0f - f);
    cutoff = c;
    resonance = q;
}

}  // namespace ostrel
