/*
 * Paints the background, either the bitmap or a filled rectangle, then the value centred over it.
 * The bitmap is remembered on construction and forgotten on destruction, which keeps it alive for
 * the draws between.
 */
#include "gui/CParamDisplay.h"

#include <cstdio>

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, long style)
    : CControl(size), background(background), style(style) {
    if (background) background->remember();
}

CParamDisplay::~CParamDisplay() {
    if (background) background->forget();
}

void CParamDisplay::draw(CDrawContext* context) {
    if (background) {
        context->drawBitmap(*background, size, CPoint{0, 0});
    } else {
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    char text[32];
    // A value of 0.5 shows as 0.50.
    std::snprintf(text, sizeof(text), "%2.2f", value);
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text, size, kCenterText);
    setDirty(false);
}
