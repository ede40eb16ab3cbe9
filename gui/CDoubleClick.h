// Tells a double click from two clicks: the second press must come on the
// same view, within the system's double-click time and a few pixels of the
// first. A third quick press starts counting again, so that it is a single
// click and not a second double click.
#pragma once

#include <cstdint>

#include "gui/CRect.h"

class CView;

class CDoubleClick {
public:
    // How far the pointer may move between the two presses, each way.
    static constexpr int kSlop = 4;

    explicit CDoubleClick(uint32_t interval) : interval(interval) {}

    // A press on view at where, at time in milliseconds: true when it
    // completes a double click.
    bool press(const CView* view, CPoint where, uint32_t time);
    // The next press is a first one whatever came before.
    void forget() { lastView = nullptr; }
    uint32_t getInterval() const { return interval; }
    void setInterval(uint32_t milliseconds) { interval = milliseconds; }

private:
    uint32_t interval;
    const CView* lastView = nullptr;
    CPoint lastWhere{0, 0};
    uint32_t lastTime = 0;
};
