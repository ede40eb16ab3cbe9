// A picture from the plug-in's bitmap resources, expanded once into surface
// pixels so that drawing is a plain copy.
#pragma once

#include "gui/CPixelBuffer.h"
#include "gui/CReferenceCounter.h"

class CBitmap : public CReferenceCounter {
public:
    // Loads the resource through the module handle; an unknown id gives an
    // empty bitmap (isLoaded false) that draws nothing.
    explicit CBitmap(long resourceID);
    explicit CBitmap(CPixelBuffer pixels) : pixels(static_cast<CPixelBuffer&&>(pixels)) {}

    long getResourceID() const { return resourceID; }
    int getWidth() const { return pixels.getWidth(); }
    int getHeight() const { return pixels.getHeight(); }
    bool isLoaded() const { return getWidth() > 0; }
    const CPixelBuffer& getPixels() const { return pixels; }

private:
    long resourceID = 0;
    CPixelBuffer pixels;
};
