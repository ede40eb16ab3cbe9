#include "gui/CFrame.h"

#include "gui/AEffGUIEditor.h"
#include "gui/CBitmap.h"
#include "gui/CView.h"

CFrame::CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor)
    : size(size), editor(editor), surface(size.width(), size.height()), context(surface) {
    views.reserve(128);
    pendingRegions.reserve(kMaxRegions);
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

void CFrame::drawView(CView* view) {
    const CRect& area = view->getViewSize();
    context.setClipRect(area);
    if (background) context.drawBitmap(*background, area, CPoint{area.left, area.top});
    view->draw(&context);
    context.resetClipRect();
    markRegion(area);
}

void CFrame::drawAll() {
    context.resetClipRect();
    if (background) context.drawBitmap(*background, surface.bounds(), CPoint{0, 0});
    for (CView* view : views) {
        context.setClipRect(view->getViewSize());
        view->draw(&context);
    }
    context.resetClipRect();
    drawnOnce = true;
    pendingRegions.clear();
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
        for (CView* view : views)
            if (view->isDirty()) drawView(view);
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
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->getViewSize().pointInside(where)) return *it;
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

bool CFrame::onKeyDown(VstKeyCode& keyCode) { return focusView && focusView->onKeyDown(keyCode) > 0; }
