/*
 * Looks up a command-line key among a plug-in's parameter names. findNamed asks namesMatching for
 * candidates and accepts only a single one, turning none or several into an error text.
 */
#include "tools/render/NameMatch.h"

#include <cctype>

namespace ostrel::render {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, hence the casts for bytes above
    // 127.
    for (size_t n = 0; n < a.size(); ++n)
        if (std::tolower((unsigned char)a[n]) != std::tolower((unsigned char)b[n])) return false;
    return true;
}

std::vector<size_t> namesMatching(const std::vector<std::string>& names, const std::string& key) {
    std::vector<size_t> exact, loose;
    for (size_t n = 0; n < names.size(); ++n) {
        if (names[n] == key)
            exact.push_back(n);
        else if (sameIgnoringCase(names[n], key))
            loose.push_back(n);
    }
    // With "Cutoff" and "CUTOFF", the key "Cutoff" finds one, while "cutoff" finds both and is
    // ambiguous.
    return exact.empty() ? loose : exact;
}

bool findNamed(const std::vector<std::string>& names, const std::string& key, size_t& index, std::string& error) {
    const std::vector<size_t> found = namesMatching(names, key);
    if (found.size() == 1) {
        index = found[0];
        return true;
    }
    if (found.empty()) {
        error = "the plug-in has no parameter named '" + key + "' (--list-params lists them)";
        return false;
    }
    error = "'" + key + "' names parameters";
    // Matches 2, 5 and 9 read " 2, 5 and 9".
    for (size_t n = 0; n < found.size(); ++n)
        error += (n == 0 ? " " : n + 1 == found.size() ? " and " : ", ") + std::to_string(found[n]);
    error += ": give the index";
    return false;
}

}  // namespace ostrel::render
