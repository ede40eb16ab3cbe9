/*
 * Renders the printable ASCII characters of a font into coverage maps once, then lays out and
 * blends text from those copies. After rasteriseFont() returns, a GlyphSet no longer needs
 * FreeType.
 */
#include "resources/generator/FontRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>

namespace artgen {

GlyphSet rasteriseFont(const std::string& path, int pixelSize) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixelSize)) {
        std::fprintf(stderr, "cannot read the font %s\n", path.c_str());
        std::exit(1);
    }
    GlyphSet set;
    set.pixelSize = pixelSize;
    // FreeType gives metrics in 1/64 pixel. The descender is negative below the baseline and is
    // negated into a positive depth: -192 becomes 3.
    set.ascent = (int)(face->size->metrics.ascender >> 6);
    set.descent = (int)(-face->size->metrics.descender >> 6);
    for (int i = 0; i < GlyphSet::kCount; ++i) {
        if (FT_Load_Char(face, (FT_ULong)(GlyphSet::kFirst + i), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            std::fprintf(stderr, "cannot render character %d\n", GlyphSet::kFirst + i);
            std::exit(1);
        }
        FT_GlyphSlot slot = face->glyph;
        GlyphImage& g = set.glyphs[i];
        // Adding 32 rounds to the nearest whole pixel: 480/64 = 7.5 becomes 8.
        g.advance = (int)((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = (int)slot->bitmap.width;
        g.rows = (int)slot->bitmap.rows;
        // Copied out because the next load reuses the slot. Rows lie `pitch` bytes apart, which
        // can exceed the width.
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) g.coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return set;
}

// Characters must be in the range 32 to 126, as each one indexes the glyph table directly.
int GlyphSet::textWidth(const std::string& text) const {
    int width = 0;
    for (char c : text) width += glyphs[(unsigned char)c - kFirst].advance;
    return width;
}

void GlyphSet::drawCentred(Raster& canvas, const std::string& text, int left, int top, int right, int bottom,
                           Rgb colour, int levels) const {
    int penX = left + (right - left + 1 - textWidth(text)) / 2;
    // Centres the font's full line height, not the word's own outline, so different words share a
    // baseline.
    int baseline = top + (bottom - top + 1 - (ascent + descent)) / 2 + ascent;
    for (char c : text) {
        const GlyphImage& g = glyphs[(unsigned char)c - kFirst];
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                int px = penX + g.left + x, py = baseline - g.top + y;
                if (px < left || px > right || py < top || py > bottom) continue;
                // Rounds coverage to the nearest step: with 4 levels, 128 gives 639 / 255 = 2 and
                // 255 gives 4.
                int level = (g.coverage[(size_t)y * g.width + x] * levels + 127) / 255;
                if (level > 0) canvas.set(px, py, mix(canvas.at(px, py), colour, level, levels));
            }
        penX += g.advance;
    }
}

}  // namespace artgen
