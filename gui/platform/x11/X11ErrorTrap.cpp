#include "gui/platform/x11/X11ErrorTrap.h"

#include <mutex>

namespace {

// The handler is shared by everyone, so traps are taken one at a time in the
// process; a trap set inside another on the same thread leaves the outer
// one's saved handler alone.
std::recursive_mutex gTrapLock;
// The open traps, innermost first, and the handler that was in place before
// the outermost. The handler may run on any thread that calls Xlib.
std::mutex gStateLock;
X11ErrorTrap* gInnermost = nullptr;
XErrorHandler gPrevious = nullptr;

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display(display) {
    gTrapLock.lock();
    std::lock_guard<std::mutex> state(gStateLock);
    outer = gInnermost;
    gInnermost = this;
    if (!outer) gPrevious = XSetErrorHandler(&X11ErrorTrap::handler);
}

X11ErrorTrap::~X11ErrorTrap() {
    {
        std::lock_guard<std::mutex> state(gStateLock);
        gInnermost = outer;
        // gPrevious stays: another thread's Xlib may still be on its way
        // into our handler, and its error belongs to the host.
        if (!outer) XSetErrorHandler(gPrevious);
    }
    gTrapLock.unlock();
}

bool X11ErrorTrap::syncFailed() {
    XSync(display, False);
    return failed;
}

int X11ErrorTrap::handler(Display* display, XErrorEvent* event) {
    XErrorHandler previous;
    {
        std::lock_guard<std::mutex> state(gStateLock);
        bool ours = false;
        // Every open trap on this connection hears of it, so an outer trap
        // also learns what failed inside an inner one.
        for (X11ErrorTrap* trap = gInnermost; trap; trap = trap->outer) {
            if (trap->display != display) continue;
            ours = true;
            trap->failed = true;
        }
        if (ours) return 0;
        previous = gPrevious;
    }
    // Xlib gives back its own default handler when none was set, so this is
    // never null while a trap is open.
    return previous ? previous(display, event) : 0;
}
