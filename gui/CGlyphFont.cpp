#include "gui/CGlyphFont.h"

#include "resources/font/LabelFont.h"

const CGlyphFont& standardFont(CFont) { return kLabelFont; }
