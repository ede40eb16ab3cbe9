// A parameter named on the command line, found among the names a plug-in
// gives: the names equal to it, or else those that differ only in case.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ostrel::render {

bool sameIgnoringCase(const std::string& a, const std::string& b);

// The positions in names that the key stands for: every exact match, or, when
// there is none, every match that ignores case.
std::vector<size_t> namesMatching(const std::vector<std::string>& names, const std::string& key);

// One parameter by its name; several, or none, is an error that says which
// (or where to look) and leaves index alone.
bool findNamed(const std::vector<std::string>& names, const std::string& key, size_t& index, std::string& error);

}  // namespace ostrel::render
