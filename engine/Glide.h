// Glide: the note's pitch moving linearly in cents from the old note to the
// new one in the glide time, whatever the interval. The position keeps 14
// fraction bits, so slow glides over small intervals still move.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/Stretch.h"

namespace ostrel {

class Glide {
public:
    // The glide time in samples, from the sample rate of the moment; a later
    // change of rate leaves it as it is.
    void setTime(float seconds, float sampleRate) { samples = std::floor(seconds * sampleRate + 0.5f); }

    // A new note at pitch `target`: glides there from the current pitch, or
    // jumps there. A glide still running stops when the new note does not glide.
    void startNote(int32_t target, bool glides) {
        if (glides) {
            const float distance = (float)(target - notePitch);
            rate = increment(distance / samples * kOne + 0.5f);
            position = notePitch * (1 << kFractionBits);
            this->target = target;
        } else {
            notePitch = target;
        }
        gliding = glides;
    }

    // Ends a running glide at once, on its target.
    void finish() {
        if (!gliding) return;
        notePitch = target;
        gliding = false;
    }

    // The note's pitch for each of n samples. The state is held in locals
    // for the loop: the stores into out could otherwise alias it.
    void run(int n, StretchInts& out) {
        int32_t pitch = notePitch;
        if (!gliding) {
            for (int k = 0; k < n; ++k) out[k] = pitch;
            return;
        }
        bool moving = true;
        int32_t p = position;
        const int32_t r = rate;
        const int32_t t = target;
        for (int k = 0; k < n; ++k) {
            if (moving) {
                p += r;
                pitch = p >> kFractionBits;
                if ((r < 0 && pitch <= t) || (r >= 0 && pitch >= t)) {
                    moving = false;
                    pitch = t;
                }
            }
            out[k] = pitch;
        }
        gliding = moving;
        position = p;
        notePitch = pitch;
    }

    int32_t notePitch = 7200;  // what the oscillators' pitches are built on
    bool gliding = false;
    int32_t rate = 0;      // per sample, with the position's fraction bits
    int32_t position = 0;  // the pitch with kFractionBits fraction bits
    int32_t target = 0;
    float samples = 0.0f;  // the glide time

private:
    static constexpr int32_t kFractionBits = 14;
    static constexpr float kOne = 16384.0f;  // 1 << kFractionBits
    static_assert(kOne == (float)(1 << kFractionBits));

    // Truncation toward zero that a zero glide time (infinite or undefined
    // rate) cannot overflow: the bound still reaches any target in one sample.
    static int32_t increment(float perSample) {
        constexpr float kBound = 1073741824.0f;
        if (perSample != perSample) return 0;
        if (perSample >= kBound) return (int32_t)kBound;
        if (perSample <= -kBound) return -(int32_t)kBound;
        return (int32_t)perSample;
    }
};

}  // namespace ostrel
