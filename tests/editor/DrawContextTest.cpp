// The software drawing the whole editor relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/CDrawContext.h"
#include "gui/PalettisedImage.h"

namespace {

// A CRect covers left to right - 1 and top to bottom - 1, and fillRect also drops the first column
// and the first row. So (2, 3, 6, 8) fills x 3 to 5 and y 4 to 7; the loop checks every pixel,
// which catches paint on either side of each edge.
TEST(DrawContext, FillRectLeavesOutTheTopRowAndLeftColumn) {
    CPixelBuffer surface(10, 10, 0xff000000u);
    CDrawContext context(surface);
    context.setFillColor(CColor{255, 0, 0, 255});
    context.fillRect(CRect(2, 3, 6, 8));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool filled = x >= 3 && x < 6 && y >= 4 && y < 8;
            EXPECT_EQ(surface.at(x, y), filled ? 0xffff0000u : 0xff000000u) << x << "," << y;
        }
}

// Unlike fillRect, blendRect keeps the top row and left column: (1, 1, 5, 3) would reach x 4, but
// the clip ends at 4, so x 1 to 3 and y 1 to 2 change. The surface stays opaque whatever alpha the
// colour carries.
TEST(DrawContext, BlendRectMixesByAlphaOverTheWholeRectangleInsideTheClip) {
    struct Case {
        uint8_t alpha;
        // Each channel is mixed as (old * (255 - alpha) + new * alpha) / 255. For red at alpha 128
        // that is (0x20 * 127 + 0xa0 * 128) / 255 = 96, or 0x60. Alpha 0 and 255 must give the old
        // and the new colour exactly.
        uint32_t inside;
    } cases[] = {{0, 0xff204080u}, {255, 0xffa0c0e0u}, {128, 0xff6080b0u}};
    for (const Case& c : cases) {
        CPixelBuffer surface(6, 6, 0xff204080u);
        CDrawContext context(surface);
        context.setClipRect(CRect(0, 0, 4, 6));
        context.blendRect(CRect(1, 1, 5, 3), CColor{0xa0, 0xc0, 0xe0, c.alpha});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                bool mixed = x >= 1 && x < 4 && y >= 1 && y < 3;
                EXPECT_EQ(surface.at(x, y), mixed ? c.inside : 0xff204080u) << (int)c.alpha << " " << x << "," << y;
            }
    }
}

TEST(DrawContext, DrawBitmapCopiesFromTheOffsetAndKeepsToTheClip) {
    CPixelBuffer pixels(4, 8);
    // Every pixel holds its own position, row * 16 + column, so a copy from a wrong offset gives a
    // value that tells where it came from.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) pixels.row(y)[x] = 0xff000000u | (uint32_t)(y * 16 + x);
    CBitmap bitmap(pixels);
    CPixelBuffer surface(10, 10, 0xffffffffu);
    CDrawContext context(surface);
    context.setClipRect(CRect(0, 0, 10, 6));
    // The offset is the bitmap pixel that lands on the rectangle's top left corner. Destination
    // (8, 5) is three right and two down of (5, 3), so it shows bitmap pixel (3, 4 + 2).
    context.drawBitmap(bitmap, CRect(5, 3, 9, 7), CPoint{0, 4});
    EXPECT_EQ(surface.at(5, 3), 0xff000000u | 4 * 16);
    EXPECT_EQ(surface.at(8, 5), 0xff000000u | (6 * 16 + 3));
    EXPECT_EQ(surface.at(5, 6), 0xffffffffu) << "clipped";
    EXPECT_EQ(surface.at(4, 3), 0xffffffffu);
    EXPECT_EQ(surface.at(9, 3), 0xffffffffu);
}

TEST(DrawContext, StringsAreMeasuredWithTheShippedFont) {
    CPixelBuffer surface(10, 10);
    CDrawContext context(surface);
    EXPECT_EQ(context.getStringWidth(""), 0);
    EXPECT_GT(context.getStringWidth("W"), context.getStringWidth("i"));
    // Widths add up exactly, so the measurement has no kerning between letters and no rounding
    // that depends on the whole string.
    EXPECT_EQ(context.getStringWidth("ab"), context.getStringWidth("a") + context.getStringWidth("b"));
    EXPECT_EQ(standardFont(kNormalFontSmaller).pixelSize, 10);
}

// At scale 2 a unit is two pixels each way: fills, clips and bitmaps in
// units land on doubled pixels, art of the other scale draws nothing, and a
// string measures in units about what it measures at scale 1.
TEST(DrawContext, ScaleTwoDrawsEveryUnitAsTwoPixels) {
    CPixelBuffer surface(20, 20, 0xffffffffu);
    CDrawContext context(surface, 2);
    EXPECT_EQ(context.bounds(), CRect(0, 0, 10, 10));
    context.setFillColor(CColor{0, 0, 0, 255});
    context.setClipRect(CRect(0, 0, 4, 10));
    // Units x 2 to 5 of row 2 remain of the rectangle, and the clip cuts them to x 2 and 3.
    // Doubled, that is pixels x 4 to 7 and y 4 to 5.
    context.fillRect(CRect(1, 1, 6, 3));  // top row and left column of units left out
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            bool filled = x >= 4 && x < 8 && y >= 4 && y < 6;
            EXPECT_EQ(surface.at(x, y), filled ? 0xff000000u : 0xffffffffu) << x << "," << y;
        }
    // The bitmap goes to x 7, beyond the clip that ended at 4, so nothing of it would appear
    // without this.
    context.resetClipRect();
    CPixelBuffer art(4, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) art.row(y)[x] = 0xff000000u | (uint32_t)(y * 16 + x);
    // A bitmap made for scale 2 gives its size in units, half its 4 x 8 pixels.
    CBitmap twoX(art, 2);
    EXPECT_EQ(twoX.getWidth(), 2);
    EXPECT_EQ(twoX.getHeight(), 4);
    // Destination and offset are both in units: the rectangle covers pixels x 14 to 17 and y 14 to
    // 15, and the offset of 2 starts at pixel row 4 of the art.
    context.drawBitmap(twoX, CRect(7, 7, 9, 8), CPoint{0, 2});  // the lower half of the strip
    EXPECT_EQ(surface.at(14, 14), 0xff000000u | 4 * 16);
    EXPECT_EQ(surface.at(17, 15), 0xff000000u | (5 * 16 + 3));
    EXPECT_EQ(surface.at(14, 16), 0xffffffffu) << "outside dest";
    CBitmap oneX(art);
    CPixelBuffer before = surface;
    context.drawBitmap(oneX, CRect(0, 0, 4, 8), CPoint{0, 0});
    // Comparing all 20 x 20 pixels of four bytes shows that the mismatched bitmap was skipped, not
    // scaled or partly drawn.
    EXPECT_EQ(std::memcmp(before.data(), surface.data(), 20 * 20 * 4), 0) << "art of another scale";
    CPixelBuffer single(10, 10);
    CDrawContext one(single);
    int atOne = one.getStringWidth("Modulation Slot 1"), atTwo = context.getStringWidth("Modulation Slot 1");
    EXPECT_NEAR(atTwo, atOne, atOne / 10) << "the faces are hinted at their own sizes";
    EXPECT_GT(atTwo, 0);
}

TEST(PalettisedImage, ReadsBottomUpRowsThroughThePalette) {
    // A 2 x 2 BMP: palette red, green; rows stored bottom first, padded to 4 bytes.
    const uint8_t file[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0,   0, 62, 0,   0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                            0,   0,   1,  0, 8, 0, 0, 0, 0,   0, 8,  0,   0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 2, 0,
                            0,   0,   0,  0, 0, 0, 0, 0, 255, 0, 0,  255, 0, 0, 1,  0, 0, 0, 0, 1, 0, 0};
    CPixelBuffer out;
    // An assertion rather than an expectation, because the reads below need a decoded picture.
    ASSERT_TRUE(decodeBmpFile(file, sizeof(file), out));
    EXPECT_EQ(out.getWidth(), 2);
    EXPECT_EQ(out.at(0, 0), 0xffff0000u);  // top row: index 0, 1
    EXPECT_EQ(out.at(1, 0), 0xff00ff00u);
    EXPECT_EQ(out.at(0, 1), 0xff00ff00u);  // bottom row: index 1, 0
    EXPECT_EQ(out.at(1, 1), 0xffff0000u);
    // Only one byte differs from the file that decoded above, so the refusal can come from nothing
    // but that index.
    uint8_t bad[sizeof(file)];
    std::copy(file, file + sizeof(file), bad);
    bad[62] = 7;  // an index outside the palette
    EXPECT_FALSE(decodeBmpFile(bad, sizeof(bad), out));
    // The two headers take 14 + 40 bytes, so a length of 40 ends inside the second one.
    EXPECT_FALSE(decodeBmpFile(file, 40, out));
}

// A run-length coded BMP of the given size around the coded rows, with the
// palette red, green, blue.
std::vector<uint8_t> rle8File(int width, int height, const std::vector<uint8_t>& bits) {
    // BMP fields are little-endian, so the low byte goes first whatever the byte order of the
    // machine.
    auto le32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
    };
    std::vector<uint8_t> file = {'B', 'M'};
    // The coded rows begin after both headers and three palette entries of four bytes, at byte 66.
    // This must agree with the colour count and the entries written below.
    const uint32_t bitsOffset = 14 + 40 + 3 * 4;
    le32(file, bitsOffset + (uint32_t)bits.size());
    le32(file, 0);
    le32(file, bitsOffset);
    le32(file, 40);
    le32(file, (uint32_t)width);
    // A negative height wraps to its two's complement form, which is how a BMP marks rows stored
    // top first.
    le32(file, (uint32_t)height);
    file.insert(file.end(), {1, 0, 8, 0});
    le32(file, 1);  // BI_RLE8
    le32(file, (uint32_t)bits.size());
    le32(file, 2835);
    le32(file, 2835);
    le32(file, 3);
    le32(file, 0);
    le32(file, 0x00ff0000u);
    le32(file, 0x0000ff00u);
    le32(file, 0x000000ffu);
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

// The palette's colours as decoded, with the alpha set to opaque although the file's entries carry
// zero there.
constexpr uint32_t kRed = 0xffff0000u, kGreen = 0xff00ff00u, kBlue = 0xff0000ffu;

// In the coded rows a nonzero count repeats the index after it. A zero count is an escape: 0 ends
// the row, 1 ends the bitmap, 2 moves by the next two bytes, and 3 or more announces that many
// literal indexes.
TEST(PalettisedImage, ReadsRunLengthCodedRows) {
    // 4 x 3, bottom row first: a run of four greens; a literal red, green,
    // blue (padded to even length) and one red; a move two right, two blues.
    const std::vector<uint8_t> bits = {4, 1, 0, 0,                    //
                                       0, 3, 0, 1, 2, 0, 1, 0, 0, 0,  //
                                       0, 2, 2, 0, 2, 2, 0, 1};
    const std::vector<uint8_t> file = rle8File(4, 3, bits);
    CPixelBuffer out;
    ASSERT_TRUE(decodeBmpFile(file.data(), file.size(), out));
    // Listed top row first, as the decoder delivers them, so the order is the reverse of the coded
    // data.
    const uint32_t expected[3][4] = {{kRed, kRed, kBlue, kBlue},  // the move's pixels keep the first colour
                                     {kRed, kGreen, kBlue, kRed},
                                     {kGreen, kGreen, kGreen, kGreen}};
    ASSERT_EQ(out.getWidth(), 4);
    ASSERT_EQ(out.getHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(out.at(x, y), expected[y][x]) << x << "," << y;
}

TEST(PalettisedImage, RefusesRunLengthDataThatLeavesThePictureOrEndsEarly) {
    // All cases are 4 pixels wide, so a run or literal of 5 is one too long. The case without an
    // end of bitmap fills both rows completely and must still be refused, because the marker
    // itself is required.
    const struct {
        const char* what;
        int height;
        std::vector<uint8_t> bits;
    } cases[] = {
        {"a run past the row's end", 2, {5, 0, 0, 1}},
        {"a literal past the row's end", 2, {0, 5, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"an index outside the palette", 2, {2, 3, 0, 1}},
        {"a literal index outside the palette", 2, {0, 3, 0, 1, 7, 0, 0, 1}},
        {"rows past the top", 2, {0, 0, 0, 0, 1, 0, 0, 1}},
        {"a move past the top", 2, {0, 2, 0, 5, 1, 0, 0, 1}},
        {"a literal cut short", 2, {0, 4, 0, 1}},
        {"a move cut short", 2, {0, 2, 1}},
        {"no end of bitmap", 2, {4, 0, 0, 0, 4, 1, 0, 0}},
        {"rows stored top first", -2, {4, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = rle8File(4, c.height, c.bits);
        CPixelBuffer out;
        EXPECT_FALSE(decodeBmpFile(file.data(), file.size(), out)) << c.what;
    }
}

}  // namespace
