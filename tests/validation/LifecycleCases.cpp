// Loading and unloading the binary, and many instances created, closed and
// alive at once at different sample rates.
#include <algorithm>
#include <cmath>
#include <memory>

#include "tests/validation/Cases.h"
#include "tests/validation/Catalogue.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {

void reloadLibraryThreeTimes(const Options& options) {
    // The cases before this one may have left the shared handle open.
    releaseSharedLibrary();
    for (int round = 1; round <= 3; ++round) {
        {
            Library library(options.pluginPath);
            check(library.symbol("VSTPluginMain") != nullptr, "round ", round, ": VSTPluginMain not exported");
            check(library.symbol("main") != nullptr, "round ", round, ": main not exported");
            Instance synth(library);
            synth.start();
            sineOnly(synth);
            synth.noteOn(69);
            const Stereo out = synth.render(4096);
            checkFinite(out, concat("round ", round));
            check(peak(out) > 0.01f, "round ", round, ": no sound from a note");
        }
        check(!Library::isMapped(options.pluginPath), "round ", round,
              ": the binary stays mapped after its last handle was closed");
    }
}

void createAndClose1000Instances(const Options& options) {
    const Library& library = sharedLibrary(options);
    auto cycle = [&](int n) {
        Instance synth(library);
        check(synth.effect()->numParams == kParameterCount, "instance ", n, ": numParams ", synth.effect()->numParams);
        synth.start();
        synth.noteOn(60);
        const Stereo out = synth.render(64);
        checkFinite(out, concat("instance ", n));
    };
    // Warm-up: the allocator and the shared tables settle first.
    for (int n = 0; n < 50; ++n) cycle(n);
    const long long before = residentMemoryBytes();
    for (int n = 0; n < 1000; ++n) cycle(n);
    const long long after = residentMemoryBytes();
#if !defined(OSTREL_VALIDATE_SANITIZED)
    // Each instance holds well over 100 kB (bank, event queue, engine): a leak
    // of even a few kB per instance shows over 1000 of them.
    constexpr long long kMargin = 4ll << 20;
    if (before >= 0 && after >= 0)
        check(after - before <= kMargin, "resident memory grew by ", (after - before) >> 10, " kB over 1000 instances");
#endif
}

void sixtyFourInstancesAtEightRates(const Options& options) {
    const Library& library = sharedLibrary(options);
    const float rates[8] = {44100.0f, 48000.0f, 88200.0f, 96000.0f, 22050.0f, 32000.0f, 11025.0f, 192000.0f};
    struct Voice {
        std::unique_ptr<Instance> synth;
        float rate;
        Stereo out;
        int64_t rendered = 0;
    };
    std::vector<Voice> voices;
    for (int n = 0; n < 64; ++n) {
        Voice v;
        v.rate = rates[n % 8];
        v.synth = std::make_unique<Instance>(library);
        voices.push_back(std::move(v));
    }
    for (Voice& v : voices) {
        v.synth->start(v.rate);
        sineOnly(*v.synth);
        v.synth->noteOn(69);
        const int64_t frames = (int64_t)(v.rate * 0.35f);
        v.out.left.assign(frames, 0.0f);
        v.out.right.assign(frames, 0.0f);
    }
    // All 64 render in turn, block by block, as a host with 64 tracks does.
    constexpr int kBlock = 512;
    bool busy = true;
    while (busy) {
        busy = false;
        for (Voice& v : voices) {
            const int64_t left = (int64_t)v.out.size() - v.rendered;
            if (left <= 0) continue;
            busy = true;
            const int n = (int)std::min<int64_t>(kBlock, left);
            v.synth->replace(&v.out.left[v.rendered], &v.out.right[v.rendered], n);
            v.rendered += n;
        }
    }
    for (size_t n = 0; n < voices.size(); ++n) {
        const Voice& v = voices[n];
        const std::string what = concat("instance ", n, " at ", v.rate, " Hz");
        checkFinite(v.out, what);
        const double f = measureFrequency(v.out.left, (size_t)(v.rate * 0.1f), v.out.size(), v.rate);
        check(std::abs(f - 440.0) <= 0.44, what, ": note 69 measures ", f, " Hz");
    }
}

}  // namespace ostrel::validate
