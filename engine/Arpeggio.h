// The arpeggiator's eight patterns of semitone offsets.
#pragma once

#include <cstdint>

namespace ostrel {

struct ArpPattern {
    int32_t offsets[15];
    int32_t length;
};

constexpr int kNumArpPatterns = 8;

inline constexpr ArpPattern arpPatterns[kNumArpPatterns] = {
    {{0, 3, 7}, 3},       // Minor
    {{0, 4, 7}, 3},       // Major
    {{0, 3, 7, 12}, 4},   // MinOct
    {{0, 4, 7, 12}, 4},   // MajOct
    {{0, 12}, 2},         // Octave
    {{0, 12, -12}, 3},    // Oct2
    {{0, 7}, 2},          // Quint
    {{0, 7, 12}, 3},      // Quint2
};

}  // namespace ostrel
