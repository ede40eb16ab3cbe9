/*
 * Holds its own copy of the text and paints it over a freshly filled box, so a draw covers the
 * previous value.
 */
#include "editor/CLabel.h"

#include "gui/CDrawContext.h"

CLabel::CLabel(const CRect& size) : CParamDisplay(size) {
    text[0] = 0;
    setDirty(true);
}

void CLabel::setText(const char* newText) {
    const char* source = !newText ? "" : (newText[0] == 0 ? "---" : newText);
    int n = 0;
    for (; n < kMaxChars && source[n]; ++n) text[n] = source[n];
    // n is at most 7 here, well inside the array.
    text[n] = 0;
    setDirty(true);
}

void CLabel::draw(CDrawContext* context) {
    context->setFillColor(CColor{0, 0, 0, 255});
    context->fillRect(size);
    context->setFont(kNormalFontSmaller);
    context->setFontColor(CColor{255, 255, 255, 255});
    context->drawString(text, size, kCenterText);
    setDirty(false);
}
