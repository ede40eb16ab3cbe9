// Where the bitmaps come from: the resources of the module the plug-in was
// loaded from (platform/win32 and platform/x11 each implement this).
#pragma once

#include "gui/CPixelBuffer.h"

bool loadBitmapResource(long resourceID, CPixelBuffer& out);
