// Float to integer by truncation toward zero, defined for every float.
#pragma once

namespace ostrel::params {

// A NaN or a value outside the int range gives the most negative int, the
// answer of the x86 truncating conversion the plug-in has always shipped
// with, so a damaged program shows the same text on every build.
int truncateToInt(float value);

}  // namespace ostrel::params
