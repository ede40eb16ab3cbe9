// Four-stage resonant ladder with a cubic clipper: 24 dB/oct low, band
// 3 x (stage 3 - stage 4), first-order high (input - low), and a "notch" that
// is low + high, i.e. the fed-back input itself. Bounded by the clipper.
#pragma once

#include "dsp/DspContext.h"
#include "filters/LadderClip.h"

namespace ostrel {

class Moog2Filter {
public:
    explicit Moog2Filter(const DspContext* ctx);

    void configure(float c, float res);
    void clearState() { b0 = b1 = b2 = b3 = b4 = 0.0f; }

    float processSample(float in) {
        const float x = in - q * b4;
        float t1 = b1;
        b1 = (x + b0) * p - b1 * k;
        const float t2 = b2;
        b2 = (b1 + t1) * p - b2 * k;
        t1 = b3;
        b3 = (b2 + t2) * p - b3 * k;
        b4 = ladderClip((b3 + t1) * p - b4 * k);
        b0 = x;
        switch (mode) {
            case 0:
                return b4;
            case 1:
                return 3.0f * (b3 - b4);
            case 2:
                return x - b4;
            case 3:
                return b4 + (x - b4);
            default:
                return 0.0f;
        }
    }

    float cutoff = 0.0f;
    float resonance = 0.0f;
    int mode = 0;
    float k = 0.0f;
    float p = 0.0f;
    float q = 0.0f;
    float b0 = 0.0f;
    float b1 = 0.0f, b2 = 0.0f, b3 = 0.0f, b4 = 0.0f;

private:
    const DspContext* ctx;
};

}  // namespace ostrel
