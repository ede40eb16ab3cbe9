// The texts the host and the editor show for parameters: names, unit labels
// and value texts. Each writes a 9-byte caller buffer (8 characters and the
// terminator), changes no state and may run on any thread.
#pragma once

#include "params/ParamDescriptor.h"
#include "params/SynthProgram.h"

namespace ostrel::params {

// The descriptor of a parameter, or nullptr for an index outside 0..93.
const ParamDescriptor* findParamDescriptor(int index);

// "Unknown" for an index outside 0..93.
void getParameterName(int index, char* text);

// An empty text for a parameter without a unit and for an index outside 0..93.
void getParameterLabel(int index, char* text);

// The value text of parameter index as stored in rec; parameter 0 shows
// midiChannel + 1. "Unknown" for an index outside 0..93.
void formatParameterDisplay(int index, const SynthProgram& rec, int midiChannel, char* text);

}  // namespace ostrel::params
