#include "gui/platform/x11/X11Dpi.h"

#include <X11/Xresource.h>

#include <string>

#include "gui/ScaleChoice.h"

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
