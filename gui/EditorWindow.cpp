/*
 * Decides the editor's scale, tracks whether it is open and drives the frame. open fixes the scale
 * until the editor closes, while a closed editor works it out on demand and caches it. idle
 * handles events, applies pending changes and then runs the frame's idle; inIdleStuff keeps it
 * from running inside a doIdleStuff pass.
 */
#include "gui/EditorWindow.h"

#include "gui/CFrame.h"
#include "gui/CKnobGesture.h"
#include "gui/ScaleChoice.h"
#include "gui/platform/PlatformDpi.h"
#include "gui/platform/PlatformWindow.h"

long EditorWindow::knobMode = kKnobCircular;

EditorWindow::EditorWindow() { platformThreadInit(); }

EditorWindow::~EditorWindow() { platformThreadExit(); }

bool EditorWindow::open(void* parent) {
    if (frame) close();
    openScale = decideScale(parent);
    closedScale = 0;
    // Stored last, so that a thread which sees isOpen true also sees the scale chosen above.
    opened.store(true, std::memory_order_release);
    return true;
}

void EditorWindow::close() {
    opened.store(false, std::memory_order_release);
    closedScale = 0;
}

void EditorWindow::setHostScale(float factor) {
    hostScale = factor;
    closedScale = 0;
}

int EditorWindow::decideScale(void* parent) const {
    ScaleSignals signals;
    readScaleEnvironment(signals);
    signals.hostFactor = hostScale;
    readDesktopScale(signals, parent);
    return chooseScale(signals);
}

int EditorWindow::getScale() const {
    if (isOpen()) return openScale;
    // Zero marks an empty cache; open, close and setHostScale clear it, so the next call decides
    // afresh.
    if (closedScale == 0) closedScale = decideScale(nullptr);
    return closedScale;
}

EditorSize EditorWindow::getSize() const {
    int scale = getScale();
    return EditorSize{panelSize.width * scale, panelSize.height * scale};
}

void EditorWindow::idle() {
    // A host may answer doIdleStuff's idle with an idle of ours.
    if (inIdleStuff || !frame) return;
    handleEvents();
    // The events may have closed the editor and left no frame.
    if (!frame) return;
    applyPendingChanges();
    frame->idle();
}

void EditorWindow::handleEvents() {
    if (inIdleStuff || !frame) return;
    frame->handleEvents();
    // The host destroyed its window before closing the editor: close now, so
    // that nothing more is drawn and the host's own close finds nothing to do.
    if (frame && frame->isWindowGone()) close();
}

int EditorWindow::getConnectionFd() const { return frame ? frame->getConnectionFd() : -1; }

void* EditorWindow::getWindowHandle() const { return frame ? frame->getSystemWindow() : nullptr; }

void EditorWindow::doIdleStuff() {
    if (inIdleStuff || !frame) return;
    auto now = std::chrono::steady_clock::now();
    // Calls within 25 ms of the last pass do nothing: with moves 10 ms apart, every third one gets
    // through.
    if (now - lastIdleStuff < kIdleStuffInterval) return;
    lastIdleStuff = now;
    inIdleStuff = true;
    applyPendingChanges();
    frame->idle();
    frame->handlePaintEvents();
    if (hostIdle) hostIdle();
    inIdleStuff = false;
}

bool EditorWindow::onKeyDown(const CKeyCode& key) { return frame && frame->onKeyDown(key); }
