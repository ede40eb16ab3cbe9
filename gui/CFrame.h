// The editor's panel: a background bitmap with views on it, drawn into one
// software surface. Idle redraws the views that changed and pushes only those
// regions to the window. Without a parent window the frame is headless: the
// surface is all there is, which is how tests and the snapshot tool see it.
//
// The views, their rectangles, the regions and the input are in panel
// units; the surface and the window have scale pixels per unit each way, and
// the pointer's pixels become units here (rounded down), so every gesture
// means the same at either scale.
//
// Views may overlap (a list shown over the panel): a region is always redrawn
// whole, the background and then every visible view that meets it in the
// order they were added, so a view added later stays on top.
#pragma once

#include <memory>
#include <vector>

#include "gui/CDoubleClick.h"
#include "gui/CDrawContext.h"
#include "gui/CPixelBuffer.h"
#include "gui/CTimeSource.h"
#include "gui/platform/PlatformWindow.h"

class EditorWindow;
class CBitmap;
class CHoverListener;
class CView;

class CFrame : public CPlatformWindowListener {
public:
    // size in panel units; scale is 1 or 2.
    CFrame(const CRect& size, void* systemWindow, EditorWindow* editor, int scale = 1);
    ~CFrame() override;

    EditorWindow* getEditor() const { return editor; }
    void setBackground(CBitmap* bitmap);
    // The frame owns the view from now on.
    void addView(CView* view);
    int getNbViews() const { return (int)views.size(); }
    CView* getView(int index) const { return views[index]; }
    CDrawContext* getDrawContext() { return &context; }
    const CPixelBuffer& getSurface() const { return surface; }
    int getScale() const { return scale; }
    // The panel in units.
    CRect bounds() const { return context.bounds(); }
    bool hasWindow() const { return window != nullptr; }
    void* getSystemWindow() const { return window ? window->getNativeHandle() : nullptr; }
    // The window system connection the window's events come on, or -1.
    int getConnectionFd() const { return window ? window->getConnectionFd() : -1; }
    // The window went away with the host's window it lived in.
    bool isWindowGone() const { return window && window->isGone(); }

    // Redraws every view that is dirty or whose value moved since it was last
    // drawn, once the window has been painted for the first time, and pushes
    // those regions to the window.
    void idle();
    // Draws one view at once (a button before its listener hears of a click).
    void redrawView(CView* view);
    // The area is redrawn at the next idle.
    void invalidRect(const CRect& area);
    // From the view itself: it was shown or hidden, moved or resized.
    void viewVisibilityChanged(CView* view);

    // While a modal view is set it is shown and takes every press, wheel step
    // and key, wherever the pointer is; the views under it get none. Null
    // ends it (the view is hidden again). The view must be one of the frame's.
    void setModalView(CView* view);
    CView* getModalView() const { return modalView; }
    // The whole panel, background first.
    void drawAll();

    void handleEvents();
    void handlePaintEvents();
    // While a control follows the mouse: the editor base's doIdleStuff.
    void doIdleStuff();

    // The clock for what the toolkit times itself (the system's by default);
    // it must outlive the frame.
    void setTimeSource(const CTimeSource* clock) { timeSource = clock ? clock : &CTimeSource::system(); }
    const CTimeSource& getTimeSource() const { return *timeSource; }
    // Who hears which view the pointer rests over (null: nobody).
    void setHoverListener(CHoverListener* listener) { hoverListener = listener; }
    // The longest pause of a double click: the window system's setting.
    uint32_t getDoubleClickTime() const { return doubleClick.getInterval(); }
    CView* getHoverView() const { return hoverView; }

    // Input, from the window layer or a test. A press at the given time (the
    // event's own, in milliseconds) carries kDoubleClick when it completes a
    // double click; without one the frame's clock dates it.
    void onMouseDown(CPoint where, long buttons);
    void onMouseDown(CPoint where, long buttons, uint32_t time);
    // The pointer left the window.
    void onMouseLeft();
    void onMouseMoved(CPoint where, long buttons);
    void onMouseUp(CPoint where, long buttons);
    bool onWheel(CPoint where, float distance, long buttons);
    bool onKeyDown(const CKeyCode& keyCode);
    CView* getFocusView() const { return focusView; }

    // Regions drawn since the last push, for tests of what reaches the window.
    const std::vector<CRect>& getPendingRegions() const { return pendingRegions; }
    int getPushedRegionCount() const { return pushedRegionCount; }

    // From the window, in its pixels.
    void platformMouseDown(CPoint where, long buttons, uint32_t time) override {
        onMouseDown(toUnits(where), buttons, time);
    }
    void platformMouseMoved(CPoint where, long buttons) override { onMouseMoved(toUnits(where), buttons); }
    void platformMouseUp(CPoint where, long buttons) override { onMouseUp(toUnits(where), buttons); }
    void platformWheel(CPoint where, float distance, long buttons) override {
        onWheel(toUnits(where), distance, buttons);
    }
    void platformMouseLeft() override { onMouseLeft(); }
    bool platformKeyDown(const CKeyCode& keyCode) override { return onKeyDown(keyCode); }
    const CPixelBuffer& platformPaint(const CRect& area) override;

private:
    CView* viewAt(CPoint where) const;
    void hover(CView* view);
    CPoint toUnits(CPoint pixels) const;
    void findOverlaps();
    void drawView(size_t index);
    void drawArea(const CRect& area);
    void markRegion(const CRect& area);
    void pushRegions();

    static constexpr size_t kMaxRegions = 128;

    CRect size;
    int scale;
    EditorWindow* editor;
    CPixelBuffer surface;
    CDrawContext context;
    CBitmap* background = nullptr;
    std::vector<CView*> views;
    std::vector<CRect> pendingRegions;
    std::vector<CRect> invalidAreas;
    std::vector<CRect> areasToDraw;
    std::vector<unsigned char> overlapping;  // by view index
    bool overlapsKnown = false;
    CView* mouseView = nullptr;
    CView* focusView = nullptr;
    CView* modalView = nullptr;
    CView* hoverView = nullptr;
    CHoverListener* hoverListener = nullptr;
    const CTimeSource* timeSource = &CTimeSource::system();
    CDoubleClick doubleClick;
    bool painted = false;
    bool drawnOnce = false;
    int pushedRegionCount = 0;
    std::unique_ptr<CPlatformWindow> window;
};
