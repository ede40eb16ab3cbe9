// Two-integrator state-variable filter, 12 dB/oct, low/band/high/notch; stable
// over 0..Nyquist. Its f has no factor 2, so it turns about an octave below the
// cutoff, and the input is scaled by the damping (low DC gain 1 - 0.95 res).
#pragma once

#include "dsp/DspContext.h"

namespace ostrel {

class Ch12dbFilter {
public:
    explicit Ch12dbFilter(const DspContext* ctx);

    void configure(float c, float res);
    void clearState() { low = band = high = notch = 0.0f; }

    float processSample(float in) {
        low = low + f * band;
        high = damping * in - low - damping * band;
        band = band + f * high;
        notch = high + low;
        switch (mode) {
            case 0:
                return low;
            case 1:
                return band;
            case 2:
                return high;
            case 3:
                return notch;
            default:
                return 0.0f;
        }
    }

    float cutoff = 0.0f;
    float damping = 0.0f;
    int mode = 0;
    float f = 0.0f;
    float low = 0.0f, band = 0.0f, high = 0.0f, notch = 0.0f;

private:
    const DspContext* ctx;
};

}  // namespace ostrel
