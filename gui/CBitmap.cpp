/*
 * Expands a bitmap resource into pixels, or an empty buffer if loading fails.
 */
#include "gui/CBitmap.h"

#include "gui/platform/PlatformResources.h"

CBitmap::CBitmap(long resourceID, int scale) : resourceID(resourceID), scale(scale < 1 ? 1 : scale) {
    if (!loadBitmapResource(resourceID, pixels)) pixels = CPixelBuffer();
}
