// Silence is exact: no note renders zeros, and a released note comes back to
// exact zero through every filter, with no subnormal sample on the way.
#include "tests/validation/Cases.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {

void silentWithoutNote(const Options& options) {
    Instance synth(sharedLibrary(options));
    synth.start(44100.0f);
    for (int type = 0; type < 8; ++type) {
        synth.setParameter(5, filterType(type));
        synth.setParameter(8, 1.0f);
        synth.resume();
        const Stereo out = synth.render(8192);
        checkExactSilence(out, concat("no note, filter type ", type));
    }
    // Controllers and program changes alone start nothing either.
    synth.send({{0, 0xB0, 1, 100}, {1, 0xB0, 7, 127}, {2, 0xC0, 9, 0}, {3, 0x80, 60, 0}});
    checkExactSilence(synth.render(4096), "controllers, program change and a note off without a note");
}

void exactZeroAfterRelease(const Options& options) {
    const Library& library = sharedLibrary(options);
    for (float rate : {44100.0f, 48000.0f}) {
        for (int type = 0; type < 8; ++type) {
            Instance synth(library);
            synth.start(rate);
            synth.setParameter(5, filterType(type));
            synth.setParameter(6, listValue(type % 4, 4));
            synth.setParameter(7, 0.3f);
            synth.setParameter(8, 0.9f);
            // Env1 keeps its defaults: sustain 0.75, release 0.5 s full scale,
            // so the release ends 0.375 s after the note off.
            const std::string what = concat(rate, " Hz, filter type ", type);
            synth.noteOn(45, 127);
            const Stereo held = synth.render((int64_t)(rate * 0.3f));
            check(peak(held) > 0.01f, what, ": the note is silent");
            synth.noteOff(45);
            const Stereo released = synth.render((int64_t)(rate * 0.7f));
            checkFinite(held, what);
            checkFinite(released, what);
            checkNoSubnormal(held, what);
            checkNoSubnormal(released, what);
            checkExactSilence(released, concat(what, ", 0.4 s after the note off"), (size_t)(rate * 0.4f));
        }
    }
}

}  // namespace ostrel::validate
