// The editor's link through the VST 3 controller: values and texts as the
// controller shows them, gestures sent to the host as edits (so that it
// records them and passes them to the processor), programs chosen through
// the program parameter.
// User-interface thread.
#pragma once

#include "instrument/EditorLink.h"

namespace ostrel::vst3adapter {

class Vst3Instrument;

class EditorLinkVst3 : public EditorLink {
public:
    explicit EditorLinkVst3(Vst3Instrument& plugin) : plugin(plugin) {}

    float parameterValue(int index) override;
    void parameterText(int index, char* text) override;
    bool hasPrograms() override { return true; }
    int currentProgram() override;
    bool programName(int program, char* text) override;
    void beginEdit(int index) override;
    void setParameter(int index, float value) override;
    void endEdit(int index) override;
    void selectProgram(int program) override;
    void loadFactoryBank() override;

private:
    Vst3Instrument& plugin;
};

}  // namespace ostrel::vst3adapter
