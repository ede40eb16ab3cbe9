// The bank a new instance starts with: 128 copies of the initial settings,
// named "OstrelSynth #1" to "OstrelSynth #128". The preset tools build banks
// outside any instance, and their untouched slots must be exactly these.
#pragma once

#include "params/SynthProgram.h"

namespace ostrel {

// Every record of programs (kNumPrograms of them), names and settings, with
// the cutoff at its top for this nyquist; reserved bytes zero.
void fillInitialBank(SynthProgram* programs, float nyquist);

// The host value 0..1 of parameter index in the initial settings (the MIDI
// channel's: channel 1), what the editor's reset gesture goes back to; 0
// for an index outside 0..93. The same at every rate: the initial cutoff
// stands at the top of its range whatever the nyquist. Any thread.
float initialParameterValue(int index);

}  // namespace ostrel
