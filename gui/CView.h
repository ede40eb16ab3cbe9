// Something on the frame with a rectangle: drawn into the frame's surface and
// offered the mouse and the keys. The frame owns its views.
#pragma once

#include "gui/CRect.h"

class CDrawContext;
class CFrame;
struct CKeyCode;

// Mouse buttons and modifier keys, as one bit set.
enum CButtonState : long {
    kLButton = 1 << 0,
    kMButton = 1 << 1,
    kRButton = 1 << 2,
    kShift = 1 << 3,
    kControl = 1 << 4,
    kAlt = 1 << 5,
    // On a press: the second of a double click.
    kDoubleClick = 1 << 6,
};

class CView {
public:
    explicit CView(const CRect& size) : size(size) {}
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    virtual ~CView() = default;

    virtual void draw(CDrawContext* context) { setDirty(false); }

    // The view that took a button press gets the moves and the release, even
    // outside its rectangle.
    virtual void onMouseDown(CPoint where, long buttons) {}
    virtual void onMouseMoved(CPoint where, long buttons) {}
    virtual void onMouseUp(CPoint where, long buttons) {}
    // distance in wheel steps, positive away from the user. True when used.
    virtual bool onWheel(CPoint where, float distance, long buttons) { return false; }
    // False for a view that only shows something over others: the pointer
    // and its clicks reach whatever lies under it.
    virtual bool takesMouse() const { return true; }
    // 1 when the key was used, -1 when it goes back to the host.
    virtual long onKeyDown(const CKeyCode& keyCode) { return -1; }

    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool state = true) { dirty = state; }

    // A hidden view is neither drawn nor offered the mouse; the frame redraws
    // what it covered or now covers.
    bool isVisible() const { return visible; }
    void setVisible(bool state);

    const CRect& getViewSize() const { return size; }
    // Moves or resizes the view; the frame redraws where it was and where it is.
    void setViewSize(const CRect& newSize);
    CFrame* getFrame() const { return frame; }
    void setFrame(CFrame* newFrame) { frame = newFrame; }

protected:
    CRect size;
    CFrame* frame = nullptr;
    bool dirty = true;
    bool visible = true;
};
