// The render loop computes time in stretches of at most this many samples:
// within one, the parts that do not meet run one after another, each over
// the whole stretch, into buffers of this length.
#pragma once

#include <cstdint>

namespace ostrel {

constexpr int kStretchLength = 64;

// One value per sample of a stretch.
using StretchFloats = float[kStretchLength];
using StretchInts = int32_t[kStretchLength];

}  // namespace ostrel
