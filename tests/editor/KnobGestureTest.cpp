// The knob's drag arithmetic on its own, mode by mode.
#include <gtest/gtest.h>

#include "gui/CKnobGesture.h"
#include "gui/CView.h"

namespace {

// The knob is 48 pixels square, so its centre lies 24 in from each edge, at 124,124. The offsets
// in the tables below count from there.
const CRect kKnob(100, 100, 148, 148);
const CPoint kCentre{124, 124};

// Runs one press at the centre and one move, so the result depends only on the total offset. The
// same buttons are held for both steps.
float dragTo(long mode, float start, CPoint to, long buttons = kLButton, float zoom = 2.5f) {
    CKnobGesture gesture;
    gesture.begin(kCentre, buttons, start, kKnob, mode, zoom);
    return gesture.moveTo(to, buttons);
}

TEST(KnobGesture, LinearTable) {
    struct Case {
        float start;
        int dx, dy;
        long buttons;
        // Travel to the right and travel upwards add up, and 200 pixels cover the whole range: 50
        // right and 50 up make 100, so 0.2 becomes 0.7. With Shift the range is 200 * 2.5 = 500
        // pixels, and the same 100 add only 0.2.
        float expected;
    } cases[] = {
        {0.2f, 0, -100, kLButton, 0.7f},
        {0.2f, 100, 0, kLButton, 0.7f},
        {0.2f, 50, -50, kLButton, 0.7f},
        {0.5f, 0, 100, kLButton, 0.0f},
        {0.5f, 0, -250, kLButton, 1.0f},
        {0.2f, 0, -100, kLButton | kShift, 0.4f},
        {0.0f, 0, -500, kLButton | kShift, 1.0f},
        {0.3f, -30, 30, kLButton, 0.0f},
        {0.3f, 0, 0, kLButton, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dragTo(kKnobLinear, c.start, CPoint{kCentre.h + c.dx, kCentre.v + c.dy}, c.buttons), c.expected,
                    1e-6f)
            << c.start << " " << c.dx << "," << c.dy;
}

// Each move is measured from the press, not from the last held value. Added up step by step from
// the held 1.0, the last two moves would give 0.6 and 0.4 instead of 1.0 and 0.8.
TEST(KnobGesture, LinearValueIsHeldButTheMouseTravelIsRemembered) {
    CKnobGesture gesture;
    gesture.begin(kCentre, kLButton, 0.9f, kKnob, kKnobLinear, 2.5f);
    EXPECT_EQ(gesture.moveTo(CPoint{124, 24}, kLButton), 1.0f);            // +0.5, held at 1
    EXPECT_NEAR(gesture.moveTo(CPoint{124, 104}, kLButton), 1.0f, 1e-6f);  // back to +0.1 -> still 1.0
    EXPECT_NEAR(gesture.moveTo(CPoint{124, 144}, kLButton), 0.8f, 1e-6f);  // -0.1
}

TEST(KnobGesture, ZoomFactorSetsTheShiftRange) {
    EXPECT_NEAR(dragTo(kKnobLinear, 0.0f, CPoint{124, 24}, kLButton | kShift, 1.5f), 100.0f / 300.0f, 1e-6f);
    EXPECT_NEAR(dragTo(kKnobLinear, 0.0f, CPoint{124, 24}, kLButton | kShift, 2.5f), 0.2f, 1e-6f);
}

// Angles count clockwise from the lower left diagonal: left is 45, up 135, right 225, each divided
// by 269. Straight down lies in the gap between the ends, so there the start value picks the end.
TEST(KnobGesture, CircularFollowsTheAngleAndStaysAtTheEndBelowTheKnob) {
    struct Case {
        float start;
        int dx, dy;
        float expected;
    } cases[] = {
        {0.3f, 0, -20, 135.0f / 269.0f},
        {0.3f, 20, 0, 225.0f / 269.0f},
        {0.3f, -20, 0, 45.0f / 269.0f},
        {0.3f, 0, 20, 0.0f},   // straight down, coming from the lower half
        {0.8f, 0, 20, 1.0f},   // and from the upper half
        {0.8f, 20, 20, 1.0f},  // 135 degrees: just past the last frame
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dragTo(kKnobCircular, c.start, CPoint{kCentre.h + c.dx, kCentre.v + c.dy}), c.expected, 1e-4f)
            << c.dx << "," << c.dy;
}

TEST(KnobGesture, AltSwapsLinearAndAngle) {
    EXPECT_NEAR(dragTo(kKnobLinear, 0.3f, CPoint{124, 104}, kLButton | kAlt), 135.0f / 269.0f, 1e-4f);
    EXPECT_NEAR(dragTo(kKnobCircular, 0.3f, CPoint{124, 104}, kLButton | kAlt), 0.4f, 1e-6f);
}

TEST(KnobGesture, RelativeCircularMovesByTheTurn) {
    CKnobGesture gesture;
    // The press must lie off the centre here, because its angle is what later moves are compared
    // with.
    gesture.begin(CPoint{124, 104}, kLButton, 0.2f, kKnob, kKnobRelativeCircular, 2.5f);  // from straight up
    EXPECT_NEAR(gesture.moveTo(CPoint{144, 124}, kLButton), 0.2f + 90.0f / 269.0f, 1e-4f);
    EXPECT_NEAR(gesture.moveTo(CPoint{124, 104}, kLButton), 0.2f, 1e-4f);
}

}  // namespace
