#include "engine/Oscillator.h"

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
                        bool* wraps) {
    if (!syncEnabled) restarts = nullptr;
    switch (waveform) {
        case kSaw:
            renderWave<kSaw>(out, n, pitches, widths, restarts, wraps);
            break;
        case kPulse:
            renderWave<kPulse>(out, n, pitches, widths, restarts, wraps);
            break;
        case kTri:
            renderWave<kTri>(out, n, pitches, widths, restarts, wraps);
            break;
        case kSine:
            renderWave<kSine>(out, n, pitches, widths, restarts, wraps);
            break;
        default:
            renderWave<kNoise>(out, n, pitches, widths, restarts, wraps);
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
