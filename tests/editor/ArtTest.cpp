// The three bitmaps as the library carries them, at both scales: ids, sizes,
// 8-bit palettes, one degree per knob frame, a dim Off above a bright On.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/EditorLayout.h"
#include "gui/CBitmap.h"
#include "gui/CColor.h"
#include "resources/EmbeddedBitmaps.h"

namespace {

using namespace ostrel::editor;

// The top byte is widened to unsigned first, since shifting it by 24 as an int could overflow.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

TEST(Art, ResourcesHaveTheirSizesAndAreEightBitPalettised) {
    constexpr uint32_t kPlain = 0, kRunLength = 1;
    struct Case {
        long id;
        int width, height;
        uint32_t compression;
    } cases[] = {{128, 820, 664, kPlain},       {129, 48, 12960, kPlain},     {130, 48, 36, kPlain},
                 {228, 1640, 1328, kRunLength}, {229, 96, 25920, kRunLength}, {230, 96, 72, kRunLength}};
    for (const Case& c : cases) {
        EmbeddedResource resource;
        ASSERT_TRUE(findEmbeddedBitmap(c.id, resource)) << c.id;
        // The two headers take 14 + 40 bytes, so the fixed offsets read below stay inside the
        // resource.
        ASSERT_GT(resource.size, 54u);
        EXPECT_EQ(resource.data[0], 'B');
        EXPECT_EQ(resource.data[1], 'M');
        EXPECT_EQ(le32(resource.data + 2), resource.size) << c.id;
        // The info header follows the 14-byte file header; the offsets below count from its start.
        const uint8_t* info = resource.data + 14;
        EXPECT_EQ(le32(info), 40u);
        EXPECT_EQ((int)le32(info + 4), c.width);
        EXPECT_EQ((int)le32(info + 8), c.height);
        EXPECT_EQ(info[14], 8) << "bits per pixel, " << c.id;
        EXPECT_EQ(le32(info + 16), c.compression) << c.id;
        EXPECT_LE(le32(info + 32), 256u);
        // Loads the same id through the toolkit as well, so its reader has to cope with both the
        // plain and the run-length form.
        CBitmap bitmap(c.id);
        EXPECT_EQ(bitmap.getWidth(), c.width);
        EXPECT_EQ(bitmap.getHeight(), c.height);
    }
    // An id outside the table must be refused by the lookup and leave the bitmap unloaded.
    EmbeddedResource none;
    EXPECT_FALSE(findEmbeddedBitmap(131, none));
    EXPECT_FALSE(CBitmap(131).isLoaded());
}

// The direction of a frame's pointer: the white pixels inside the disc.
double pointerAngle(const CPixelBuffer& strip, int frame, int scale = 1) {
    const int size = kKnobSize * scale;
    // Sums the offsets from the knob's centre, weighted by brightness. The evenly coloured disc
    // nearly cancels itself out, which leaves the direction of the pointer.
    double sx = 0, sy = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres in panel units, so the same radii serve both scales.
            double dx = (x + 0.5) / scale - 24.0, dy = (y + 0.5) / scale - 24.0;
            double r = std::sqrt(dx * dx + dy * dy);
            // Keeps to the part of the disc the pointer crosses, clear of the white rim that
            // starts at radius 15.
            if (r < 4 || r > 13) continue;
            CColor c = CColor::fromPixel(strip.at(x, frame * size + y));
            double w = c.red / 255.0;
            sx += w * dx;
            sy += w * dy;
        }
    // y grows downwards, so this measures clockwise from straight up: sums of -1 and 1 point to
    // the lower left and give -135, the angle of frame 0.
    return std::atan2(sx, -sy) * 180.0 / 3.14159265358979;
}

// Samples both ends, the quarter positions and the frames around 135, which points straight up.
// The expected angles run from -135 to 134, clear of the jump at 180 degrees.
TEST(Art, KnobFramesTurnOneDegreeEachFromLowerLeftToLowerRight) {
    CBitmap knob(kResourceKnob);
    for (int frame : {0, 1, 45, 90, 134, 135, 136, 180, 225, 268, 269})
        EXPECT_NEAR(pointerAngle(knob.getPixels(), frame), frame - 135.0, 1.5) << frame;
    // On the box colour at the corners.
    EXPECT_EQ(knob.getPixels().at(0, 0), (CColor{132, 150, 204, 255}.pixel()));
    // The last row of the strip: 270 * 48 - 1.
    EXPECT_EQ(knob.getPixels().at(47, 12959), (CColor{132, 150, 204, 255}.pixel()));
}

// The finer pixels allow a tighter tolerance than at scale 1.
TEST(Art, KnobFramesTurnOneDegreeEachAtScale2) {
    CBitmap knob(kResourceKnob2x);
    for (int frame : {0, 1, 45, 90, 134, 135, 136, 180, 225, 268, 269})
        EXPECT_NEAR(pointerAngle(knob.getPixels(), frame, 2), frame - 135.0, 1.0) << frame;
    EXPECT_EQ(knob.getPixels().at(0, 0), (CColor{132, 150, 204, 255}.pixel()));
    EXPECT_EQ(knob.getPixels().at(95, 25919), (CColor{132, 150, 204, 255}.pixel()));
}

TEST(Art, ButtonShowsADimOffAboveABrightOn) {
    for (auto [id, scale] : {std::pair{kResourceButton, 1}, std::pair{kResourceButton2x, 2}}) {
        CBitmap button(id);
        // Sums one state's pixels from row `top`. Both states have the same area, so the sums
        // compare directly.
        auto brightness = [&](int top) {
            double sum = 0;
            for (int y = top; y < top + 18 * scale; ++y)
                for (int x = 0; x < 48 * scale; ++x) {
                    CColor c = CColor::fromPixel(button.getPixels().at(x, y));
                    sum += c.red + c.green + c.blue;
                }
            return sum;
        };
        EXPECT_GT(brightness(18 * scale), 1.5 * brightness(0)) << id;
    }
}

}  // namespace
