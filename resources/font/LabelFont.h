// The value labels' font, shipped as glyphs (generated into LabelFont.cpp),
// and the same face rasterised at twice the size for scale 2 (LabelFont2x.cpp).
#pragma once

#include "resources/font/GlyphFont.h"

extern const CGlyphFont kLabelFont;
extern const CGlyphFont kLabelFont2x;
