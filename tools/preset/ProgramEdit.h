// Reading and editing program records outside a host, with the plug-in's own
// catalogue and conversions: parameter names, labels, value texts, stored
// values and the initial bank from the same routines its getParameterName,
// getParameterLabel, getParameterDisplay, setParameter and bank
// initialisation use. No instance is created, so the factory bank can be
// built on the build machine for every target. A record is edited in place, so
// every byte that is not edited stays exactly as it was (a chunk restore
// would re-quantise the whole program).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "params/SynthProgram.h"

namespace ostrel::preset {

constexpr int kShownNameLength = 24;  // what the program calls show of a name

// The parameter names and labels and the initial bank, as a fresh instance
// at 44100 Hz has them.
class Catalogue {
public:
    Catalogue();

    std::string name(int index) const;
    std::string label(int index) const;
    // The value text of a parameter as the plug-in shows it for this record;
    // the channel (0) belongs to no program and shows an empty text here.
    static std::string display(int index, const SynthProgram& record);

    // Parameter index by catalogue name, or "#N" for index N. Refuses the
    // channel (not part of a program), unknown names and the one name that
    // two parameters share ("Ring 2"), with the reason in error.
    int find(std::string_view name, std::string& error) const;

    // A fresh instance's bank: 128 records named "OstrelSynth #1" onwards.
    const std::vector<uint8_t>& initialBank() const { return bank; }
    // The nyquist frequency the cutoff steps are stored at (44100 Hz rate).
    float nyquist() const { return cutoffNyquist; }

private:
    std::array<std::string, 94> names;
    std::vector<uint8_t> bank;
    float cutoffNyquist = 22050.0f;
};

SynthProgram recordFromBytes(const uint8_t* bytes);  // kProgramChunkSize bytes
void recordToBytes(const SynthProgram& record, uint8_t* bytes);

// The name as the program calls show it: up to the first NUL, at most 24.
std::string shownName(const SynthProgram& record);

// Empty when the name can be stored: printable ASCII, at most 24 characters.
std::string checkProgramName(std::string_view name);
// Sets the name and clears the rest of the 64 name bytes.
void setProgramName(SynthProgram& record, std::string_view name);

// Empty when x is a host value 0..1.
std::string checkHostValue(double x);

// One host value for one parameter (1..93), applied as setParameter would.
struct Assignment {
    int index = 0;
    float value = 0.0f;
    int line = 0;  // where it came from, for messages; 0 when not from a file
};

// Applies the values in parameter order, whatever order they were given in,
// so that "F.Type" is in place before "F.Mode" asks which modes it accepts
// (the order a chunk restore uses). Refuses a parameter given twice.
std::string applyAssignments(SynthProgram& record, std::vector<Assignment> values, float nyquist);

}  // namespace ostrel::preset
