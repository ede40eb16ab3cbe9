// The art for dense screens: the same panel, knob and button at two pixels
// per unit, chosen through artFor, with a label font of twice the size.
#include <gtest/gtest.h>

#include <string>

#include "editor/EditorArt.h"
#include "editor/EditorLayout.h"
#include "gui/CBitmap.h"

namespace {

using namespace ostrel::editor;

// How far around a scale-1 pixel its colour must be the same before its
// 2 x 2 block at scale 2 must show it. Boxes, fields and frames are filled
// straight, so there every pixel must double exactly (0). Shapes drawn with
// antialiasing (knobs, the program strip's arrows) put other mixes on their
// edges (1). Text is hinted for each size on its own, so a stroke may stand
// a unit off (2).
constexpr int kExact = 0, kShapes = 1, kText = 2;

bool inside(int x, int y, const CRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

int panelReach(int x, int y) {
    if (inside(x, y, kNameBarRect) || inside(x, y, kCreditRect) || inside(x, y, kProgramCaptionRect)) return kText;
    if (inside(x, y, kProgramPrevRect) || inside(x, y, kProgramNextRect) || inside(x, y, kProgramNameRect))
        return kShapes;
    for (const Section& s : kSections) {
        if (inside(x, y, titleBarRect(s))) return kText;
        for (int k = 0; k < s.numKnobs; ++k) {
            CPoint at = knobOrigin(s, k);
            if (inside(x, y, captionRect(at, kKnobSize))) return kText;
            if (inside(x, y, knobRect(at))) return kShapes;
        }
        for (int b = 0; b < s.numButtons; ++b) {
            CPoint at{s.buttons[b].x, s.buttons[b].y};
            if (inside(x, y, captionRect(at, kButtonWidth)) || inside(x, y, buttonRect(at))) return kText;
        }
    }
    return kExact;
}

int knobReach(int, int) { return kShapes; }

// The faces inside the button's frame hold the words.
int buttonReach(int x, int y) {
    int row = y % kButtonHeight;
    return x > 0 && x < kButtonWidth - 1 && row > 0 && row < kButtonHeight - 1 ? kText : kExact;
}

// Compares the two pictures under that rule; returns the pixels compared.
int expectSameLayoutAtTwiceTheSize(const CPixelBuffer& one, const CPixelBuffer& two, int (*reachAt)(int, int),
                                   const char* what) {
    EXPECT_EQ(two.getWidth(), 2 * one.getWidth()) << what;
    EXPECT_EQ(two.getHeight(), 2 * one.getHeight()) << what;
    if (two.getWidth() != 2 * one.getWidth() || two.getHeight() != 2 * one.getHeight()) return 0;
    int compared = 0, wrong = 0;
    for (int y = 0; y < one.getHeight(); ++y)
        for (int x = 0; x < one.getWidth(); ++x) {
            const int reach = reachAt(x, y);
            if (x < reach || y < reach || x + reach >= one.getWidth() || y + reach >= one.getHeight()) continue;
            uint32_t c = one.at(x, y);
            bool flat = true;
            for (int dy = -reach; dy <= reach && flat; ++dy)
                for (int dx = -reach; dx <= reach && flat; ++dx) flat = one.at(x + dx, y + dy) == c;
            if (!flat) continue;
            ++compared;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    if (two.at(2 * x + i, 2 * y + j) != c && wrong++ < 5)
                        ADD_FAILURE() << what << ": unit (" << x << ", " << y << ") differs at scale 2";
        }
    EXPECT_EQ(wrong, 0) << what;
    return compared;
}

TEST(ScaleArt, EveryPictureKeepsItsLayoutAtTwiceTheSize) {
    const struct {
        long one, two;
        int (*reach)(int, int);
        const char* what;
        double share;  // how much of the picture the comparison covers at least
    } cases[] = {
        {kResourcePanel, kResourcePanel2x, panelReach, "panel", 0.6},
        {kResourceKnob, kResourceKnob2x, knobReach, "knob strip", 0.5},
        {kResourceButton, kResourceButton2x, buttonReach, "button", 0.3},
    };
    for (const auto& c : cases) {
        CBitmap one(c.one), two(c.two);
        ASSERT_TRUE(one.isLoaded() && two.isLoaded()) << c.what;
        int compared = expectSameLayoutAtTwiceTheSize(one.getPixels(), two.getPixels(), c.reach, c.what);
        EXPECT_GT(compared, c.share * one.getWidth() * one.getHeight()) << c.what;
    }
}

int textWidth(const CGlyphFont& font, const std::string& text) {
    int width = 0;
    for (char ch : text)
        if (const CGlyph* g = font.glyph((unsigned char)ch)) width += g->advance;
    return width;
}

TEST(ScaleArt, LabelFontAtScale2IsTheSameFaceAtTwiceTheSize) {
    const CGlyphFont& one = artFor(1).labelFont;
    const CGlyphFont& two = artFor(2).labelFont;
    EXPECT_EQ(one.pixelSize, 10);
    EXPECT_EQ(two.pixelSize, 20);
    EXPECT_EQ(two.firstChar, one.firstChar);
    EXPECT_EQ(two.numChars, one.numChars);
    EXPECT_NEAR(two.ascent + two.descent, 2 * (one.ascent + one.descent), 2);
    // Hinted for its own grid, so not exactly double, but every label keeps its proportions.
    for (const char* text : {"-12.5 dB", "Sawtooth", "440.0 Hz", "100 %", "Moog2", "WWWWWWWW", "iiiiiiii"}) {
        double ratio = (double)textWidth(two, text) / textWidth(one, text);
        EXPECT_GT(ratio, 1.8) << text;
        EXPECT_LT(ratio, 2.25) << text;
    }
    // Glyphs drawn at 20 pixels, not 10 pixels doubled: far more coverage steps in an 'O'.
    auto greys = [](const CGlyphFont& font) {
        const CGlyph* g = font.glyph('O');
        bool seen[256] = {};
        int n = 0;
        for (int i = 0; i < g->width * g->rows; ++i) {
            uint8_t level = font.coverage[g->offset + i];
            if (!seen[level]) ++n;
            seen[level] = true;
        }
        return n;
    };
    EXPECT_GT(greys(two), greys(one));
}

TEST(ScaleArt, ArtForPicksTheBitmapsAndFontOfTheNearestScale) {
    const struct { int asked, scale; } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 2}, {8, 2}};
    for (const auto& c : cases) {
        const EditorArt& art = artFor(c.asked);
        EXPECT_EQ(art.scale, c.scale) << c.asked;
        EXPECT_EQ(art.labelFont.pixelSize, 10 * c.scale) << c.asked;
        CBitmap panel(art.panel), knob(art.knob), button(art.button);
        EXPECT_EQ(panel.getWidth(), kPanelWidth * c.scale) << c.asked;
        EXPECT_EQ(panel.getHeight(), kPanelHeight * c.scale) << c.asked;
        EXPECT_EQ(knob.getWidth(), kKnobSize * c.scale) << c.asked;
        EXPECT_EQ(knob.getHeight(), kKnobSize * kKnobFrames * c.scale) << c.asked;
        EXPECT_EQ(button.getWidth(), kButtonWidth * c.scale) << c.asked;
        EXPECT_EQ(button.getHeight(), 2 * kButtonHeight * c.scale) << c.asked;
    }
}

}  // namespace
