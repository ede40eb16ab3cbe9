// Told of every change a user makes on a control.
#pragma once

class CControl;
class CDrawContext;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // Asked first on a click with a modifier held; nonzero takes the click
    // away from the control.
    virtual long controlModifierClicked(CDrawContext* context, CControl* control, long button) { return 0; }
};
