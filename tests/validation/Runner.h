// A minimal case runner: each case is a plain function that returns when the
// case holds and throws CaseFailure, carrying the reason, when it does not.
// The runner prints "[ OK ] name" or "[FAIL] name: reason" per case and ends
// with "N passed, M failed". Each case runs in a process of its own, so a
// crash in the plug-in fails that case, by name, and the others still run.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace ostrel::validate {

struct CaseFailure {
    std::string reason;
};

// Everything a case may need from the command line.
struct Options {
    std::string pluginPath;
};

typedef void (*CaseFunction)(const Options&);

struct Case {
    const char* name;
    CaseFunction run;
};

template <typename... Parts>
std::string concat(const Parts&... parts) {
    std::ostringstream out;
    out.precision(9);
    (out << ... << parts);
    return out.str();
}

template <typename... Parts>
[[noreturn]] void fail(const Parts&... parts) {
    throw CaseFailure{concat(parts...)};
}

template <typename... Parts>
void check(bool holds, const Parts&... parts) {
    if (!holds) fail(parts...);
}

// Records what the running case is doing, for the report of a crash.
void noteStep(const std::string& step);

struct RunSettings {
    std::string filter;    // comma-separated words; a case runs when its name holds one
    bool timings = false;  // append each case's duration
    bool isolated = true;  // each case in a child process
};

// Runs the selected cases and answers the number that failed.
int runCases(const std::vector<Case>& cases, const Options& options, const RunSettings& settings);
// The child's side of an isolated run: runs the named case, prints its line
// and answers the exit status the parent reads.
int runOneCase(const std::vector<Case>& cases, const Options& options, const std::string& name);

}  // namespace ostrel::validate
