// A font that ships with the plug-in as pre-rasterised glyphs, so that text
// looks the same on every machine and needs no font service at run time.
// The glyph data itself is generated (resources/font).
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

// The toolkit's standard fonts. Only the one the value labels use ships.
enum CFont {
    kNormalFontSmaller = 5,  // sans-serif with Arial's metrics, 10 pixels
};

const CGlyphFont& standardFont(CFont font);
