// The bounded-output tests; or, given --settings N, a longer run of the same
// search, which prints every case that breaks the bound and a summary line:
//   bounded_output_tests --settings 20000 [--seed 7] [--verbose]
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/plugin/SettingsSearch.h"

namespace {

// A peak of exactly this value is still within the bound; only a larger one breaks it.
constexpr float kOutputLimit = 8.0f;

int longSearch(int settings, uint64_t seed, bool verbose) {
    using namespace ostrel::test;
    float worstPeak = 0.0f;
    float worstTail = 0.0f;
    int atLimit = 0;
    int broken = 0;
    for (int n = 0; n < settings; ++n) {
        const SearchCase c = searchCase(seed, n);
        const SearchOutcome o = runSearchCase(c);
        // Written as a negated comparison so that a NaN peak counts as broken too. The tail has to
        // be exactly 0, not merely quiet.
        const bool bad = !(o.peak <= kOutputLimit) || o.tail != 0.0f;
        if (bad) ++broken;
        // Counted apart from the failures: these cases reached the limiter and were held there.
        if (o.peak == kOutputLimit) ++atLimit;
        if (bad || verbose)
            std::printf("case %d (%s, %.0f Hz, type %d at the peak): peak %g at frame %d, after the release %g\n%s", n,
                        driveName(c.drive), c.rate, o.filterType, o.peak, o.peakFrame, o.tail,
                        bad ? o.settings.c_str() : "");
        worstPeak = std::fmax(worstPeak, o.peak);
        worstTail = std::fmax(worstTail, o.tail);
        // Flushed after each case, so the output stays complete up to the current case if a long
        // run is interrupted.
        std::fflush(stdout);
    }
    std::printf(
        "%d settings tried (seed %llu): worst peak %g, worst after the release %g; %d met the output limit, %d "
        "broke the bound\n",
        settings, (unsigned long long)seed, worstPeak, worstTail, atLimit, broken);
    // The exit status lets a script tell a clean run from one with broken cases.
    return broken == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int settings = 0;
    uint64_t seed = 1;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        // An option at the very end without its value is ignored, as are unknown arguments, which
        // leaves the GoogleTest flags for InitGoogleTest.
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc)
            settings = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
    }
    // Without a positive count, including text that atoi reads as 0, the program runs the ordinary
    // tests.
    if (settings > 0) return longSearch(settings, seed, verbose);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
