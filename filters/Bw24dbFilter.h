// Fourth-order Butterworth low-pass (24 dB/oct), two bilinear biquads, Q up to
// 41 with resonance; unit DC gain, cutoff held to 0.0005..0.45 of the rate. Each
// section takes its own gain at its input, keeping its state at signal level.
// No fixed setting takes a section's state past 15354 from an input within
// +-1 (the second section at full resonance and 0.45 of the rate); cutoff
// jumps at the update rhythm grew it to infinity, so each section's state is
// held to 65536.
#pragma once

#include <cmath>

#include "dsp/DspContext.h"
#include "filters/StateHold.h"

namespace ostrel {

class Bw24dbFilter {
public:
    explicit Bw24dbFilter(const DspContext* ctx);

    void updateSampleRate();
    void configure(float c, float res);
    void clearState() { history1 = history2 = history3 = history4 = 0.0f; }

    float processSample(float in) {
        float s = g1 * in;
        s = s - coef0 * history1;
        const float new1 = s - coef1 * history2;
        const float o1 = (new1 + 2.0f * history1) + history2;
        history2 = history1;
        history1 = new1;
        holdState(kStateLimit, std::fabs(new1), history1, history2);
        s = g2 * o1;
        s = s - coef2 * history3;
        const float new2 = s - coef3 * history4;
        const float out = (new2 + 2.0f * history3) + history4;
        history4 = history3;
        history3 = new2;
        holdState(kStateLimit, std::fabs(new2), history3, history4);
        return out;
    }

    static constexpr float kStateLimit = 65536.0f;

    float t0 = 0.0f;
    float t1 = 0.0f;
    float t2 = 0.0f;
    float t3 = 0.0f;
    float coef0 = 0.0f, coef1 = 0.0f;
    float coef2 = 0.0f, coef3 = 0.0f;
    float history1 = 0.0f, history2 = 0.0f;
    float history3 = 0.0f, history4 = 0.0f;
    float g1 = 0.0f;  // input gain of section 1
    float g2 = 0.0f;  // input gain of section 2
    float minCutoff = 0.0f;
    float maxCutoff = 0.0f;

private:
    const DspContext* ctx;
};

}  // namespace ostrel
