// Low-frequency oscillator: a 30-bit phase accumulator read through the
// 65536-entry tables, waves saw (rising), pulse, triangle, sine and a noise
// step per cycle. Rates beyond the parameters' 50 Hz come only from the
// modulation matrix; they are bounded below one cycle per sample.
#pragma once

#include <cstdint>
#include <type_traits>

#include "dsp/DspContext.h"
#include "engine/Noise.h"
#include "engine/Rounding.h"
#include "engine/Tables.h"

namespace ostrel {

class Lfo {
public:
    explicit Lfo(const DspContext* ctx);

    void setRate(float r) {
        rate = boundedRate(r);
        increment = incrementFor(rate);
    }
    static float boundedRate(float r) { return r >= kMinRate ? r : kMinRate; }  // also catches NaN
    // The phase increment of a rate already bounded below.
    int32_t incrementFor(float r) const {
        // r * 65536 / sampleRate * 16384 in one division: scaling by a power of two
        // is exact on either side of it (and an overflow, either way, ends at
        // the bound below), so this is the same float with one step less on
        // the path from a modulated speed to the next phase.
        const float scaled = r * kPhasePerCycle / ctx->sampleRate + 0.5f;
        return scaled >= kMaxIncrement ? kMaxIncrementInt : roundHalfEvenNonNegative(scaled);
    }
    void setPulseWidth(int width) { pulseWidth = width < 0 ? 0 : (width > 65536 ? 65536 : width); }
    void setWaveform(int wave) { waveform = wave < 0 ? 0 : (wave > 4 ? 4 : wave); }
    void configure(float rate, int width, int wave, bool trigger) {
        setRate(rate);
        setPulseWidth(width);
        setWaveform(wave);
        retrigger = trigger;
    }
    void restart() {
        phase = 0;
        noiseRegister = kNoiseSeed;
    }
    // The moving part of the state, for a caller that runs the LFO in a loop
    // of its own and keeps it in registers meanwhile.
    struct Motion {
        int32_t phase;
        int32_t increment;
        int32_t noise;
    };
    Motion motion() const { return {phase, increment, noiseRegister}; }
    void setMotion(const Motion& m) {
        phase = m.phase;
        increment = m.increment;
        noiseRegister = m.noise;
    }
    float tick(Motion& m) const {
        const float out = valueAt(m.phase >> kIndexShift, m.noise);
        advance(m);
        return out;
    }
    static void advance(Motion& m) {
        const int32_t sum = m.phase + m.increment;
        if (sum > kCycle - 1) {
            m.phase = sum & (kCycle - 1);
            m.noise = clockNoise(m.noise);
        } else {
            m.phase = sum;
        }
    }

    float tick() {
        Motion m = motion();
        const float out = tick(m);
        setMotion(m);
        return out;
    }
    // Moves the phase and the noise register exactly as tick does, for a
    // sample whose output nobody reads.
    void advance() {
        Motion m = motion();
        advance(m);
        setMotion(m);
    }
    // n ticks into out, at the current rate.
    void render(float* out, int n) {
        Motion m = motion();
        withWave([&](auto wave) { renderWave<decltype(wave)::value>(out, n, m); });
        setMotion(m);
    }
    // n samples whose speeds a slot sets, sample k's speed acting from
    // sample k + 1 on, as setRate between two ticks would; out, when given,
    // receives the ticks. The speeds of the stretch are known before it runs,
    // so the increments are worked out first, all in one loop.
    void renderAtSpeeds(float* out, int n, const float* speeds);
    // n unread samples at the current rate: below one cycle per sample a
    // sample wraps at most once, so the noise steps once per cycle passed.
    void skip(int n) {
        if (increment < 0) {
            for (int k = 0; k < n; ++k) advance();
            return;
        }
        const int64_t end = (int64_t)phase + (int64_t)increment * n;
        for (int64_t c = end >> kPhaseBits; c > 0; --c) noiseRegister = clockNoise(noiseRegister);
        phase = (int32_t)(end & (kCycle - 1));
    }

    static constexpr int kPhaseBits = 30;
    static constexpr int32_t kCycle = 1 << kPhaseBits;
    static constexpr float kMinRate = 0.00001f;

    int32_t phase = 0;
    int32_t increment = 0;
    int32_t waveform = 0;
    int32_t pulseWidth = 32768;
    float rate = 0.05f;
    bool retrigger = false;
    int32_t noiseRegister = kNoiseSeed;

private:
    static constexpr int kIndexShift = 14;                  // 30-bit phase to a 16-bit table index
    static constexpr float kPhasePerCycle = 1073741824.0f;  // 65536 * 16384
    // Below one cycle per sample the phase sum never overflows; every rate
    // the parameters can set (up to 50 Hz) is far inside this bound.
    static constexpr float kMaxIncrement = (float)(kCycle - 128);
    static constexpr int32_t kMaxIncrementInt = (int32_t)kMaxIncrement;
    static constexpr float kIntegerStep = 8388608.0f;  // 2^23, as roundHalfEvenNonNegative adds it

    // Calls run with the wave as a constant, std::integral_constant<int, W>,
    // so that a loop over a stretch is made for each wave; -1 for a wave out
    // of range.
    template <class Run>
    void withWave(Run&& run) const {
        switch (waveform) {
            case 0:
                return run(std::integral_constant<int, 0>{});
            case 1:
                return run(std::integral_constant<int, 1>{});
            case 2:
                return run(std::integral_constant<int, 2>{});
            case 3:
                return run(std::integral_constant<int, 3>{});
            case 4:
                return run(std::integral_constant<int, 4>{});
            default:
                return run(std::integral_constant<int, -1>{});
        }
    }
    template <int Wave>
    void renderWave(float* out, int n, Motion& m) const {
        for (int k = 0; k < n; ++k) {
            out[k] = waveAt<Wave>(m.phase >> kIndexShift, m.noise);
            advance(m);
        }
    }
    template <int Wave>
    void renderWaveAt(float* out, int n, const int32_t* increments, Motion& m) const {
        for (int k = 0; k < n; ++k) {
            m.increment = increments[k];
            if (out) out[k] = waveAt<Wave>(m.phase >> kIndexShift, m.noise);
            advance(m);
        }
    }
    template <int Wave>
    float waveAt(int32_t idx, int32_t noise) const {
        if constexpr (Wave < 0) return valueAt(idx, noise);  // a wave out of range, as tick has it
        if constexpr (Wave == 0) return rampBipolar[idx];
        if constexpr (Wave == 1) return idx < pulseWidth ? -1.0f : 1.0f;
        if constexpr (Wave == 2) return idx < 32768 ? rampBipolar[2 * idx] : rampBipolar[131071 - 2 * idx];
        if constexpr (Wave == 3) return sine65536[idx];
        if constexpr (Wave == 4) return rampBipolar[noiseValue(noise) * 256];
    }

    float valueAt(int32_t idx, int32_t noise) const {
        switch (waveform) {
            case 0:
                return rampBipolar[idx];
            case 1:
                return idx < pulseWidth ? -1.0f : 1.0f;
            case 2:
                return idx < 32768 ? rampBipolar[2 * idx] : rampBipolar[131071 - 2 * idx];
            case 3:
                return sine65536[idx];
            case 4:
                return rampBipolar[noiseValue(noise) * 256];
            default:
                return 0.0f;
        }
    }

    const DspContext* ctx;
    const float* rampBipolar;
    const float* sine65536;
};

}  // namespace ostrel
