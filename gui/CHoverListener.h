// Told which view the pointer rests over while no button is held, so that
// an editor can show something about it (a readout of its value).
#pragma once

class CView;

class CHoverListener {
public:
    virtual ~CHoverListener() = default;
    // The pointer moved onto view, or off every view (null): out of the
    // window, or onto the bare panel.
    virtual void viewHovered(CView* view) = 0;
};
