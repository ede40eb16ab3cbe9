/*
 * Connects a child window of the host to the frame's listener. Creation registers a shared,
 * counted window class and ties the object to its handle, after which the window procedure turns
 * system messages into listener calls. Pixels reach the screen through one blit, either when the
 * system asks for a paint or when the frame presents an area itself. Once the system has destroyed
 * the window, a flag stops further drawing and keeps the destructor away from the old handle.
 */
#include "gui/platform/win32/Win32Window.h"

#include <windowsx.h>

#include <cstdio>

#include "gui/CView.h"
#include "gui/platform/ModuleHandle.h"

namespace {

// One class per loaded copy of the library: two copies (32- and 64-bit are
// separate processes, but two file names are not) must not share a procedure.
const wchar_t* windowClassName() {
    static wchar_t name[64];
    // Formatted once and kept, since registering, creating and unregistering must all use the same
    // name.
    if (!name[0]) std::swprintf(name, 64, L"OstrelEditor%p", ostrelModuleHandle());
    return name;
}

int gClassUsers = 0;

bool registerClass(WNDPROC procedure) {
    // Counted before registration is tried, because the destructor calls unregisterClass even for
    // a window whose registration failed.
    if (gClassUsers++ > 0) return true;
    WNDCLASSW windowClass = {};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = static_cast<HINSTANCE>(ostrelModuleHandle());
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = windowClassName();
    return RegisterClassW(&windowClass) != 0;
}

void unregisterClass() {
    if (--gClassUsers == 0) UnregisterClassW(windowClassName(), static_cast<HINSTANCE>(ostrelModuleHandle()));
}

long modifierButtons(WPARAM wParam) {
    long buttons = 0;
    if (wParam & MK_LBUTTON) buttons |= kLButton;
    if (wParam & MK_MBUTTON) buttons |= kMButton;
    if (wParam & MK_RBUTTON) buttons |= kRButton;
    if (wParam & MK_SHIFT) buttons |= kShift;
    if (wParam & MK_CONTROL) buttons |= kControl;
    // The mouse messages' key flags carry no Alt, so its state is asked for; a negative value
    // means the key is down.
    if (GetKeyState(VK_MENU) < 0) buttons |= kAlt;
    return buttons;
}

void blit(HDC dc, const CPixelBuffer& surface, const CRect& area) {
    CRect r = area.intersection(surface.bounds());
    if (r.isEmpty()) return;
    // A top-down DIB made of exactly the rows to copy, so that no
    // bottom-up origin rules come into play.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = surface.getWidth();
    // The negative height marks the rows as top-down. For an area covering rows 10 to 30 the
    // height is -20 and the data starts at surface row 10, so the source y is 0, while the source
    // x stays r.left because whole surface rows are described.
    info.bmiHeader.biHeight = -r.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, r.left, r.top, (DWORD)r.width(), (DWORD)r.height(), r.left, 0, 0, (UINT)r.height(),
                      surface.row(r.top), &info, DIB_RGB_COLORS);
}

}  // namespace

std::unique_ptr<CPlatformWindow> CPlatformWindow::create(void* parent, int width, int height,
                                                         CPlatformWindowListener* listener) {
    auto window = std::make_unique<Win32Window>(static_cast<HWND>(parent), width, height, listener);
    // Returning null here destroys the half-made object, whose destructor gives back its count on
    // the window class.
    if (!window->isValid()) return nullptr;
    return window;
}

Win32Window::Win32Window(HWND parent, int width, int height, CPlatformWindowListener* listener) : listener(listener) {
    if (!registerClass(&Win32Window::windowProc)) return;
    hwnd = CreateWindowExW(0, windowClassName(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width, height,
                           parent, nullptr, static_cast<HINSTANCE>(ostrelModuleHandle()), this);
}

Win32Window::~Win32Window() {
    // A window destroyed with its parent left only a handle that the system
    // may since have given to another window.
    if (hwnd && !gone) {
        // Detached first, so that the messages DestroyWindow sends get default handling and no
        // longer reach this object or its listener.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    unregisterClass();
}

LRESULT CALLBACK Win32Window::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* window = static_cast<Win32Window*>(create->lpCreateParams);
        // Messages arrive before CreateWindowEx returns the handle.
        window->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // No object is attached before WM_NCCREATE or after the pointer has been cleared.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The coordinates are signed: with the mouse captured, a drag past the left or top edge gives
    // negative values.
    CPoint where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased, so nothing is painted over the surface's pixels
            // between two paints.
            return 1;
        case WM_NCDESTROY:
            // Destroyed from outside, with the host's window: no message may
            // reach us from here on.
            gone = true;
            // hwnd keeps its old value, so later code must test gone, not the handle, before using
            // the window.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            return DefWindowProcW(hwnd, message, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // Capture keeps the moves and the release coming here when the pointer is dragged out
            // of the window.
            SetCapture(hwnd);
            listener->platformMouseDown(where, modifierButtons(wParam), (uint32_t)GetMessageTime());
            return 0;
        case WM_MOUSEMOVE:
            trackLeaving();
            listener->platformMouseMoved(where, modifierButtons(wParam));
            return 0;
        case WM_MOUSELEAVE:
            trackingLeave = false;
            listener->platformMouseLeft();
            return 0;
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
            if (GetCapture() == hwnd) ReleaseCapture();
            listener->platformMouseUp(where, modifierButtons(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // Wheel messages give screen coordinates, unlike the other mouse messages, so where
            // can't be used. One notch is a delta of 120 and gives a distance of 1; a delta of -60
            // gives -0.5.
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(hwnd, &screen);
            float distance = (float)GET_WHEEL_DELTA_WPARAM(wParam) / (float)WHEEL_DELTA;
            listener->platformWheel(CPoint{screen.x, screen.y}, distance, modifierButtons(GET_KEYSTATE_WPARAM(wParam)));
            return 0;
        }
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The system tells of the pointer leaving only once asked, and asks again
// after each time it told.
void Win32Window::trackLeaving() {
    if (trackingLeave) return;
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd;
    // If the request fails the flag stays false and the next mouse move tries again.
    trackingLeave = TrackMouseEvent(&track) != 0;
}

void Win32Window::paint() {
    PAINTSTRUCT ps;
    // BeginPaint also marks the update region as handled; without it the system would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    CRect area(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
    blit(dc, listener->platformPaint(area), area);
    EndPaint(hwnd, &ps);
}

void Win32Window::handlePaintEvents() {
    // UpdateWindow sends WM_PAINT straight to the window procedure when an area is waiting, so the
    // paint is done before this returns and no other queued message is handled.
    if (!gone) UpdateWindow(hwnd);
}

void Win32Window::present(const CPixelBuffer& surface, const CRect& area) {
    if (gone) return;
    HDC dc = GetDC(hwnd);
    blit(dc, surface, area);
    ReleaseDC(hwnd, dc);
}
