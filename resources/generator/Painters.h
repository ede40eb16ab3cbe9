// The three pictures of the editor.
#pragma once

#include "resources/generator/FontRaster.h"
#include "resources/generator/Raster.h"

namespace artgen {

struct ArtFonts {
    GlyphSet title;    // section titles and the instrument's name
    GlyphSet caption;  // control captions and the credit line
    GlyphSet button;   // "On" / "Off"
};

// 48 x 12960: 270 frames of 48 x 48, frame i turned i - 135 degrees from straight up.
Raster paintKnobStrip();
// 48 x 36: "Off" above, "On" below.
Raster paintButton(const ArtFonts& fonts);
// 820 x 664, with the knobs (frame 0) and buttons (off) in place.
Raster paintPanel(const ArtFonts& fonts, const Raster& knobStrip, const Raster& button);

}  // namespace artgen
