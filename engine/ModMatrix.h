// The eight-slot modulation matrix. It works on one sample's control values
// and never changes the stored settings; pulse widths and LFO speeds that a
// slot touched are marked so the render loop pushes them to their objects.
#pragma once

#include <cstdint>

#include "engine/SynthParams.h"

namespace ostrel {

enum ModSource { kSrcNone = 0, kSrcVelocity, kSrcCtrl1, kSrcMEnv1, kSrcMEnv2, kSrcLfo1, kSrcLfo2, kSrcHfo,
                 kSrcMEnv1xLfo1, kSrcLfo2xMEnv2, kNumModSources };

enum ModDestination {
    kDstVolume = 0, kDstPan, kDstCutoff, kDstQ, kDstPitch, kDstVol1, kDstVol2, kDstVol3, kDstPitch1, kDstPitch2,
    kDstPitch3, kDstPw1, kDstPw2, kDstPw3, kDstLfo1Speed, kDstLfo2Speed, kDstFilterParam, kNumModDestinations
};

// One sample's control values, built by the render loop and changed by the matrix.
struct ControlValues {
    float volume;
    float panning;
    float cutoff;
    float resonance;
    int32_t fine;
    int32_t coarse;
    float oscVolume[3];
    int32_t oscPitch[3];
    int32_t pulseWidth[3];
    float lfoSpeed[2];
    float filterParam;
    bool pulseWidthChanged[3];
    bool lfoSpeedChanged[2];
};

// sources[0] is unused ("None"); sources[1..9] are this sample's values.
void applyModulation(const ModSlot* slots, const float* sources, float nyquist, ControlValues& cv);

// The same over a list of the slots that are on, in slot order.
void applyModulation(const ModSlot* slots, const int32_t* activeSlots, int activeCount, const float* sources,
                     float nyquist, ControlValues& cv);

// A slot is on when its source names one of the nine sources.
inline bool slotIsActive(const ModSlot& slot) { return slot.source > kSrcNone && slot.source < kNumModSources; }

// Nearest integer, ties to even, for values the matrix can produce.
int32_t roundToInt(float v);

}  // namespace ostrel
