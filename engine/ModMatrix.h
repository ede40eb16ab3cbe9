// The eight-slot modulation matrix, compiled into routes the render loop runs
// over a stretch of samples. It never changes the stored settings; pulse
// widths and LFO speeds that a slot touched are pushed to their objects.
#pragma once

#include <cstdint>

#include "engine/Rounding.h"
#include "engine/Stretch.h"
#include "engine/SynthParams.h"

namespace ostrel {

enum ModSource {
    kSrcNone = 0,
    kSrcVelocity,
    kSrcCtrl1,
    kSrcMEnv1,
    kSrcMEnv2,
    kSrcLfo1,
    kSrcLfo2,
    kSrcHfo,
    kSrcMEnv1xLfo1,
    kSrcLfo2xMEnv2,
    kNumModSources
};

enum ModDestination {
    kDstVolume = 0,
    kDstPan,
    kDstCutoff,
    kDstQ,
    kDstPitch,
    kDstVol1,
    kDstVol2,
    kDstVol3,
    kDstPitch1,
    kDstPitch2,
    kDstPitch3,
    kDstPw1,
    kDstPw2,
    kDstPw3,
    kDstLfo1Speed,
    kDstLfo2Speed,
    kDstFilterParam,
    kNumModDestinations
};

// A slot is on when its source names one of the nine sources.
inline bool slotIsActive(const ModSlot& slot) { return slot.source > kSrcNone && slot.source < kNumModSources; }

// Nearest integer, ties to even, for values the matrix can produce.
// Bounded first, so a damaged setting can never overflow the conversion;
// NaN counts as 0.
inline float boundForRounding(float v) {
    constexpr float kLimit = 1.0e9f;
    return v == v ? clampFloat(v, -kLimit, kLimit) : 0.0f;
}
inline int32_t roundToInt(float v) { return roundHalfEven(boundForRounding(v)); }

// ---------------------------------------------------------------- routes
// The render loop's form of the slots, rebuilt whenever a slot changes. Every
// destination is one of two shapes: a float that takes v times a factor and is
// clamped, or an integer that takes v times a factor rounded. A destination
// without a clamp gets infinite bounds, one without a factor the factor 1;
// both leave every value exactly as the plain addition would.
//
// The render loop works on a stretch of samples at a time, and most routes
// run over the whole stretch at once, route after route. The exception is an
// LFO that a slot speeds up or slows down ("driven"): its speed in one sample
// comes from the slots of the sample before, so it advances sample by sample
// together with the routes into its speed. The routes therefore fall into
// three groups: those that run before the driven LFOs (every route that reads
// no driven LFO), those that run with them (into an LFO speed, once one route
// into it reads a driven LFO), and those that run after them (the other routes
// reading a driven LFO). A float value takes its additions in slot order,
// clamped after each, so a route into a float value that follows one of a
// later group joins that group; integer additions can be made in any order.

// The float control values a route can move, and the integer ones.
enum ModFloatTarget {
    kTgtVolume = 0,
    kTgtPanning,
    kTgtCutoff,
    kTgtResonance,
    kTgtOscVolume1,
    kTgtOscVolume2,
    kTgtOscVolume3,
    kTgtLfoSpeed1,
    kTgtLfoSpeed2,
    kTgtFilterParam,
    kNumFloatTargets
};
enum ModIntTarget {
    kTgtFine = 0,
    kTgtOscPitch1,
    kTgtOscPitch2,
    kTgtOscPitch3,
    kTgtPulseWidth1,
    kTgtPulseWidth2,
    kTgtPulseWidth3,
    kNumIntTargets
};

// The values one sample starts from.
struct ModTargets {
    float f[kNumFloatTargets];
    int32_t i[kNumIntTargets];
};

struct ModRoute {
    int32_t source;
    int32_t target;
    float amount;
    float multiplier;
    float factor;
    float low;
    float high;
};

// Routes of one kind, in slot order.
struct ModRouteList {
    ModRoute routes[kNumModSlots];
    int count = 0;
};

struct ModRoutes {
    ModRouteList aheadFloat;  // over the stretch, before the driven LFOs
    ModRouteList aheadInt;
    ModRouteList eachSample;  // into LFO speeds, sample by sample with the driven LFOs
    ModRouteList afterFloat;  // over the stretch, after the driven LFOs
    ModRouteList afterInt;
    // Into cutoff, resonance and filter parameter, which only the filter's
    // coefficients read: run at the sample of their update alone.
    ModRouteList filterRoutes;
    int numActiveSlots = 0;  // slots with a source, whatever their destination
    // What the slots read and what they move: fixed by the slots, so the same
    // for every sample until a slot changes.
    bool lfoOutputUsed[kNumLfos] = {false, false};
    bool productUsed[kNumLfos] = {false, false};  // "ME1xL1", "L1xL2"
    bool hfoOutputUsed = false;
    bool pulseWidthTouched[kNumOscillators] = {false, false, false};
    bool lfoDriven[kNumLfos] = {false, false};  // its speed is a destination

    bool any() const {
        return aheadFloat.count + aheadInt.count + eachSample.count + afterFloat.count + afterInt.count +
                   filterRoutes.count >
               0;
    }
};

void compileRoutes(const ModSlot* slots, float nyquist, ModRoutes& routes);

// Per-sample values of a stretch: each source's, and each control value's.
// The arrays hold kStretchLength samples.
struct ModStretch {
    const float* sources[kNumModSources];  // "None" unused
    float f[kNumFloatTargets][kStretchLength];
    int32_t i[kNumIntTargets][kStretchLength];
};

inline float modProduct(const ModRoute& r, float source) {
    const float v = r.amount * source;
    return v * r.multiplier;
}

// Float routes at sample k alone, in order.
inline void applyFloatRoutesAt(const ModRouteList& floats, ModStretch& s, int k) {
    for (int a = 0; a < floats.count; ++a) {
        const ModRoute& r = floats.routes[a];
        float& value = s.f[r.target][k];
        value = clampFloat(value + modProduct(r, s.sources[r.source][k]) * r.factor, r.low, r.high);
    }
}

// Float and integer routes over samples 0..n-1. An integer value marked in
// lastOnly is read at the last sample alone (a pulse width of an oscillator
// that plays no pulse), so its routes run there alone.
inline void applyRoutesOver(const ModRouteList& floats, const ModRouteList& ints, const bool* lastOnly, ModStretch& s,
                            int n) {
    for (int a = 0; a < floats.count; ++a) {
        const ModRoute& r = floats.routes[a];
        const float* source = s.sources[r.source];
        float* value = s.f[r.target];
        for (int k = 0; k < n; ++k)
            value[k] = clampFloat(value[k] + modProduct(r, source[k]) * r.factor, r.low, r.high);
    }
    // The bound and the rounding as two loops: each of them runs in vectors.
    float bounded[kStretchLength];
    for (int a = 0; a < ints.count; ++a) {
        const ModRoute& r = ints.routes[a];
        const float* source = s.sources[r.source];
        int32_t* value = s.i[r.target];
        const int from = lastOnly[r.target] ? n - 1 : 0;
        for (int k = from; k < n; ++k) bounded[k] = boundForRounding(modProduct(r, source[k]) * r.factor);
        for (int k = from; k < n; ++k) value[k] += roundHalfEven(bounded[k]);
    }
}

}  // namespace ostrel
