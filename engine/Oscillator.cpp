#include "engine/Oscillator.h"

#include "engine/FourSamples.h"

namespace ostrel {

Oscillator::Oscillator(const RateTables* tables) : tables(tables), pitchTable(tables->pitch.data()) {
    const SharedTables& shared = sharedTables();
    rampBipolar = shared.rampBipolar;
    sine65536 = shared.sine65536;
    pulseOffsets = shared.pulseOffset;
    pulseDcs = shared.pulseDc;
    loadPitch(7200);
    setPulseWidth(32768);
}

void Oscillator::render(float* out, int n, const int32_t* pitches, const int32_t* widths, const bool* restarts,
                        bool* wraps, bool steady) {
    if (!syncEnabled) restarts = nullptr;
    switch (waveform) {
        case kSaw:
            renderWave<kSaw>(out, n, pitches, widths, restarts, wraps, steady);
            break;
        case kPulse:
            renderWave<kPulse>(out, n, pitches, widths, restarts, wraps, steady);
            break;
        case kTri:
            renderWave<kTri>(out, n, pitches, widths, restarts, wraps, steady);
            break;
        case kSine:
            renderWave<kSine>(out, n, pitches, widths, restarts, wraps, steady);
            break;
        default:
            renderWave<kNoise>(out, n, pitches, widths, restarts, wraps, steady);
            break;
    }
}

template <int Wave, bool kRestarts>
void Oscillator::renderWave(float* out, int n, const int32_t* pitches, const int32_t* widths, const bool* restarts,
                            bool* wraps) {
    // The phase stays in registers for the stretch; the pitch's table entry
    // is read every sample, and the last one is kept at the end.
    Phase p = phase();
    for (int k = 0; k < n; ++k) {
        const PitchEntry& e = entryFor(pitches[k]);
        // Only the pulse reads its width; the other waves take the stretch's
        // last width at its end, which leaves the same state.
        if (Wave == kPulse && widths && widths[k] != pulseWidth) setPulseWidth(widths[k]);
        out[k] = waveAt<Wave>(p, e.sawRow, e.parabolaRow);
        step(p, e.incInt, e.incFrac);
        if (kRestarts && restarts[k]) {
            p.i = 0;
            p.f = 0;
        }
        if (wraps) wraps[k] = p.wrapped;
    }
    if (n > 0) {
        setPitchIndex(pitches[n - 1]);
        if (Wave != kPulse && widths) setPulseWidth(widths[n - 1]);
    }
    setPhase(p);
}

void Oscillator::renderSteadySaw(float* out, int n, int32_t pitchIndex, const int32_t* widths) {
    // The sawtooth of renderSteady, four samples at a time, and no wrap
    // looked at on the way: with at most one wrap a sample, the wraps of the
    // stretch are the whole cycles the unbounded position passed.
    constexpr int32_t kCyclePosition = kWaveLength << kFracBits;
    constexpr int32_t kPositionMask = kCyclePosition - 1;
    const PitchEntry& e = pitchTable[pitchIndex];
    const int32_t increment = (e.incInt << kFracBits) | e.incFrac;
    const float* const saw = e.sawRow;
    const int32_t start = (phaseInt << kFracBits) | phaseFrac;

    int32_t position = start;
    int k = 0;
    if (n >= 4) {
        const four::Floats one = four::all(1.0f);
        four::Ints positions = four::steps(start, increment, kPositionMask);
        for (; k + 4 <= n; k += 4) {
            four::store(out + k, four::interpolate(saw, positions, one));
            positions = four::advance(positions, 4 * increment, kPositionMask);
        }
        position = four::first(positions);
    }
    for (; k < n; ++k) {
        const int32_t i = position >> kFracBits;
        const float c = (float)(position & (kFracOne - 1)) * kFracScale;
        out[k] = c * saw[(i + 1) & kMask] + (1.0f - c) * saw[i];
        position = (position + increment) & kPositionMask;
    }

    const int64_t end = (int64_t)start + (int64_t)increment * n;
    const int64_t cycles = end >> (kWaveBits + kFracBits);
    for (int64_t c = 0; c < cycles; ++c) noiseRegister = clockNoise(noiseRegister);
    wrapped = cycles > ((end - increment) >> (kWaveBits + kFracBits));
    phaseInt = (int32_t)(end & kPositionMask) >> kFracBits;
    phaseFrac = (int32_t)end & (kFracOne - 1);
    setPitchIndex(pitchIndex);
    if (widths) setPulseWidth(widths[n - 1]);
}

template <int Wave, bool kRestarts>
void Oscillator::renderSteady(float* out, int n, int32_t pitchIndex, const int32_t* widths, const bool* restarts,
                              bool* wraps) {
    // One pitch for the stretch: its table entry is read once, and the phase
    // moves as one 28-bit position, phaseInt above phaseFrac's 16 bits, which
    // is the same sum with the carry built in. The noise register steps once
    // per wrap; only the noise wave reads it meanwhile, the others count the
    // wraps and step it at the end.
    constexpr int32_t kCyclePosition = kWaveLength << kFracBits;
    const PitchEntry& e = pitchTable[pitchIndex];
    const int32_t increment = (e.incInt << kFracBits) | e.incFrac;
    const float* const saw = e.sawRow;
    const float* const parabola = e.parabolaRow;
    Phase p = phase();
    int32_t position = (p.i << kFracBits) | p.f;
    int32_t wrapsToClock = 0;
    bool wrapped = p.wrapped;
    for (int k = 0; k < n; ++k) {
        if (Wave == kPulse && widths && widths[k] != pulseWidth) setPulseWidth(widths[k]);
        p.i = position >> kFracBits;
        p.f = position & (kFracOne - 1);
        out[k] = waveAt<Wave>(p, saw, parabola);
        position += increment;
        wrapped = position >= kCyclePosition;
        if constexpr (Wave == kNoise)
            p.noise = wrapped ? clockNoise(p.noise) : p.noise;
        else
            wrapsToClock += wrapped;
        position &= kCyclePosition - 1;
        if (kRestarts && restarts[k]) position = 0;
        if (wraps) wraps[k] = wrapped;
    }
    for (int c = 0; c < wrapsToClock; ++c) p.noise = clockNoise(p.noise);
    p.i = position >> kFracBits;
    p.f = position & (kFracOne - 1);
    p.wrapped = wrapped;
    setPhase(p);
    setPitchIndex(pitchIndex);
    if (Wave != kPulse && widths) setPulseWidth(widths[n - 1]);
}

void Oscillator::skip(int n) {
    if (n <= 0) return;
    // The position as one 28-bit number: phaseInt in the upper 12 bits,
    // phaseFrac in the lower 16. While an increment stays below a whole cycle,
    // each sample wraps at most once, so the wraps of n samples are the
    // whole cycles the position moved through; anything else goes sample by sample.
    constexpr int64_t kCyclePosition = (int64_t)kWaveLength * kFracOne;
    if (incInt < 0 || incInt >= kWaveLength || incFrac < 0 || incFrac >= kFracOne || syncEnabled) {
        for (int k = 0; k < n; ++k) advance();
        return;
    }
    const int64_t increment = (int64_t)incInt * kFracOne + incFrac;
    const int64_t start = (int64_t)phaseInt * kFracOne + phaseFrac;
    const int64_t beforeLast = start + increment * (n - 1);
    const int64_t end = beforeLast + increment;
    const int64_t cycles = end / kCyclePosition;
    for (int64_t c = 0; c < cycles; ++c) noiseRegister = clockNoise(noiseRegister);
    wrapped = cycles > beforeLast / kCyclePosition;
    const int32_t position = (int32_t)(end - cycles * kCyclePosition);
    phaseInt = position / kFracOne;
    phaseFrac = position % kFracOne;
}

}  // namespace ostrel
