/*
 * Keeps the panel's picture up to date and routes input to its views. Dirty views and areas from
 * invalidRect are redrawn into the surface by idle, gathered by markRegion and sent to the window
 * by pushRegions. With a window, idle does nothing until platformPaint has run once. A press finds
 * its view through viewAt, and that view then keeps the mouse until the release.
 */
#include "gui/CFrame.h"

#include "gui/CBitmap.h"
#include "gui/CHoverListener.h"
#include "gui/CView.h"
#include "gui/EditorWindow.h"

CFrame::CFrame(const CRect& size, void* systemWindow, EditorWindow* editor, int scale)
    : size(size),
      scale(scale < 1 ? 1 : scale),
      editor(editor),
      surface(size.width() * this->scale, size.height() * this->scale),
      context(surface, this->scale),
      doubleClick(platformDoubleClickTime()) {
    views.reserve(256);
    overlapping.reserve(256);
    // Neither this list nor invalidAreas grows past kMaxRegions, so the room reserved here is
    // enough for both.
    pendingRegions.reserve(kMaxRegions);
    invalidAreas.reserve(kMaxRegions);
    areasToDraw.reserve(256 + kMaxRegions);
    if (systemWindow) window = CPlatformWindow::create(systemWindow, surface.getWidth(), surface.getHeight(), this);
    // A headless frame gets no paint request to wait for, so it counts as painted and idle draws
    // from the start.
    painted = window == nullptr;
    if (window) doubleClick.setInterval(window->getDoubleClickTime());
}

CFrame::~CFrame() {
    // The window goes first: it must not ask for paint from a half-destroyed frame.
    window.reset();
    for (CView* view : views) delete view;
    if (background) background->forget();
}

void CFrame::setBackground(CBitmap* bitmap) {
    // The new bitmap is remembered before the old one is forgotten, so setting the same bitmap
    // again cannot drop its last reference.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    // The next idle or paint then redraws the whole panel.
    drawnOnce = false;
}

void CFrame::addView(CView* view) {
    view->setFrame(this);
    views.push_back(view);
    overlapsKnown = false;
}

void CFrame::viewVisibilityChanged(CView* view) {
    overlapsKnown = false;
    invalidRect(view->getViewSize());
}

namespace {

bool meet(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Which visible views share pixels with another visible one; only those need
// their neighbours redrawn with them. Worked out again after a view comes,
// goes or changes its visibility, not at every idle.
void CFrame::findOverlaps() {
    if (overlapsKnown) return;
    overlapping.assign(views.size(), 0);
    for (size_t i = 0; i < views.size(); ++i) {
        if (!views[i]->isVisible()) continue;
        for (size_t j = i + 1; j < views.size(); ++j)
            if (views[j]->isVisible() && meet(views[i]->getViewSize(), views[j]->getViewSize()))
                overlapping[i] = overlapping[j] = 1;
    }
    overlapsKnown = true;
}

void CFrame::drawView(size_t index) {
    // redrawView can come here before any idle has worked out the overlaps.
    findOverlaps();
    CView* view = views[index];
    if (!view->isVisible()) return;
    if (overlapping[index]) {
        // Drawing this view alone would paint over views that lie on top of it.
        drawArea(view->getViewSize());
        return;
    }
    const CRect& area = view->getViewSize();
    context.setClipRect(area);
    if (background) context.drawBitmap(*background, area, CPoint{area.left, area.top});
    view->draw(&context);
    context.resetClipRect();
    markRegion(area);
}

void CFrame::drawArea(const CRect& area) {
    context.setClipRect(area);
    // Read back because setClipRect has limited it to the panel; an area wholly outside ends up
    // empty.
    CRect clip = context.getClipRect();
    if (clip.isEmpty()) {
        context.resetClipRect();
        return;
    }
    if (background) context.drawBitmap(*background, clip, CPoint{clip.left, clip.top});
    for (CView* view : views) {
        const CRect& size = view->getViewSize();
        if (!view->isVisible() || !meet(size, clip)) continue;
        // A view only partly inside was drawn only in part: what it has to
        // show elsewhere is still to be drawn.
        bool wasDirty = view->isDirty();
        context.setClipRect(size.intersection(clip));
        view->draw(&context);
        if (wasDirty && size.intersection(clip) != size) view->setDirty(true);
    }
    context.resetClipRect();
    markRegion(clip);
}

void CFrame::invalidRect(const CRect& area) {
    CRect r = area.intersection(bounds());
    if (r.isEmpty()) return;
    // Once the list is full, everything in it and the new area become one bounding rectangle: more
    // is redrawn than needed, but nothing is lost.
    if (invalidAreas.size() < kMaxRegions) {
        invalidAreas.push_back(r);
        return;
    }
    CRect all = r;
    for (const CRect& a : invalidAreas) all = all.unionWith(a);
    invalidAreas.clear();
    invalidAreas.push_back(all);
}

void CFrame::setModalView(CView* view) {
    if (view == modalView) return;
    if (modalView) modalView->setVisible(false);
    modalView = view;
    // The focus follows the modal view. Ending it with null leaves no focus, so keys go to no view
    // until a press lands on one.
    focusView = view;
    if (view) view->setVisible(true);
}

void CFrame::drawAll() {
    context.resetClipRect();
    if (background) context.drawBitmap(*background, bounds(), CPoint{0, 0});
    for (CView* view : views) {
        if (!view->isVisible()) continue;
        context.setClipRect(view->getViewSize());
        view->draw(&context);
    }
    context.resetClipRect();
    drawnOnce = true;
    // The whole panel has just been drawn, so smaller regions and areas still waiting are covered
    // by the one marked below.
    pendingRegions.clear();
    invalidAreas.clear();
    markRegion(bounds());
}

void CFrame::redrawView(CView* view) {
    for (size_t index = 0; index < views.size(); ++index)
        if (views[index] == view) drawView(index);
    pushRegions();
}

void CFrame::idle() {
    if (!painted) return;
    if (!drawnOnce) {
        drawAll();
    } else {
        // A view alone on its pixels is drawn at once. Where views overlap,
        // every area is found first and drawn afterwards: drawing one area
        // marks the views it covers clean.
        findOverlaps();
        areasToDraw.clear();
        for (size_t index = 0; index < views.size(); ++index) {
            CView* view = views[index];
            if (!view->isVisible() || !view->isDirty()) continue;
            if (overlapping[index])
                areasToDraw.push_back(view->getViewSize());
            else
                drawView(index);
        }
        areasToDraw.insert(areasToDraw.end(), invalidAreas.begin(), invalidAreas.end());
        invalidAreas.clear();
        // By now the views alone on their pixels are drawn; these areas are rebuilt from the
        // background up.
        for (const CRect& area : areasToDraw) drawArea(area);
    }
    pushRegions();
}

void CFrame::markRegion(const CRect& area) {
    for (CRect& r : pendingRegions) {
        // Regions that overlap are joined: 0..10 and 5..20 each way become 0..20. Only the first
        // match grows, so it may come to overlap a later region, and those pixels are then just
        // sent twice.
        if (!r.intersection(area).isEmpty()) {
            r = r.unionWith(area);
            return;
        }
    }
    if (pendingRegions.size() < kMaxRegions) {
        pendingRegions.push_back(area);
        return;
    }
    CRect all = area;
    for (const CRect& r : pendingRegions) all = all.unionWith(r);
    pendingRegions.clear();
    pendingRegions.push_back(all);
}

void CFrame::pushRegions() {
    if (pendingRegions.empty()) return;
    for (const CRect& r : pendingRegions) {
        if (window) window->present(surface, CRect(r.left * scale, r.top * scale, r.right * scale, r.bottom * scale));
        // Counted without a window too, so headless tests can see how much was pushed.
        ++pushedRegionCount;
    }
    if (window) window->flush();
    pendingRegions.clear();
}

const CPixelBuffer& CFrame::platformPaint(const CRect& area) {
    // The surface must hold a picture before it is handed over. The whole surface is returned,
    // whatever the area asked for.
    if (!drawnOnce) drawAll();
    painted = true;
    return surface;
}

void CFrame::handleEvents() {
    if (window) window->handleEvents();
}

void CFrame::handlePaintEvents() {
    if (window) window->handlePaintEvents();
}

void CFrame::doIdleStuff() {
    if (editor) editor->doIdleStuff();
}

CPoint CFrame::toUnits(CPoint pixels) const {
    // Plain division would round towards zero and bring a pointer just outside the panel back onto
    // it: at scale 2, pixel -1 must give unit -1, not 0, while pixel 3 gives 1.
    auto down = [this](int p) { return p >= 0 ? p / scale : -((-p + scale - 1) / scale); };
    return CPoint{down(pixels.h), down(pixels.v)};
}

CView* CFrame::viewAt(CPoint where) const {
    if (modalView) return modalView;
    // Searched from the last view added, which is drawn on top, so the view seen under the pointer
    // gets the press.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->isVisible() && (*it)->takesMouse() && (*it)->getViewSize().pointInside(where)) return *it;
    return nullptr;
}

void CFrame::onMouseDown(CPoint where, long buttons) { onMouseDown(where, buttons, timeSource->milliseconds()); }

void CFrame::onMouseDown(CPoint where, long buttons, uint32_t time) {
    // A second button during a gesture belongs to that gesture's view.
    if (mouseView) return;
    CView* view = viewAt(where);
    if (!(buttons & kLButton))
        doubleClick.forget();
    else if (doubleClick.press(view, where, time))
        buttons |= kDoubleClick;
    // A press also tells where the pointer is, moved or not.
    hover(view);
    if (!view) return;
    // Set before the view is told, so events that arrive while it handles the press already belong
    // to its gesture.
    mouseView = view;
    focusView = view;
    view->onMouseDown(where, buttons);
}

void CFrame::onMouseMoved(CPoint where, long buttons) {
    if (mouseView) {
        mouseView->onMouseMoved(where, buttons);
        return;
    }
    hover(size.pointInside(where) ? viewAt(where) : nullptr);
}

void CFrame::onMouseUp(CPoint where, long buttons) {
    CView* view = mouseView;
    // Cleared before the view hears of the release, so a press arriving during that call can start
    // a new gesture.
    mouseView = nullptr;
    if (view) view->onMouseUp(where, buttons);
    // A drag may end anywhere, out of the window too.
    hover(size.pointInside(where) ? viewAt(where) : nullptr);
}

void CFrame::onMouseLeft() {
    // During a gesture the view that has the mouse keeps it.
    if (!mouseView) hover(nullptr);
}

void CFrame::hover(CView* view) {
    // The listener hears only of changes, null included, not of every move within a view.
    if (view == hoverView) return;
    hoverView = view;
    if (hoverListener) hoverListener->viewHovered(view);
}

bool CFrame::onWheel(CPoint where, float distance, long buttons) {
    CView* view = viewAt(where);
    return view && view->onWheel(where, distance, buttons);
}

bool CFrame::onKeyDown(const CKeyCode& keyCode) {
    // The modal view comes first, even if the focus has gone elsewhere.
    CView* view = modalView ? modalView : focusView;
    return view && view->onKeyDown(keyCode) > 0;
}
