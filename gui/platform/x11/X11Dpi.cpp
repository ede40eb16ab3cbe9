#include "gui/platform/x11/X11Dpi.h"

#include <X11/Xresource.h>

#include <string>

#include "gui/ScaleChoice.h"
#include "gui/platform/PlatformDpi.h"
#include "gui/platform/x11/X11ErrorTrap.h"

std::optional<float> readXftDpi(Display* display) {
    const char* resources = display ? XResourceManagerString(display) : nullptr;
    if (!resources) return std::nullopt;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    std::optional<float> dpi;
    // Looked up as a program would, so wildcard entries such as "*dpi" count too.
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi = parseScaleNumber(std::string(value.addr, value.size).c_str());  // its size counts the closing NUL
    XrmDestroyDatabase(database);
    return dpi;
}

void readDesktopScale(ScaleSignals& signals, void*) {
    // A connection of its own, as the window has: the resources come with
    // the connection's set-up, so no request reaches the server.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    if (std::optional<float> dpi = readXftDpi(display)) signals.xftDpi = dpi;
    X11ErrorTrap trap(display);
    XCloseDisplay(display);
}
