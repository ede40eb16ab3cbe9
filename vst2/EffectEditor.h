// The editor as a VST 2 effect holds it: the effect's editor opcodes arrive
// here (open, close, rectangle, idle, keys, knob mode, the host's scale
// factor) and go to the panel in the panel's own terms; the panel's call for
// the host's idle during a drag goes out as audioMasterIdle. When an open
// finds another scale than the rectangle told the host (the parent window's
// own DPI on Windows), the host is asked to resize its window. The effect
// owns this, and this the panel.
//
// Threads: the editor opcodes on the host's user-interface thread;
// setParameter and programChanged on any thread (they only post).
#pragma once

#include <memory>

#include "vst2/abi/aeffeditor.h"

class COstrelEditor;

namespace ostrel::vst2 {

class EffectEditor : public AEffEditor {
public:
    // Attaches itself to effect as its editor (the has-editor flag follows).
    EffectEditor(AudioEffect* effect, std::unique_ptr<COstrelEditor> panel);
    ~EffectEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void close() override;
    bool isOpen() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool setKnobMode(VstInt32 mode) override;

    // A parameter changed in the plug-in: the open panel follows.
    void setParameter(VstInt32 index, float value);
    // The plug-in switched programs: the panel shows the new one's values.
    void programChanged();
    // effVendorSpecific, user-interface thread: the host's scale factor for
    // the editor ('PreS' in index, 'AeCs' in value, the factor in opt),
    // taken at the next open. False for any other message.
    bool hostMessage(VstInt32 index, VstIntPtr value, float opt);

    COstrelEditor* getPanel() const { return panel.get(); }

private:
    std::unique_ptr<COstrelEditor> panel;
    ERect rect{};
};

// Main thread: a panel for effect, attached to it through an EffectEditor
// (the effect's has-editor flag follows); the effect owns both. Null when
// there is no memory for it.
COstrelEditor* attachEditor(AudioEffect* effect);

// The panel of effect's editor, or null when it has none of ours.
COstrelEditor* panelOf(AudioEffect* effect);

}  // namespace ostrel::vst2
