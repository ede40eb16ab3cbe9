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
    if (!(samples > 0.0f)) return 0;
    if (samples >= kMaxSamples) return (int)kMaxSamples;
    return (int)std::nearbyint(samples);
}

void Envelope::setTimes(float attack, float hold, float decay, float sustain, float release) {
    if (attack == 0.0f) attack = 0.005f;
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

void Envelope::render(float* out, int n) {
    int k = 0;
    while (k < n) {
        // Sustain and idle hold one level until the next gate, and no gate
        // comes in the middle of a render.
        if (stage == kSustain) {
            level = sustainLevel;
            for (; k < n; ++k) out[k] = level;
            return;
        }
        if (stage < kAttack || stage > kRelease) {
            level = 0.0f;
            for (; k < n; ++k) out[k] = 0.0f;
            return;
        }
        // A stage's first sample runs its entry step; the rest of the stage
        // is the same arithmetic as tick's, in a loop of its own.
        if (enteredStage != stage) {
            out[k++] = tick();
            continue;
        }
        // The level lives in a local for the loop: the stores into out
        // could otherwise alias it.
        float l = level;
        const float s = step;
        switch (stage) {
            case kAttack:
                while (k < n) {
                    l = l + s;
                    if (l >= 1.0f) {
                        l = 1.0f;
                        stage = kHold;
                        out[k++] = l;
                        break;
                    }
                    out[k++] = l;
                }
                break;
            case kHold:
                while (k < n) {
                    holdCount += 1;
                    l = 1.0f;
                    out[k++] = 1.0f;
                    if (holdCount >= holdLength) {
                        stage = kDecay;
                        break;
                    }
                }
                break;
            case kDecay: {
                const float floor = sustainLevel;
                while (k < n) {
                    l = l - s;
                    if (l <= floor) {
                        l = floor;
                        stage = kSustain;
                        out[k++] = l;
                        break;
                    }
                    out[k++] = l;
                }
                break;
            }
            default:  // release
                while (k < n) {
                    l = l - s;
                    if (l <= 0.0f) {
                        l = 0.0f;
                        stage = kIdle;
                        out[k++] = l;
                        break;
                    }
                    out[k++] = l;
                }
                break;
        }
        level = l;
    }
}

}  // namespace ostrel
