/*
 * atan(1) is a quarter of pi, hence the factor of four.
 */
#include "dsp/Pi.h"

#include <cmath>

namespace ostrel {

float singlePrecisionPi() { return (float)(4.0 * std::atan(1.0)); }

}  // namespace ostrel
