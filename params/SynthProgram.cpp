/*
 * Copies raw bytes to and from shared records. Each byte is atomic by itself, not the copy as a
 * whole, so a concurrent write can leave old and new bytes mixed.
 */
#include "params/SynthProgram.h"

namespace ostrel {

void copyIntoShared(void* shared, const void* source, size_t bytes) {
    auto* out = static_cast<uint8_t*>(shared);
    const auto* in = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < bytes; ++i) storeField(out[i], in[i]);
}

void copyFromShared(void* destination, const void* shared, size_t bytes) {
    auto* out = static_cast<uint8_t*>(destination);
    const auto* in = static_cast<const uint8_t*>(shared);
    for (size_t i = 0; i < bytes; ++i) out[i] = loadField(in[i]);
}

}  // namespace ostrel
