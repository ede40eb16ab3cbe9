// The glide, the arpeggio, the ramps and the oscillators run a stretch of
// samples at a time.
// However the samples are cut into stretches, each must give the values and
// leave the state that the rule, applied one sample after another, gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dsp/DspContext.h"
#include "engine/Arpeggio.h"
#include "engine/Glide.h"
#include "engine/Lfo.h"
#include "engine/Oscillator.h"
#include "engine/Ramp.h"
#include "engine/Tables.h"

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

// ---------------------------------------------------------------- oscillators

// A stretch at one pitch takes shortcuts (the table entry read once, the
// phase as one number, the noise stepped at the end, four saw samples at a
// time); the samples, the wraps and the state must be those of tickPhase,
// sample after sample, at steady and moving pitches, with and without
// restarts, on every wave.
TEST_P(StretchCuts, OscillatorsGiveTheSamplesOfSampleBySampleTicks) {
    struct Case {
        float rate;
        int32_t pitch;  // of the first sample; "moving" adds k / 7
        bool moving;
        bool restarts;
        bool widths;  // a pulse width for every sample
    };
    const Case cases[] = {
        {44100.0f, 7200, false, false, false}, {44100.0f, 7200, false, false, true},
        {44100.0f, 300, false, true, false},   {44100.0f, 7200, true, false, true},
        {44100.0f, 7200, true, true, false},   {44100.0f, 13500, false, false, false},
        {8000.0f, 14000, false, false, false},  // more than a whole cycle per sample
        {8000.0f, 12200, false, true, true},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<const RateTables> tables = acquireRateTables(c.rate);
        for (int wave = kSaw; wave <= kNoise; ++wave) {
            Oscillator source(tables.get());
            Oscillator osc(tables.get());
            Oscillator rule(tables.get());
            for (Oscillator* o : {&osc, &rule}) {
                o->setWaveform(wave);
                o->setSyncSource(&source);
                o->setSyncEnabled(c.restarts);
                o->setPhase({4095, 30000, kNoiseSeed, false});  // at the cycle's last entry
            }
            std::vector<int32_t> pitches(kSamples), widths(kSamples);
            std::vector<char> restarts(kSamples);
            for (int k = 0; k < kSamples; ++k) {
                pitches[k] = c.pitch + (c.moving ? k / 7 : 0);
                widths[k] = (k * 37) % 65536;
                restarts[k] = c.restarts && k % 101 == 100;
            }
            std::vector<float> want(kSamples), got(kSamples);
            std::vector<char> wantWraps(kSamples), gotWraps(kSamples);
            Oscillator::Phase p = rule.phase();
            for (int k = 0; k < kSamples; ++k) {
                if (c.widths) rule.setPulseWidth(widths[k]);
                want[k] = rule.tickPhase(p, rule.entryFor(pitches[k]), restarts[k]);
                wantWraps[k] = p.wrapped;
            }
            rule.setPhase(p);
            rule.setPitchIndex(pitches[kSamples - 1]);
            inStretches(GetParam(), [&](int at, int n) {
                StretchFloats out;
                bool stretchRestarts[kStretchLength];
                bool wraps[kStretchLength];
                for (int k = 0; k < n; ++k) stretchRestarts[k] = restarts[at + k];
                // Asking for the wraps takes another path than not asking.
                bool* wrapsWanted = at % 2 ? wraps : nullptr;
                // A caller that knows the pitch holds may say so.
                const bool steady = !c.moving && at % 3 == 0;
                osc.render(out, n, &pitches[at], c.widths ? &widths[at] : nullptr, stretchRestarts, wrapsWanted,
                           steady);
                for (int k = 0; k < n; ++k) {
                    got[at + k] = out[k];
                    gotWraps[at + k] = wrapsWanted ? wraps[k] : wantWraps[at + k];
                }
            });
            const std::string what = "wave " + std::to_string(wave) + " at pitch " + std::to_string(c.pitch) + ", " +
                                     std::to_string((int)c.rate) + " Hz";
            for (int k = 0; k < kSamples; ++k)
                ASSERT_EQ(std::memcmp(&got[k], &want[k], sizeof(float)), 0) << what << ", sample " << k;
            EXPECT_EQ(gotWraps, wantWraps) << what;
            EXPECT_EQ(osc.phaseInt, rule.phaseInt) << what;
            EXPECT_EQ(osc.phaseFrac, rule.phaseFrac) << what;
            EXPECT_EQ(osc.noiseRegister, rule.noiseRegister) << what;
            EXPECT_EQ(osc.wrapped, rule.wrapped) << what;
            EXPECT_EQ(osc.pitch, rule.pitch) << what;
            EXPECT_EQ(osc.pulseWidth, rule.pulseWidth) << what;
        }
    }
}

// ---------------------------------------------------------------- LFOs

// An LFO whose speed a slot sets takes a stretch's speeds at once; it must
// give what ticking and setting the rate after each tick gives, on every wave,
// at speeds from NaN and below the bound to far above one cycle per sample.
TEST_P(StretchCuts, DrivenLfosGiveTheValuesOfSampleBySampleRates) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    for (const float rate : {44100.0f, 8000.0f}) {
        DspContext ctx;
        ctx.setRate(rate);
        std::vector<float> speeds(kSamples);
        for (int k = 0; k < kSamples; ++k) {
            const float sweep = 0.05f * (float)(k % 900) * (float)(k % 900);  // 0 up to 40 kHz
            const float odd[] = {kNaN, -3.0f, 0.0f, kInfinity, 1.0e-7f, 0.123456f};
            speeds[k] = k % 97 < 6 ? odd[k % 97] : sweep;
        }
        for (int wave = 0; wave <= 5; ++wave) {  // 5: out of range, as a damaged setting could leave it
            for (const bool read : {true, false}) {
                Lfo lfo(&ctx);
                Lfo rule(&ctx);
                for (Lfo* l : {&lfo, &rule}) {
                    l->configure(0.7f, 20000, 0, false);
                    l->waveform = wave;
                }
                std::vector<float> want(kSamples), got(kSamples);
                for (int k = 0; k < kSamples; ++k) {
                    want[k] = read ? rule.tick() : 0.0f;
                    if (!read) rule.advance();
                    rule.setRate(speeds[k]);
                }
                inStretches(GetParam(), [&](int at, int n) {
                    StretchFloats out;
                    lfo.renderAtSpeeds(read ? out : nullptr, n, &speeds[at]);
                    for (int k = 0; k < n; ++k) got[at + k] = read ? out[k] : 0.0f;
                });
                const std::string what = "wave " + std::to_string(wave) + " at " + std::to_string((int)rate) + " Hz";
                EXPECT_EQ(got, want) << what;
                EXPECT_EQ(lfo.phase, rule.phase) << what;
                EXPECT_EQ(lfo.increment, rule.increment) << what;
                EXPECT_EQ(lfo.noiseRegister, rule.noiseRegister) << what;
                EXPECT_EQ(std::memcmp(&lfo.rate, &rule.rate, sizeof(float)), 0) << what;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, StretchCuts, ::testing::ValuesIn(kCuts));

}  // namespace
}  // namespace ostrel::enginetest
