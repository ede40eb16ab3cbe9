// The base of an editor built on this toolkit, apart from any plug-in
// format: it owns the frame's life between open and close, runs idle (events,
// then the redraw of what changed) and passes keys to the views and the
// controls' edit brackets to the subclass. Each format's adapter owns one,
// opens it in the host's window and drives it: from the host's idle calls,
// or from a host's own loop (a timer, and the window system's connection
// when it has events to read). The editor runs no thread of its own.
//
// Threads: everything on the host's user-interface thread, but isOpen.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

#include "gui/CKeyCode.h"

class CFrame;

// A window's size in pixels.
struct EditorSize {
    int width = 0;
    int height = 0;
    bool operator==(const EditorSize&) const = default;
};

class EditorWindow {
public:
    EditorWindow();
    virtual ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // parent is the host's native window the editor's window becomes a child
    // of (an X11 Window id, an HWND); null opens headless, the frame's
    // surface all there is. False when the system refuses the window.
    // Subclasses call these first: open closes a window still open (a host
    // that opens again without a close gets one window, not two) and marks
    // the editor open, close marks it closed before the frame goes.
    virtual bool open(void* parent);
    virtual void close();
    // Any thread: true from open to close.
    bool isOpen() const { return opened.load(std::memory_order_acquire); }

    // The window system's events, then the redraw of what changed. Closes
    // the editor when the host destroyed its window first.
    void idle();
    // Only the events waiting for the window, for a host loop that watches
    // the connection below; the next idle redraws.
    void handleEvents();
    // The connection the window's events come on, for a host loop to watch:
    // the X11 file descriptor while a window is open, otherwise -1 (headless,
    // or Windows, where the host's message loop delivers them).
    int getConnectionFd() const;

    // The editor's own child window (an X11 Window id, an HWND) while open
    // in a parent, else null: what an LV2 UI answers as its widget.
    void* getWindowHandle() const;

    // Pixels per panel unit, 1 or 2: while open, the scale it opened at;
    // while closed, the one the next open takes as things stand (the user's
    // choice, the host's factor, the desktop's hints; see ScaleChoice). Each
    // open decides anew, with the parent window's own DPI where the system
    // has one, so a change takes effect at the next open.
    int getScale() const;
    // The window's size in pixels, open or not: the panel at getScale().
    EditorSize getSize() const;

    // True when a view used the key; false leaves it to the host.
    bool onKeyDown(const CKeyCode& key);
    bool onKeyUp(const CKeyCode& key) { return false; }

    // How knobs follow the mouse (CKnobMode): one setting for every knob in
    // the process.
    static void setKnobMode(long mode) { knobMode = mode; }
    static long getKnobMode() { return knobMode; }

    // The scale factor the host asks for (its content scale); a value that
    // is not positive and finite counts as none. Read at the next open.
    void setHostScale(float factor);
    std::optional<float> getHostScale() const { return hostScale; }

    // What gives the host its idle while a control follows the mouse (the
    // host's loop does not run meanwhile); none by default.
    void setHostIdle(std::function<void()> hook) { hostIdle = std::move(hook); }

    // A control's gesture: subclasses send the brackets to the host.
    virtual void beginEdit(int index) {}
    virtual void endEdit(int index) {}
    // While a control follows the mouse: at a pace of its own, redraws what
    // changed, lets pending paints through and gives the host its idle.
    void doIdleStuff();

    CFrame* getFrame() const { return frame; }

    // The pace of doIdleStuff.
    static constexpr std::chrono::milliseconds kIdleStuffInterval{25};

protected:
    // Runs on the user-interface thread just before each redraw: the place
    // where values handed over from other threads reach the controls.
    virtual void applyPendingChanges() {}
    // The panel's size in units.
    void setPanelSize(EditorSize units) { panelSize = units; }
    EditorSize getPanelSize() const { return panelSize; }

    CFrame* frame = nullptr;

private:
    int decideScale(void* parent) const;

    static long knobMode;
    std::atomic<bool> opened{false};
    EditorSize panelSize;
    int openScale = 1;
    mutable int closedScale = 0;  // 0 until asked for
    std::optional<float> hostScale;
    std::function<void()> hostIdle;
    bool inIdleStuff = false;
    std::chrono::steady_clock::time_point lastIdleStuff{};
};
