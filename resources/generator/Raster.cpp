/*
 * Blends colours and fills or copies blocks of pixels, with set() clipping what falls outside the
 * target.
 */
#include "resources/generator/Raster.h"

namespace artgen {

// Rounds to nearest: 0 towards 255 at 1 of 4 gives 257 / 4 = 64.
Rgb mix(Rgb from, Rgb to, int coverage, int levels) {
    auto channel = [&](int a, int b) {
        return (uint8_t)((a * (levels - coverage) + b * coverage + levels / 2) / levels);
    };
    return Rgb{channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

Raster::Raster(int width, int height, Rgb fill) : w(width), h(height), pixels((size_t)width * height, fill) {}

void Raster::fillInclusive(int left, int top, int right, int bottom, Rgb c) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) set(x, y, c);
}

// Only the destination is clipped; the requested source rows must exist.
void Raster::paste(const Raster& source, int x, int y, int sourceTop, int rows) {
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < source.width(); ++i) set(x + i, y + j, source.at(i, sourceTop + j));
}

}  // namespace artgen
