// The instrument's state through a host's stream: written whole, read until
// the stream ends (a host's stream need not tell its size).
// User-interface thread.
#pragma once

#include <cstdint>

#include "vst3/abi/Stream.h"

namespace ostrel::vst3adapter {

bool writeWhole(vst3::IBStream* stream, const void* data, int32_t size);
// Reads up to capacity bytes into buffer and answers how many; -1 when the
// stream holds more than that (or fails), which no state of ours does.
int32_t readWhole(vst3::IBStream* stream, uint8_t* buffer, int32_t capacity);

}  // namespace ostrel::vst3adapter
