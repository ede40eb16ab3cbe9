// The three pictures of the editor, at a scale of 1 or 2 pixels per panel
// unit. Every size is in panel units, so both scales come from one layout;
// each is drawn at its own resolution, never enlarged from the other.
#pragma once

#include "resources/generator/FontRaster.h"
#include "resources/generator/Raster.h"

namespace artgen {

struct ArtFonts {
    GlyphSet title;    // section titles and the instrument's name
    GlyphSet caption;  // control captions and the credit line
    GlyphSet button;   // "On" / "Off"
};

// 48 x 12960 units: 270 frames of 48 x 48, frame i turned i - 135 degrees from straight up.
Raster paintKnobStrip(int scale);
// 48 x 36 units: "Off" above, "On" below.
Raster paintButton(const ArtFonts& fonts, int scale);
// 820 x 664 units, with the knobs (frame 0) and buttons (off) in place.
Raster paintPanel(const ArtFonts& fonts, const Raster& knobStrip, const Raster& button, int scale);

}  // namespace artgen
