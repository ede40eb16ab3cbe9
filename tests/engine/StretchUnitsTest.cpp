// The glide, the arpeggio and the ramps run a stretch of samples at a time.
// However the samples are cut into stretches, each must give the values and
// leave the state that the rule, applied one sample after another, gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Arpeggio.h"
#include "engine/Glide.h"
#include "engine/Ramp.h"

namespace ostrel::enginetest {
namespace {

constexpr int kSamples = 6000;

// Stretch lengths, repeated until kSamples are covered: whole stretches, single
// samples, and uneven cuts as events make them.
const std::vector<std::vector<int>> kCuts = {{kStretchLength}, {1}, {5, kStretchLength, 3, 17, 1, 40}};

template <class RunStretch>
void inStretches(const std::vector<int>& cuts, RunStretch run) {
    for (int done = 0, c = 0; done < kSamples; c = (c + 1) % (int)cuts.size()) {
        const int n = cuts[c] < kSamples - done ? cuts[c] : kSamples - done;
        run(done, n);
        done += n;
    }
}

class StretchCuts : public ::testing::TestWithParam<std::vector<int>> {};

// ---------------------------------------------------------------- ramps

// The rule: move by the step; at or past the target, land there and stop.
struct RampRule {
    float value, step, target;
    float next() {
        if (step != 0.0f) {
            value = value + step;
            if ((step > 0.0f && value >= target) || (step < 0.0f && value <= target)) {
                value = target;
                step = 0.0f;
            }
        }
        return value;
    }
};

struct RampCase {
    float from, to;
    float coeff;  // 1/(0.05 * rate)
};

TEST_P(StretchCuts, RampsGiveTheValuesOfSampleBySampleSteps) {
    const RampCase cases[] = {
        {0.0f, 1.0f, 1.0f / (0.05f * 44100.0f)},    // a velocity from rest
        {1.0f, 0.504f, 1.0f / (0.05f * 44100.0f)},  // downwards
        {-1.0f, 0.984375f, 1.0f / (0.05f * 8000.0f)},
        {0.25f, 0.25f, 1.0f / (0.05f * 44100.0f)},  // no distance, no motion
        {0.0f, 0.3f, 0.7f},                         // steps that overshoot the target
    };
    for (const RampCase& c : cases) {
        Ramp ramp;
        ramp.settle(c.from);
        ramp.setTarget(c.to, c.coeff);
        RampRule rule{c.from, ramp.step, c.to};
        std::vector<float> got(kSamples), want(kSamples);
        for (float& v : want) v = rule.next();
        inStretches(GetParam(), [&](int at, int n) {
            StretchFloats out;
            ramp.run(n, out);
            std::copy(out, out + n, got.begin() + at);
        });
        EXPECT_EQ(got, want) << c.from << " to " << c.to;
        EXPECT_EQ(ramp.current, c.to);
        EXPECT_FALSE(ramp.moving());
    }
}

TEST_P(StretchCuts, TheCutoffRampMovesTheCutoffItIsGiven) {
    const float coeff = 1.0f / (0.05f * 44100.0f);
    const float moves[][2] = {{22050.0f, 20.0f}, {20.0f, 22050.0f}, {1000.0f, 1100.5f}, {500.0f, 500.0f}};
    for (const auto& m : moves) {
        CutoffRamp ramp;
        ramp.setTarget(m[0], m[1], coeff);
        if (m[0] == m[1]) {
            EXPECT_FALSE(ramp.moving());
        }
        RampRule rule{m[0], ramp.step, m[1]};
        float cutoff = m[0];
        std::vector<float> got(kSamples), want(kSamples);
        for (float& v : want) v = rule.next();
        inStretches(GetParam(), [&](int at, int n) {
            StretchFloats out;
            ramp.run(n, cutoff, out);
            std::copy(out, out + n, got.begin() + at);
        });
        EXPECT_EQ(got, want) << m[0] << " Hz to " << m[1] << " Hz";
        EXPECT_EQ(cutoff, m[1]);
    }
}

// ---------------------------------------------------------------- glide

struct GlideRule {
    int32_t pitch, position, rate, target;
    bool gliding;
    int32_t next() {
        if (gliding) {
            position += rate;
            int32_t p = position >> 14;
            if ((rate < 0 && p <= target) || (rate >= 0 && p >= target)) {
                gliding = false;
                p = target;
            }
            pitch = p;
        }
        return pitch;
    }
};

TEST_P(StretchCuts, GlidesGiveThePitchesOfSampleBySampleSteps) {
    struct Case {
        int32_t from, to;
        float seconds;
    };
    const Case cases[] = {{7200, 8400, 0.1f}, {8400, 7200, 0.1f}, {300, 13000, 0.02f}, {7200, 7201, 0.12f}};
    for (const Case& c : cases) {
        Glide glide;
        glide.setTime(c.seconds, 44100.0f);
        glide.startNote(c.from, false);
        glide.startNote(c.to, true);
        GlideRule rule{c.from, glide.position, glide.rate, c.to, true};
        std::vector<int32_t> got(kSamples), want(kSamples);
        for (int32_t& p : want) p = rule.next();
        inStretches(GetParam(), [&](int at, int n) {
            StretchInts out;
            glide.run(n, out);
            std::copy(out, out + n, got.begin() + at);
        });
        EXPECT_EQ(got, want) << c.from << " to " << c.to;
        EXPECT_FALSE(glide.gliding);
        EXPECT_EQ(glide.notePitch, c.to);
    }
}

// ---------------------------------------------------------------- arpeggio

struct ArpRule {
    int32_t step = 0, countdown = 0, stepSamples;
    int32_t next(const ArpPattern& pattern, int32_t coarse) {
        if (step >= pattern.length) step = 0;
        const int32_t out = coarse + pattern.offsets[step];
        countdown -= 1;
        if (countdown <= 0) {
            countdown = stepSamples;
            step += 1;
        }
        return out;
    }
};

TEST_P(StretchCuts, TheArpeggioGivesTheOffsetsOfSampleBySampleSteps) {
    for (const int32_t ms : {0, 1, 20, 37}) {
        for (int32_t mode = 0; mode < kNumArpPatterns; ++mode) {
            Arpeggio arp;
            arp.setStepTime(ms, 44100.0f);
            ArpRule rule{0, 0, arp.stepSamples};
            std::vector<int32_t> got(kSamples), want(kSamples);
            // Halfway the pattern changes to the next one, shorter or longer.
            auto modeAt = [&](int k) { return k < kSamples / 2 ? mode : (mode + 1) % kNumArpPatterns; };
            for (int k = 0; k < kSamples; ++k) want[k] = rule.next(arpPatterns[modeAt(k)], -2);
            inStretches(GetParam(), [&](int at, int n) {
                // The pattern changes only between stretches.
                const int first = at < kSamples / 2 && at + n > kSamples / 2 ? kSamples / 2 - at : n;
                StretchInts out;
                arp.run(first, modeAt(at), -2, out);
                std::copy(out, out + first, got.begin() + at);
                if (first < n) {
                    arp.run(n - first, modeAt(at + first), -2, out);
                    std::copy(out, out + (n - first), got.begin() + at + first);
                }
            });
            EXPECT_EQ(got, want) << "pattern " << mode << ", " << ms << " ms";
            EXPECT_EQ(arp.step, rule.step);
            EXPECT_EQ(arp.countdown, rule.countdown);
        }
    }
}

TEST(Arpeggio, OffLeavesCoarseAndThePositionAlone) {
    Arpeggio arp;
    arp.setStepTime(20, 44100.0f);
    StretchInts out;
    arp.run(kStretchLength, 3, 5, out);
    const int32_t step = arp.step;
    const int32_t countdown = arp.countdown;
    arp.run(kStretchLength, -1, 5, out);
    for (int k = 0; k < kStretchLength; ++k) EXPECT_EQ(out[k], 5);
    EXPECT_EQ(arp.step, step);
    EXPECT_EQ(arp.countdown, countdown);
}

INSTANTIATE_TEST_SUITE_P(Cuts, StretchCuts, ::testing::ValuesIn(kCuts));

}  // namespace
}  // namespace ostrel::enginetest
