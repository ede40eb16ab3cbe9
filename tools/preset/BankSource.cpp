/*
 * Turns a JSON bank source into the bytes of a program bank in two stages. parseBankSource checks
 * the structure, names and values, and gives one ProgramSource per array element; buildBankChunk
 * then lays those over the catalogue's initial bank. Both stop at the first problem and return its
 * message in the result's error, so callers must test ok() before using the value. The same
 * Catalogue should serve both stages, because the parsed values refer to parameters by index.
 */
#include "tools/preset/BankSource.h"

#include "tools/preset/Json.h"

namespace ostrel::preset {

namespace {

std::string at(int line, const std::string& message) { return "line " + std::to_string(line) + ": " + message; }

// Fills out from one array element and returns an empty string on success or a message with its
// line number. On failure, out may already be partly filled.
std::string parseProgram(const json::Value& v, int slot, const Catalogue& catalogue, ProgramSource& out) {
    // Null keeps the slot's place in the array but leaves given unset, so buildBankChunk passes
    // over it. An empty object counts as given, yet changes nothing by itself.
    if (v.type == json::Value::Type::Null) return {};
    if (v.type != json::Value::Type::Object)
        return at(v.line,
                  "program " + std::to_string(slot) + " must be an object or null, not " + json::typeName(v.type));
    out.given = true;
    for (const json::Value& value : v.members) {
        const std::string& key = value.key;
        if (key == "name") {
            if (value.type != json::Value::Type::String)
                return at(value.line, std::string("\"name\" must be a string, not ") + json::typeName(value.type));
            const std::string problem = checkProgramName(value.text);
            if (!problem.empty()) return at(value.line, problem);
            out.name = value.text;
        } else if (key == "params") {
            if (value.type != json::Value::Type::Object)
                return at(value.line, std::string("\"params\" must be an object, not ") + json::typeName(value.type));
            for (const json::Value& x : value.members) {
                const std::string& paramName = x.key;
                std::string problem;
                const int index = catalogue.find(paramName, problem);
                if (index < 0) return at(x.line, problem);
                if (x.type != json::Value::Type::Number)
                    return at(x.line,
                              "the value of '" + paramName + "' must be a number, not " + json::typeName(x.type));
                // The number is checked as parsed, before it is narrowed to float.
                problem = checkHostValue(x.number);
                if (!problem.empty()) return at(x.line, "'" + paramName + "': " + problem);
                // The line is stored with the value because the JSON tree is gone by the time the
                // assignments are applied.
                out.values.push_back({index, (float)x.number, x.line});
            }
        } else {
            return at(value.line, "unknown key \"" + key + "\" in program " + std::to_string(slot) +
                                      " (a program has \"name\" and \"params\")");
        }
    }
    return {};
}

}  // namespace

ReadResult<std::vector<ProgramSource>> parseBankSource(std::string_view text, const Catalogue& catalogue) {
    ReadResult<std::vector<ProgramSource>> result;
    const json::ParseResult parsed = json::parse(text);
    if (!parsed.ok()) {
        result.error = parsed.error;
        return result;
    }
    const json::Value& root = parsed.value;
    if (root.type != json::Value::Type::Array) {
        result.error =
            at(root.line, std::string("a bank source is an array of programs, not ") + json::typeName(root.type));
        return result;
    }
    if (root.items.size() > (size_t)kNumPrograms) {
        // Index kNumPrograms is the first element too many, so the message points at the line
        // where the excess begins.
        result.error = at(root.items[kNumPrograms].line, "a bank holds at most 128 programs");
        return result;
    }
    // One entry per element keeps the position in the array equal to the program slot.
    result.value.resize(root.items.size());
    for (size_t slot = 0; slot < root.items.size(); ++slot) {
        result.error = parseProgram(root.items[slot], (int)slot, catalogue, result.value[slot]);
        if (!result.ok()) return result;
    }
    return result;
}

ReadResult<std::vector<uint8_t>> buildBankChunk(const std::vector<ProgramSource>& sources, const Catalogue& catalogue) {
    ReadResult<std::vector<uint8_t>> result;
    // Whatever the source leaves out keeps its initial value: whole slots, names and single
    // parameters.
    result.value = catalogue.initialBank();
    if (sources.size() > (size_t)kNumPrograms) {
        result.error = "a bank holds at most 128 programs";
        return result;
    }
    for (size_t slot = 0; slot < sources.size(); ++slot) {
        const ProgramSource& source = sources[slot];
        if (!source.given) continue;
        uint8_t* bytes = result.value.data() + slot * kProgramChunkSize;
        // Works on a copy of the slot's record, which goes back into the chunk only once all its
        // assignments have succeeded.
        SynthProgram record = recordFromBytes(bytes);
        if (source.name) setProgramName(record, *source.name);
        result.error = applyAssignments(record, source.values, catalogue.nyquist());
        if (!result.ok()) return result;
        recordToBytes(record, bytes);
    }
    return result;
}

}  // namespace ostrel::preset
