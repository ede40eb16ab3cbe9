// On Linux the bitmaps travel inside the shared library itself (see
// resources/EmbeddedBitmaps), found by the same ids the Windows resource
// script gives them.
#include "gui/PalettisedImage.h"
#include "gui/platform/PlatformResources.h"
#include "resources/EmbeddedBitmaps.h"

bool loadBitmapResource(long resourceID, CPixelBuffer& out) {
    EmbeddedResource resource;
    if (!findEmbeddedBitmap(resourceID, resource)) return false;
    return decodeBmpFile(resource.data, resource.size, out);
}
