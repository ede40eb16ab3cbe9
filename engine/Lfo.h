// Low-frequency oscillator: a 30-bit phase accumulator read through the
// 65536-entry tables, waves saw (rising), pulse, triangle, sine and a noise
// step per cycle. Rates beyond the parameters' 50 Hz come only from the
// modulation matrix; they are bounded below one cycle per sample.
#pragma once

#include <cstdint>

#include "engine/DspContext.h"
#include "engine/Noise.h"
#include "engine/Tables.h"

namespace ostrel {

class Lfo {
public:
    explicit Lfo(const DspContext* ctx);

    void setRate(float r);
    void configure(float rate, int width, int wave, bool trigger) {
        setRate(rate);
        pulseWidth = width < 0 ? 0 : (width > 65536 ? 65536 : width);
        waveform = wave < 0 ? 0 : (wave > 4 ? 4 : wave);
        retrigger = trigger;
    }
    void restart() {
        phase = 0;
        noiseRegister = kNoiseSeed;
    }
    float tick();
    // Moves the phase and the noise register exactly as tick does, for a
    // sample whose output nobody reads.
    void advance() {
        const int32_t sum = phase + increment;
        if (sum > kCycle - 1) {
            phase = sum & (kCycle - 1);
            noiseRegister = clockNoise(noiseRegister);
        } else {
            phase = sum;
        }
    }

    static constexpr int32_t kCycle = 1 << 30;
    static constexpr float kMinRate = 0.00001f;

    int32_t phase = 0;
    int32_t increment = 0;
    int32_t waveform = 0;
    int32_t pulseWidth = 32768;
    float rate = 0.05f;
    bool retrigger = false;
    int32_t noiseRegister = kNoiseSeed;

private:
    const DspContext* ctx;
    const float* rampBipolar;
    const float* sine65536;
};

}  // namespace ostrel
