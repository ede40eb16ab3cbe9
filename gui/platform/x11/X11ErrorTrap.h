// Xlib reports a failed request to one error handler for the whole process,
// and its default handler ends the process. The host owns that handler, so
// the editor sets its own only around its own calls and gives the host's
// back afterwards; errors of connections other than the editor's still go to
// the host's handler. A trap at the start of every call into Xlib on the
// editor's connection means every error of that connection is read while a
// trap is set: Xlib reads errors only inside calls on their own connection.
#pragma once

#include <X11/Xlib.h>

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the answers to every request sent so far; true when any
    // request of this connection failed while the trap was set.
    bool syncFailed();

private:
    static int handler(Display* display, XErrorEvent* event);

    Display* display;
    bool failed = false;
    X11ErrorTrap* outer = nullptr;
};
