// Float value texts in the C "%f" form (fixed point, six decimals), produced
// without the C library's printf: a host may have switched the process locale
// to one with a decimal comma, and the texts must read the same everywhere.
#pragma once

#include <cstddef>

namespace ostrel::params {

// Size of the scratch text the float is written into before it is cut.
constexpr std::size_t kFloatScratchSize = 256;

// Writes the whole "%f" text of value into scratch (terminated) and answers
// its length. size must be at least 48, which holds the longest float
// (-FLT_MAX, 47 characters); a number that does not fit gives an empty text.
std::size_t formatFixedSix(float value, char* scratch, std::size_t size);

// The float's "%f" text cut to its first 8 characters, terminated at
// position 8. text must hold 9 bytes. Safe on any thread.
void formatFloatParam(float value, char* text);

}  // namespace ostrel::params
