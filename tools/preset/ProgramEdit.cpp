/*
 * Converts between raw program bytes and SynthProgram records, and looks up and changes parameters
 * in them through the plug-in's own params routines. A Catalogue gathers the names and the initial
 * bank once, at construction; its find turns user text into an index, which goes into an
 * Assignment, and applyAssignments stores the values in a record. The checks return an empty
 * string when all is well and the reason otherwise, so callers test for emptiness.
 */
#include "tools/preset/ProgramEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/DspContext.h"
#include "instrument/InitialBank.h"
#include "params/ParamCatalogue.h"
#include "params/ParamMapping.h"
#include "tools/preset/PresetFile.h"
#include "vst2/COstrelSynth.h"

namespace ostrel::preset {

// The memcpy conversions below need a chunk to be exactly one record long. The other asserts stop
// the build when a constant of the tool and its plug-in counterpart drift apart.
static_assert(kProgramChunkSize == sizeof(SynthProgram));
static_assert(kBankChunkSize == (size_t)ostrel::kBankChunkSize);
static_assert(kNumParams == COstrelSynth::kNumParams);
static_assert(kPluginId == (uint32_t)COstrelSynth::kUniqueId);

namespace {

std::string quoted(std::string_view s) {
    std::string text(1, '\'');
    text.append(s);
    text += '\'';
    return text;
}

}  // namespace

Catalogue::Catalogue() : cutoffNyquist(DspContext{}.nyquist) {
    char text[16];
    for (int i = 0; i < kNumParams; ++i) {
        std::memset(text, 0, sizeof(text));
        params::getParameterName(i, text);
        names[i] = text;
    }
    // The records alone: a bank built from them keeps the program and the
    // channel of whichever instance loads it.
    std::vector<SynthProgram> records(kNumPrograms);
    fillInitialBank(records.data(), cutoffNyquist);
    const auto* bytes = reinterpret_cast<const uint8_t*>(records.data());
    bank.assign(bytes, bytes + records.size() * sizeof(SynthProgram));
}

std::string Catalogue::name(int index) const { return index >= 0 && index < kNumParams ? names[index] : "Unknown"; }

std::string Catalogue::label(int index) const {
    char text[16] = {};
    params::getParameterLabel(index, text);
    return text;
}

std::string Catalogue::display(int index, const SynthProgram& record) {
    if (index == 0) return "";
    char text[16] = {};
    params::formatParameterDisplay(index, record, 0, text);
    return text;
}

int Catalogue::find(std::string_view name, std::string& error) const {
    int index = -1;
    if (name.size() > 1 && name[0] == '#') {
        index = 0;
        for (char c : name.substr(1)) {
            // The size test stops the sum before it can overflow on a long digit string, and a
            // stray character jumps to the same out-of-range error. "#007" gives 7.
            if (c < '0' || c > '9' || index > kNumParams) {
                index = kNumParams;
                break;
            }
            index = index * 10 + (c - '0');
        }
        if (index >= kNumParams) {
            error = "no parameter " + std::string(name) + " (indices are #1 to #93)";
            return -1;
        }
    } else {
        std::vector<int> found;
        for (int i = 0; i < kNumParams; ++i)
            if (names[i] == name) found.push_back(i);
        if (found.empty()) {
            error = "no parameter named " + quoted(name);
            return -1;
        }
        if (found.size() > 1) {
            error = quoted(name) + " names parameters " + std::to_string(found[0]) + " and " +
                    std::to_string(found[1]) + "; write #" + std::to_string(found[0]) + " or #" +
                    std::to_string(found[1]);
            return -1;
        }
        index = found[0];
    }
    // Tested after both branches, so "#0" and the channel's own name are refused alike.
    if (index == 0) {
        error = "the MIDI channel (parameter 0) is a plug-in setting, not part of a program";
        return -1;
    }
    return index;
}

SynthProgram recordFromBytes(const uint8_t* bytes) {
    SynthProgram record;
    std::memcpy(&record, bytes, sizeof(record));
    return record;
}

void recordToBytes(const SynthProgram& record, uint8_t* bytes) { std::memcpy(bytes, &record, sizeof(record)); }

std::string shownName(const SynthProgram& record) {
    size_t n = 0;
    while (n < (size_t)kShownNameLength && record.name[n] != 0) ++n;
    return std::string(record.name, n);
}

std::string checkProgramName(std::string_view name) {
    if (name.size() > (size_t)kShownNameLength)
        return "program name is " + std::to_string(name.size()) + " characters long; hosts show at most " +
               std::to_string(kShownNameLength);
    for (unsigned char c : name)
        if (c < 0x20 || c >= 0x7F) return "program names must be printable ASCII";
    return {};
}

void setProgramName(SynthProgram& record, std::string_view name) {
    // Clears the whole field so nothing of a longer old name remains. A name over the limit is cut
    // without notice; checkProgramName is what reports it.
    std::memset(record.name, 0, sizeof(record.name));
    std::memcpy(record.name, name.data(), std::min(name.size(), (size_t)kShownNameLength));
}

std::string checkHostValue(double x) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(x >= 0.0 && x <= 1.0)) return "host values run from 0 to 1";
    return {};
}

std::string applyAssignments(SynthProgram& record, std::vector<Assignment> values, float nyquist) {
    std::stable_sort(values.begin(), values.end(),
                     [](const Assignment& a, const Assignment& b) { return a.index < b.index; });
    for (size_t k = 1; k < values.size(); ++k)
        if (values[k].index == values[k - 1].index) {
            const std::string where = values[k].line > 0 ? "line " + std::to_string(values[k].line) + ": " : "";
            return where + "parameter " + std::to_string(values[k].index) + " is given twice";
        }
    // Reached only when no duplicate was found, so a refusal leaves the record untouched.
    for (const Assignment& a : values) params::storeParameter(a.index, a.value, record, nyquist);
    return {};
}

}  // namespace ostrel::preset
