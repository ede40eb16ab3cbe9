#include "engine/Oscillator.h"

namespace ostrel {

Oscillator::Oscillator(const RateTables* tables) : tables(tables) {
    const SharedTables& shared = sharedTables();
    rampUnipolar = shared.rampUnipolar;
    rampBipolar = shared.rampBipolar;
    sine65536 = shared.sine65536;
    pulseOffsets = shared.pulseOffset;
    pulseDcs = shared.pulseDc;
    loadPitch(7200);
    setPulseWidth(32768);
}

void Oscillator::setPulseWidth(int w) {
    pulseWidth = w;
    const int k = w >> 4;
    pulseOffset = pulseOffsets[k];
    pulseDc = pulseDcs[k];
}

float Oscillator::tick() {
    constexpr int kMask = kWaveLength - 1;
    const int32_t i = phaseInt;
    const int32_t f = phaseFrac;
    const float c = rampUnipolar[f];
    const int32_t j = (i + 1) & kMask;
    const float* S = sawRow;
    const float* Q = parabolaRow;

    float out;
    switch (waveform) {
        case kSaw:
            out = c * S[j] + (1.0f - c) * S[i];
            break;
        case kPulse: {
            const float a = S[i] - S[(i + pulseOffset) & kMask];
            const float b = S[j] - S[(j + pulseOffset) & kMask];
            out = ((1.0f - c) * a + c * b) + pulseDc;
            break;
        }
        case kTri: {
            const float a = Q[i] - Q[(i - 2048) & kMask];
            const float b = Q[j] - Q[(j - 2048) & kMask];
            out = ((1.0f - c) * a + c * b) * 0.5f;
            break;
        }
        case kSine: {
            const int32_t k = i * 16 + (f >> 12);
            out = (1.0f - c) * sine65536[k] + c * sine65536[(k + 1) & 0xFFFF];
            break;
        }
        default: {
            const int32_t v = noiseValue(noiseRegister);
            out = rampBipolar[v * 256];
            break;
        }
    }

    step(i, f);
    return out;
}

}  // namespace ostrel
