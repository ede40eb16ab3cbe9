/*
 * Turns cutoff and resonance into the coefficients that processSample reads, leaving the ladder's
 * running state alone.
 */
#include "filters/Moog2Filter.h"

#include "filters/FilterMath.h"

namespace ostrel {

Moog2Filter::Moog2Filter(const DspContext* ctx) : ctx(ctx) { configure(ctx->nyquist, 0.0f); }

void Moog2Filter::configure(float c, float res) {
    constexpr float kResonanceScale = 0.95f;
    c = clampOrLow(c, 0.0f, ctx->nyquist);
    res = clampOrLow(res, 0.0f, 1.0f);
    res = res * kResonanceScale;
    const float fr = c * ctx->twoOverSampleRate;
    const float fc = 1.0f - fr;
    p = fr + 0.8f * fr * fc;
    // Keeps each stage's linear DC gain, 2p / (1 + k), at one: fr 0.5 gives p 0.7 and k 0.4.
    k = p + p - 1.0f;
    // Loop gain compensation: the ladder loses gain at low cutoffs.
    q = res * (1.0f + 0.5f * fc * (1.0f - fc + 5.6f * fc * fc));
    cutoff = c;
    // Holds the scaled value, at most 0.95, not the argument as passed.
    resonance = res;
}

}  // namespace ostrel
