// A view with a value 0..1, a tag (the parameter it stands for) and a
// listener. A control is redrawn when its value differs from the value it
// last drew, or when marked dirty.
#pragma once

#include "gui/CView.h"

class CControlListener;

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0)
        : CView(size), listener(listener), tag(tag) {}

    virtual void setValue(float newValue) { value = newValue; }
    float getValue() const { return value; }
    void setDefaultValue(float newValue) { defaultValue = newValue; }
    float getDefaultValue() const { return defaultValue; }
    float getMin() const { return vmin; }
    float getMax() const { return vmax; }
    void setWheelInc(float inc) { wheelInc = inc; }
    float getWheelInc() const { return wheelInc; }
    long getTag() const { return tag; }
    CControlListener* getListener() const { return listener; }

    // Holds the value within min and max.
    void bounceValue();

    bool isDirty() const override { return dirty || value != lastDrawnValue; }
    void setDirty(bool state = true) override;

    // A user gesture's changes are reported to the host between these two.
    void beginEdit();
    void endEdit();

protected:
    // Tells the listener, drawing through the frame's context.
    void notifyListener();

    CControlListener* listener;
    long tag;
    float value = 0.0f;
    float lastDrawnValue = -1.0f;
    float defaultValue = 0.5f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float wheelInc = 0.1f;
};
