// The ostrel-preset command: inspect, split, join, extract, edit and build
// the program and bank files of OstrelSynth. Kept apart from main() so the
// tests can run every command in-process.
//
// Every refusal is one line on err ("ostrel-preset: FILE: reason") and exit
// code 1 (2 for a malformed command line); nothing is written until every
// input has been read and checked, and each output file is written to a
// temporary name first and then renamed over the target, so a refused or
// failed command leaves existing files as they were.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ostrel::preset {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

int runPresetTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ostrel::preset
