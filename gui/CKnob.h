// The knob's gestures: a drag (see CKnobGesture), Ctrl-click back to the
// default value, a double click back to the reset value, the wheel and the
// arrow keys. Each change is reported to the
// listener between beginEdit and endEdit. Drawing is left to subclasses.
#pragma once

#include "gui/CControl.h"
#include "gui/CKnobGesture.h"

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag) : CControl(size, listener, tag) {}

    // How much finer a drag with Shift held is.
    void setZoomFactor(float factor) { zoomFactor = factor; }
    float getZoomFactor() const { return zoomFactor; }
    // Where a double click puts the value: 0.5, as Ctrl-click, until set.
    void setResetValue(float newValue) { resetValue = newValue; }
    float getResetValue() const { return resetValue; }

    void onMouseDown(CPoint where, long buttons) override;
    void onMouseMoved(CPoint where, long buttons) override;
    void onMouseUp(CPoint where, long buttons) override;
    bool onWheel(CPoint where, float distance, long buttons) override;
    long onKeyDown(const CKeyCode& keyCode) override;

private:
    // Sets the value and reports it in an edit of its own, if it changed.
    void stepTo(float newValue);

    CKnobGesture gesture;
    bool dragging = false;
    float zoomFactor = 1.5f;
    float resetValue = 0.5f;
};
