// An opaque or translucent colour and the pixel word the software surface
// stores: 0xAARRGGBB, which is also what a 24- or 32-bit X11 TrueColor visual
// and a 32-bit Windows DIB expect in memory on little-endian machines.
#pragma once

#include <cstdint>

struct CColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    uint32_t pixel() const { return (uint32_t)alpha << 24 | (uint32_t)red << 16 | (uint32_t)green << 8 | blue; }
    static CColor fromPixel(uint32_t p) {
        return CColor{(uint8_t)(p >> 16), (uint8_t)(p >> 8), (uint8_t)p, (uint8_t)(p >> 24)};
    }
    bool operator==(const CColor&) const = default;
};

constexpr uint32_t kOpaque = 0xff000000u;
