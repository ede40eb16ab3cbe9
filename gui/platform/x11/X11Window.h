// The editor's child window on Linux: Xlib only, on a Display connection of
// our own, because the host's event loop never sees our window's events; we
// read them when the host calls effEditIdle. Hosts that forward events
// instead find our handler in the window's _XEventProc property. Every call
// that reaches the X server runs inside an X11ErrorTrap, so that no error of
// ours reaches the host's handler.
#pragma once

#include <X11/Xlib.h>

#include "gui/platform/PlatformWindow.h"

class X11Window : public CPlatformWindow {
public:
    X11Window(Display* display, Window parent, int width, int height, CPlatformWindowListener* listener);
    ~X11Window() override;

    bool isValid() const { return created; }
    bool isGone() const override { return gone; }
    Window getWindowId() const { return window; }

    void handleEvents() override;
    void handlePaintEvents() override;
    void present(const CPixelBuffer& surface, const CRect& area) override;
    void flush() override;
    void* getNativeHandle() const override { return reinterpret_cast<void*>(window); }
    uint32_t getDoubleClickTime() const override { return doubleClickTime; }
    int getConnectionFd() const override { return ConnectionNumber(display); }

    // For hosts that call the function stored in _XEventProc.
    static void eventProc(XEvent* event);

private:
    void handleEvent(XEvent& event);
    bool nextEvent(XEvent& event);
    bool nextPaintEvent(XEvent& event);
    void setFixedSize(int width, int height);
    void setEventProcProperty();
    bool ensureImage(const CPixelBuffer& surface);

    Display* display;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    XImage* image = nullptr;
    const uint32_t* imagePixels = nullptr;
    CPlatformWindowListener* listener;
    bool created = false;
    uint32_t doubleClickTime = 0;
    // Destroyed from outside, with the host's window.
    bool gone = false;
};
