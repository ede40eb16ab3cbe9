// A knob drawn from a film strip: frame floor(value x (frames - 1)) of a
// bitmap whose frames are stacked top to bottom.
#pragma once

#include "gui/CBitmap.h"
#include "gui/CKnob.h"

class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, int heightOfOneImage,
              CBitmap* background, const CPoint& offset);
    ~CAnimKnob() override;

    void draw(CDrawContext* context) override;
    long frameIndex() const;

private:
    long subPixmaps;
    int heightOfOneImage;
    CBitmap* background;
    CPoint offset;
};
