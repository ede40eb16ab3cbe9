// The matrix in its plain form: one sample's control values changed slot by
// slot. The render loop runs compiled routes instead; the tests check this
// form against the matrix's facts and the plug-in's output against a voice
// built on it, so the two forms are held to each other.
#pragma once

#include <cstdint>

#include "engine/ModMatrix.h"

namespace ostrel {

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

}  // namespace ostrel
