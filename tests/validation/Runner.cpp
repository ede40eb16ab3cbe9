/*
 * Runs the selected cases in order, turning each into a printed line and a count. In isolated mode
 * runCases starts the program again with --run-one for each case, and the child passes through
 * runOneCase and runHere. The child prints its own line, and the parent learns the result from the
 * exit status alone: 0 for a pass, 1 for a failure, 3 for a reported crash. The crash report reads
 * the globals runningCase and currentStep, so they must be set before a case's code runs.
 */
#include "tests/validation/Runner.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

#include "tests/validation/Loader.h"

namespace ostrel::validate {
namespace {

// Exit status of a child whose case crashed after printing its own line.
constexpr int kCrashedStatus = 3;

// What the crash report needs, kept where a signal handler can read it.
const char* runningCase = "";
char currentStep[256] = "";

// Flushing stdout first keeps lines already printed ahead of the raw crash line.
void reportCrash(const char* what) {
    static char line[1024];
    std::fflush(stdout);
    std::snprintf(line, sizeof line, "[FAIL] %s: %s%s%s\n", runningCase, what, currentStep[0] ? " during " : "",
                  currentStep);
    writeRaw(line);
}

// Matching is by case-sensitive substring. Empty words are skipped, so "scan,,midi" has two words
// and a lone "," selects nothing.
bool selected(const char* name, const std::string& filter) {
    if (filter.empty()) return true;
    const std::string subject(name);
    size_t start = 0;
    while (start <= filter.size()) {
        size_t end = filter.find(',', start);
        if (end == std::string::npos) end = filter.size();
        const std::string word = filter.substr(start, end - start);
        if (!word.empty() && subject.find(word) != std::string::npos) return true;
        start = end + 1;
    }
    return false;
}

// Runs one case in this process; prints its line unless it crashes (then the
// crash report does). Answers whether it passed.
bool runHere(const Case& c, const Options& options, const std::string& took) {
    runningCase = c.name;
    // Without this, a crash in a later case of the same process could be reported with an earlier
    // case's step.
    currentStep[0] = 0;
    std::string reason;
    bool ok = true;
    try {
        c.run(options);
    } catch (const CaseFailure& f) {
        ok = false;
        reason = f.reason;
    } catch (const std::exception& e) {
        ok = false;
        reason = concat("unexpected exception: ", e.what());
    }
    if (ok)
        std::printf("[ OK ] %s%s\n", c.name, took.c_str());
    else
        std::printf("[FAIL] %s: %s%s\n", c.name, reason.c_str(), took.c_str());
    std::fflush(stdout);
    return ok;
}

}  // namespace

void noteStep(const std::string& step) {
    std::strncpy(currentStep, step.c_str(), sizeof currentStep - 1);
    // strncpy adds no terminator when the step fills the 255 characters it may copy.
    currentStep[sizeof currentStep - 1] = 0;
}

int runOneCase(const std::vector<Case>& cases, const Options& options, const std::string& name) {
    for (const Case& c : cases) {
        if (name == c.name) {
            onCrash(reportCrash, kCrashedStatus);
            return runHere(c, options, std::string()) ? 0 : 1;
        }
    }
    std::printf("[FAIL] %s: no such case\n", name.c_str());
    return 1;
}

int runCases(const std::vector<Case>& cases, const Options& options, const RunSettings& settings) {
    int passed = 0, failed = 0;
    // Isolated children install the handler themselves in runOneCase.
    if (!settings.isolated) onCrash(reportCrash, kCrashedStatus);
    for (const Case& c : cases) {
        if (!selected(c.name, settings.filter)) continue;
        const auto start = std::chrono::steady_clock::now();
        bool ok;
        if (settings.isolated) {
            const int status = runSelf({options.pluginPath, "--run-one", c.name});
            ok = status == 0;
            // For 0, 1 and 3 the child has already printed its line. With any other status it may
            // have died silently, so the parent names the case.
            if (status != 0 && status != 1 && status != kCrashedStatus) {
                std::printf("[FAIL] %s: the case's process ended with status %d\n", c.name, status);
                std::fflush(stdout);
            }
        } else {
            ok = runHere(c, options, std::string());
        }
        if (settings.timings) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("       %s took %d ms\n", c.name, (int)(seconds * 1000.0 + 0.5));
        }
        ++(ok ? passed : failed);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed;
}

}  // namespace ostrel::validate
