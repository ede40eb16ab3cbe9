// The editor's bitmaps inside the Linux library, looked up by the ids the
// Windows resource script gives them (OstrelSynth.rc): 128 to 130 at scale
// 1, 228 to 230 the same at scale 2.
#pragma once

#include <cstddef>
#include <cstdint>

struct EmbeddedResource {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

bool findEmbeddedBitmap(long resourceID, EmbeddedResource& out);
