#include "gui/platform/PlatformWindow.h"

// Xlib needs no per-thread set-up: the editor's connection is used only on
// the user-interface thread.
void platformThreadInit() {}
void platformThreadExit() {}
