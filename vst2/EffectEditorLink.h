// The editor's link through a VST 2 effect: reads answered by the effect,
// gestures sent as the effect's edit brackets and automated values, so that
// the host records them. Works with any AudioEffect; the program strip only
// with an AudioEffectX.
#pragma once

#include <memory>

#include "instrument/EditorLink.h"

class AudioEffect;
class AudioEffectX;

namespace ostrel::vst2 {

class EffectEditorLink : public EditorLink {
public:
    explicit EffectEditorLink(AudioEffect* effect);

    float parameterValue(int index) override;
    void parameterText(int index, char* text) override;
    bool hasPrograms() override { return programHost != nullptr; }
    int currentProgram() override;
    bool programName(int program, char* text) override;
    void beginEdit(int index) override;
    void setParameter(int index, float value) override;
    void endEdit(int index) override;
    void selectProgram(int program) override;
    void loadFactoryBank() override;

private:
    AudioEffect* effect;
    // Null when the effect has no program calls.
    AudioEffectX* programHost;
};

}  // namespace ostrel::vst2
