// Five-stage attack-hold-decay-sustain-release generator with straight
// segments. Times are full-scale: a stage moves the level by 1/samples per
// sample, so a decay to 0.5 takes half the decay time.
#pragma once

#include <cstdint>

#include "dsp/DspContext.h"

namespace ostrel {

// The next sample runs a stage's entry step whenever enteredStage differs from stage. That step
// takes the stage's length from the sample counts, so new times reach a ramp or a hold only when
// it is next entered. One step field serves attack, decay and release, since only one of them runs
// at a time.
class Envelope {
public:
    enum Stage { kIdle = -1, kAttack = 0, kHold = 1, kDecay = 2, kSustain = 3, kRelease = 4 };

    explicit Envelope(const DspContext* ctx);

    // Seconds (sustain a level); attack 0 stands for 0.005 s. A running
    // stage keeps its step; the sustain level acts at once.
    void setTimes(float attack, float hold, float decay, float sustain, float release);
    // The level stays where it is, so a new gate climbs from there: at 0.4 with 100 attack
    // samples, about 60 ticks reach 1. Clearing enteredStage makes a gate during a running attack
    // take a fresh step.
    void gateOn() {
        stage = kAttack;
        enteredStage = -1;
    }
    // Release falls from the level the gate ends on. From idle, one tick outputs 0 and returns to
    // idle.
    void gateOff() {
        stage = kRelease;
        enteredStage = -1;
    }
    void reset() {
        stage = kIdle;
        enteredStage = -1;
        level = 0.0f;
    }
    float tick() {
        switch (stage) {
            case kAttack:
                if (enteredStage != kAttack) {
                    enteredStage = kAttack;
                    // A count of 0 would divide by zero in the step, so the stage ends within this
                    // one sample.
                    if (attackSamples == 0) {
                        level = 1.0f;
                        stage = kHold;
                        return 1.0f;
                    }
                    step = 1.0f / (float)attackSamples;
                }
                level = level + step;
                if (level >= 1.0f) {
                    level = 1.0f;
                    stage = kHold;
                }
                return level;
            case kHold:
                if (enteredStage != kHold) {
                    enteredStage = kHold;
                    holdLength = holdSamples;
                    holdCount = 0;
                }
                holdCount += 1;
                level = 1.0f;
                // The count rises before this test, so a hold length of 0 still gives one sample
                // at full level, just as a length of 1 does.
                if (holdCount >= holdLength) stage = kDecay;
                return 1.0f;
            case kDecay:
                if (enteredStage != kDecay) {
                    enteredStage = kDecay;
                    if (decaySamples == 0) {
                        level = sustainLevel;
                        stage = kSustain;
                        return level;
                    }
                    step = 1.0f / (float)decaySamples;
                }
                level = level - step;
                // If the sustain level is raised above the falling level, the decay ends here with
                // a jump up to it.
                if (level <= sustainLevel) {
                    level = sustainLevel;
                    stage = kSustain;
                }
                return level;
            case kSustain:
                level = sustainLevel;
                return level;
            case kRelease:
                if (enteredStage != kRelease) {
                    enteredStage = kRelease;
                    if (releaseSamples == 0) {
                        level = 0.0f;
                        stage = kIdle;
                        return 0.0f;
                    }
                    step = 1.0f / (float)releaseSamples;
                }
                level = level - step;
                if (level <= 0.0f) {
                    level = 0.0f;
                    stage = kIdle;
                }
                return level;
            default:
                level = 0.0f;
                return 0.0f;
        }
    }
    // n ticks into out.
    void render(float* out, int n);

    int samplesFor(float seconds) const;

    float attackTime = 0.01f;
    float holdTime = 0.0f;
    float decayTime = 0.25f;
    float sustainLevel = 0.5f;
    float releaseTime = 0.4f;
    // The counts follow the sample rate only at construction and in setTimes; a later change of
    // rate leaves them as they are.
    int32_t attackSamples = 0;
    int32_t holdSamples = 0;
    int32_t decaySamples = 0;
    int32_t releaseSamples = 0;
    int32_t stage = kIdle;
    int32_t enteredStage = -1;
    float step = 0.0f;
    float level = 0.0f;
    int32_t holdCount = 0;
    int32_t holdLength = 0;

private:
    const DspContext* ctx;
};

}  // namespace ostrel
