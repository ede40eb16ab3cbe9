// Four one-pole stages in a resonant ladder with a cubic clipper on the last:
// 24 dB/oct low-pass only, bounded for every setting by the clipper. At the top
// cutoff the stage pole sits at -1, so a Nyquist residue rings undamped.
#pragma once

#include "dsp/DspContext.h"
#include "filters/LadderClip.h"

namespace ostrel {

class MoogFilter {
public:
    explicit MoogFilter(const DspContext* ctx);

    void configure(float c, float res);
    void clearState() {
        y1 = y2 = y3 = y4 = 0.0f;
        oldx = oldy1 = oldy2 = oldy3 = 0.0f;
    }

    float processSample(float in) {
        const float x = in - r * y4;
        y1 = x * p + oldx * p - k * y1;
        y2 = y1 * p + oldy1 * p - k * y2;
        y3 = y2 * p + oldy2 * p - k * y3;
        y4 = ladderClip(y3 * p + oldy3 * p - k * y4);
        oldx = x;
        oldy1 = y1;
        oldy2 = y2;
        oldy3 = y3;
        return y4;
    }

    float cutoff = 0.0f;
    float resonance = 0.0f;
    float p = 0.0f;
    float k = 0.0f;
    float r = 0.0f;
    float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f, y4 = 0.0f;
    float oldx = 0.0f, oldy1 = 0.0f, oldy2 = 0.0f, oldy3 = 0.0f;

private:
    const DspContext* ctx;
};

}  // namespace ostrel
