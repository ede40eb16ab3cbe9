#include "gui/platform/PlatformWindow.h"

namespace {

// X11 keeps no desktop-wide double-click time; this is the common toolkits'
// default.
constexpr uint32_t kDoubleClickMilliseconds = 400;

}  // namespace

uint32_t platformDoubleClickTime() { return kDoubleClickMilliseconds; }
