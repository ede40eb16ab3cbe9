// The value labels' font, shipped as glyphs (generated into LabelFont.cpp).
#pragma once

#include "gui/CGlyphFont.h"

extern const CGlyphFont kLabelFont;
