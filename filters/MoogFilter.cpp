#include "filters/MoogFilter.h"

#include "filters/FilterMath.h"

namespace ostrel {

MoogFilter::MoogFilter(const DspContext* ctx) : ctx(ctx) { configure(ctx->nyquist, 0.0f); }

void MoogFilter::configure(float c, float res) {
    constexpr float kResonanceScale = 0.95f;
    // ln 4: the feedback grows towards four times res as the cutoff falls,
    // making up for the ladder's loss of loop gain at low cutoffs.
    constexpr float kScaleLog = 1.386249f;
    c = clampOrLow(c, 0.0f, ctx->nyquist);
    res = clampOrLow(res, 0.0f, 1.0f);
    res = res * kResonanceScale;
    const float fr = c * ctx->twoOverSampleRate;
    k = 3.6f * fr - 1.6f * fr * fr - 1.0f;
    p = (k + 1.0f) * 0.5f;
    const float scale = floatExp((1.0f - p) * kScaleLog);
    r = res * scale;
    cutoff = c;
    resonance = res;
}

}  // namespace ostrel
