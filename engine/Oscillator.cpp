#include "engine/Oscillator.h"

namespace ostrel {

Oscillator::Oscillator(const RateTables* tables) : tables(tables), shared(sharedTables()) {
    setPitchIndex(7200);
    setPulseWidth(32768);
}

void Oscillator::setPulseWidth(int w) {
    pulseWidth = w;
    const int k = w >> 4;
    pulseOffset = shared.pulseOffset[k];
    pulseDc = shared.pulseDc[k];
}

float Oscillator::tick() {
    constexpr int kMask = kWaveLength - 1;
    int32_t i = phaseInt;
    int32_t f = phaseFrac;
    const float c = shared.rampUnipolar[f];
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
            out = (1.0f - c) * shared.sine65536[k] + c * shared.sine65536[(k + 1) & 0xFFFF];
            break;
        }
        default: {
            const int32_t v = noiseValue(noiseRegister);
            out = shared.rampBipolar[v * 256];
            break;
        }
    }

    f += incFrac;
    if (f > 65535) {
        i += 1;
        f -= 65536;
    }
    i += incInt;
    wrapped = i >= kWaveLength;
    if (wrapped)
        noiseRegister = clockNoise(noiseRegister);
    phaseInt = i & kMask;
    phaseFrac = f;

    // Hard sync: the source ticks before this oscillator in the same sample
    // only for oscillators 2 and 3; oscillator 1 sees its source's wrap of
    // the previous sample. Either way the restart lands on a source wrap.
    if (syncEnabled && syncSource && syncSource->wrapped) {
        phaseInt = 0;
        phaseFrac = 0;
    }
    return out;
}

}  // namespace ostrel
