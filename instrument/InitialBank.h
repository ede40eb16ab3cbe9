// The bank a new instance starts with: 128 copies of the initial settings,
// named "OstrelSynth #1" to "OstrelSynth #128". The preset tools build banks
// outside any instance, and their untouched slots must be exactly these.
#pragma once

#include "params/SynthProgram.h"

namespace ostrel {

// Every record of programs (kNumPrograms of them), names and settings, with
// the cutoff at its top for this nyquist; reserved bytes zero.
void fillInitialBank(SynthProgram* programs, float nyquist);

}  // namespace ostrel
