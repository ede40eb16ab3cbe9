/*
 * Turns cutoff and resonance into coefficients for two biquads in cascade, which share cc and e
 * and differ only in damping. After a rate change the old coefficients stay until configure runs
 * again.
 */
#include "filters/Bw24dbFilter.h"

#include "filters/FilterMath.h"

namespace ostrel {

Bw24dbFilter::Bw24dbFilter(const DspContext* ctx) : ctx(ctx) {
    // Must come before configure: with both cutoff limits still 0, c would be held to 0 and the
    // divisions by w would be by zero.
    updateSampleRate();
    configure(ctx->nyquist, 0.0f);
}

void Bw24dbFilter::updateSampleRate() {
    // Kept below the Nyquist frequency so the prewarping tangent stays finite.
    constexpr float kMinFraction = 0.0005f;
    constexpr float kMaxFraction = 0.45f;
    const float sr = ctx->sampleRate;
    t0 = 4.0f * sr * sr;
    t1 = 8.0f * sr * sr;
    t2 = 2.0f * sr;
    t3 = ctx->pi / sr;
    minCutoff = sr * kMinFraction;
    maxCutoff = sr * kMaxFraction;
}

void Bw24dbFilter::configure(float c, float res) {
    // 2 cos(3 pi / 8) and 2 cos(pi / 8): the two sections' Butterworth damping.
    constexpr float kDamping1 = 0.765367f;
    constexpr float kDamping2 = 1.847759f;
    constexpr float kResonanceQ = 40.0f;
    if (!(c >= minCutoff))  // also catches NaN
        c = minCutoff;
    else if (c > maxCutoff)
        c = maxCutoff;
    res = clampOrLow(res, 0.0f, 1.0f);
    // Prewarped cutoff. At a quarter of the rate the tangent is 1, so w = t2, cc = 2 and e = 0, up
    // to rounding.
    const float w = floatTan(t3 * c) * t2;
    const float q = kResonanceQ * res + 1.0f;
    const float a1 = (kDamping1 / q) / w;
    const float b = 1.0f / (w * w);
    const float cc = t0 * b + 1.0f;
    g1 = 1.0f / (cc + t2 * a1);
    const float e = 2.0f - t1 * b;
    coef0 = e * g1;
    coef1 = g1 * (cc - t2 * a1);
    const float a2 = (kDamping2 / q) / w;
    g2 = 1.0f / (cc + t2 * a2);
    coef2 = e * g2;
    coef3 = g2 * (cc - t2 * a2);
}

}  // namespace ostrel
