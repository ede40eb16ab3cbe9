/*
 * Compares each press with the one before it in view, time and place.
 */
#include "gui/CDoubleClick.h"

namespace {

int distance(int a, int b) { return a > b ? a - b : b - a; }

}  // namespace

bool CDoubleClick::press(const CView* view, CPoint where, uint32_t time) {
    // Unsigned difference: right across the count wrapping around.
    bool second = view && view == lastView && time - lastTime <= interval && distance(where.h, lastWhere.h) <= kSlop &&
                  distance(where.v, lastWhere.v) <= kSlop;
    // Without a remembered view, the press after a double click cannot match.
    lastView = second ? nullptr : view;
    lastWhere = where;
    lastTime = time;
    return second;
}
