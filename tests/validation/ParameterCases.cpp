// Host automation at its roughest: random values for everything every 32
// frames, values outside 0..1, and the texts a host lists for every step.
#include <cmath>
#include <limits>
#include <set>

#include "tests/validation/Cases.h"
#include "tests/validation/Catalogue.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {

void randomValuesEvery32Frames(const Options& options) {
    Instance synth(sharedLibrary(options));
    synth.start(44100.0f);
    Random random(2024);
    // 2 s at 44100 Hz: 2756 blocks, each preceded by a new value for all 94
    // parameters and, every 16th block, a note on or off on whatever channel
    // the random channel parameter currently selects.
    constexpr int kBlock = 32, kBlocks = 2756;
    uint8_t note = 60;
    for (int b = 0; b < kBlocks; ++b) {
        for (int index = 0; index < kParameterCount; ++index) {
            synth.setParameter(index, random.unit());
            const float v = synth.getParameter(index);
            check(v >= 0.0f && v <= 1.0f, "block ", b, ": parameter ", index, " reads ", v);
        }
        if (b % 16 == 0) {
            const uint8_t channel = (uint8_t)std::lround(synth.getParameter(0) * 15.0f);
            if (b % 32 == 0) {
                note = (uint8_t)(24 + random.below(96));
                synth.noteOn(note, (uint8_t)(1 + random.below(127)), random.below(kBlock), channel);
            } else {
                synth.noteOff(note, random.below(kBlock), channel);
            }
        }
        float left[kBlock], right[kBlock];
        synth.replace(left, right, kBlock);
        Stereo block{{left, left + kBlock}, {right, right + kBlock}};
        checkFinite(block, "random automation", (int64_t)b * kBlock);
    }
}

void valuesOutsideTheRange(const Options& options) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float value;
    } values[] = {
        {"-1", -1.0f},
        {"-0.5", -0.5f},
        {"-0", -0.0f},
        {"1+ulp", std::nextafter(1.0f, 2.0f)},
        {"1.5", 1.5f},
        {"2", 2.0f},
        {"100", 100.0f},
        {"1e30", 1.0e30f},
        {"-1e30", -1.0e30f},
        {"max", std::numeric_limits<float>::max()},
        {"-max", -std::numeric_limits<float>::max()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"NaN", nan},
        {"-NaN", -nan},
        {"+inf", inf},
        {"-inf", -inf},
    };
    Instance synth(sharedLibrary(options));
    synth.start(44100.0f);
    for (const auto& v : values) {
        for (int index = 0; index < kParameterCount; ++index) {
            synth.setParameter(index, v.value);
            const float back = synth.getParameter(index);
            check(back >= 0.0f && back <= 1.0f, "parameter ", index, " set to ", v.name, " reads ", back);
            synth.paramDisplay(index);
        }
        // Notes on whatever channel the value selected.
        const uint8_t channel = (uint8_t)std::lround(synth.getParameter(0) * 15.0f);
        synth.noteOn(60, 100, 0, channel);
        checkFinite(synth.render(2048), concat("rendering with every parameter at ", v.name));
        synth.noteOff(60, 0, channel);
        checkFinite(synth.render(1024), concat("releasing with every parameter at ", v.name));
    }
}

void everyStepHasItsOwnText(const Options& options) {
    Instance synth(sharedLibrary(options));
    synth.start(44100.0f);
    for (int index = 0; index < kParameterCount; ++index) {
        const Steps steps = parameterSteps(index);
        if (steps.kind == Steps::Continuous) continue;
        // The filter mode is a list only for the filter types that have modes.
        synth.setParameter(5, index == 6 ? filterType(1) : 0.0f);
        std::set<std::string> texts;
        for (int k = 0; k < steps.count; ++k) {
            synth.setParameter(index, steps.hostValue(k));
            const std::string text = synth.paramDisplay(index);
            if (!texts.insert(text).second)
                fail("parameter ", index, " (", expectedParameterName(index), "): step ", k, " of ", steps.count,
                     " shows \"", text, "\", the text of an earlier step");
        }
    }
}

}  // namespace ostrel::validate
