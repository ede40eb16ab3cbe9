// How a knob's value follows the mouse, apart from any drawing, so that the
// arithmetic of every mode can be tested on its own.
//
// Linear: the travel to the right plus the travel upward, 200 pixels for the
// whole range, 200 x zoom with Shift held (pressing or releasing Shift during
// the drag keeps the value continuous). Circular: the pointer follows the
// mouse's angle around the knob's centre. Relative circular: the value moves
// by the angle the mouse turns. Alt swaps linear and the angle.
#pragma once

#include "gui/CRect.h"

// The ways a knob can follow the mouse, as a host may choose them.
enum CKnobMode : long {
    kKnobCircular = 0,
    kKnobRelativeCircular,
    kKnobLinear,
};

class CKnobGesture {
public:
    static constexpr float kLinearRange = 200.0f;
    // Value 0 points 135 degrees left of straight up; each degree clockwise
    // is one frame of the 270-frame strip.
    static constexpr float kStartAngle = -135.0f;
    static constexpr float kDegreesPerRange = 269.0f;

    void begin(CPoint where, long buttons, float value, const CRect& knob, long knobMode, float zoomFactor);
    // The new value, held within 0..1.
    float moveTo(CPoint where, long buttons);

private:
    long effectiveMode(long buttons) const;
    float linearRange(long buttons) const;
    float angleAt(CPoint where) const;
    float valueAtAngle(float angle) const;
    void anchor(CPoint where, long buttons);

    CPoint centre;
    CPoint anchorPoint;
    float anchorValue = 0.0f;
    float range = kLinearRange;
    float lastAngle = 0.0f;
    float value = 0.0f;
    long mode = kKnobLinear;
    long activeMode = kKnobLinear;
    long shiftState = 0;
    float zoom = 1.0f;
};
