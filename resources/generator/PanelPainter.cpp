// The panel: ground, frame line, section boxes with their title bars, a
// caption strip above each control, a framed black value field under each
// knob, the knobs and buttons in place, and the instrument's name.
#include "editor/EditorLayout.h"
#include "resources/generator/ArtColours.h"
#include "resources/generator/Painters.h"

namespace artgen {

namespace {

using namespace ostrel::editor;

void paintFrameLine(Raster& panel) {
    int w = panel.width(), h = panel.height();
    panel.fillInclusive(2, 2, 3, h - 3, kBox);
    panel.fillInclusive(w - 4, 2, w - 3, h - 3, kBox);
    panel.fillInclusive(2, h - 4, w - 3, h - 3, kBox);
    panel.fillInclusive(2, 2, w - 3, 3, kWhite);
}

void paintCaption(Raster& panel, const ArtFonts& fonts, CPoint at, int width, const char* caption) {
    CRect strip = captionRect(at, width);
    panel.fillInclusive(strip.left, strip.top, strip.right - 1, strip.bottom - 1, kWhite);
    fonts.caption.drawCentred(panel, caption, strip.left, strip.top, strip.right - 1, strip.bottom - 1, kDarkBlue,
                              kTextLevels);
}

void paintKnobPlace(Raster& panel, const ArtFonts& fonts, const Raster& knobStrip, CPoint at, const char* caption) {
    paintCaption(panel, fonts, at, kKnobSize, caption);
    CRect frame = valueFieldFrameRect(at);
    panel.fillInclusive(frame.left, frame.top, frame.right - 1, frame.bottom - 1, kDarkBlue);
    CRect field = valueFieldRect(at);
    panel.fillInclusive(field.left, field.top, field.right - 1, field.bottom - 1, kBlack);
    panel.paste(knobStrip, at.h, at.v, 0, kKnobSize);
}

void paintSection(Raster& panel, const ArtFonts& fonts, const Raster& knobStrip, const Raster& button,
                  const Section& s) {
    panel.fillInclusive(s.boxLeft, s.boxTop, s.boxRight, s.boxBottom, kBox);
    CRect bar = titleBarRect(s);
    panel.fillInclusive(bar.left, bar.top, bar.right - 1, bar.bottom - 1, kWhite);
    fonts.title.drawCentred(panel, s.title, bar.left, bar.top, bar.right - 1, bar.bottom - 1, kTitleBlue, kTextLevels);
    for (int k = 0; k < s.numKnobs; ++k) paintKnobPlace(panel, fonts, knobStrip, knobOrigin(s, k), s.knobs[k].caption);
    for (int b = 0; b < s.numButtons; ++b) {
        CPoint at{s.buttons[b].x, s.buttons[b].y};
        paintCaption(panel, fonts, at, kButtonWidth, s.buttons[b].caption);
        panel.paste(button, at.h, at.v, 0, kButtonHeight);
    }
}

}  // namespace

Raster paintPanel(const ArtFonts& fonts, const Raster& knobStrip, const Raster& button) {
    Raster panel(kPanelWidth, kPanelHeight, kGround);
    paintFrameLine(panel);
    for (const Section& s : kSections) paintSection(panel, fonts, knobStrip, button, s);
    const CRect& name = kNameBarRect;
    panel.fillInclusive(name.left, name.top, name.right - 1, name.bottom - 1, kWhite);
    fonts.title.drawCentred(panel, "OstrelSynth", name.left, name.top, name.right - 1, name.bottom - 1, kTitleBlue,
                            kTextLevels);
    const CRect& credit = kCreditRect;
    fonts.caption.drawCentred(panel, "monophonic synthesizer", credit.left, credit.top, credit.right - 1,
                              credit.bottom - 1, kWhite, kTextLevels);
    return panel;
}

}  // namespace artgen
