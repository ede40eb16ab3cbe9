/*
 * Answers the panel's questions from the effect and sends its gestures back as edits the host can
 * record. A drag should run beginEdit, setParameter, endEdit, so that the host sees one gesture.
 * Program names and display refreshes need the AudioEffectX found at construction and are skipped
 * without it.
 */
#include "vst2/EffectEditorLink.h"

#include "instrument/FactoryBank.h"
#include "params/SynthProgram.h"
#include "vst2/abi/audioeffectx.h"

namespace ostrel::vst2 {

EffectEditorLink::EffectEditorLink(AudioEffect* effect)
    : effect(effect), programHost(dynamic_cast<AudioEffectX*>(effect)) {}

float EffectEditorLink::parameterValue(int index) { return effect->getParameter(index); }

void EffectEditorLink::parameterText(int index, char* text) { effect->getParameterDisplay(index, text); }

int EffectEditorLink::currentProgram() {
    VstInt32 program = effect->getProgram();
    // A number outside 0 to kNumPrograms - 1 becomes 0, so callers can use the result as an index.
    return program >= 0 && program < kNumPrograms ? (int)program : 0;
}

bool EffectEditorLink::programName(int program, char* text) {
    return programHost && programHost->getProgramNameIndexed(0, program, text);
}

void EffectEditorLink::beginEdit(int index) { effect->beginEdit(index); }

void EffectEditorLink::setParameter(int index, float value) { effect->setParameterAutomated(index, value); }

void EffectEditorLink::endEdit(int index) { effect->endEdit(index); }

void EffectEditorLink::selectProgram(int program) {
    effect->setProgram(program);
    if (programHost) programHost->updateDisplay();
}

void EffectEditorLink::loadFactoryBank() {
    void* records = const_cast<uint8_t*>(factoryBankRecords());
    // The false marks the data as a whole bank, not a single program.
    if (effect->setChunk(records, kBankChunkSize, false) != 0 && programHost) programHost->updateDisplay();
}

}  // namespace ostrel::vst2
