// Five-stage attack-hold-decay-sustain-release generator with straight
// segments. Times are full-scale: a stage moves the level by 1/samples per
// sample, so a decay to 0.5 takes half the decay time.
#pragma once

#include <cstdint>

#include "engine/DspContext.h"

namespace ostrel {

class Envelope {
public:
    enum Stage { kIdle = -1, kAttack = 0, kHold = 1, kDecay = 2, kSustain = 3, kRelease = 4 };

    explicit Envelope(const DspContext* ctx);

    // Seconds (sustain a level); attack 0 stands for 0.005 s. A running
    // stage keeps its step; the sustain level acts at once.
    void setTimes(float attack, float hold, float decay, float sustain, float release);
    void gateOn() {
        stage = kAttack;
        enteredStage = -1;
    }
    void gateOff() {
        stage = kRelease;
        enteredStage = -1;
    }
    void reset() {
        stage = kIdle;
        enteredStage = -1;
        level = 0.0f;
    }
    float tick();

    int samplesFor(float seconds) const;

    float attackTime = 0.01f;
    float holdTime = 0.0f;
    float decayTime = 0.25f;
    float sustainLevel = 0.5f;
    float releaseTime = 0.4f;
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
