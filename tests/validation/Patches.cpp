#include "tests/validation/Patches.h"

#include <cstdio>

#include "tests/validation/Catalogue.h"

namespace ostrel::validate {

void sineOnly(Instance& synth) {
    synth.setParameter(15, 0.6f);  // "Wave 1": Sine
    synth.setParameter(24, 0.0f);  // "Volume 2"
    synth.setParameter(31, 0.0f);  // "Volume 3"
}

void busyPatch(Instance& synth, int filterTypeIndex, int filterMode, bool arpeggio) {
    const struct {
        int index;
        float value;
    } settings[] = {
        {22, listValue(1, 5)},  // oscillator 2: Pulse
        {29, listValue(4, 5)},  // oscillator 3: Noise
        {31, 0.1f},             // quiet noise
        {5, filterType(filterTypeIndex)},
        {6, listValue(filterMode, 4)},
        {7, 0.35f},   // cutoff
        {8, 0.8f},    // resonance
        {9, 1.0f},    // glide on
        {10, 0.01f},  // 0.05 s
        {11, arpeggio ? listValue(3, 9) : 0.0f},
        {12, 0.1f},              // 50 ms steps
        {39, 0.001f},            // MEnv1 attack
        {41, 0.005f},            // MEnv1 decay
        {42, 0.3f},              // MEnv1 sustain
        {49, 0.1f},              // LFO 1 at 5 Hz
        {61, listValue(5, 10)},  // slot 1: LFO 1 -> Cutoff
        {62, listValue(2, 17)},
        {63, 0.75f},
        {64, 0.1f},
        {65, listValue(3, 10)},  // slot 2: MEnv 1 -> PW 2
        {66, listValue(12, 17)},
        {67, 1.0f},
        {68, 0.5f},
        {69, listValue(2, 10)},  // slot 3: Ctrl 1 -> Pitch
        {70, listValue(4, 17)},
        {71, 0.6f},
        {72, 0.02f},
        {73, listValue(7, 10)},  // slot 4: HFO -> Pitch3
        {74, listValue(10, 17)},
        {75, 0.55f},
        {76, 0.05f},
        {93, 0.7f},  // filter parameter
    };
    for (const auto& s : settings) synth.setParameter(s.index, s.value);
}

void randomPatch(Instance& synth, Random& random) {
    for (int index = 1; index < kParameterCount; ++index) synth.setParameter(index, random.unit());
}

void editedBank(Instance& synth, uint64_t seed) {
    Random random(seed);
    for (int program : {0, 5, 77, 127}) {
        synth.setProgram(program);
        randomPatch(synth, random);
        // Keep every program audible: envelope sustain up, master volume sane.
        synth.setParameter(1, 0.2f);
        synth.setParameter(37, 0.8f);
        char name[32];
        std::snprintf(name, sizeof name, "Edited program %d", program);
        synth.dispatch(effSetProgramName, 0, 0, name);
        // Audio runs between edits, as in a host: the cutoff glide settles.
        synth.render(1024);
    }
    synth.setProgram(5);
}

Score boundaryScore(int64_t frames) {
    Score score = {
        {0, 0x90, 60, 100},    {1, 0xB0, 1, 64},       {6, 0xB0, 75, 50},    {7, 0x90, 64, 90},
        {63, 0xB0, 76, 100},   {64, 0x80, 60, 0},      {65, 0xB0, 1, 20},    {511, 0xB0, 1, 0},
        {512, 0x90, 67, 110},  {513, 0xB0, 75, 90},    {1000, 0x90, 64, 0},  {2047, 0x90, 71, 60},
        {4095, 0x80, 64, 0},   {4096, 0x90, 72, 100},  {5000, 0xB0, 123, 0}, {5001, 0x90, 48, 127},
        {6143, 0xB0, 65, 0},   {6144, 0x90, 50, 80},   {8191, 0xB0, 1, 127}, {8192, 0x80, 48, 0},
        {8193, 0x90, 55, 100}, {8194, 0xB0, 65, 127},  {12287, 0x80, 55, 0}, {12288, 0x90, 62, 100},
        {16383, 0xB0, 76, 30}, {16384, 0x90, 57, 100}, {20000, 0xC0, 3, 0},  {20001, 0x90, 69, 100},
        {24575, 0x80, 69, 0},  {24576, 0x90, 45, 70},
    };
    while (!score.empty() && score.back().frame >= frames) score.pop_back();
    return score;
}

}  // namespace ostrel::validate
