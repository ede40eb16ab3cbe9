// State-variable core stepped `iterations` times a sample on a 200 kHz time
// base, 12 dB/oct to 12 kHz, turning at c * iterations * rate / 200000. Its
// low, high and notch are the negatives of the usual responses; band is not.
#pragma once

#include "engine/DspContext.h"

namespace ostrel {

class Filter8580 {
public:
    explicit Filter8580(const DspContext* ctx);

    void configure(float c, float res);
    void setIterations(float sampleRate);
    // The context holds a new rate.
    void updateSampleRate() { setIterations(ctx->sampleRate); }
    void clearState() { high = band = low = 0.0f; }

    float processSample(float in) {
        for (int i = 0; i < iterations; ++i) {
            low = low - w * band;
            band = band - w * high;
            high = invQ * band - low - in;
        }
        switch (mode) {
            case 0:
                return low;
            case 1:
                return band;
            case 2:
                return high;
            case 3:
                return high + low;
            default:
                return 0.0f;
        }
    }

    static constexpr float kMaxCutoff = 12000.0f;
    static constexpr float kCoreRate = 200000.0f;

    float cutoff = 0.0f;
    float resonance = 0.0f;
    int mode = 0;
    int iterations = 0;
    float w = 0.0f;
    float invQ = 0.0f;
    float high = 0.0f, band = 0.0f, low = 0.0f;

private:
    const DspContext* ctx;
};

}  // namespace ostrel
