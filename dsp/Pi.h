// Pi as the single-precision value every table and coefficient is built
// with: the double computed from atan and rounded once, so that every build
// and every target starts from the same bits.
#pragma once

namespace ostrel {

float singlePrecisionPi();

}  // namespace ostrel
