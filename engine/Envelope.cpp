#include "engine/Envelope.h"

#include <cmath>

namespace ostrel {

Envelope::Envelope(const DspContext* ctx) : ctx(ctx) {
    attackSamples = samplesFor(attackTime);
    holdSamples = samplesFor(holdTime);
    decaySamples = samplesFor(decayTime);
    releaseSamples = samplesFor(releaseTime);
}

int Envelope::samplesFor(float seconds) const {
    const float samples = seconds * ctx->sampleRate + 0.5f;
    // Sample counts beyond a day of audio, or from a damaged value, are held
    // at a bound the stage arithmetic can carry.
    constexpr float kMaxSamples = 2147483520.0f;
    if (!(samples > 0.0f))
        return 0;
    if (samples >= kMaxSamples)
        return (int)kMaxSamples;
    return (int)std::nearbyint(samples);
}

void Envelope::setTimes(float attack, float hold, float decay, float sustain, float release) {
    if (attack == 0.0f)
        attack = 0.005f;
    attackTime = attack;
    attackSamples = samplesFor(attack);
    holdTime = hold;
    holdSamples = samplesFor(hold);
    decayTime = decay;
    decaySamples = samplesFor(decay);
    sustainLevel = sustain;
    releaseTime = release;
    releaseSamples = samplesFor(release);
}

float Envelope::tick() {
    switch (stage) {
        case kAttack:
            if (enteredStage != kAttack) {
                enteredStage = kAttack;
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
            if (holdCount >= holdLength)
                stage = kDecay;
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

}  // namespace ostrel
