// Ramps that smooth a jump in a control value. The velocity and controller 1
// sources reach a new value in a fixed time (0.05 s); the cutoff moves at a
// fixed speed instead, a two-hundredth of the sample rate in hertz per
// sample, however far it goes. All of them run every sample, also while no
// note sounds.
#pragma once

#include <cmath>

#include "engine/Stretch.h"

namespace ostrel {

// One sample of a ramp: move by the step, land on the target when reaching
// or passing it, and stop there.
inline void rampStep(float& value, float& step, float target) {
    if (step == 0.0f) return;
    value = value + step;
    if ((step > 0.0f && value >= target) || (step < 0.0f && value <= target)) {
        value = target;
        step = 0.0f;
    }
}

// n samples of a ramp into out, each the value after that sample's step. The
// state stays in locals for the loop: the stores into out could otherwise
// alias it.
inline void runRamp(float& value, float& step, float target, int n, StretchFloats& out) {
    float v = value;
    float s = step;
    if (s == 0.0f) {
        for (int k = 0; k < n; ++k) out[k] = v;
        return;
    }
    for (int k = 0; k < n; ++k) {
        rampStep(v, s, target);
        out[k] = v;
    }
    value = v;
    step = s;
}

// A value of its own heading for its target in equal steps.
class Ramp {
public:
    // Heads for a new target in 0.05 s (the coefficient is 1/(0.05 * rate)).
    void setTarget(float newTarget, float smoothingCoeff) {
        target = newTarget;
        step = newTarget != current ? (newTarget - current) * smoothingCoeff : 0.0f;
    }
    // Holds the value where it stands, at value.
    void settle(float value) {
        current = value;
        step = 0.0f;
    }
    bool moving() const { return step != 0.0f; }

    // n samples into out, each the value after that sample's step.
    void run(int n, StretchFloats& out) { runRamp(current, step, target, n, out); }

    float current = 0.0f;
    float step = 0.0f;
    float target = 0.0f;
};

// The cutoff's ramp moves the cutoff setting itself, which it does not own.
class CutoffRamp {
public:
    // Heads from the cutoff at `from` for `to`; no distance, no motion.
    void setTarget(float from, float to, float smoothingCoeff) {
        if (to == from) {
            step = 0.0f;
            return;
        }
        target = to;
        const float d = to - from;
        step = d / (std::fabs(d) * 10.0f * smoothingCoeff);
    }
    void stop() { step = 0.0f; }
    bool moving() const { return step != 0.0f; }

    // n samples of the cutoff into out, each after that sample's step.
    void run(int n, float& cutoff, StretchFloats& out) { runRamp(cutoff, step, target, n, out); }

    float step = 0.0f;
    float target = 0.0f;
};

}  // namespace ostrel
