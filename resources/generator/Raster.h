// The generator's canvas: 8-bit RGB pixels, drawn with a handful of
// primitives. Every edge that is not axis-aligned is antialiased by
// supersampling, so the palette stays small and exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artgen {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// An inclusive box of pixels.
struct PixelBox {
    int left, top, right, bottom;
};

// An inclusive box in panel units as pixels, each unit scale x scale pixels.
inline PixelBox unitsToPixels(int left, int top, int right, int bottom, int scale) {
    return PixelBox{left * scale, top * scale, (right + 1) * scale - 1, (bottom + 1) * scale - 1};
}

// The mix of two colours at coverage/levels of the second.
Rgb mix(Rgb from, Rgb to, int coverage, int levels);

class Raster {
public:
    Raster(int width, int height, Rgb fill);

    int width() const { return w; }
    int height() const { return h; }
    Rgb at(int x, int y) const { return pixels[(size_t)y * w + x]; }
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < w && y < h) pixels[(size_t)y * w + x] = c;
    }
    // Inclusive pixel ranges, as the layout gives boxes.
    void fillInclusive(int left, int top, int right, int bottom, Rgb c);
    void fill(const PixelBox& box, Rgb c) { fillInclusive(box.left, box.top, box.right, box.bottom, c); }
    // Copies another raster with its top left at (x, y), from rows sourceTop on.
    void paste(const Raster& source, int x, int y, int sourceTop, int rows);

private:
    int w, h;
    std::vector<Rgb> pixels;
};

}  // namespace artgen
