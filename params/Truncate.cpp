#include "params/Truncate.h"

#include <climits>

namespace ostrel::params {

int truncateToInt(float value) {
    // Both limits are exact in single precision: -2^31 and 2^31.
    constexpr float kLowest = static_cast<float>(INT_MIN);
    constexpr float kAboveHighest = -static_cast<float>(INT_MIN);
    if (!(value >= kLowest && value < kAboveHighest)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace ostrel::params
