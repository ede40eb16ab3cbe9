// The plug-in's window: the panel with a knob and value label for each of
// the 85 continuous or stepped parameters and a button for each of the nine
// switches, every control tagged with its parameter index.
//
// Threads: open, close, getRect, idle and the controls' gestures run on the
// host's user-interface thread; setParameter on any thread (the audio thread
// for MIDI controllers), which only posts to the mailbox.
#pragma once

#include "editor/ParameterMailbox.h"
#include "gui/AEffGUIEditor.h"
#include "gui/CControlListener.h"

class CAnimKnob;
class CBitmap;
class CLabel;
class COnOffButton;

class COstrelEditor : public AEffGUIEditor, public CControlListener {
public:
    static constexpr int kNumParams = ostrel::editor::ParameterMailbox::kSlots;

    explicit COstrelEditor(AudioEffect* effect);
    ~COstrelEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void close() override;

    // Any thread. Moves the parameter's control and label at the next idle.
    void setParameter(VstInt32 index, float value) override;
    // A user changed a control.
    void valueChanged(CDrawContext* context, CControl* control) override;

    // The controls of the open window, by parameter index (null where none).
    CAnimKnob* getKnob(int index) const { return inRange(index) ? knobs[index] : nullptr; }
    COnOffButton* getButton(int index) const { return inRange(index) ? buttons[index] : nullptr; }
    CLabel* getLabel(int index) const { return inRange(index) ? labels[index] : nullptr; }

protected:
    void applyPendingChanges() override;

private:
    static bool inRange(int index) { return index >= 0 && index < kNumParams; }
    void createControls();

    ERect editorRect{};
    CBitmap* backgroundBitmap = nullptr;
    CBitmap* knobBitmap = nullptr;
    CBitmap* buttonBitmap = nullptr;
    CAnimKnob* knobs[kNumParams] = {};
    COnOffButton* buttons[kNumParams] = {};
    CLabel* labels[kNumParams] = {};
    ostrel::editor::ParameterMailbox mailbox;
};
