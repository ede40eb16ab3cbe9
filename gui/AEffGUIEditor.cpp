#include "gui/AEffGUIEditor.h"

#include "gui/CFrame.h"
#include "gui/CKnobGesture.h"
#include "gui/platform/PlatformWindow.h"
#include "vst2/abi/audioeffect.h"

VstInt32 AEffGUIEditor::knobMode = kCircularMode;

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {
    if (effect) effect->setEditor(this);
    platformThreadInit();
}

AEffGUIEditor::~AEffGUIEditor() { platformThreadExit(); }

bool AEffGUIEditor::open(void* ptr) {
    // A host that opens again without a close gets one window, not two: the
    // first one, its frame and its connection go.
    if (frame) close();
    systemWindow = ptr;
    opened.store(true, std::memory_order_release);
    return true;
}

void AEffGUIEditor::close() {
    opened.store(false, std::memory_order_release);
    systemWindow = nullptr;
}

void AEffGUIEditor::idle() {
    // A host may answer doIdleStuff's audioMasterIdle with effEditIdle.
    if (inIdleStuff || !frame) return;
    frame->handleEvents();
    if (!frame) return;
    // The host destroyed its window before closing the editor: close now, so
    // that nothing more is drawn and the host's own close finds nothing to do.
    if (frame->isWindowGone()) {
        close();
        return;
    }
    applyPendingChanges();
    frame->idle();
}

void AEffGUIEditor::doIdleStuff() {
    if (inIdleStuff || !frame) return;
    auto now = std::chrono::steady_clock::now();
    if (now - lastIdleStuff < kIdleStuffInterval) return;
    lastIdleStuff = now;
    inIdleStuff = true;
    applyPendingChanges();
    frame->idle();
    frame->handlePaintEvents();
    if (effect) effect->callHost(audioMasterIdle);
    inIdleStuff = false;
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) { return frame && frame->onKeyDown(keyCode); }

bool AEffGUIEditor::setKnobMode(VstInt32 mode) {
    knobMode = mode;
    return true;
}

void AEffGUIEditor::beginEdit(VstInt32 index) {
    if (effect) effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(VstInt32 index) {
    if (effect) effect->endEdit(index);
}
