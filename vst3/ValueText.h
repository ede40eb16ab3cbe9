// The texts of the instrument's parameters at any normalised value, as the
// VST 2 build shows them once that value is set, and the way back from a
// typed text. A value that depends on others (the filter mode on the filter
// type) is shown against the settings the controller shows.
// User-interface thread; nothing is changed.
#pragma once

#include "params/ParamDescriptor.h"
#include "params/SynthProgram.h"

namespace ostrel::vst3adapter {

// Room for the text and its terminator.
constexpr int kValueTextSize = params::kMaxParamText + 1;

// The settings values are shown against.
struct ShownSettings {
    SynthProgram record;
    int midiChannel;
    float nyquist;
};

void instrumentValueText(const ShownSettings& shown, int index, double normalized, char* text);
// False when no value of the parameter shows text: a list's entry name,
// "On"/"Off", or a number in the unit shown (an empty text for an integer
// is its zero, as the instrument shows it).
bool instrumentValueFromText(const ShownSettings& shown, int index, const char* text, double& normalized);

// The value in the unit shown (Hz, seconds, list position, the channel
// 1..16) and back: a host's ranges and typed numbers.
double plainValueOf(const ShownSettings& shown, int index, double normalized);
double normalizedOfPlain(const ShownSettings& shown, int index, double plain);

// Values of the hidden controller parameters, 0..127 as MIDI sends them.
int controllerValueOf(double normalized);

}  // namespace ostrel::vst3adapter
