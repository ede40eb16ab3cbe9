// The panel: ground, frame line, section boxes with their title bars, a
// caption strip above each control, a framed black value field under each
// knob, the knobs and buttons in place, the instrument's name, and the
// program strip's box, buttons and name field.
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

// A triangle pointing left (direction -1), right (+1) or down (0), centred
// in the inclusive box, width x height, supersampled 4 x 4 and mixed in at
// the text's coverage steps.
void paintTriangle(Raster& panel, int left, int top, int right, int bottom, int direction, int width, int height,
                   Rgb colour) {
    constexpr int kSub = 4;
    double cx = (left + right + 1) / 2.0, cy = (top + bottom + 1) / 2.0;
    auto inside = [&](double x, double y) {
        double u, v;  // u along the pointing direction from the base, v across from the axis
        if (direction == 0) {
            u = y - (cy - height / 2.0);
            v = x - cx;
            if (u < 0 || u > height) return false;
            return v * v * 4.0 <= (width * (1.0 - u / height)) * (width * (1.0 - u / height));
        }
        u = direction > 0 ? x - (cx - width / 2.0) : (cx + width / 2.0) - x;
        v = y - cy;
        if (u < 0 || u > width) return false;
        return v * v * 4.0 <= (height * (1.0 - u / width)) * (height * (1.0 - u / width));
    };
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            int count = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) count += inside(x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub);
            int level = (count * kTextLevels + kSub * kSub / 2) / (kSub * kSub);
            if (level > 0) panel.set(x, y, mix(panel.at(x, y), colour, level, kTextLevels));
        }
}

void paintStepButton(Raster& panel, const CRect& r, int direction) {
    panel.fillInclusive(r.left, r.top, r.right - 1, r.bottom - 1, kDarkBlue);
    panel.fillInclusive(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, kButtonOff);
    paintTriangle(panel, r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, direction, 7, 10, kWhite);
}

void paintProgramStrip(Raster& panel, const ArtFonts& fonts) {
    const CRect& box = kProgramBoxRect;
    panel.fillInclusive(box.left, box.top, box.right - 1, box.bottom - 1, kBox);
    const CRect& caption = kProgramCaptionRect;
    panel.fillInclusive(caption.left, caption.top, caption.right - 1, caption.bottom - 1, kWhite);
    fonts.caption.drawCentred(panel, "Program", caption.left, caption.top, caption.right - 1, caption.bottom - 1,
                              kDarkBlue, kTextLevels);
    paintStepButton(panel, kProgramPrevRect, -1);
    paintStepButton(panel, kProgramNextRect, +1);
    const CRect& frame = kProgramNameFrameRect;
    panel.fillInclusive(frame.left, frame.top, frame.right - 1, frame.bottom - 1, kDarkBlue);
    const CRect& field = kProgramNameRect;
    panel.fillInclusive(field.left, field.top, field.right - 1, field.bottom - 1, kBlack);
    paintTriangle(panel, field.right - kProgramArrowWidth, field.top, field.right - 2, field.bottom - 1, 0, 7, 4,
                  kWhite);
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
    paintProgramStrip(panel, fonts);
    return panel;
}

}  // namespace artgen
