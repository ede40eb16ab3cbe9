/*
 * Finds the display name of a stored value by choosing the list's table and checking the position
 * against its length. The names live in static storage, so callers never free them.
 */
#include "params/ValueLists.h"

#include <cstddef>

namespace ostrel::params {

namespace {

template <std::size_t N>
const char* lookUp(const std::array<const char*, N>& names, int position) {
    // Tested while still signed: a negative position cast to size_t would become a huge index.
    if (position < 0 || position >= static_cast<int>(N)) return nullptr;
    return names[static_cast<std::size_t>(position)];
}

}  // namespace

const char* valueName(ValueList list, int value) {
    switch (list) {
        case ValueList::Waveform:
            return lookUp(kWaveformNames, value);
        case ValueList::FilterType:
            return lookUp(kFilterTypeNames, value);
        case ValueList::FilterMode:
            return lookUp(kFilterModeNames, value);
        case ValueList::ModSource:
            return lookUp(kModSourceNames, value);
        case ValueList::ModDestination:
            return lookUp(kModDestinationNames, value);
        case ValueList::ArpMode:
            // Compare before shifting, so that no stored value can overflow the shift.
            if (value < kArpModeOff || value >= kArpModeOff + static_cast<int>(kArpModeNames.size())) return nullptr;
            // Stored -1 becomes position 0, "Off", and stored 7 becomes position 8, "Quint2".
            return lookUp(kArpModeNames, value - kArpModeOff);
        case ValueList::None:
            break;
    }
    return nullptr;
}

}  // namespace ostrel::params
