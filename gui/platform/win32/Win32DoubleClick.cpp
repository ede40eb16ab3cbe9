#include <windows.h>

#include "gui/platform/PlatformWindow.h"

// The user's own setting in the control panel.
uint32_t platformDoubleClickTime() { return (uint32_t)GetDoubleClickTime(); }
