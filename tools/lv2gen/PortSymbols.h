// The LV2 symbols of the parameter ports, derived from the catalogue names:
// lower case, every run of other characters one underscore ("F.Type" is
// "f_type", "M1 Amnt." is "m1_amnt"). Names that two parameters share get
// the parameter index after them ("ring_2_25", "ring_2_32"), so no symbol
// depends on which of the two comes first. Sessions and presets store ports
// by symbol: these never change.
#pragma once

#include <string>

namespace ostrel::lv2gen {

// Symbol of parameter index 0..93.
std::string portSymbol(int index);

// A valid LV2 symbol: a letter or underscore, then letters, digits, underscores.
bool isValidSymbol(const std::string& symbol);

}  // namespace ostrel::lv2gen
