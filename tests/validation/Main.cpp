// ostrel-validate: a host of our own that checks the built plug-in binary
// through its exported entry only.
//
//   ostrel-validate PLUGIN [--filter WORD[,WORD...]] [--timings] [--in-process] [--list]
//   ostrel-validate PLUGIN --dump-chunk FILE
//   ostrel-validate PLUGIN --render-with-chunk FILE OUT.raw
//
// PLUGIN may be a VST 3 bundle (a path ending in .vst3), which runs the VST 3
// cases instead.
//
// Each case runs in a child process of its own (--in-process runs them all in
// this one, for a debugger). Case sizes are chosen for about a minute natively on a small machine and a
// few minutes under Wine per binary; README.md next to this file lists them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/validation/Cases.h"
#include "tools/vst3host/Vst3Module.h"

using namespace ostrel::validate;

namespace {

const std::vector<Case> kCases = {
    {"lifecycle.reload-library-3x", reloadLibraryThreeTimes},
    {"lifecycle.create-close-1000", createAndClose1000Instances},
    {"lifecycle.64-instances-8-rates", sixtyFourInstancesAtEightRates},
    {"scan.full", fullScan},
    {"scan.lean-no-rate-no-resume", leanScan},
    {"scan.entry-refuses-old-host", entryRefusesOldHost},
    {"scan.host-float-state-kept", hostFloatStateKept},
    {"blocks.same-output-every-block-size", sameOutputForEveryBlockSize},
    {"blocks.filters-finite-full-resonance", filtersFiniteAtFullResonance},
    {"host.rate-change-while-sounding", sampleRateChangesWhileSounding},
    {"host.mains-any-order", mainsInAnyOrder},
    {"host.calls-before-resume", callsBeforeResume},
    {"host.unusable-sample-rates", unusableSampleRates},
    {"host.process-adds-what-replacing-writes", accumulatingAddsWhatReplacingWrites},
    {"host.controllers-report-automation", controllersReportAutomation},
    {"params.random-every-32-frames", randomValuesEvery32Frames},
    {"params.values-outside-range", valuesOutsideTheRange},
    {"params.every-step-own-text", everyStepHasItsOwnText},
    {"silence.no-note-exact-zero", silentWithoutNote},
    {"silence.exact-zero-after-release", exactZeroAfterRelease},
    {"state.bank-chunk-round-trip", bankChunkRoundTrip},
    {"state.program-chunk-round-trip", programChunkRoundTrip},
    {"state.renders-match-after-restore", rendersMatchAfterRestore},
    {"state.wrong-chunk-sizes-refused", wrongChunkSizesRefused},
    {"programs.changes-while-sounding", programChangesWhileSounding},
    {"events.late-offsets-never-deafen", lateEventsNeverDeafen},
};

const char kUsage[] =
    "usage: ostrel-validate PLUGIN [--filter WORD[,WORD...]] [--timings] [--in-process] [--list]\n"
    "       ostrel-validate PLUGIN --dump-chunk FILE\n"
    "       ostrel-validate PLUGIN --render-with-chunk FILE OUT.raw\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) return usage();
    Options options;
    options.pluginPath = argv[1];
    // A VST 3 bundle gets the cases written for one.
    const std::vector<Case>& cases = ostrel::vst3host::isVst3Path(options.pluginPath) ? vst3Cases() : kCases;
    RunSettings settings;
    for (int n = 2; n < argc; ++n) {
        const char* arg = argv[n];
        if (!std::strcmp(arg, "--filter") && n + 1 < argc) {
            settings.filter = argv[++n];
        } else if (!std::strcmp(arg, "--timings")) {
            settings.timings = true;
        } else if (!std::strcmp(arg, "--in-process")) {
            settings.isolated = false;
        } else if (!std::strcmp(arg, "--list")) {
            for (const Case& c : cases) std::printf("%s\n", c.name);
            return 0;
        } else if (!std::strcmp(arg, "--run-one") && n + 1 < argc) {
            return runOneCase(cases, options, argv[n + 1]);
        } else if (!std::strcmp(arg, "--dump-chunk") && n + 1 < argc) {
            return dumpChunk(options, argv[n + 1]);
        } else if (!std::strcmp(arg, "--render-with-chunk") && n + 2 < argc) {
            return renderWithChunk(options, argv[n + 1], argv[n + 2]);
        } else {
            return usage();
        }
    }
    return runCases(cases, options, settings) == 0 ? 0 : 1;
}
