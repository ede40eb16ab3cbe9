// One --param setting of ostrel-render. The parameter is named by its index
// or by the name the plug-in gives it; the value is a host value 0..1 or a
// value text as the plug-in displays it ("Moog2", "On", or in double quotes
// a text that reads as a number: "12"). Names and texts are asked of the
// loaded plug-in itself, so they work for any instrument and a script cannot
// drift from what the plug-in shows.
#pragma once

#include <string>

#include "vst2/abi/aeffect.h"

namespace ostrel::render {

struct ParameterSetting {
    std::string key;  // an index or a parameter name
    bool byText = false;
    std::string valueText;   // byText: the value text to find
    float hostValue = 0.0f;  // !byText: the host value 0..1
};

// Splits KEY=VALUE (at the first '='); false with a one-line reason.
bool parseParameterSetting(const std::string& text, ParameterSetting& out, std::string& error);

// Finds the parameter's index and the host value to set on the open effect.
// A value text is found by stepping the parameter through host values on
// this effect, as a host sweeps a knob, and settles on the value the plug-in
// itself answers for that setting; the parameter is left at its old value
// when no step shows the text.
bool resolveParameterSetting(AEffect* effect, const ParameterSetting& setting, int& index, float& hostValue,
                             std::string& error);

}  // namespace ostrel::render
