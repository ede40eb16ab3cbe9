#include "engine/Lfo.h"

#include <cmath>

namespace ostrel {

Lfo::Lfo(const DspContext* ctx)
    : ctx(ctx), rampBipolar(sharedTables().rampBipolar), sine65536(sharedTables().sine65536) {
    setRate(0.05f);
}

void Lfo::setRate(float r) {
    if (!(r >= kMinRate))  // also catches NaN
        r = kMinRate;
    rate = r;
    const float perSample = r * 65536.0f / ctx->sampleRate;
    const float scaled = perSample * 16384.0f + 0.5f;
    // Below one cycle per sample the phase sum never overflows; every rate
    // the parameters can set (up to 50 Hz) is far inside this bound.
    constexpr float kMaxIncrement = (float)(kCycle - 128);
    increment = scaled >= kMaxIncrement ? (int32_t)kMaxIncrement : (int32_t)std::nearbyint(scaled);
}

float Lfo::tick() {
    const int32_t idx = phase >> 14;
    float out;
    switch (waveform) {
        case 0:
            out = rampBipolar[idx];
            break;
        case 1:
            out = idx < pulseWidth ? -1.0f : 1.0f;
            break;
        case 2:
            out = idx < 32768 ? rampBipolar[2 * idx] : rampBipolar[131071 - 2 * idx];
            break;
        case 3:
            out = sine65536[idx];
            break;
        case 4:
            out = rampBipolar[noiseValue(noiseRegister) * 256];
            break;
        default:
            out = 0.0f;
            break;
    }
    advance();
    return out;
}

}  // namespace ostrel
