/*
 * Holds a control's value in range and passes its gestures to the frame's editor and its changes
 * to the listener.
 */
#include "gui/CControl.h"

#include "gui/CControlListener.h"
#include "gui/CFrame.h"
#include "gui/EditorWindow.h"

void CControl::bounceValue() {
    if (value > vmax)
        value = vmax;
    else if (value < vmin)
        value = vmin;
}

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    // The value just drawn is what isDirty compares later values with.
    if (!state) lastDrawnValue = value;
}

void CControl::beginEdit() {
    if (frame && frame->getEditor()) frame->getEditor()->beginEdit(tag);
}

void CControl::endEdit() {
    if (frame && frame->getEditor()) frame->getEditor()->endEdit(tag);
}

void CControl::notifyListener() {
    if (listener) listener->valueChanged(frame ? frame->getDrawContext() : nullptr, this);
}
