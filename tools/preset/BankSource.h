// The readable source of a bank: a JSON array of up to 128 programs, slot 0
// first, each
//     {"name": "Fat Bass", "params": {"Cutoff": 0.35, "F.Type": 0.5, ...}}
// with host values 0..1 keyed by the catalogue's parameter names (or "#N" for
// index N, which the shared name "Ring 2" needs). A null entry, and every
// slot after the last entry, keeps the plug-in's initial program and name; a
// program without "name" keeps the initial name, and parameters not given
// keep their initial values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/preset/PresetFile.h"
#include "tools/preset/ProgramEdit.h"

namespace ostrel::preset {

struct ProgramSource {
    bool given = false;  // false: the slot keeps the initial program
    std::optional<std::string> name;
    std::vector<Assignment> values;
};

// Every problem is reported as "line N: ...".
ReadResult<std::vector<ProgramSource>> parseBankSource(std::string_view text, const Catalogue& catalogue);

// The bank chunk: the catalogue's initial bank with the sources applied.
ReadResult<std::vector<uint8_t>> buildBankChunk(const std::vector<ProgramSource>& sources, const Catalogue& catalogue);

}  // namespace ostrel::preset
