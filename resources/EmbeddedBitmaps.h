// The editor's bitmaps inside the Linux library, looked up by the ids the
// Windows resource script gives them (OstrelSynth.rc).
#pragma once

#include <cstddef>
#include <cstdint>

struct EmbeddedResource {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

bool findEmbeddedBitmap(long resourceID, EmbeddedResource& out);
