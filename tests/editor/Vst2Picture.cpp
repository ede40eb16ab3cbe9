/*
 * Makes the reference picture: a fresh plug-in opens its editor without a window, the caller's
 * gestures act on the frame, and the surface is returned. Idle runs after opening, after each
 * click made with clickAt and once more before the surface is read, so pending changes are drawn.
 */
#include "tests/editor/Vst2Picture.h"

#include "editor/COstrelEditor.h"
#include "vst2/EffectEditor.h"

namespace ostrel::test {

namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

}  // namespace

CPoint centreOf(const CRect& r) { return CPoint{r.left + r.width() / 2, r.top + r.height() / 2}; }

std::string at(const CRect& r) {
    CPoint c = centreOf(r);
    return std::to_string(c.h) + " " + std::to_string(c.v);
}

CPixelBuffer vst2Picture(const std::function<void(COstrelSynth&, CFrame&)>& gestures) {
    auto* synth = new COstrelSynth(&quietHost);
    auto* editor = ostrel::vst2::panelOf(synth);
    editor->open(nullptr);
    editor->idle();
    gestures(*synth, *editor->getFrame());
    editor->idle();
    // Copied by value before the delete, so the picture outlives the plug-in and its editor.
    CPixelBuffer picture = editor->getFrame()->getSurface();
    delete synth;
    return picture;
}

void clickAt(CFrame& frame, const CRect& r) {
    frame.onMouseDown(centreOf(r), kLButton);
    frame.onMouseUp(centreOf(r), 0);
    frame.getEditor()->idle();
}

}  // namespace ostrel::test
