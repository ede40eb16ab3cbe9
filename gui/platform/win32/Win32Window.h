// The editor's child window on Windows. Its messages come through the host's
// message loop; painting copies the frame's surface with SetDIBitsToDevice.
#pragma once

#include <windows.h>

#include "gui/platform/PlatformWindow.h"

class Win32Window : public CPlatformWindow {
public:
    Win32Window(HWND parent, int width, int height, CPlatformWindowListener* listener);
    ~Win32Window() override;

    bool isValid() const { return hwnd != nullptr; }

    void handleEvents() override {}
    void handlePaintEvents() override;
    void present(const CPixelBuffer& surface, const CRect& area) override;
    void flush() override { GdiFlush(); }
    void* getNativeHandle() const override { return hwnd; }
    bool isGone() const override { return gone; }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    void trackLeaving();

    HWND hwnd = nullptr;
    CPlatformWindowListener* listener;
    bool gone = false;
    bool trackingLeave = false;
};
