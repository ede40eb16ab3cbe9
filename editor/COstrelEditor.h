// The plug-in's window: the panel with a knob and value label for each of
// the 85 continuous or stepped parameters and a button for each of the nine
// switches, every control tagged with its parameter index; and the program
// strip, with the list of programs it opens.
//
// Threads: open, close, idle and the controls' gestures run on the
// host's user-interface thread; setParameter on any thread (the audio thread
// for MIDI controllers), which only posts to the mailbox.
//
// The current program and the names are not posted: the plug-in changes them
// from any thread (host calls, MIDI Program Change, chunk restores) and keeps
// them in records every thread may read, so the editor reads them itself at
// each idle and redraws what differs from what it shows. Only the fact that
// the program was switched is posted (programChanged): switching away and
// back between two idles leaves the same number but other values to show.
#pragma once

#include <atomic>
#include <memory>

#include "editor/ParameterMailbox.h"
#include "editor/ProgramStrip.h"
#include "editor/ValueReadout.h"
#include "gui/CControlListener.h"
#include "gui/EditorWindow.h"
#include "instrument/EditorLink.h"

class CAnimKnob;
class CBitmap;
class CLabel;
class COnOffButton;

class COstrelEditor : public EditorWindow,
                      public CControlListener,
                      private ostrel::editor::ProgramStripListener,
                      private ostrel::editor::ReadoutSource {
public:
    static constexpr int kNumParams = ostrel::editor::ParameterMailbox::kSlots;

    // Everything it shows and every gesture goes through link.
    explicit COstrelEditor(std::unique_ptr<ostrel::EditorLink> link);
    ~COstrelEditor() override;

    bool open(void* parent) override;
    void close() override;

    // Any thread. Moves the parameter's control and label at the next idle.
    void setParameter(int index, float value);
    // Any thread (the audio thread for MIDI Program Change): the plug-in
    // switched programs; every control shows the program's values at the next idle.
    void programChanged() { programSwitched.store(true, std::memory_order_release); }
    // User-interface thread: a control's gesture, sent through the link.
    void beginEdit(int index) override;
    void endEdit(int index) override;
    // A user changed a control.
    void valueChanged(CDrawContext* context, CControl* control) override;

    // The controls of the open window, by parameter index (null where none).
    CAnimKnob* getKnob(int index) const { return inRange(index) ? knobs[index] : nullptr; }
    COnOffButton* getButton(int index) const { return inRange(index) ? buttons[index] : nullptr; }
    CLabel* getLabel(int index) const { return inRange(index) ? labels[index] : nullptr; }
    // The program strip's views while the window is open (null where none).
    ostrel::editor::CProgramNameView* getProgramName() const { return programName; }
    ostrel::editor::CProgramStepButton* getProgramStep(int delta) const {
        return delta < 0 ? programPrev : programNext;
    }
    ostrel::editor::CProgramListView* getProgramList() const { return programList; }
    const ostrel::editor::ProgramNames& getShownPrograms() const { return shownPrograms; }
    // The value readout's box while the window is open, and which parameter it shows (-1: none).
    const ostrel::editor::CValueReadout* getReadout() const { return readoutBox; }
    int getReadoutParameter() const { return readout.getShownParameter(); }

protected:
    void applyPendingChanges() override;

private:
    static bool inRange(int index) { return index >= 0 && index < kNumParams; }
    void createControls();
    void createProgramStrip();

    // User-interface thread.
    void readPrograms();
    void followPrograms();
    bool readName(int program, char* name) const;
    void stepProgram(int delta) override;
    void openProgramList() override;
    void chooseProgram(int program) override;
    void loadFactoryBank() override;
    void closeProgramList() override;
    int parameterOf(const CView* view) const override;
    CView* controlOf(int param) const override;
    void valueText(int param, char* text) override;

    CBitmap* backgroundBitmap = nullptr;
    CBitmap* knobBitmap = nullptr;
    CBitmap* buttonBitmap = nullptr;
    CAnimKnob* knobs[kNumParams] = {};
    COnOffButton* buttons[kNumParams] = {};
    CLabel* labels[kNumParams] = {};
    ostrel::editor::ParameterMailbox mailbox;
    std::unique_ptr<ostrel::EditorLink> link;
    ostrel::editor::ProgramNames shownPrograms;
    std::atomic<bool> programSwitched{false};
    ostrel::editor::CProgramNameView* programName = nullptr;
    ostrel::editor::CProgramStepButton* programPrev = nullptr;
    ostrel::editor::CProgramStepButton* programNext = nullptr;
    ostrel::editor::CProgramListView* programList = nullptr;
    ostrel::editor::ValueReadout readout{*this};
    ostrel::editor::CValueReadout* readoutBox = nullptr;
};
