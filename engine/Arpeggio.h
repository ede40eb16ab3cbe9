// The arpeggiator: a repeating pattern of semitone offsets added to the
// audio oscillators' coarse tuning, one step every step time. It runs
// whenever a note is current, through the release too, and no note restarts
// it: position and countdown carry over from note to note.
#pragma once

#include <cstdint>

#include "engine/Stretch.h"

namespace ostrel {

struct ArpPattern {
    int32_t offsets[15];
    int32_t length;
};

constexpr int kNumArpPatterns = 8;

inline constexpr ArpPattern arpPatterns[kNumArpPatterns] = {
    {{0, 3, 7}, 3},      // Minor
    {{0, 4, 7}, 3},      // Major
    {{0, 3, 7, 12}, 4},  // MinOct
    {{0, 4, 7, 12}, 4},  // MajOct
    {{0, 12}, 2},        // Octave
    {{0, 12, -12}, 3},   // Oct2
    {{0, 7}, 2},         // Quint
    {{0, 7, 12}, 3},     // Quint2
};

class Arpeggio {
public:
    // The step time in samples, from the sample rate of the moment; a later
    // change of rate leaves it as it is.
    void setStepTime(int32_t milliseconds, float sampleRate) {
        const float seconds = (float)milliseconds / 1000.0f;
        stepSamples = (int32_t)(seconds * sampleRate + 0.5f);
    }

    // The coarse tuning of each of n samples with the pattern's offset of
    // that sample; a mode outside the patterns ("Off") adds nothing and
    // leaves the position alone. A sample reads its offset before the
    // countdown runs, so each step sounds for the whole step time.
    void run(int n, int32_t mode, int32_t coarse, StretchInts& out) {
        if (mode < 0 || mode >= kNumArpPatterns) {
            for (int k = 0; k < n; ++k) out[k] = coarse;
            return;
        }
        const ArpPattern& pattern = arpPatterns[mode];
        int32_t s = step;
        int32_t c = countdown;
        for (int k = 0; k < n; ++k) {
            if (s >= pattern.length) s = 0;  // also after a switch to a shorter pattern
            out[k] = coarse + pattern.offsets[s];
            c -= 1;
            if (c <= 0) {
                c = stepSamples;
                s += 1;
            }
        }
        step = s;
        countdown = c;
    }

    int32_t step = 0;         // position in the pattern
    int32_t countdown = 0;    // samples left in the current step
    int32_t stepSamples = 0;  // the step time
};

}  // namespace ostrel
