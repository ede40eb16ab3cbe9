/*
 * Changes a view's visibility and place, then tells the frame.
 */
#include "gui/CView.h"

#include "gui/CFrame.h"

void CView::setVisible(bool state) {
    if (visible == state) return;
    visible = state;
    if (frame) frame->viewVisibilityChanged(this);
}

void CView::setViewSize(const CRect& newSize) {
    // Must come before the assignment, while size still holds the old place.
    if (frame && visible) frame->invalidRect(size);
    size = newSize;
    if (frame) frame->viewVisibilityChanged(this);
}
