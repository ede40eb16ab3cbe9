// The value labels' font, shipped as glyphs (generated into LabelFont.cpp).
#pragma once

#include "resources/font/GlyphFont.h"

extern const CGlyphFont kLabelFont;
