#include "editor/COstrelEditor.h"

#include "editor/CLabel.h"
#include "editor/EditorLayout.h"
#include "gui/CAnimKnob.h"
#include "gui/CBitmap.h"
#include "gui/CFrame.h"
#include "gui/COnOffButton.h"
#include "params/ParamIndex.h"
#include "vst/audioeffect.h"

using namespace ostrel::editor;
using ostrel::params::isSwitchParameter;

namespace {

// Room for any display text the plug-in writes.
constexpr int kDisplayBufferSize = 128;

void releaseBitmap(CBitmap*& bitmap) {
    if (bitmap) bitmap->forget();
    bitmap = nullptr;
}

}  // namespace

COstrelEditor::COstrelEditor(AudioEffect* effect) : AEffGUIEditor(effect) {
    backgroundBitmap = new CBitmap(kResourcePanel);
    editorRect.top = 0;
    editorRect.left = 0;
    editorRect.bottom = (VstInt16)backgroundBitmap->getHeight();
    editorRect.right = (VstInt16)backgroundBitmap->getWidth();
}

COstrelEditor::~COstrelEditor() {
    if (frame) close();
    releaseBitmap(backgroundBitmap);
}

bool COstrelEditor::getRect(ERect** rect) {
    *rect = &editorRect;
    return true;
}

bool COstrelEditor::open(void* ptr) {
    AEffGUIEditor::open(ptr);
    frame = new CFrame(CRect(0, 0, backgroundBitmap->getWidth(), backgroundBitmap->getHeight()), ptr, this);
    if (ptr && !frame->hasWindow()) {
        close();
        return false;
    }
    frame->setBackground(backgroundBitmap);
    setKnobMode(kLinearMode);
    if (!knobBitmap) knobBitmap = new CBitmap(kResourceKnob);
    if (!buttonBitmap) buttonBitmap = new CBitmap(kResourceButton);
    createControls();
    mailbox.clear();
    for (int index = 0; index < kNumParams; ++index) {
        if (knobs[index]) knobs[index]->setZoomFactor(kKnobZoomFactor);
        setParameter(index, effect->getParameter(index));
    }
    // The first paint already shows every current value.
    applyPendingChanges();
    return true;
}

void COstrelEditor::createControls() {
    for (int i = 0; i < kNumParams; ++i) {
        knobs[i] = nullptr;
        buttons[i] = nullptr;
        labels[i] = nullptr;
    }
    for (const Section& section : kSections) {
        for (int k = 0; k < section.numKnobs; ++k) {
            int param = section.knobs[k].param;
            CPoint at = knobOrigin(section, k);
            auto* knob = new CAnimKnob(knobRect(at), this, param, kKnobFrames, kKnobSize, knobBitmap, CPoint{0, 0});
            frame->addView(knob);
            knobs[param] = knob;
            auto* label = new CLabel(labelRect(at));
            frame->addView(label);
            labels[param] = label;
        }
        for (int b = 0; b < section.numButtons; ++b) {
            const ButtonPlace& place = section.buttons[b];
            auto* button = new COnOffButton(buttonRect(CPoint{place.x, place.y}), this, place.param, buttonBitmap);
            frame->addView(button);
            buttons[place.param] = button;
        }
    }
}

void COstrelEditor::close() {
    if (!frame) return;
    AEffGUIEditor::close();
    delete frame;
    frame = nullptr;
    for (int i = 0; i < kNumParams; ++i) {
        knobs[i] = nullptr;
        buttons[i] = nullptr;
        labels[i] = nullptr;
    }
    releaseBitmap(knobBitmap);
    releaseBitmap(buttonBitmap);
}

void COstrelEditor::setParameter(VstInt32 index, float value) {
    if (!isOpen() || !inRange(index)) return;
    if (isSwitchParameter(index)) {
        mailbox.post(index, value >= 0.5f ? 1.0f : 0.0f, nullptr);
        return;
    }
    char text[kDisplayBufferSize] = {};
    effect->getParameterDisplay(index, text);
    mailbox.post(index, value, text);
}

void COstrelEditor::applyPendingChanges() {
    mailbox.collect([this](int index, float value, const char* text) {
        if (isSwitchParameter(index)) {
            if (buttons[index]) buttons[index]->setValue(value);
            return;
        }
        if (knobs[index]) knobs[index]->setValue(value);
        if (labels[index]) labels[index]->setText(text);
    });
}

void COstrelEditor::valueChanged(CDrawContext* context, CControl* control) {
    if (!control) return;
    long tag = control->getTag();
    if (!inRange((int)tag)) return;
    if (isSwitchParameter((int)tag)) {
        effect->setParameterAutomated((VstInt32)tag, control->getValue() >= 0.5f ? 1.0f : 0.0f);
        return;
    }
    effect->setParameterAutomated((VstInt32)tag, control->getValue());
    char text[kDisplayBufferSize] = {};
    effect->getParameterDisplay((VstInt32)tag, text);
    if (labels[tag]) labels[tag]->setText(text);
}
