#include "gui/CFrame.h"

#include "gui/AEffGUIEditor.h"
#include "gui/CBitmap.h"
#include "gui/CView.h"

CFrame::CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor)
    : size(size), editor(editor), surface(size.width(), size.height()), context(surface) {
    views.reserve(256);
    pendingRegions.reserve(kMaxRegions);
    invalidAreas.reserve(kMaxRegions);
    areasToDraw.reserve(256 + kMaxRegions);
    if (systemWindow) window = CPlatformWindow::create(systemWindow, size.width(), size.height(), this);
    painted = window == nullptr;
}

CFrame::~CFrame() {
    // The window goes first: it must not ask for paint from a half-destroyed frame.
    window.reset();
    for (CView* view : views) delete view;
    if (background) background->forget();
}

void CFrame::setBackground(CBitmap* bitmap) {
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    drawnOnce = false;
}

void CFrame::addView(CView* view) {
    view->setFrame(this);
    views.push_back(view);
}

void CFrame::drawView(CView* view) { drawArea(view->getViewSize()); }

void CFrame::drawArea(const CRect& area) {
    context.setClipRect(area);
    CRect clip = context.getClipRect();
    if (clip.isEmpty()) {
        context.resetClipRect();
        return;
    }
    if (background) context.drawBitmap(*background, clip, CPoint{clip.left, clip.top});
    for (CView* view : views) {
        const CRect& size = view->getViewSize();
        if (!view->isVisible() || size.intersection(clip).isEmpty()) continue;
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
    CRect r = area.intersection(surface.bounds());
    if (r.isEmpty()) return;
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
    focusView = view;
    if (view) view->setVisible(true);
}

void CFrame::drawAll() {
    context.resetClipRect();
    if (background) context.drawBitmap(*background, surface.bounds(), CPoint{0, 0});
    for (CView* view : views) {
        if (!view->isVisible()) continue;
        context.setClipRect(view->getViewSize());
        view->draw(&context);
    }
    context.resetClipRect();
    drawnOnce = true;
    pendingRegions.clear();
    invalidAreas.clear();
    markRegion(surface.bounds());
}

void CFrame::redrawView(CView* view) {
    drawView(view);
    pushRegions();
}

void CFrame::idle() {
    if (!painted) return;
    if (!drawnOnce) {
        drawAll();
    } else {
        // Every area first, then the drawing: drawing one area marks the
        // views it covers clean.
        areasToDraw.clear();
        for (CView* view : views)
            if (view->isVisible() && view->isDirty()) areasToDraw.push_back(view->getViewSize());
        areasToDraw.insert(areasToDraw.end(), invalidAreas.begin(), invalidAreas.end());
        invalidAreas.clear();
        for (const CRect& area : areasToDraw) drawArea(area);
    }
    pushRegions();
}

void CFrame::markRegion(const CRect& area) {
    for (CRect& r : pendingRegions) {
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
        if (window) window->present(surface, r);
        ++pushedRegionCount;
    }
    if (window) window->flush();
    pendingRegions.clear();
}

const CPixelBuffer& CFrame::platformPaint(const CRect& area) {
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

CView* CFrame::viewAt(CPoint where) const {
    if (modalView) return modalView;
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->isVisible() && (*it)->getViewSize().pointInside(where)) return *it;
    return nullptr;
}

void CFrame::onMouseDown(CPoint where, long buttons) {
    // A second button during a gesture belongs to that gesture's view.
    if (mouseView) return;
    CView* view = viewAt(where);
    if (!view) return;
    mouseView = view;
    focusView = view;
    view->onMouseDown(where, buttons);
}

void CFrame::onMouseMoved(CPoint where, long buttons) {
    if (mouseView) mouseView->onMouseMoved(where, buttons);
}

void CFrame::onMouseUp(CPoint where, long buttons) {
    CView* view = mouseView;
    mouseView = nullptr;
    if (view) view->onMouseUp(where, buttons);
}

bool CFrame::onWheel(CPoint where, float distance, long buttons) {
    CView* view = viewAt(where);
    return view && view->onWheel(where, distance, buttons);
}

bool CFrame::onKeyDown(VstKeyCode& keyCode) {
    CView* view = modalView ? modalView : focusView;
    return view && view->onKeyDown(keyCode) > 0;
}
