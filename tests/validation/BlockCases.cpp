// How the host cuts time into blocks must not change a single sample; and no
// filter at full resonance, whatever its cutoff does, leaves the finite range.
#include <memory>

#include "tests/validation/Cases.h"
#include "tests/validation/Catalogue.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {

namespace {

// 3 x 8192 frames and a little more, so that the largest blocks run several
// times and the score's events reach every block boundary.
constexpr int64_t kScoreFrames = 26000;

struct NamedPlan {
    const char* name;
    BlockPlan plan;
};

std::vector<NamedPlan> blockPlans() {
    return {
        {"blocks of 0 frames ahead of every 512", {{512}, true, true}},
        {"1", {{1}, true, false}},
        {"7", {{7}, true, false}},
        {"64", {{64}, true, false}},
        {"4096", {{4096}, true, false}},
        {"8192", {{8192}, true, false}},
        {"mixed 1/7/0/64/512/0/4096/8192/3", {{1, 7, 0, 64, 512, 0, 4096, 8192, 3}, false, false}},
    };
}

}  // namespace

void sameOutputForEveryBlockSize(const Options& options) {
    const Library& library = sharedLibrary(options);
    const Score score = boundaryScore(kScoreFrames);
    int rateIndex = 0;
    for (float rate : kSampleRates) {
        // The keeper holds the rate's tables while the fresh instances come and go.
        Instance keeper(library);
        keeper.setSampleRate(rate);
        const int type = 1 + rateIndex % 7;
        const int mode = rateIndex % 4;
        const bool arpeggio = rateIndex % 2 == 1;
        auto renderWith = [&](const BlockPlan& plan) {
            Instance synth(library);
            synth.start(rate, plan.sizes.size() == 1 ? plan.sizes[0] : 8192);
            busyPatch(synth, type, mode, arpeggio);
            return synth.play(score, kScoreFrames, plan);
        };
        const std::string at = concat(rate, " Hz, filter type ", type);
        const Stereo reference = renderWith(BlockPlan());
        checkFinite(reference, concat(at, ", blocks of 512"));
        check(peak(reference) > 0.001f, at, ": the reference rendering is silent");
        for (const NamedPlan& p : blockPlans())
            checkIdentical(reference, renderWith(p.plan), concat(at, ", blocks of ", p.name, " vs 512"));
        ++rateIndex;
    }
}

void filtersFiniteAtFullResonance(const Options& options) {
    const Library& library = sharedLibrary(options);
    for (float rate : {44100.0f, 8000.0f, 192000.0f}) {
        Instance synth(library);
        synth.start(rate);
        synth.setParameter(17, 1.0f);  // every oscillator at volume 5: clipped, full-scale input
        synth.setParameter(24, 1.0f);
        synth.setParameter(31, 1.0f);
        synth.setParameter(22, listValue(1, 5));
        synth.setParameter(29, listValue(4, 5));
        synth.setParameter(1, 1.0f);
        for (int type = 0; type < 8; ++type) {
            for (int mode = 0; mode < 4; ++mode) {
                synth.setParameter(5, filterType(type));
                synth.setParameter(6, listValue(mode, 4));
                synth.setParameter(8, 1.0f);
                const std::string what = concat(rate, " Hz, filter type ", type, " mode ", mode);
                // 16384 frames in blocks of 64: a triangle sweep of the cutoff
                // over the whole range every 4096 frames, jumps to both ends,
                // the filter parameter swept from -1 to 1, and notes from low to high.
                constexpr int kBlock = 64, kBlocks = 256;
                Stereo all;
                for (int b = 0; b < kBlocks; ++b) {
                    const int phase = b % 64;
                    float cutoff = phase < 32 ? phase / 31.0f : (63 - phase) / 31.0f;
                    if (b % 50 == 17) cutoff = 0.0f;
                    if (b % 50 == 18) cutoff = 1.0f;
                    synth.setParameter(7, cutoff);
                    synth.setParameter(93, (float)b / (kBlocks - 1));
                    if (b % 64 == 0) synth.noteOn((uint8_t)(24 + 24 * (b / 64)), 127);
                    float left[kBlock], right[kBlock];
                    synth.replace(left, right, kBlock);
                    all.left.insert(all.left.end(), left, left + kBlock);
                    all.right.insert(all.right.end(), right, right + kBlock);
                }
                checkFinite(all, what);
            }
        }
    }
}

}  // namespace ostrel::validate
