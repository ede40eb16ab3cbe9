#include <windows.h>

#include "gui/platform/PlatformDpi.h"

namespace {

using DpiForWindow = UINT(WINAPI*)(HWND);
using DpiForSystem = UINT(WINAPI*)();

// Looked up at run time: the calls came with Windows 10, and the plug-in
// must still load where they are missing.
template <typename Function>
Function user32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

UINT screenDpi() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? (UINT)dpi : 0;
}

}  // namespace

// The DPI of the window's monitor as this thread sees it: a host that is not
// aware of DPI is told 96 and has its windows enlarged by the system, so the
// editor stays at scale 1 in it.
void readDesktopScale(ScaleSignals& signals, void* parent) {
    UINT dpi = 0;
    if (parent) {
        if (auto forWindow = user32Function<DpiForWindow>("GetDpiForWindow"))
            dpi = forWindow(static_cast<HWND>(parent));
    } else if (auto forSystem = user32Function<DpiForSystem>("GetDpiForSystem")) {
        dpi = forSystem();
    }
    if (dpi == 0) dpi = screenDpi();
    if (dpi > 0) signals.windowDpi = (float)dpi;
}
