// The Xft.dpi resource: the DPI the desktop asks programs to draw text at,
// set in the display's resource database (the RESOURCE_MANAGER property, as
// xrdb writes it). Read as it stood when the display connection was opened.
#pragma once

#include <X11/Xlib.h>

#include <optional>

// Nothing when the resource is not set or is not a positive number.
std::optional<float> readXftDpi(Display* display);
