// A picture from the plug-in's bitmap resources, expanded once into surface
// pixels so that drawing is a plain copy. Art drawn for scale 2 has two
// pixels per panel unit each way; its size is given in units all the same,
// so the views that draw it need not know the scale.
#pragma once

#include "gui/CPixelBuffer.h"
#include "gui/CReferenceCounter.h"

class CBitmap : public CReferenceCounter {
public:
    // Loads the resource through the module handle; an unknown id gives an
    // empty bitmap (isLoaded false) that draws nothing.
    explicit CBitmap(long resourceID, int scale = 1);
    explicit CBitmap(CPixelBuffer pixels, int scale = 1) : scale(scale), pixels(static_cast<CPixelBuffer&&>(pixels)) {}

    long getResourceID() const { return resourceID; }
    // Pixels per panel unit.
    int getScale() const { return scale; }
    // In panel units.
    int getWidth() const { return pixels.getWidth() / scale; }
    int getHeight() const { return pixels.getHeight() / scale; }
    bool isLoaded() const { return getWidth() > 0; }
    const CPixelBuffer& getPixels() const { return pixels; }

private:
    long resourceID = 0;
    int scale = 1;
    CPixelBuffer pixels;
};
