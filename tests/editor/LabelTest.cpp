// CLabel's text rules and its drawing: white text centred on black, the
// fill leaving the top row and left column to the panel.
#include <gtest/gtest.h>

#include "editor/CLabel.h"
#include "gui/CDrawContext.h"

namespace {

// A null text is stored as empty, while an empty one becomes three dashes. Longer texts are cut to
// their first seven characters.
TEST(Label, TextRules) {
    struct Case {
        const char* in;
        const char* stored;
    } cases[] = {
        {nullptr, ""},
        {"", "---"},
        {"v=0.50", "v=0.50"},
        {"1234567", "1234567"},
        {"12345678", "1234567"},
        {"A very long text", "A very "},
        {"&x", "&x"},
        {"7", "7"},
    };
    CLabel label(CRect(0, 0, 44, 14));
    for (const Case& c : cases) {
        // Cleared for each case, so that the flag checked below can only come from this setText,
        // the null text included.
        label.setDirty(false);
        label.setText(c.in);
        EXPECT_STREQ(label.getText(), c.stored) << (c.in ? c.in : "(null)");
        EXPECT_TRUE(label.isDirty());
    }
}

TEST(Label, StartsEmptyDirtyWithoutListenerOrTag) {
    CLabel label(CRect(2, 50, 46, 64));
    EXPECT_STREQ(label.getText(), "");
    EXPECT_TRUE(label.isDirty());
    EXPECT_EQ(label.getTag(), 0);
    EXPECT_EQ(label.getListener(), nullptr);
}

TEST(Label, DrawsWhiteTextCentredOnBlackLeavingTheTopRowAndLeftColumn) {
    // The ground colour is neither black, white nor grey, so a pixel the label left alone can be
    // told from one it painted.
    CPixelBuffer surface(60, 30, 0xff123456u);
    CDrawContext context(surface);
    CRect r(5, 5, 49, 19);
    CLabel label(r);
    label.setText("v=0.50");
    label.draw(&context);
    EXPECT_FALSE(label.isDirty());
    // The fill leaves out the top row and the left column.
    for (int x = r.left; x < r.right; ++x) EXPECT_EQ(surface.at(x, r.top), 0xff123456u) << x;
    for (int y = r.top; y < r.bottom; ++y) EXPECT_EQ(surface.at(r.left, y), 0xff123456u) << y;
    // Nothing outside the rectangle.
    EXPECT_EQ(surface.at(r.right, 10), 0xff123456u);
    EXPECT_EQ(surface.at(20, r.bottom), 0xff123456u);
    // White ink, balanced about the centre, on black.
    int inkLeft = 100, inkRight = -1, inkTop = 100, inkBottom = -1, white = 0;
    for (int y = r.top + 1; y < r.bottom; ++y)
        for (int x = r.left + 1; x < r.right; ++x) {
            // Equal channels mean a pure grey, so softened glyph edges pass but a tint from the
            // ground does not.
            CColor c = CColor::fromPixel(surface.at(x, y));
            EXPECT_EQ(c.red, c.green);
            EXPECT_EQ(c.green, c.blue);
            if (c.red > 0) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
            white += c.red >= 200;
        }
    EXPECT_GT(white, 10);
    // The right and bottom edges are exclusive, hence the - 1. Ink from column 10 to 43 leaves 5
    // columns on each side: 10 - 5 and 49 - 1 - 43.
    EXPECT_LE(std::abs((inkLeft - r.left) - (r.right - 1 - inkRight)), 2);
    EXPECT_LE(std::abs((inkTop - r.top) - (r.bottom - 1 - inkBottom)), 3);
    EXPECT_GE(inkBottom - inkTop + 1, 6);
    EXPECT_LE(inkBottom - inkTop + 1, 10);
}

// Wide letters are the worst case for the 44 pixel label. The assertion stops at the first stray
// pixel instead of reporting hundreds.
TEST(Label, SevenWideCharactersStayInsideTheLabel) {
    CPixelBuffer surface(60, 30, 0xff123456u);
    CDrawContext context(surface);
    CRect r(5, 5, 49, 19);
    CLabel label(r);
    label.setText("WWWWWWWW");
    label.draw(&context);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (!r.pointInside(CPoint{x, y})) ASSERT_EQ(surface.at(x, y), 0xff123456u) << x << "," << y;
}

}  // namespace
