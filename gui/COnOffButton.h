// A two-state button: the upper half of its bitmap for value 0, the lower
// half otherwise. A click toggles it between 0 and 1; with the default style
// the button is redrawn before its listener hears of the click.
#pragma once

#include "gui/CBitmap.h"
#include "gui/CControl.h"

enum COnOffButtonStyle : long {
    kPreListenerUpdate = 1 << 0,
    kPostListenerUpdate = 1 << 1,
};

class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                 long style = kPreListenerUpdate);
    ~COnOffButton() override;

    void draw(CDrawContext* context) override;
    void onMouseDown(CPoint where, long buttons) override;

private:
    CBitmap* background;
    long style;
};
