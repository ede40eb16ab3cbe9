#include <ole2.h>

#include "gui/platform/PlatformWindow.h"

// The editor base initialises OLE on the thread that creates it, as hosts
// expect of editors, and releases it on the thread that destroys it.
void platformThreadInit() { OleInitialize(nullptr); }
void platformThreadExit() { OleUninitialize(); }
