// The button's two states, 48 x 18 each: a framed face with "Off" dimmed
// above, "On" bright below.
#include "editor/EditorLayout.h"
#include "resources/generator/ArtColours.h"
#include "resources/generator/Painters.h"

namespace artgen {

namespace {

// `top` is in panel units. The frame is what remains of the dark blue box after the face covers
// all but its outermost unit, so it is `scale` pixels thick.
void paintState(Raster& canvas, int top, Rgb face, Rgb text, const char* word, const GlyphSet& font, int scale) {
    using namespace ostrel::editor;
    int bottom = top + kButtonHeight - 1;
    canvas.fill(unitsToPixels(0, top, kButtonWidth - 1, bottom, scale), kDarkBlue);
    PixelBox inside = unitsToPixels(1, top + 1, kButtonWidth - 2, bottom - 1, scale);
    canvas.fill(inside, face);
    font.drawCentred(canvas, word, inside, text, kTextLevels);
}

}  // namespace

Raster paintButton(const ArtFonts& fonts, int scale) {
    using namespace ostrel::editor;
    Raster button(kButtonWidth * scale, 2 * kButtonHeight * scale, kBox);
    paintState(button, 0, kButtonOff, kButtonOffText, "Off", fonts.button, scale);
    // The second state starts one button height down, which lets paintPanel() copy the off state
    // from row 0.
    paintState(button, kButtonHeight, kButtonOn, kButtonOnText, "On", fonts.button, scale);
    return button;
}

}  // namespace artgen
