#include "gui/CBitmap.h"

#include "gui/platform/PlatformResources.h"

CBitmap::CBitmap(long resourceID) : resourceID(resourceID) {
    if (!loadBitmapResource(resourceID, pixels)) pixels = CPixelBuffer();
}
