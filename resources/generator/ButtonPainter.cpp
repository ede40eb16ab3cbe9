// The button's two states, 48 x 18 each: a framed face with "Off" dimmed
// above, "On" bright below.
#include "editor/EditorLayout.h"
#include "resources/generator/ArtColours.h"
#include "resources/generator/Painters.h"

namespace artgen {

namespace {

void paintState(Raster& canvas, int top, Rgb face, Rgb text, const char* word, const GlyphSet& font) {
    using namespace ostrel::editor;
    int bottom = top + kButtonHeight - 1;
    canvas.fillInclusive(0, top, kButtonWidth - 1, bottom, kDarkBlue);
    canvas.fillInclusive(1, top + 1, kButtonWidth - 2, bottom - 1, face);
    font.drawCentred(canvas, word, 1, top + 1, kButtonWidth - 2, bottom - 1, text, kTextLevels);
}

}  // namespace

Raster paintButton(const ArtFonts& fonts) {
    using namespace ostrel::editor;
    Raster button(kButtonWidth, 2 * kButtonHeight, kBox);
    paintState(button, 0, kButtonOff, kButtonOffText, "Off", fonts.button);
    paintState(button, kButtonHeight, kButtonOn, kButtonOnText, "On", fonts.button);
    return button;
}

}  // namespace artgen
