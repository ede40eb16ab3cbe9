/*
 * Picks the label font by scale alone; the CFont argument has no effect.
 */
#include "gui/CGlyphFont.h"

#include "resources/font/LabelFont.h"

const CGlyphFont& standardFont(CFont, int scale) { return scale >= 2 ? kLabelFont2x : kLabelFont; }
