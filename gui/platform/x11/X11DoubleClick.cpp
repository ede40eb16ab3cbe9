#include "gui/platform/PlatformWindow.h"

namespace {

// Without a display no desktop setting can be read (an open window reads the
// settings manager's, see XSettings.h); this is the common toolkits' default.
constexpr uint32_t kDoubleClickMilliseconds = 400;

}  // namespace

uint32_t platformDoubleClickTime() { return kDoubleClickMilliseconds; }
