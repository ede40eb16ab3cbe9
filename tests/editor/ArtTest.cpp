// The three bitmaps as the library carries them: ids, sizes, 8-bit palettes,
// one degree per knob frame, a dim Off above a bright On.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/EditorLayout.h"
#include "gui/CBitmap.h"
#include "gui/CColor.h"
#include "resources/EmbeddedBitmaps.h"

namespace {

using namespace ostrel::editor;

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

TEST(Art, ResourcesHaveTheirSizesAndAreEightBitPalettised) {
    struct Case {
        long id;
        int width, height;
    } cases[] = {{128, 820, 664}, {129, 48, 12960}, {130, 48, 36}};
    for (const Case& c : cases) {
        EmbeddedResource resource;
        ASSERT_TRUE(findEmbeddedBitmap(c.id, resource)) << c.id;
        ASSERT_GT(resource.size, 54u);
        EXPECT_EQ(resource.data[0], 'B');
        EXPECT_EQ(resource.data[1], 'M');
        EXPECT_EQ(le32(resource.data + 2), resource.size) << c.id;
        const uint8_t* info = resource.data + 14;
        EXPECT_EQ(le32(info), 40u);
        EXPECT_EQ((int)le32(info + 4), c.width);
        EXPECT_EQ((int)le32(info + 8), c.height);
        EXPECT_EQ(info[14], 8) << "bits per pixel, " << c.id;
        EXPECT_EQ(le32(info + 16), 0u) << "uncompressed, " << c.id;
        EXPECT_LE(le32(info + 32), 256u);
        CBitmap bitmap(c.id);
        EXPECT_EQ(bitmap.getWidth(), c.width);
        EXPECT_EQ(bitmap.getHeight(), c.height);
    }
    EmbeddedResource none;
    EXPECT_FALSE(findEmbeddedBitmap(131, none));
    EXPECT_FALSE(CBitmap(131).isLoaded());
}

// The direction of a frame's pointer: the white pixels inside the disc.
double pointerAngle(const CPixelBuffer& strip, int frame) {
    double sx = 0, sy = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            double dx = x + 0.5 - 24.0, dy = y + 0.5 - 24.0;
            double r = std::sqrt(dx * dx + dy * dy);
            if (r < 4 || r > 13) continue;
            CColor c = CColor::fromPixel(strip.at(x, frame * 48 + y));
            double w = c.red / 255.0;
            sx += w * dx;
            sy += w * dy;
        }
    return std::atan2(sx, -sy) * 180.0 / 3.14159265358979;
}

TEST(Art, KnobFramesTurnOneDegreeEachFromLowerLeftToLowerRight) {
    CBitmap knob(kResourceKnob);
    for (int frame : {0, 1, 45, 90, 134, 135, 136, 180, 225, 268, 269})
        EXPECT_NEAR(pointerAngle(knob.getPixels(), frame), frame - 135.0, 1.5) << frame;
    // On the box colour at the corners.
    EXPECT_EQ(knob.getPixels().at(0, 0), (CColor{132, 150, 204, 255}.pixel()));
    EXPECT_EQ(knob.getPixels().at(47, 12959), (CColor{132, 150, 204, 255}.pixel()));
}

TEST(Art, ButtonShowsADimOffAboveABrightOn) {
    CBitmap button(kResourceButton);
    auto brightness = [&](int top) {
        double sum = 0;
        for (int y = top; y < top + 18; ++y)
            for (int x = 0; x < 48; ++x) {
                CColor c = CColor::fromPixel(button.getPixels().at(x, y));
                sum += c.red + c.green + c.blue;
            }
        return sum;
    };
    EXPECT_GT(brightness(18), 1.5 * brightness(0));
}

}  // namespace
