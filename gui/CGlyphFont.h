// A font that ships with the plug-in as pre-rasterised glyphs, so that text
// looks the same on every machine and needs no font service at run time.
// The glyph data itself is generated (resources/font).
#pragma once

#include "resources/font/GlyphFont.h"

// The toolkit's standard fonts. Only the one the value labels use ships.
enum CFont {
    kNormalFontSmaller = 5,  // sans-serif with Arial's metrics, 10 pixels
};

// The font drawn for scale 2 is the same face at twice the size.
const CGlyphFont& standardFont(CFont font, int scale = 1);
