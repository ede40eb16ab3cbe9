/*
 * Applies modulation slots to one sample's control values. Each active slot scales its source by
 * amount and multiplier, and the result is added to the control its destination selects. Changes
 * accumulate in the caller's ControlValues, so the base values must be filled in first. One
 * overload picks out the active slots and hands their indices to the other, which does the
 * arithmetic.
 */
#include "tests/engine/ReferenceMatrix.h"

namespace ostrel {

namespace {

constexpr float kPerMille = 0.001f;
constexpr float kPulseWidthPerUnit = 6.5536f;

}  // namespace

void applyModulation(const ModSlot* slots, const float* sources, float nyquist, ControlValues& cv) {
    int32_t active[kNumModSlots];
    int count = 0;
    for (int n = 0; n < kNumModSlots; ++n)
        if (slotIsActive(slots[n])) active[count++] = n;
    applyModulation(slots, active, count, sources, nyquist, cv);
}

// Slot order matters because clamping follows each addition: from volume 9.5, v of 1000 then -1000
// gives 10 then 9, while the reverse gives 8.5 then 9.5.
void applyModulation(const ModSlot* slots, const int32_t* activeSlots, int activeCount, const float* sources,
                     float nyquist, ControlValues& cv) {
    for (int a = 0; a < activeCount; ++a) {
        const ModSlot& slot = slots[activeSlots[a]];
        float v = slot.amount * sources[slot.source];
        v = v * slot.multiplier;
        switch (slot.destination) {
            case kDstVolume:
                cv.volume = clampFloat(cv.volume + v * kPerMille, 0.0f, 10.0f);
                break;
            case kDstPan:
                cv.panning = clampFloat(cv.panning + v * kPerMille, 0.0f, 1.0f);
                break;
            case kDstCutoff:
                // The cutoff takes v unscaled, in Hz, unlike the per-mille controls around it.
                cv.cutoff = clampFloat(cv.cutoff + v, 0.0f, nyquist);
                break;
            case kDstQ:
                cv.resonance = clampFloat(cv.resonance + v * kPerMille, 0.0f, 1.0f);
                break;
            case kDstPitch:
                // Each slot's contribution is rounded before it is added, so fractions from
                // several slots never combine.
                cv.fine += roundToInt(v);
                break;
            case kDstVol1:
            case kDstVol2:
            case kDstVol3: {
                // The subtraction needs the three volume destinations to be consecutive
                // enumerators.
                float& vol = cv.oscVolume[slot.destination - kDstVol1];
                vol = clampFloat(vol + v * kPerMille, 0.0f, 10.0f);
                break;
            }
            case kDstPitch1:
            case kDstPitch2:
            case kDstPitch3:
                cv.oscPitch[slot.destination - kDstPitch1] += roundToInt(v);
                break;
            case kDstPw1:
            case kDstPw2:
            case kDstPw3: {
                const int j = slot.destination - kDstPw1;
                const float units = v * kPulseWidthPerUnit;
                // A v of 1000 adds about 6554 units, a tenth of 65536. The sum stays unclamped
                // here; the reference voice limits it before setting the oscillator.
                cv.pulseWidth[j] += roundToInt(units);
                cv.pulseWidthChanged[j] = true;
                break;
            }
            case kDstLfo1Speed:
            case kDstLfo2Speed: {
                const int k = slot.destination - kDstLfo1Speed;
                cv.lfoSpeed[k] = cv.lfoSpeed[k] + v;
                // The flag tells the caller to pass the new speed to the LFO; unflagged LFOs keep
                // their rate.
                cv.lfoSpeedChanged[k] = true;
                break;
            }
            case kDstFilterParam:
                cv.filterParam = clampFloat(cv.filterParam + v * kPerMille, -1.0f, 1.0f);
                break;
            default:
                break;  // a destination from a damaged program changes nothing
        }
    }
}

}  // namespace ostrel
