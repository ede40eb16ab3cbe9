// Glyphs rasterised once with FreeType from a TrueType file, hinted, with
// integer advances; drawn into the canvas with a few coverage levels so the
// art keeps a small palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/generator/Raster.h"

namespace artgen {

struct GlyphImage {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

struct GlyphSet {
    int pixelSize = 0;
    int ascent = 0;
    int descent = 0;
    static constexpr int kFirst = 32;
    static constexpr int kCount = 95;  // printable ASCII
    GlyphImage glyphs[kCount];

    int textWidth(const std::string& text) const;
    // Draws text centred in the inclusive box, colour mixed in at `levels` steps.
    void drawCentred(Raster& canvas, const std::string& text, int left, int top, int right, int bottom, Rgb colour,
                     int levels) const;
    void drawCentred(Raster& canvas, const std::string& text, const PixelBox& box, Rgb colour, int levels) const {
        drawCentred(canvas, text, box.left, box.top, box.right, box.bottom, colour, levels);
    }
};

// Exits with a message when the font cannot be read.
GlyphSet rasteriseFont(const std::string& path, int pixelSize);

}  // namespace artgen
