/*
 * Opens a child window on its own X connection, turns the X events read there into listener calls
 * and copies the painted surface to the screen. Events come by two roads: handleEvents and
 * handlePaintEvents pull them from the connection's queue, while eventProc is handed one from
 * outside and finds its window by id in a process-wide list. Both end in handleEvent. An Expose
 * event asks the listener to paint, and present sends the returned pixels through an XImage that
 * borrows the surface's memory. Once DestroyNotify has set gone, present draws nothing and the
 * destructor leaves the window alone.
 */
#include "gui/platform/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "gui/CKeyCode.h"
#include "gui/CView.h"
#include "gui/platform/x11/X11ErrorTrap.h"
#include "gui/platform/x11/XSettings.h"

namespace {

// The windows of this process that _XEventProc may be called for, as many
// as there are editors open. Only user-interface threads touch it.
std::mutex gWindowsLock;
std::vector<X11Window*> gWindows;

void registerWindow(X11Window* w) {
    std::lock_guard<std::mutex> lock(gWindowsLock);
    gWindows.push_back(w);
}

// A window whose constructor gave up early was never in the list; the erase then removes nothing,
// so the destructor can call this either way.
void unregisterWindow(X11Window* w) {
    std::lock_guard<std::mutex> lock(gWindowsLock);
    gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), w), gWindows.end());
}

// The lock ends with the return, before the caller handles the event, so a listener that opens or
// closes a window meanwhile does not meet a held mutex. Null when the id belongs to no listed
// window.
X11Window* findWindow(Window id) {
    std::lock_guard<std::mutex> lock(gWindowsLock);
    for (X11Window* w : gWindows)
        if (w->getWindowId() == id) return w;
    return nullptr;
}

// X reports the state as it was just before the event: a press of button 1 comes without
// Button1Mask, its release still with it. handleEvent therefore adds or removes the event's own
// bit.
long buttonsFromState(unsigned int state) {
    long buttons = 0;
    if (state & Button1Mask) buttons |= kLButton;
    if (state & Button2Mask) buttons |= kMButton;
    if (state & Button3Mask) buttons |= kRButton;
    if (state & ShiftMask) buttons |= kShift;
    if (state & ControlMask) buttons |= kControl;
    if (state & Mod1Mask) buttons |= kAlt;
    return buttons;
}

// Zero for the wheel's buttons 4 and 5 and for those above, which is how handleEvent comes to
// ignore their releases.
long buttonBit(unsigned int button) {
    switch (button) {
        case Button1:
            return kLButton;
        case Button2:
            return kMButton;
        case Button3:
            return kRButton;
        default:
            return 0;
    }
}

// For a key without an entry the answer is kKeyNone, and handleEvent then tries to send it as a
// character. Space has an entry, so it goes out as kKeySpace without its character being filled
// in.
CVirtualKey virtualKey(KeySym sym) {
    switch (sym) {
        case XK_BackSpace:
            return kKeyBack;
        case XK_Tab:
            return kKeyTab;
        case XK_Return:
            return kKeyReturn;
        case XK_Escape:
            return kKeyEscape;
        case XK_space:
            return kKeySpace;
        case XK_End:
            return kKeyEnd;
        case XK_Home:
            return kKeyHome;
        case XK_Left:
            return kKeyLeft;
        case XK_Up:
            return kKeyUp;
        case XK_Right:
            return kKeyRight;
        case XK_Down:
            return kKeyDown;
        case XK_Page_Up:
            return kKeyPageUp;
        case XK_Page_Down:
            return kKeyPageDown;
        default:
            return kKeyNone;
    }
}

// A 24-bit TrueColor visual whose pixels are the surface's words.
bool findVisual(Display* display, int screen, Visual*& visual, int& depth) {
    XVisualInfo info;
    if (!XMatchVisualInfo(display, screen, 24, TrueColor, &info)) return false;
    // With these masks a surface word such as 0xff8000 is red 255, green 128, blue 0 as it stands,
    // so present needs no conversion. Any other channel order is refused.
    if (info.red_mask != 0xff0000 || info.green_mask != 0x00ff00 || info.blue_mask != 0x0000ff) return false;
    visual = info.visual;
    depth = info.depth;
    return true;
}

}  // namespace

std::unique_ptr<CPlatformWindow> CPlatformWindow::create(void* parent, int width, int height,
                                                         CPlatformWindowListener* listener) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    auto window = std::make_unique<X11Window>(display, (Window)(uintptr_t)parent, width, height, listener);
    // The window object owns the connection by now: dropping it here runs the destructor, which
    // closes the display.
    if (!window->isValid()) return nullptr;
    return window;
}

// Each early return leaves created false, which create turns into a null result. Members not yet
// reached keep their zero defaults, and the destructor skips those.
X11Window::X11Window(Display* display, Window parent, int width, int height, CPlatformWindowListener* listener)
    : display(display), listener(listener) {
    X11ErrorTrap trap(display);
    int screen = DefaultScreen(display);
    if (!findVisual(display, screen, visual, depth)) return;
    colormap = XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
    XSetWindowAttributes attributes = {};
    // The visual and depth may differ from the parent's. The server then rejects a window that
    // would inherit its colormap or border, so both are given explicitly.
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                            KeyPressMask | KeyReleaseMask | StructureNotifyMask;
    window = XCreateWindow(display, parent, 0, 0, (unsigned)width, (unsigned)height, 0, depth, InputOutput, visual,
                           CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attributes);
    if (!window) return;
    gc = XCreateGC(display, window, 0, nullptr);
    setFixedSize(width, height);
    setEventProcProperty();
    XMapWindow(display, window);
    // A parent id that names no window (or one already destroyed) shows only
    // here, as failed requests.
    if (trap.syncFailed()) return;
    created = true;
    // Listed only after the server has accepted the requests, so eventProc cannot reach a window
    // that failed to open.
    registerWindow(this);
    // The desktop's setting, where a settings manager runs; read once, at open.
    std::optional<int32_t> setting = readXSettingsInteger(display, "Net/DoubleClickTime");
    // A missing, zero or negative setting falls back to the platform's time: 400 is taken as 400,
    // 0 is not taken.
    doubleClickTime = setting && *setting > 0 ? (uint32_t)*setting : platformDoubleClickTime();
}

X11Window::~X11Window() {
    // Out of the list first, so that eventProc no longer finds a window being taken apart.
    unregisterWindow(this);
    X11ErrorTrap trap(display);
    if (image) {
        image->data = nullptr;  // the surface's pixels belong to the frame
        XDestroyImage(image);
    }
    if (gc) XFreeGC(display, gc);
    // A window destroyed with its parent has nothing left to destroy.
    if (window && !gone) XDestroyWindow(display, window);
    if (colormap) XFreeColormap(display, colormap);
    // Closing reads the last answers, so it stays inside the trap.
    XCloseDisplay(display);
}

// These are hints to a window manager; the X server itself does not enforce them. If the structure
// cannot be allocated, the window goes without.
void X11Window::setFixedSize(int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PMinSize | PMaxSize | PBaseSize;
    hints->min_width = hints->max_width = hints->base_width = width;
    hints->min_height = hints->max_height = hints->base_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

// A format-32 property carries 32 bits per item, so a 64-bit address goes
// as two items, low half first: the pointer's own bytes on little-endian
// machines, which is how the hosts that use it read it back.
void X11Window::setEventProcProperty() {
    Atom atom = XInternAtom(display, "_XEventProc", False);
    uint64_t address = (uint64_t)(uintptr_t)&X11Window::eventProc;
    // Xlib takes format-32 items as an array of long, even where long has 64 bits, so each half
    // gets a long to itself. Address 0x00007f1234567890 gives 0x34567890, then 0x00007f12.
    long items[2] = {(long)(address & 0xffffffffu), (long)(address >> 32)};
    int count = sizeof(void*) == 8 ? 2 : 1;
    XChangeProperty(display, window, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(items), count);
}

void X11Window::eventProc(XEvent* event) {
    if (!event) return;
    // An id that is not in the list, such as that of a window already closed, is dropped silently.
    if (X11Window* w = findWindow(event->xany.window)) w->handleEvent(*event);
}

// One event per trap: the listener, which may call the host, runs outside it.
bool X11Window::nextEvent(XEvent& event) {
    X11ErrorTrap trap(display);
    // XNextEvent blocks on an empty queue, so it is called only after XPending has counted an
    // event. XPending itself does not wait.
    bool pending = XPending(display) > 0;
    if (pending) XNextEvent(display, &event);
    return pending;
}

bool X11Window::nextPaintEvent(XEvent& event) {
    X11ErrorTrap trap(display);
    // Takes Expose events of this window and leaves the others queued, so painting through here
    // delivers no mouse or key event; handleEvents gets those later.
    return XCheckTypedWindowEvent(display, window, Expose, &event);
}

void X11Window::handleEvents() {
    XEvent event;
    while (nextEvent(event)) handleEvent(event);
}

void X11Window::handlePaintEvents() {
    XEvent event;
    while (nextPaintEvent(event)) handleEvent(event);
}

void X11Window::handleEvent(XEvent& event) {
    switch (event.type) {
        case Expose: {
            // X gives a corner and a size, CRect takes edges: x 10 with width 30 becomes left 10,
            // right 40.
            CRect area(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                       event.xexpose.y + event.xexpose.height);
            present(listener->platformPaint(area), area);
            // The image request may still lie in Xlib's output buffer; flushing sends it now.
            flush();
            break;
        }
        case ButtonPress: {
            CPoint where{event.xbutton.x, event.xbutton.y};
            long buttons = buttonsFromState(event.xbutton.state);
            // Core X reports a wheel notch as a press and release of button 4 (up) or 5 (down), so
            // each press is one step.
            if (event.xbutton.button == Button4 || event.xbutton.button == Button5)
                listener->platformWheel(where, event.xbutton.button == Button4 ? 1.0f : -1.0f, buttons);
            else if (long bit = buttonBit(event.xbutton.button))
                listener->platformMouseDown(where, buttons | bit, (uint32_t)event.xbutton.time);
            break;
        }
        case ButtonRelease:
            // The released button is still in the state and is taken out: letting go of the left
            // button while the right is held reports kRButton without kLButton.
            if (long bit = buttonBit(event.xbutton.button))
                listener->platformMouseUp(CPoint{event.xbutton.x, event.xbutton.y},
                                          buttonsFromState(event.xbutton.state) & ~bit);
            break;
        case MotionNotify:
            listener->platformMouseMoved(CPoint{event.xmotion.x, event.xmotion.y},
                                         buttonsFromState(event.xmotion.state));
            break;
        case LeaveNotify:
            listener->platformMouseLeft();
            break;
        case KeyPress: {
            // Index 0 is the symbol without Shift: Shift+A arrives as 'a' with kModifierShift, and
            // Shift+Tab is still XK_Tab.
            KeySym sym = XLookupKeysym(&event.xkey, 0);
            CKeyCode key;
            key.virt = virtualKey(sym);
            if (event.xkey.state & ShiftMask) key.modifier |= kModifierShift;
            if (event.xkey.state & ControlMask) key.modifier |= kModifierControl;
            if (event.xkey.state & Mod1Mask) key.modifier |= kModifierAlternate;
            // Printable keysyms below 0x80 equal their ASCII codes, so the number serves as the
            // character.
            if (key.virt == kKeyNone && sym < 0x80) key.character = (int)sym;
            listener->platformKeyDown(key);
            break;
        }
        case DestroyNotify:
            // Our window went with the host's: the editor closes at its next idle.
            if (event.xdestroywindow.window == window) gone = true;
            break;
        default:
            break;
    }
}

// The image wraps the surface's pixels without copying them and is reused while their address
// stays the same, so repainting the surface needs no new image.
bool X11Window::ensureImage(const CPixelBuffer& surface) {
    if (image && imagePixels == surface.data()) return true;
    if (image) {
        // XDestroyImage frees data together with the image; null keeps it off the surface's
        // memory.
        image->data = nullptr;
        XDestroyImage(image);
    }
    // Xlib only reads from the image's data in XPutImage.
    char* data = reinterpret_cast<char*>(const_cast<uint32_t*>(surface.data()));
    // Rows are 32-bit words without padding: a surface 600 wide has 2400 bytes per line. The call
    // sends no request, so it needs no trap.
    image = XCreateImage(display, visual, (unsigned)depth, ZPixmap, 0, data, (unsigned)surface.getWidth(),
                         (unsigned)surface.getHeight(), 32, surface.getWidth() * 4);
    imagePixels = surface.data();
    // With image null the next call tries again, although imagePixels already matches.
    if (!image) return false;
    // The words are in this machine's order, little-endian on every target we build.
    image->byte_order = LSBFirst;
    return true;
}

void X11Window::present(const CPixelBuffer& surface, const CRect& area) {
    // An exposed area may reach past the surface, so it is clipped; r then serves as both source
    // and target position.
    CRect r = area.intersection(surface.bounds());
    if (gone || r.isEmpty() || !ensureImage(surface)) return;
    X11ErrorTrap trap(display);
    XPutImage(display, window, gc, image, r.left, r.top, r.left, r.top, (unsigned)r.width(), (unsigned)r.height());
}

void X11Window::flush() {
    X11ErrorTrap trap(display);
    XFlush(display);
}
