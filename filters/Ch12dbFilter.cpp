/*
 * Maps clamped cutoff and resonance to the sine-based integrator step f and a damping that falls
 * from 1 to 0.05 at full resonance.
 */
#include "filters/Ch12dbFilter.h"

#include "filters/FilterMath.h"

namespace ostrel {

Ch12dbFilter::Ch12dbFilter(const DspContext* ctx) : ctx(ctx) { configure(ctx->nyquist, 0.0f); }

void Ch12dbFilter::configure(float c, float res) {
    constexpr float kResonanceScale = 0.95f;
    c = clampOrLow(c, 0.0f, ctx->nyquist);
    res = clampOrLow(res, 0.0f, 1.0f);
    f = floatSin(ctx->pi * c * ctx->invSampleRate);
    cutoff = c;
    damping = 1.0f - res * kResonanceScale;
}

}  // namespace ostrel
