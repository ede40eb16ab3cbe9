// The thin layer between the frame and the system's windows: a child window
// of the host's window that shows the frame's surface and reports the mouse.
// platform/x11 and platform/win32 each implement it; nothing else in the
// toolkit knows which system it runs on.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/CPixelBuffer.h"
#include "gui/CRect.h"

struct CKeyCode;

class CPlatformWindowListener {
public:
    virtual ~CPlatformWindowListener() = default;
    // time: the event's own, in milliseconds, so that a double click is told
    // from the pauses between the presses, not from when they are read.
    virtual void platformMouseDown(CPoint where, long buttons, uint32_t time) = 0;
    virtual void platformMouseMoved(CPoint where, long buttons) = 0;
    virtual void platformMouseUp(CPoint where, long buttons) = 0;
    virtual void platformWheel(CPoint where, float distance, long buttons) = 0;
    // The pointer left the window (no button held, or the gesture ended outside).
    virtual void platformMouseLeft() = 0;
    virtual bool platformKeyDown(const CKeyCode& keyCode) = 0;
    // The system wants pixels shown again; answers the surface to copy them from.
    virtual const CPixelBuffer& platformPaint(const CRect& area) = 0;
};

// The longest pause between the two presses of a double click, in
// milliseconds, without a window: the user's setting where the system keeps
// one apart from any display, else a common default.
uint32_t platformDoubleClickTime();

class CPlatformWindow {
public:
    // A child window of parent (an X11 Window id or an HWND), width x height,
    // shown at once. Null when the system refuses.
    static std::unique_ptr<CPlatformWindow> create(void* parent, int width, int height,
                                                   CPlatformWindowListener* listener);
    virtual ~CPlatformWindow() = default;

    // Events that wait for the plug-in (X11 delivers them only to our own
    // connection, read during the host's idle calls).
    virtual void handleEvents() = 0;
    // Only the pending requests to paint, for use in the middle of a gesture.
    virtual void handlePaintEvents() = 0;
    // Copies one rectangle of the surface onto the window.
    virtual void present(const CPixelBuffer& surface, const CRect& area) = 0;
    // Sends what present queued.
    virtual void flush() = 0;
    virtual void* getNativeHandle() const = 0;
    // The connection events come on, for a host loop to watch: a file
    // descriptor, or -1 where the host's own message loop delivers them.
    virtual int getConnectionFd() const { return -1; }
    // The user's double-click time as this window's system gives it, in
    // milliseconds.
    virtual uint32_t getDoubleClickTime() const { return platformDoubleClickTime(); }
    // The system destroyed the window, with the host's window it lived in:
    // the editor closes at its next idle.
    virtual bool isGone() const { return false; }
};

// Per-thread system set-up the editor base needs (OLE on Windows).
void platformThreadInit();
void platformThreadExit();
