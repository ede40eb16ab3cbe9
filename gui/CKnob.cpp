/*
 * Turns mouse, wheel and key input into value changes. A plain left press opens an edit that stays
 * open across the moves until the release, with the gesture object computing each value; resets,
 * wheel steps and arrow keys go through stepTo, which opens and closes an edit at once.
 */
#include "gui/CKnob.h"

#include "gui/CControlListener.h"
#include "gui/CFrame.h"
#include "gui/CKeyCode.h"
#include "gui/EditorWindow.h"

void CKnob::onMouseDown(CPoint where, long buttons) {
    if (!(buttons & kLButton)) return;
    CDrawContext* context = frame ? frame->getDrawContext() : nullptr;
    // A listener that answers non-zero has taken the modified click, so neither a reset nor a drag
    // follows.
    if (listener && (buttons & (kShift | kControl | kAlt)) &&
        listener->controlModifierClicked(context, this, buttons) != 0)
        return;
    if (buttons & kControl) {
        stepTo(defaultValue);
        return;
    }
    // The first click of the pair began and ended a drag of its own; the
    // second one resets instead of dragging.
    if ((buttons & kDoubleClick) && !(buttons & (kShift | kAlt))) {
        stepTo(resetValue);
        return;
    }
    beginEdit();
    dragging = true;
    gesture.begin(where, buttons, value, size, EditorWindow::getKnobMode(), zoomFactor);
}

void CKnob::onMouseMoved(CPoint where, long buttons) {
    if (!dragging) return;
    float newValue = gesture.moveTo(where, buttons);
    if (newValue != value) {
        value = newValue;
        notifyListener();
    }
    // While the knob follows the mouse the panel and the host keep running.
    if (frame) frame->doIdleStuff();
}

void CKnob::onMouseUp(CPoint where, long buttons) {
    // A press that only reset the value left no edit open, so its release must not close one.
    if (!dragging) return;
    dragging = false;
    endEdit();
}

bool CKnob::onWheel(CPoint where, float distance, long buttons) {
    float step = (buttons & kShift) ? 0.1f * distance * wheelInc : distance * wheelInc;
    stepTo(value + step);
    return true;
}

long CKnob::onKeyDown(const CKeyCode& keyCode) {
    float step = (keyCode.modifier & kModifierShift) ? 0.1f * wheelInc : wheelInc;
    switch (keyCode.virt) {
        case kKeyUp:
        case kKeyRight:
            stepTo(value + step);
            return 1;
        case kKeyDown:
        case kKeyLeft:
            stepTo(value - step);
            return 1;
        default:
            return -1;
    }
}

void CKnob::stepTo(float newValue) {
    float old = value;
    value = newValue;
    bounceValue();
    // Compared after bounceValue, so a step that ends where it began opens no edit.
    if (value == old) return;
    beginEdit();
    notifyListener();
    endEdit();
}
