// A control that shows its value as text on a plain background. It has no
// gestures; subclasses change what it shows by replacing draw.
#pragma once

#include "gui/CColor.h"
#include "gui/CControl.h"
#include "gui/CGlyphFont.h"

class CBitmap;

class CParamDisplay : public CControl {
public:
    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);
    ~CParamDisplay() override;

    void setFont(CFont newFont) { font = newFont; }
    void setFontColor(const CColor& color) { fontColor = color; }
    void setBackColor(const CColor& color) { backColor = color; }

    void draw(CDrawContext* context) override;

protected:
    CBitmap* background;
    long style;
    CFont font = kNormalFontSmaller;
    CColor fontColor{255, 255, 255, 255};
    CColor backColor{0, 0, 0, 255};
};
