// The desktop's settings as X11 desktops publish them (the XSETTINGS
// protocol): a settings manager owns the selection _XSETTINGS_S<screen>, and
// its window's property _XSETTINGS_SETTINGS holds every setting in one
// binary block. The double-click time lives there as Net/DoubleClickTime.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The integer setting name in a settings block, or nothing when the block
// lacks it, holds it as another type, or is cut short or malformed anywhere
// before it (the block comes from another program: nothing in it is trusted).
std::optional<int32_t> findXSettingsInteger(const unsigned char* block, size_t size, std::string_view name);

// The same read from the display's settings manager; nothing when no
// manager runs. Every request runs inside an error trap.
std::optional<int32_t> readXSettingsInteger(Display* display, std::string_view name);
