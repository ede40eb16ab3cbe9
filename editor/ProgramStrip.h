// The program strip in the title box and the list of programs it opens.
//
// The views only show the names the editor last read from the plug-in and
// report gestures to their listener; they never call the plug-in themselves.
// Everything here runs on the user-interface thread.
#pragma once

#include "gui/CView.h"
#include "params/SynthProgram.h"

namespace ostrel::editor {

// What the strip and the list show, as read on the user-interface thread.
struct ProgramNames {
    static constexpr int kNameChars = 24;  // what the program calls give of a name

    int current = 0;
    char names[kNumPrograms][kNameChars + 1] = {};
};

class ProgramStripListener {
public:
    virtual ~ProgramStripListener() = default;
    virtual void stepProgram(int delta) = 0;
    virtual void openProgramList() = 0;
    virtual void chooseProgram(int program) = 0;
    virtual void loadFactoryBank() = 0;
    virtual void closeProgramList() = 0;
};

// The program number and name, such as "12  BS Velocity Punch", numbered
// from 1 as hosts and MIDI Program Change count them. A click opens the list.
class CProgramNameView : public CView {
public:
    CProgramNameView(const CRect& size, ProgramStripListener* listener, const ProgramNames& names);

    void draw(CDrawContext* context) override;
    void onMouseDown(CPoint where, long buttons) override;

private:
    ProgramStripListener* listener;
    const ProgramNames& names;
};

// The previous (delta -1) or next (+1) button. Its face is the panel's own.
class CProgramStepButton : public CView {
public:
    CProgramStepButton(const CRect& size, ProgramStripListener* listener, int delta);

    void onMouseDown(CPoint where, long buttons) override;

private:
    ProgramStripListener* listener;
    int delta;
};

// The list over the whole panel, which it shades: a click on a name chooses
// that program, the factory button loads the factory bank (the list stays
// open and shows the new names), and the Close button, a click outside the
// box or Escape closes it. Shown and hidden as the frame's modal view.
class CProgramListView : public CView {
public:
    CProgramListView(const CRect& size, ProgramStripListener* listener, const ProgramNames& names);

    void draw(CDrawContext* context) override;
    void onMouseDown(CPoint where, long buttons) override;
    long onKeyDown(const CKeyCode& keyCode) override;

    // One entry is redrawn at the next idle.
    void invalidateEntry(int program);

private:
    void drawEntry(CDrawContext* context, int program) const;
    void drawButton(CDrawContext* context, const CRect& rect, const char* text) const;

    ProgramStripListener* listener;
    const ProgramNames& names;
};

// The text of the name view: "N  name", N from 1.
void formatProgramLine(int program, const char* name, char* out, int outSize);

}  // namespace ostrel::editor
