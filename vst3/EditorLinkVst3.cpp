/*
 * Passes the editor's requests to the plug-in object, keeping no state of its own. Values, texts
 * and the current program are read as the plug-in shows them, while program names come straight
 * from the instrument core.
 */
#include "vst3/EditorLinkVst3.h"

#include "instrument/FactoryBank.h"
#include "vst3/Vst3Instrument.h"

namespace ostrel::vst3adapter {

float EditorLinkVst3::parameterValue(int index) { return plugin.shownHostValue(index); }

void EditorLinkVst3::parameterText(int index, char* text) { plugin.shownText(index, text); }

int EditorLinkVst3::currentProgram() { return plugin.shownProgram(); }

bool EditorLinkVst3::programName(int program, char* text) {
    return plugin.instrumentCore().getProgramNameIndexed(program, text);
}

// Opens a gesture: setParameter() calls for the same index follow, and endEdit() closes it.
void EditorLinkVst3::beginEdit(int index) { plugin.beginHostEdit(index); }

void EditorLinkVst3::setParameter(int index, float value) { plugin.editParameter(index, value); }

void EditorLinkVst3::endEdit(int index) { plugin.endHostEdit(index); }

void EditorLinkVst3::selectProgram(int program) { plugin.chooseProgram(program); }

void EditorLinkVst3::loadFactoryBank() { plugin.loadBank(factoryBankRecords(), kBankChunkSize); }

}  // namespace ostrel::vst3adapter
