/*
 * Converts mouse positions into a knob value. begin fixes the centre and the starting value; each
 * moveTo applies the active mode's arithmetic and keeps the result, which anchor takes as its new
 * starting point when Alt switches the mode mid-drag.
 */
#include "gui/CKnobGesture.h"

#include <cmath>

#include "gui/CView.h"

namespace {

float clampUnit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

void CKnobGesture::begin(CPoint where, long buttons, float startValue, const CRect& knob, long knobMode,
                         float zoomFactor) {
    centre = CPoint{knob.left + knob.width() / 2, knob.top + knob.height() / 2};
    mode = knobMode;
    zoom = zoomFactor;
    value = startValue;
    anchor(where, buttons);
}

long CKnobGesture::effectiveMode(long buttons) const {
    if (!(buttons & kAlt)) return mode;
    // Alt turns either circular mode into linear, but linear only into plain circular.
    return mode == kKnobLinear ? kKnobCircular : kKnobLinear;
}

float CKnobGesture::linearRange(long buttons) const { return (buttons & kShift) ? kLinearRange * zoom : kLinearRange; }

void CKnobGesture::anchor(CPoint where, long buttons) {
    activeMode = effectiveMode(buttons);
    anchorPoint = where;
    anchorValue = value;
    range = linearRange(buttons);
    shiftState = buttons & kShift;
    lastAngle = angleAt(where);
}

float CKnobGesture::angleAt(CPoint where) const {
    float dx = (float)(where.h - centre.h);
    float dy = (float)(where.v - centre.v);
    // Swapping the usual arguments puts 0 degrees straight up and counts clockwise: a point right
    // of the centre gives 90.
    return std::atan2(dx, -dy) * (180.0f / 3.14159265f);
}

float CKnobGesture::valueAtAngle(float angle) const {
    // Straight up, angle 0, gives 135 / 269, about 0.502.
    float v = (angle - kStartAngle) / kDegreesPerRange;
    // Below the knob, between the two ends, the value stays at the end it
    // came from instead of jumping across.
    if (v < 0.0f || v > 1.0f) return value > 0.5f ? 1.0f : 0.0f;
    return v;
}

float CKnobGesture::moveTo(CPoint where, long buttons) {
    if (effectiveMode(buttons) != activeMode) anchor(where, buttons);
    switch (activeMode) {
        case kKnobLinear: {
            float diff = (float)((anchorPoint.v - where.v) + (where.h - anchorPoint.h));
            if ((buttons & kShift) != shiftState) {
                float newRange = linearRange(buttons);
                // Moves the anchor so the value stays put: with zoom 1.5, 60 pixels are 0.3 at
                // range 200 but 0.2 at 300, so pressing Shift raises it by 0.1.
                anchorValue += diff / range - diff / newRange;
                range = newRange;
                shiftState = buttons & kShift;
            }
            value = clampUnit(anchorValue + diff / range);
            break;
        }
        case kKnobRelativeCircular: {
            float angle = angleAt(where);
            // The angle jumps between 180 and -180 straight below the centre: going from 170 to
            // -170 gives -340, corrected to 20.
            float turn = angle - lastAngle;
            if (turn > 180.0f)
                turn -= 360.0f;
            else if (turn < -180.0f)
                turn += 360.0f;
            lastAngle = angle;
            value = clampUnit(value + turn / kDegreesPerRange);
            break;
        }
        default:
            value = valueAtAngle(angleAt(where));
            break;
    }
    return value;
}
