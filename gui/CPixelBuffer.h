// The software surface everything is drawn into: 32-bit pixels (see CColor),
// rows top to bottom without padding. Sized once; drawing never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/CRect.h"

class CPixelBuffer {
public:
    CPixelBuffer() = default;
    CPixelBuffer(int width, int height, uint32_t fill = kOpaqueBlack)
        : width(width), height(height), pixels((size_t)width * height, fill) {}

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    CRect bounds() const { return CRect(0, 0, width, height); }
    uint32_t* row(int y) { return pixels.data() + (size_t)y * width; }
    const uint32_t* row(int y) const { return pixels.data() + (size_t)y * width; }
    uint32_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
    uint32_t* data() { return pixels.data(); }
    const uint32_t* data() const { return pixels.data(); }

    static constexpr uint32_t kOpaqueBlack = 0xff000000u;

private:
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
