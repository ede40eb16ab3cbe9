// A font as pre-rasterised glyphs: the form the generator writes the label
// font in and the toolkit draws text from.
#pragma once

#include <cstdint>

struct CGlyph {
    int16_t advance;  // pen movement in pixels
    int16_t left;     // bitmap's left edge from the pen position
    int16_t top;      // bitmap's top row above the baseline
    uint16_t width;
    uint16_t rows;
    uint32_t offset;  // first coverage byte in CGlyphFont::coverage
};

struct CGlyphFont {
    int pixelSize;
    int ascent;   // baseline below the line's top
    int descent;  // line's bottom below the baseline
    int firstChar;
    int numChars;
    const CGlyph* glyphs;
    const uint8_t* coverage;  // 0 = background, 255 = full text colour

    const CGlyph* glyph(unsigned char c) const {
        int i = (int)c - firstChar;
        return i >= 0 && i < numChars ? &glyphs[i] : nullptr;
    }
};
