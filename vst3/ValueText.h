// The texts of the instrument's parameters at any normalised value, as the
// VST 2 build shows them once that value is set, and the way back from a
// typed text. Values that depend on others (the filter mode on the filter
// type) are shown against the current program.
// User-interface thread; nothing is changed.
#pragma once

#include "instrument/Instrument.h"
#include "params/ParamDescriptor.h"

namespace ostrel::vst3adapter {

// Room for the text and its terminator.
constexpr int kValueTextSize = params::kMaxParamText + 1;

void instrumentValueText(const Instrument& instrument, int index, double normalized, char* text);
// False when no value of the parameter shows text: a list's entry name,
// "On"/"Off", or a number in the unit shown (an empty text for an integer
// is its zero, as the instrument shows it).
bool instrumentValueFromText(const Instrument& instrument, int index, const char* text, double& normalized);

// The value in the unit shown (Hz, seconds, list position, the channel
// 1..16) and back: a host's ranges and typed numbers.
double plainValueOf(const Instrument& instrument, int index, double normalized);
double normalizedOfPlain(const Instrument& instrument, int index, double plain);

// Values of the hidden controller parameters, 0..127 as MIDI sends them.
int controllerValueOf(double normalized);

}  // namespace ostrel::vst3adapter
