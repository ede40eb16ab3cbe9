// All the editor knows of the instrument it shows: values and texts in,
// gestures out. Each format's adapter implements it, sending the gestures
// through its host (so that they are recorded as automation and undo) and
// answering reads from the instrument.
//
// Threads: every call comes on the user-interface thread.
#pragma once

namespace ostrel {

class EditorLink {
public:
    virtual ~EditorLink() = default;

    // A parameter's host value in 0..1 and its display text (room for 128 characters).
    virtual float parameterValue(int index) = 0;
    virtual void parameterText(int index, char* text) = 0;

    // False when the instrument offers no programs to choose from.
    virtual bool hasPrograms() = 0;
    // The current program, 0 to kNumPrograms - 1 (anything else read as 0).
    virtual int currentProgram() = 0;
    // A program's name (room for 128 characters); false if there is none.
    virtual bool programName(int program, char* text) = 0;

    // A user's gesture on a parameter: begin, any number of values, end.
    virtual void beginEdit(int index) = 0;
    virtual void setParameter(int index, float value) = 0;
    virtual void endEdit(int index) = 0;
    // A user chose a program, or the built-in factory bank, as a host
    // restores a bank: the current program's number stays.
    virtual void selectProgram(int program) = 0;
    virtual void loadFactoryBank() = 0;
};

}  // namespace ostrel
