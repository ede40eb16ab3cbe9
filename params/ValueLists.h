// The named value lists of the stepped parameters. The stored engine value is
// the position in the list, except for the arpeggio, whose list starts at -1
// ("Off").
#pragma once

#include <array>

#include "filters/FilterTypes.h"

namespace ostrel::params {

enum class ValueList { None, Waveform, FilterType, FilterMode, ModSource, ModDestination, ArpMode };

inline constexpr std::array<const char*, 5> kWaveformNames = {"Saw", "Pulse", "Tri", "Sine", "Noise"};

inline constexpr std::array<const char*, kFilterTypeCount> kFilterTypeNames = filterTypeNames();

inline constexpr std::array<const char*, 4> kFilterModeNames = {"Low", "Band", "High", "Notch"};
static_assert(kFilterModeNames.size() == kLastFilterMode + 1);

// "L1xL2" is in fact LFO 2 times modulation envelope 2; the name is what users
// have always seen, so it stays.
inline constexpr std::array<const char*, 10> kModSourceNames = {"None",  "Vel.",  "Ctrl 1", "MEnv 1", "MEnv 2",
                                                                "LFO 1", "LFO 2", "HFO",    "ME1xL1", "L1xL2"};

inline constexpr std::array<const char*, 17> kModDestinationNames = {
    "Volume", "Pan.",   "Cutoff", "Q",    "Pitch", "Vol 1",  "Vol 2",  "Vol 3",   "Pitch1",
    "Pitch2", "Pitch3", "PW 1",   "PW 2", "PW 3",  "L1Spd.", "L2Spd.", "F.Param."};

// Element 0 is the stored value -1.
inline constexpr std::array<const char*, 9> kArpModeNames = {"Off",    "Minor", "Major", "MinOct", "MajOct",
                                                             "Octave", "Oct2",  "Quint", "Quint2"};
constexpr int kArpModeOff = -1;

// The stored value of a list's first name, and how many names it has: the
// stepped parameters take their ranges and step counts from these.
constexpr int listFirstValue(ValueList list) { return list == ValueList::ArpMode ? kArpModeOff : 0; }

constexpr int listLength(ValueList list) {
    switch (list) {
        case ValueList::Waveform:
            return static_cast<int>(kWaveformNames.size());
        case ValueList::FilterType:
            return static_cast<int>(kFilterTypeNames.size());
        case ValueList::FilterMode:
            return static_cast<int>(kFilterModeNames.size());
        case ValueList::ModSource:
            return static_cast<int>(kModSourceNames.size());
        case ValueList::ModDestination:
            return static_cast<int>(kModDestinationNames.size());
        case ValueList::ArpMode:
            return static_cast<int>(kArpModeNames.size());
        case ValueList::None:
            break;
    }
    return 0;
}

// The name of a stored value, or nullptr when the value is outside the list
// (a program from a damaged chunk can hold anything).
const char* valueName(ValueList list, int value);

}  // namespace ostrel::params
