/*
 * Ties the window's controls to the plug-in through link. A user's gesture goes out at once: the
 * control calls valueChanged, beginEdit or endEdit, and these call link. Changes from the plug-in
 * wait for applyPendingChanges, which first compares the current program and names with
 * shownPrograms and then empties the mailbox that setParameter fills, so setParameter itself moves
 * no control. The view pointers are set by open() and cleared by close(), and are null in between.
 */
#include "editor/COstrelEditor.h"

#include <cstring>

#include "editor/CLabel.h"
#include "editor/EditorArt.h"
#include "editor/EditorLayout.h"
#include "gui/CAnimKnob.h"
#include "gui/CBitmap.h"
#include "gui/CFrame.h"
#include "gui/CKnobGesture.h"
#include "gui/COnOffButton.h"
#include "instrument/InitialBank.h"
#include "params/ParamIndex.h"
#include "params/SynthProgram.h"

using namespace ostrel::editor;
using ostrel::params::isSwitchParameter;

namespace {

// Room for any display text or program name the plug-in writes.
constexpr int kDisplayBufferSize = 128;

// Nulling the caller's pointer makes a second release do nothing and tells open() to create the
// bitmap again.
void releaseBitmap(CBitmap*& bitmap) {
    if (bitmap) bitmap->forget();
    bitmap = nullptr;
}

}  // namespace

COstrelEditor::COstrelEditor(std::unique_ptr<ostrel::EditorLink> link) : link(std::move(link)) {
    // The panel is decoded when the window opens: most instances never show one.
    setPanelSize(EditorSize{kPanelWidth, kPanelHeight});
}

COstrelEditor::~COstrelEditor() {
    // Has to happen here: once the base destructor runs, this class's override and members are
    // gone.
    if (frame) close();
}

bool COstrelEditor::open(void* parent) {
    EditorWindow::open(parent);
    const EditorArt& art = artFor(getScale());
    if (backgroundBitmap && backgroundBitmap->getScale() != art.scale) releaseBitmap(backgroundBitmap);
    if (!backgroundBitmap) backgroundBitmap = new CBitmap(art.panel, art.scale);
    EditorSize panel = getPanelSize();
    frame = new CFrame(CRect(0, 0, panel.width, panel.height), parent, this, art.scale);
    // A null parent may go without a window. With a real parent a missing window undoes the open:
    // close() deletes the frame and releases the background bitmap made above.
    if (parent && !frame->hasWindow()) {
        close();
        return false;
    }
    frame->setBackground(backgroundBitmap);
    setKnobMode(kKnobLinear);
    if (!knobBitmap) knobBitmap = new CBitmap(art.knob, art.scale);
    if (!buttonBitmap) buttonBitmap = new CBitmap(art.button, art.scale);
    createControls();
    createProgramStrip();
    // Last, so that it lies over every control and the list.
    readoutBox = new CValueReadout();
    frame->addView(readoutBox);
    readout.attach(frame, readoutBox);
    // Read before applyPendingChanges, so that followPrograms does not take the first sight of the
    // current program for a switch and post every parameter twice.
    readPrograms();
    // Earlier switches and posts can be dropped because the loop below posts each parameter's
    // present value.
    programSwitched.store(false, std::memory_order_relaxed);
    mailbox.clear();
    for (int index = 0; index < kNumParams; ++index) {
        if (knobs[index]) knobs[index]->setZoomFactor(kKnobZoomFactor);
        setParameter(index, link->parameterValue(index));
    }
    // The first paint already shows every current value.
    applyPendingChanges();
    return true;
}

void COstrelEditor::createControls() {
    // A parameter gets either a knob with a label or a button. Number 18, for example, has a
    // button, so its knob and label stay null, which the code using these arrays tests for.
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
            knob->setResetValue(ostrel::initialParameterValue(param));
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

void COstrelEditor::createProgramStrip() {
    programName = nullptr;
    programPrev = nullptr;
    programNext = nullptr;
    programList = nullptr;
    // Without programs the four pointers stay null.
    if (!link->hasPrograms()) return;
    programPrev = new CProgramStepButton(kProgramPrevRect, this, -1);
    frame->addView(programPrev);
    programNext = new CProgramStepButton(kProgramNextRect, this, +1);
    frame->addView(programNext);
    programName = new CProgramNameView(kProgramNameRect, this, shownPrograms);
    frame->addView(programName);
    // Last, so that it lies over everything when shown.
    programList = new CProgramListView(CRect(0, 0, kPanelWidth, kPanelHeight), this, shownPrograms);
    programList->setVisible(false);
    frame->addView(programList);
}

void COstrelEditor::close() {
    if (!frame) return;
    EditorWindow::close();
    // The readout must let go of the frame before it is deleted, or it would keep a dangling
    // pointer. The bitmaps given to the controls are released after the frame.
    readout.attach(nullptr, nullptr);
    readoutBox = nullptr;
    delete frame;
    frame = nullptr;
    for (int i = 0; i < kNumParams; ++i) {
        knobs[i] = nullptr;
        buttons[i] = nullptr;
        labels[i] = nullptr;
    }
    programName = nullptr;
    programPrev = nullptr;
    programNext = nullptr;
    programList = nullptr;
    releaseBitmap(knobBitmap);
    releaseBitmap(buttonBitmap);
    releaseBitmap(backgroundBitmap);
}

void COstrelEditor::setParameter(int index, float value) {
    if (!isOpen() || !inRange(index)) return;
    if (isSwitchParameter(index)) {
        // Switches have no label, so no text is posted; 0.5 counts as on and 0.49 as off.
        mailbox.post(index, value >= 0.5f ? 1.0f : 0.0f, nullptr);
        return;
    }
    char text[kDisplayBufferSize] = {};
    // The text is asked for by index alone, not made from value, so link must already hold the new
    // value when this is called.
    link->parameterText(index, text);
    mailbox.post(index, value, text);
}

void COstrelEditor::applyPendingChanges() {
    // Goes first because a program switch posts every parameter, and collect then delivers those
    // posts in this same pass.
    followPrograms();
    mailbox.collect([this](int index, float value, const char* text) {
        if (isSwitchParameter(index)) {
            if (buttons[index]) buttons[index]->setValue(value);
            return;
        }
        if (knobs[index]) knobs[index]->setValue(value);
        if (labels[index]) labels[index]->setText(text);
    });
    readout.idle();
}

void COstrelEditor::valueChanged(CDrawContext* context, CControl* control) {
    if (!control) return;
    long tag = control->getTag();
    if (!inRange((int)tag)) return;
    if (isSwitchParameter((int)tag)) {
        link->setParameter((int)tag, control->getValue() >= 0.5f ? 1.0f : 0.0f);
        readout.valueChanged((int)tag);
        return;
    }
    // Stored before the text is fetched, since parameterText is given just the index. The label is
    // set directly and does not wait for the mailbox.
    link->setParameter((int)tag, control->getValue());
    char text[kDisplayBufferSize] = {};
    link->parameterText((int)tag, text);
    if (labels[tag]) labels[tag]->setText(text);
    readout.valueChanged((int)tag);
}

// ---------------------------------------------------------------- programs

bool COstrelEditor::readName(int program, char* name) const {
    char text[kDisplayBufferSize] = {};
    if (!link->programName(program, text)) text[0] = 0;
    // Cuts the text so that the strcpy below writes at most kNameChars + 1 bytes to name.
    text[ProgramNames::kNameChars] = 0;
    if (std::strcmp(text, name) == 0) return false;
    std::strcpy(name, text);
    return true;
}

void COstrelEditor::readPrograms() {
    if (!link->hasPrograms()) return;
    shownPrograms.current = link->currentProgram();
    for (int program = 0; program < ostrel::kNumPrograms; ++program) readName(program, shownPrograms.names[program]);
}

void COstrelEditor::followPrograms() {
    if (!link->hasPrograms() || !programName) return;
    // Reading and clearing in one step leaves a switch that arrives later for the next idle. When
    // the flag is seen set, acquire pairs with the release in programChanged, making what that
    // thread wrote beforehand visible to the reads below.
    bool switched = programSwitched.exchange(false, std::memory_order_acquire);
    int current = link->currentProgram();
    // A different number counts as a switch even if the flag was not raised. The entry left and
    // the entry reached are both invalidated.
    if (current != shownPrograms.current) {
        programList->invalidateEntry(shownPrograms.current);
        programList->invalidateEntry(current);
        shownPrograms.current = current;
        programName->setDirty(true);
        switched = true;
    }
    // Another program is being edited now: every control shows its values,
    // posted after whatever the old program's changes left in the mailbox.
    if (switched)
        for (int index = 0; index < kNumParams; ++index) setParameter(index, link->parameterValue(index));
    // Only the shown names are read: the current one, or all while the list is open.
    bool all = programList->isVisible();
    int first = all ? 0 : current, last = all ? ostrel::kNumPrograms - 1 : current;
    for (int program = first; program <= last; ++program)
        if (readName(program, shownPrograms.names[program])) {
            if (program == current) programName->setDirty(true);
            programList->invalidateEntry(program);
        }
}

void COstrelEditor::stepProgram(int delta) {
    // Adding kNumPrograms keeps the dividend from going negative: -1 at program 0 gives
    // kNumPrograms - 1, and +1 at the last program gives 0. The strip follows at the next idle,
    // through followPrograms.
    int program = (link->currentProgram() + delta + ostrel::kNumPrograms) % ostrel::kNumPrograms;
    link->selectProgram(program);
}

void COstrelEditor::chooseProgram(int program) {
    closeProgramList();
    link->selectProgram(program);
}

void COstrelEditor::loadFactoryBank() {
    // As a host restores a bank: the current program's index stays, every
    // control follows through the parameter path.
    link->loadFactoryBank();
}

void COstrelEditor::openProgramList() {
    // Names not shown while the list was closed may have changed; the
    // current program is followed at every idle.
    for (int program = 0; program < ostrel::kNumPrograms; ++program) readName(program, shownPrograms.names[program]);
    if (frame) frame->setModalView(programList);
}

void COstrelEditor::closeProgramList() {
    if (frame) frame->setModalView(nullptr);
}

void COstrelEditor::beginEdit(int index) {
    link->beginEdit(index);
    readout.editBegun(index);
}

void COstrelEditor::endEdit(int index) {
    link->endEdit(index);
    readout.editEnded(index);
}

// ---------------------------------------------------------------- the readout

int COstrelEditor::parameterOf(const CView* view) const {
    // Without this test a null view would match the first empty entry: parameter 0 has a knob, so
    // buttons[0] is null and the loop would return 0.
    if (!view) return -1;
    for (int index = 0; index < kNumParams; ++index)
        if (view == knobs[index] || view == buttons[index]) return index;
    return -1;
}

CView* COstrelEditor::controlOf(int param) const {
    if (!inRange(param)) return nullptr;
    if (knobs[param]) return knobs[param];
    return buttons[param];
}

void COstrelEditor::valueText(int param, char* text) { link->parameterText(param, text); }
