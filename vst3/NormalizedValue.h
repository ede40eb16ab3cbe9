// A VST 3 host's normalised value of an instrument parameter and the VST 2
// host value it stands for. The two are the same number, except for the
// value lists: a VST 3 host places step k of n at k / n, while the
// instrument reads a list position off host values k / (n + 1). Each list
// step maps exactly onto the VST 2 host value of the same step, both ways,
// so every list entry is reachable and reads back as itself.
// Constant time, no state: any thread, the audio thread included.
#pragma once

#include "vst3/abi/Types.h"

namespace ostrel::vst3adapter {

// The step count a host is given: list entries less one, 1 for a switch,
// the span of an integer; 0 for a continuous value.
vst3::int32 stepCountOf(int index);
bool isListParam(int index);

// The VST 2 host value 0..1 for normalised value x (NaN and values outside
// 0..1 held to 0..1 first).
float hostValueOf(int index, double normalized);
// The normalised value of a VST 2 host value.
double normalizedOf(int index, float hostValue);

// A normalised value held to 0..1, NaN as 0.
double clampNormalized(double x);

}  // namespace ostrel::vst3adapter
