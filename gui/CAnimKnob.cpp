/*
 * Copies the one frame of a film strip that matches the knob's value. The knob holds a reference
 * to the strip from construction to destruction.
 */
#include "gui/CAnimKnob.h"

#include <cmath>

#include "gui/CDrawContext.h"

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, int heightOfOneImage,
                     CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      background(background),
      offset(offset) {
    if (background) background->remember();
}

CAnimKnob::~CAnimKnob() {
    if (background) background->forget();
}

long CAnimKnob::frameIndex() const {
    long index = (long)std::floor(value * (float)(subPixmaps - 1));
    // With 64 frames, value 0.5 gives floor(31.5) = 31, and 1 gives the last, 63.
    return index < 0 ? 0 : (index >= subPixmaps ? subPixmaps - 1 : index);
}

void CAnimKnob::draw(CDrawContext* context) {
    if (background)
        context->drawBitmap(*background, size, CPoint{offset.h, offset.v + (int)frameIndex() * heightOfOneImage});
    setDirty(false);
}
