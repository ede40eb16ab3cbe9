// The compiled routes against the plain matrix, over seeded random slot
// settings and random source values per sample. The routes run as the render
// loop runs them: ahead over the whole stretch, with the driven LFOs sample by
// sample, after them over the stretch, the filter's routes at their sample.
// Each group sees only what the loop has computed by then; every other source
// holds a value no real source gives. Every control value the voice reads
// must equal the plain matrix's bit for bit at every sample it reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ModMatrix.h"
#include "tests/engine/ReferenceMatrix.h"
#include "tests/engine/SeededDraw.h"

namespace ostrel::enginetest {
namespace {

constexpr int kSettings = 500;

constexpr int32_t kDamagedSources[] = {-1, 10, 11, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()};
constexpr int32_t kDamagedDestinations[] = {-1, 17, 18, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max()};

// Sources and destinations the routes' grouping turns on: the LFOs and their
// products, and the LFO speeds they may drive.
constexpr int32_t kLfoSources[] = {kSrcLfo1, kSrcLfo2, kSrcMEnv1xLfo1, kSrcLfo2xMEnv2};
constexpr int32_t kSpeedDestinations[] = {kDstLfo1Speed, kDstLfo2Speed};

float amountOf(SeededDraw& d) {
    if (d.chance(15)) return d.pick({-100.0f, 0.0f, 100.0f});
    if (d.chance(20)) return d.between(-100.0f, 100.0f);
    return (float)(d.below(201) - 100);
}

float multiplierOf(SeededDraw& d) {
    if (d.chance(15)) return d.pick({0.0f, 1.0f, 100.0f});
    if (d.chance(20)) return d.between(0.0f, 100.0f);
    return (float)d.below(101);
}

// Eight slots; about half the settings aim several slots at a few shared
// destinations, so that clamps and slot order show.
void drawSlots(SeededDraw& d, ModSlot* slots) {
    int32_t shared[3];
    for (int32_t& s : shared) s = d.chance(40) ? d.pick(kSpeedDestinations) : d.below(kNumModDestinations);
    const int sharing = d.chance(50) ? 60 : 0;
    for (int n = 0; n < kNumModSlots; ++n) {
        ModSlot& s = slots[n];
        if (d.chance(8))
            s.source = d.pick(kDamagedSources);
        else if (d.chance(12))
            s.source = kSrcNone;
        else if (d.chance(40))
            s.source = d.pick(kLfoSources);
        else
            s.source = 1 + d.below(kNumModSources - 1);
        if (d.chance(6))
            s.destination = d.pick(kDamagedDestinations);
        else if (s.source == kSrcHfo && d.chance(50))
            s.destination = kDstPw1 + d.below(3);  // the HFO read at a stretch's last sample alone
        else if (d.chance(sharing))
            s.destination = d.pick(shared);
        else if (d.chance(15))
            s.destination = d.pick(kSpeedDestinations);
        else
            s.destination = d.below(kNumModDestinations);
        s.amount = amountOf(d);
        s.multiplier = multiplierOf(d);
    }
}

// A source value: often one whose products land on exact halves and on the
// clamps' ends.
float sourceValue(SeededDraw& d) {
    if (d.chance(25)) return d.pick({-1.0f, -0.5f, -0.25f, 0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f});
    return d.between(-1.0f, 1.0f);
}

// One stretch: the slots, what the oscillators play, the settings the values
// start from and every source's value at every sample.
struct Stretch {
    ModSlot slots[kNumModSlots];
    float nyquist;
    int n;
    bool lastOnly[kNumIntTargets] = {};  // pulse widths of oscillators that play no pulse
    ModTargets base;
    std::vector<float> cutoff;  // moved by its ramp, so taken per sample
    std::vector<std::vector<float>> sources;

    explicit Stretch(uint32_t seed) {
        SeededDraw d(seed);
        drawSlots(d, slots);
        nyquist = d.chance(75) ? 22050.0f : 24000.0f;
        n = d.chance(30) ? kStretchLength : 1 + d.below(kStretchLength);
        for (int j = 0; j < 3; ++j) lastOnly[kTgtPulseWidth1 + j] = d.chance(50);
        base.f[kTgtVolume] = d.within(0.0f, 10.0f);
        base.f[kTgtPanning] = d.within(0.0f, 1.0f);
        base.f[kTgtCutoff] = 0.0f;  // per sample, below
        base.f[kTgtResonance] = d.within(0.0f, 1.0f);
        for (int j = 0; j < 3; ++j) base.f[kTgtOscVolume1 + j] = d.within(0.0f, 5.0f);
        for (int m = 0; m < 2; ++m) base.f[kTgtLfoSpeed1 + m] = d.within(0.0f, 50.0f);
        base.f[kTgtFilterParam] = d.within(-1.0f, 1.0f);
        base.i[kTgtFine] = d.below(201) - 100;
        for (int j = 0; j < 3; ++j) {
            base.i[kTgtOscPitch1 + j] = d.below(10201) - 5100;
            base.i[kTgtPulseWidth1 + j] = d.below(65537);
        }
        for (int k = 0; k < n; ++k) cutoff.push_back(d.within(0.0f, nyquist));
        sources.assign(kNumModSources, std::vector<float>((size_t)n, 0.0f));
        for (int src = kSrcVelocity; src < kNumModSources; ++src)
            for (float& v : sources[src]) v = sourceValue(d);
    }

    bool valid(const ModSlot& s) const {
        return slotIsActive(s) && s.destination >= 0 && s.destination < kNumModDestinations;
    }
    // The render loop ticks the HFO at the stretch's last sample alone when
    // only pulse widths read there read it.
    bool hfoReadAtLastOnly() const {
        for (const ModSlot& s : slots) {
            if (!valid(s) || s.source != kSrcHfo) continue;
            if (s.destination < kDstPw1 || s.destination > kDstPw3) return false;
            if (!lastOnly[kTgtPulseWidth1 + s.destination - kDstPw1]) return false;
        }
        return true;
    }

    std::string describe() const {
        std::ostringstream o;
        o << "n " << n << ", nyquist " << nyquist << ", last-only pulse widths " << lastOnly[kTgtPulseWidth1]
          << lastOnly[kTgtPulseWidth2] << lastOnly[kTgtPulseWidth3] << "; slots (source, destination, amount, "
          << "multiplier):";
        for (const ModSlot& s : slots)
            o << " (" << s.source << ", " << s.destination << ", " << s.amount << ", " << s.multiplier << ")";
        return o.str();
    }
};

// A value no source gives, in place of what the render loop has not computed
// (or does not compute at all) when a route runs: NaN spreads through every
// float route, the large value shows through the rounding of integer ones.
float notComputed(int k) { return k % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : -7777.0f; }
constexpr int32_t kNotFilled = 0x5A5A5A5A;

// The compiled routes over a stretch, in the render loop's order and with
// what the loop holds at each step.
struct CompiledRun {
    ModRoutes routes;
    std::vector<std::vector<float>> seen;
    ModStretch s{};

    void run(const Stretch& st) {
        const int n = st.n;
        compileRoutes(st.slots, st.nyquist, routes);
        seen = st.sources;
        auto hide = [&](int src, int upTo) {
            for (int k = 0; k < upTo; ++k) seen[src][k] = notComputed(k);
        };
        // Sources no route reads are not computed; a driven LFO and its
        // product not before the sample-by-sample part.
        for (int m = 0; m < 2; ++m) {
            const int lfoSource = m == 0 ? kSrcLfo1 : kSrcLfo2;
            const int product = m == 0 ? kSrcMEnv1xLfo1 : kSrcLfo2xMEnv2;
            if (!routes.lfoOutputUsed[m] || routes.lfoDriven[m]) hide(lfoSource, n);
            if (!routes.productUsed[m] || routes.lfoDriven[m]) hide(product, n);
        }
        if (!routes.hfoOutputUsed)
            hide(kSrcHfo, n);
        else if (st.hfoReadAtLastOnly())
            hide(kSrcHfo, n - 1);
        s.sources[kSrcNone] = nullptr;
        for (int src = kSrcVelocity; src < kNumModSources; ++src) s.sources[src] = seen[src].data();

        // Ahead: the values start from their settings; the pulse widths and
        // speeds no slot touches are left as they are.
        for (int t = 0; t < kNumFloatTargets; ++t)
            for (int k = 0; k < n; ++k) s.f[t][k] = st.base.f[t];
        for (int m = 0; m < 2; ++m)
            if (!routes.lfoDriven[m])
                for (int k = 0; k < n; ++k) s.f[kTgtLfoSpeed1 + m][k] = notComputed(k);
        for (int t = 0; t < kNumIntTargets; ++t)
            for (int k = 0; k < n; ++k) s.i[t][k] = st.base.i[t];
        for (int j = 0; j < 3; ++j)
            if (!routes.pulseWidthTouched[j])
                for (int k = 0; k < n; ++k) s.i[kTgtPulseWidth1 + j][k] = kNotFilled;
        applyRoutesOver(routes.aheadFloat, routes.aheadInt, st.lastOnly, s, n);

        // With the driven LFOs: their outputs appear sample by sample, and
        // the routes into their speeds take v as it is.
        if (routes.lfoDriven[0] || routes.lfoDriven[1]) {
            for (int m = 0; m < 2; ++m) {
                if (!routes.lfoDriven[m]) continue;
                const int lfoSource = m == 0 ? kSrcLfo1 : kSrcLfo2;
                const int product = m == 0 ? kSrcMEnv1xLfo1 : kSrcLfo2xMEnv2;
                auto show = [&](int src) {
                    std::copy(st.sources[src].begin(), st.sources[src].end(), seen[src].begin());
                };
                if (routes.lfoOutputUsed[m]) show(lfoSource);
                if (routes.productUsed[m]) show(product);
            }
            for (int k = 0; k < n; ++k) {
                for (int a = 0; a < routes.eachSample.count; ++a) {
                    const ModRoute& r = routes.eachSample.routes[a];
                    ASSERT_TRUE(r.target == kTgtLfoSpeed1 || r.target == kTgtLfoSpeed2)
                        << "only LFO speeds run sample by sample";
                    s.f[r.target][k] = s.f[r.target][k] + modProduct(r, s.sources[r.source][k]);
                }
            }
            applyRoutesOver(routes.afterFloat, routes.afterInt, st.lastOnly, s, n);
        }

        // The filter's values at the sample of a coefficient update, which
        // may be any sample of a stretch: from their settings, then their routes.
        for (int k = 0; k < n; ++k) {
            s.f[kTgtCutoff][k] = st.cutoff[k];
            s.f[kTgtResonance][k] = st.base.f[kTgtResonance];
            s.f[kTgtFilterParam][k] = st.base.f[kTgtFilterParam];
            applyFloatRoutesAt(routes.filterRoutes, s, k);
        }
    }
};

// The plain matrix, sample by sample.
ControlValues plainSample(const Stretch& st, int k) {
    ControlValues cv{};
    cv.volume = st.base.f[kTgtVolume];
    cv.panning = st.base.f[kTgtPanning];
    cv.cutoff = st.cutoff[k];
    cv.resonance = st.base.f[kTgtResonance];
    cv.fine = st.base.i[kTgtFine];
    cv.filterParam = st.base.f[kTgtFilterParam];
    for (int j = 0; j < 3; ++j) {
        cv.oscVolume[j] = st.base.f[kTgtOscVolume1 + j];
        cv.oscPitch[j] = st.base.i[kTgtOscPitch1 + j];
        cv.pulseWidth[j] = st.base.i[kTgtPulseWidth1 + j];
    }
    for (int m = 0; m < 2; ++m) cv.lfoSpeed[m] = st.base.f[kTgtLfoSpeed1 + m];
    float sources[kNumModSources] = {};
    for (int src = kSrcVelocity; src < kNumModSources; ++src) sources[src] = st.sources[src][k];
    applyModulation(st.slots, sources, st.nyquist, cv);
    return cv;
}

uint32_t bitsOf(float x) {
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// What the draws covered, so that a change to them cannot quietly stop
// reaching a group.
struct Coverage {
    int eachSample = 0, afterFloat = 0, afterInt = 0, filter = 0, lastOnlyWidth = 0, hfoAtLastOnly = 0;
    int sharedClamped = 0, damaged = 0;
};

void count(const Stretch& st, const ModRoutes& r, Coverage& c) {
    c.eachSample += r.eachSample.count > 0;
    c.afterFloat += r.afterFloat.count > 0;
    c.afterInt += r.afterInt.count > 0;
    c.filter += r.filterRoutes.count > 0;
    bool lastOnlyWidth = false, damaged = false, shared = false;
    int seen[kNumModDestinations] = {};
    for (const ModSlot& s : st.slots) {
        damaged |= !st.valid(s) && s.source != kSrcNone;
        if (!st.valid(s)) continue;
        lastOnlyWidth |= s.destination >= kDstPw1 && s.destination <= kDstPw3 &&
                         st.lastOnly[kTgtPulseWidth1 + s.destination - kDstPw1];
        const bool clamped = s.destination <= kDstQ || (s.destination >= kDstVol1 && s.destination <= kDstVol3) ||
                             s.destination == kDstFilterParam;
        shared |= clamped && seen[s.destination]++ > 0;
    }
    c.lastOnlyWidth += lastOnlyWidth;
    c.hfoAtLastOnly += r.hfoOutputUsed && st.hfoReadAtLastOnly();
    c.sharedClamped += shared;
    c.damaged += damaged;
}

TEST(ModRoutes, CompiledRoutesGiveThePlainMatrixValues) {
    Coverage coverage;
    for (uint32_t seed = 1; seed <= kSettings; ++seed) {
        const Stretch st(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + st.describe());
        CompiledRun run;
        run.run(st);
        if (HasFatalFailure()) return;
        const ModRoutes& routes = run.routes;
        const ModStretch& s = run.s;
        count(st, routes, coverage);

        const ControlValues first = plainSample(st, 0);
        for (int j = 0; j < 3; ++j)
            ASSERT_EQ(routes.pulseWidthTouched[j], first.pulseWidthChanged[j]) << "pulse width " << j + 1;
        for (int m = 0; m < 2; ++m) ASSERT_EQ(routes.lfoDriven[m], first.lfoSpeedChanged[m]) << "LFO " << m + 1;

        for (int k = 0; k < st.n; ++k) {
            const ControlValues cv = plainSample(st, k);
            struct FloatValue {
                const char* name;
                int target;
                float plain;
                bool read;
            };
            const FloatValue floats[] = {
                {"volume", kTgtVolume, cv.volume, true},
                {"panning", kTgtPanning, cv.panning, true},
                {"cutoff", kTgtCutoff, cv.cutoff, true},
                {"resonance", kTgtResonance, cv.resonance, true},
                {"oscillator volume 1", kTgtOscVolume1, cv.oscVolume[0], true},
                {"oscillator volume 2", kTgtOscVolume2, cv.oscVolume[1], true},
                {"oscillator volume 3", kTgtOscVolume3, cv.oscVolume[2], true},
                {"LFO speed 1", kTgtLfoSpeed1, cv.lfoSpeed[0], cv.lfoSpeedChanged[0]},
                {"LFO speed 2", kTgtLfoSpeed2, cv.lfoSpeed[1], cv.lfoSpeedChanged[1]},
                {"filter parameter", kTgtFilterParam, cv.filterParam, true},
            };
            for (const FloatValue& v : floats) {
                if (!v.read) continue;
                ASSERT_EQ(bitsOf(s.f[v.target][k]), bitsOf(v.plain))
                    << v.name << " at sample " << k << ": " << s.f[v.target][k] << " against " << v.plain;
            }
            struct IntValue {
                const char* name;
                int target;
                int32_t plain;
                bool read;
            };
            const bool lastSample = k == st.n - 1;
            auto widthRead = [&](int j) {
                return cv.pulseWidthChanged[j] && (lastSample || !st.lastOnly[kTgtPulseWidth1 + j]);
            };
            const IntValue ints[] = {
                {"fine", kTgtFine, cv.fine, true},
                {"oscillator pitch 1", kTgtOscPitch1, cv.oscPitch[0], true},
                {"oscillator pitch 2", kTgtOscPitch2, cv.oscPitch[1], true},
                {"oscillator pitch 3", kTgtOscPitch3, cv.oscPitch[2], true},
                {"pulse width 1", kTgtPulseWidth1, cv.pulseWidth[0], widthRead(0)},
                {"pulse width 2", kTgtPulseWidth2, cv.pulseWidth[1], widthRead(1)},
                {"pulse width 3", kTgtPulseWidth3, cv.pulseWidth[2], widthRead(2)},
            };
            for (const IntValue& v : ints) {
                if (!v.read) continue;
                ASSERT_EQ(s.i[v.target][k], v.plain) << v.name << " at sample " << k;
            }
        }
    }
    // Each kind of case came up often enough to stand for itself.
    const int least = kSettings / 25;
    EXPECT_GT(coverage.eachSample, least);
    EXPECT_GT(coverage.afterFloat, least);
    EXPECT_GT(coverage.afterInt, least);
    EXPECT_GT(coverage.filter, least);
    EXPECT_GT(coverage.lastOnlyWidth, least);
    EXPECT_GT(coverage.hfoAtLastOnly, least);
    EXPECT_GT(coverage.sharedClamped, least);
    EXPECT_GT(coverage.damaged, least);
}

}  // namespace
}  // namespace ostrel::enginetest
