// What the desktop says about the density of its screen, for the editor's
// scale: on X11 the Xft.dpi resource of the display, on Windows the DPI of
// the parent window's monitor (or the system's, before there is a window).
#pragma once

#include "gui/ScaleChoice.h"

// Fills the desktop's fields of signals; leaves them as they are where the
// system says nothing. parent: the host's window, or null.
void readDesktopScale(ScaleSignals& signals, void* parent);
