/*
 * Draws the bitmap half that matches the value and flips the value on a left press, inside an edit
 * of its own. The button holds a reference to its bitmap from construction to destruction.
 */
#include "gui/COnOffButton.h"

#include "gui/CDrawContext.h"
#include "gui/CFrame.h"

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style)
    : CControl(size, listener, tag), background(background), style(style) {
    if (background) background->remember();
}

COnOffButton::~COnOffButton() {
    if (background) background->forget();
}

void COnOffButton::draw(CDrawContext* context) {
    if (background) {
        int stateHeight = background->getHeight() / 2;
        // With a bitmap 40 pixels high, value 1 draws from row 20.
        context->drawBitmap(*background, size, CPoint{0, value == 0.0f ? 0 : stateHeight});
    }
    setDirty(false);
}

void COnOffButton::onMouseDown(CPoint where, long buttons) {
    if (!(buttons & kLButton)) return;
    beginEdit();
    value = value != 0.0f ? 0.0f : 1.0f;
    if ((style & kPreListenerUpdate) && frame) frame->redrawView(this);
    notifyListener();
    if ((style & kPostListenerUpdate) && frame) frame->redrawView(this);
    endEdit();
}
