// Conversion between a stored program record and the engine's settings.
#pragma once

#include "engine/SynthParams.h"
#include "params/SynthProgram.h"

namespace ostrel {

// Reads a record (any thread may be writing it) into engine settings. A
// record restored from a damaged or foreign chunk can hold anything: values
// the parameters can never produce are held to the parameters' ranges (NaN
// to the initial value), except the codes whose out-of-range meaning the
// engine defines itself (filter type: no filter; modulation source or
// destination: no effect; waves: clamped where they are applied; arpeggio
// mode: off).
SynthParams recordToParams(const SynthProgram& rec);

// Writes engine settings into a record, reserved bytes zero; the name is kept.
void paramsToRecord(const SynthParams& p, SynthProgram& rec);

}  // namespace ostrel
