// Two one-pole stages with band feedback: resonant 12 dB/oct low plus band, high
// (first order) and notch; band and high are read before the update. f is held
// at its 44.1 kHz top, so rates below that cannot push the loop unstable.
// No fixed setting takes the state past 91 from an input within +-1; a
// cutoff switched between the top and a few hundred Hz at the update rhythm
// grew it without bound, so the state is held to 512.
#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/DspContext.h"
#include "filters/StateHold.h"

namespace ostrel {

class DirtyFilter {
public:
    explicit DirtyFilter(const DspContext* ctx);

    void configure(float c, float res);
    void clearState() {
        buf0 = 0.0f;
        buf1 = 0.0f;
    }

    float processSample(float in) {
        const float hp = in - buf0;
        const float bp = buf0 - buf1;
        buf0 = buf0 + f * (hp + fb * bp);
        buf1 = buf1 + f * (buf0 - buf1);
        holdState(kStateLimit, std::max(std::fabs(buf0), std::fabs(buf1)), buf0, buf1);
        switch (mode) {
            case 0:
                return buf1;
            case 1:
                return bp;
            case 2:
                return hp;
            case 3:
                return hp + buf1;
            default:
                return 0.0f;
        }
    }

    static constexpr float kMaxCutoff = 20000.0f;
    // What 20 kHz gives at 44.1 kHz; at lower rates f would reach 1 and the
    // feedback q / (1 - f) would run away.
    static constexpr float kMaxF = kMaxCutoff * (1.0f / 22050.0f);
    static constexpr float kStateLimit = 512.0f;

    float cutoff = 0.0f;
    float resonance = 0.0f;
    int mode = 0;
    float fb = 0.0f;
    float f = 0.0f;
    float buf0 = 0.0f;
    float buf1 = 0.0f;

private:
    const DspContext* ctx;
};

}  // namespace ostrel
