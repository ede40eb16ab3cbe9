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

// What every step paints with: the canvas, the fonts made for its scale, and
// the scale that turns the layout's units into pixels.
struct Canvas {
    Raster& panel;
    const ArtFonts& fonts;
    int scale;

    PixelBox box(int left, int top, int right, int bottom) const {
        return unitsToPixels(left, top, right, bottom, scale);
    }
    // The layout's rectangles end one past their last unit.
    PixelBox box(const CRect& r) const { return box(r.left, r.top, r.right - 1, r.bottom - 1); }
    void fill(int left, int top, int right, int bottom, Rgb c) const { panel.fill(box(left, top, right, bottom), c); }
    void fill(const CRect& r, Rgb c) const { panel.fill(box(r), c); }
};

void paintFrameLine(const Canvas& c) {
    int w = kPanelWidth, h = kPanelHeight;
    c.fill(2, 2, 3, h - 3, kBox);
    c.fill(w - 4, 2, w - 3, h - 3, kBox);
    c.fill(2, h - 4, w - 3, h - 3, kBox);
    c.fill(2, 2, w - 3, 3, kWhite);
}

void paintCaption(const Canvas& c, CPoint at, int width, const char* caption) {
    CRect strip = captionRect(at, width);
    c.fill(strip, kWhite);
    c.fonts.caption.drawCentred(c.panel, caption, c.box(strip), kDarkBlue, kTextLevels);
}

void paintKnobPlace(const Canvas& c, const Raster& knobStrip, CPoint at, const char* caption) {
    paintCaption(c, at, kKnobSize, caption);
    c.fill(valueFieldFrameRect(at), kDarkBlue);
    c.fill(valueFieldRect(at), kBlack);
    c.panel.paste(knobStrip, at.h * c.scale, at.v * c.scale, 0, kKnobSize * c.scale);
}

void paintSection(const Canvas& c, const Raster& knobStrip, const Raster& button, const Section& s) {
    c.fill(s.boxLeft, s.boxTop, s.boxRight, s.boxBottom, kBox);
    CRect bar = titleBarRect(s);
    c.fill(bar, kWhite);
    c.fonts.title.drawCentred(c.panel, s.title, c.box(bar), kTitleBlue, kTextLevels);
    for (int k = 0; k < s.numKnobs; ++k) paintKnobPlace(c, knobStrip, knobOrigin(s, k), s.knobs[k].caption);
    for (int b = 0; b < s.numButtons; ++b) {
        CPoint at{s.buttons[b].x, s.buttons[b].y};
        paintCaption(c, at, kButtonWidth, s.buttons[b].caption);
        c.panel.paste(button, at.h * c.scale, at.v * c.scale, 0, kButtonHeight * c.scale);
    }
}

// A triangle pointing left (direction -1), right (+1) or down (0), centred
// in the inclusive pixel box, width x height pixels, supersampled 4 x 4 and
// mixed in at the text's coverage steps.
void paintTriangle(Raster& panel, const PixelBox& b, int direction, int width, int height, Rgb colour) {
    constexpr int kSub = 4;
    double cx = (b.left + b.right + 1) / 2.0, cy = (b.top + b.bottom + 1) / 2.0;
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
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x) {
            int count = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) count += inside(x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub);
            int level = (count * kTextLevels + kSub * kSub / 2) / (kSub * kSub);
            if (level > 0) panel.set(x, y, mix(panel.at(x, y), colour, level, kTextLevels));
        }
}

void paintStepButton(const Canvas& c, const CRect& r, int direction) {
    c.fill(r, kDarkBlue);
    c.fill(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, kButtonOff);
    paintTriangle(c.panel, c.box(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2), direction, 7 * c.scale,
                  10 * c.scale, kWhite);
}

void paintProgramStrip(const Canvas& c) {
    c.fill(kProgramBoxRect, kBox);
    c.fill(kProgramCaptionRect, kWhite);
    c.fonts.caption.drawCentred(c.panel, "Program", c.box(kProgramCaptionRect), kDarkBlue, kTextLevels);
    paintStepButton(c, kProgramPrevRect, -1);
    paintStepButton(c, kProgramNextRect, +1);
    c.fill(kProgramNameFrameRect, kDarkBlue);
    const CRect& field = kProgramNameRect;
    c.fill(field, kBlack);
    paintTriangle(c.panel, c.box(field.right - kProgramArrowWidth, field.top, field.right - 2, field.bottom - 1), 0,
                  7 * c.scale, 4 * c.scale, kWhite);
}

}  // namespace

Raster paintPanel(const ArtFonts& fonts, const Raster& knobStrip, const Raster& button, int scale) {
    Raster panel(kPanelWidth * scale, kPanelHeight * scale, kGround);
    const Canvas c{panel, fonts, scale};
    paintFrameLine(c);
    for (const Section& s : kSections) paintSection(c, knobStrip, button, s);
    c.fill(kNameBarRect, kWhite);
    fonts.title.drawCentred(panel, "OstrelSynth", c.box(kNameBarRect), kTitleBlue, kTextLevels);
    fonts.caption.drawCentred(panel, "monophonic synthesizer", c.box(kCreditRect), kWhite, kTextLevels);
    paintProgramStrip(c);
    return panel;
}

}  // namespace artgen
