// An integer as a parameter text: the digits with a leading minus, nothing
// for zero, and "Huge!" from 100000000 on, as hosts have always been shown
// stepped values. Written into text with at most maxLength characters and
// a terminating zero.
#pragma once

#include <cstdint>

namespace ostrel::params {

void integerText(int32_t value, char* text, int maxLength);

}  // namespace ostrel::params
