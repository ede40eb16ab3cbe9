/*
 * Renders an LFO whose speed can change at each sample. All speeds are first turned into phase
 * increments, four at a time with a scalar loop for the remainder, and then the phase runs through
 * them. The phase, increment and noise register travel in a Motion copy that is written back at
 * the end, so successive stretches join without a break.
 */
#include "engine/Lfo.h"

#include "engine/FourSamples.h"
#include "engine/Stretch.h"

namespace ostrel {

Lfo::Lfo(const DspContext* ctx)
    : ctx(ctx), rampBipolar(sharedTables().rampBipolar), sine65536(sharedTables().sine65536) {
    setRate(0.05f);
}

void Lfo::renderAtSpeeds(float* out, int n, const float* speeds) {
    if (n <= 0) return;
    if (n > kStretchLength) n = kStretchLength;
    // increments[k] drives sample k; the last one, from the last speed, the
    // sample after the stretch.
    int32_t increments[kStretchLength + 1];
    float rates[kStretchLength];
    increments[0] = increment;
    int k = 0;
    {
        // boundedRate and incrementFor, four speeds at a time.
        const four::Floats lowest = four::all(kMinRate);
        const four::Floats phasePerCycle = four::all(kPhasePerCycle);
        const four::Floats sampleRate = four::all(ctx->sampleRate);
        const four::Floats half = four::all(0.5f);
        const four::Floats integerStep = four::all(kIntegerStep);
        const four::Floats highest = four::all(kMaxIncrement);
        for (; k + 4 <= n; k += 4) {
            const four::Floats r = four::maximum(four::load(speeds + k), lowest);
            const four::Floats scaled = four::add(four::div(four::mul(r, phasePerCycle), sampleRate), half);
            // At 2^23 a float has no fraction bits left, so adding and subtracting it rounds to a
            // whole number, ties to even: 2.5 becomes 2. Larger values are whole already and
            // bypass this.
            const four::Floats whole = four::sub(four::add(scaled, integerStep), integerStep);
            const four::Floats rounded = four::select(four::less(scaled, integerStep), whole, scaled);
            four::store(rates + k, r);
            four::store(increments + k + 1, four::select(four::atLeast(scaled, highest),
                                                         four::allInts(kMaxIncrementInt), four::truncate(rounded)));
        }
    }
    for (; k < n; ++k) {
        rates[k] = boundedRate(speeds[k]);
        increments[k + 1] = incrementFor(rates[k]);
    }
    Motion m = motion();
    withWave([&](auto wave) { renderWaveAt<decltype(wave)::value>(out, n, increments, m); });
    // The loop ended on increments[n - 1]. With n = 4, speeds[3] gave increments[4], which the
    // next stretch starts from.
    m.increment = increments[n];
    setMotion(m);
    rate = rates[n - 1];
}

}  // namespace ostrel
