/*
 * Folds a catalogue name to lower-case words joined by underscores, then appends the parameter
 * index if another parameter folds to the same text. Each symbol is worked out afresh from the
 * catalogue, so no state is shared and call order does not matter.
 */
#include "tools/lv2gen/PortSymbols.h"

#include "params/ParamDescriptor.h"

namespace ostrel::lv2gen {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string fromName(const char* name) {
    std::string symbol;
    bool gap = false;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        if (isLetter(c) || isDigit(c)) {
            // The underscore waits for the next letter or digit, so runs at either end leave
            // nothing behind.
            if (gap && !symbol.empty()) symbol += '_';
            gap = false;
            symbol += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else {
            gap = true;
        }
    }
    if (symbol.empty() || isDigit(symbol[0])) symbol.insert(0, "_");
    return symbol;
}

bool nameIsShared(int index) {
    const std::string own = fromName(params::catalogue()[index].name);
    // Folded symbols are compared, not raw names: names that differ only in case or punctuation
    // clash too.
    for (int other = 0; other < params::kNumParams; ++other)
        if (other != index && fromName(params::catalogue()[other].name) == own) return true;
    return false;
}

}  // namespace

std::string portSymbol(int index) {
    std::string symbol = fromName(params::catalogue()[index].name);
    if (nameIsShared(index)) symbol += "_" + std::to_string(index);
    return symbol;
}

bool isValidSymbol(const std::string& symbol) {
    if (symbol.empty() || !(isLetter(symbol[0]) || symbol[0] == '_')) return false;
    for (const char c : symbol)
        if (!(isLetter(c) || isDigit(c) || c == '_')) return false;
    return true;
}

}  // namespace ostrel::lv2gen
