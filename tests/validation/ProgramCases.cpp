// Program changes from the host and from MIDI while notes sound.
#include <cstdio>

#include "tests/validation/Cases.h"
#include "tests/validation/Catalogue.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {

// Applies one random action per block and keeps expected as the program that should then be
// current. Only a valid effSetProgram or a MIDI program change with status 0xC0 moves it.
// Out-of-range numbers and changes on another channel must leave it alone, so program and name are
// compared after every block, whatever the action was.
void programChangesWhileSounding(const Options& options) {
    Instance synth(sharedLibrary(options));
    synth.start(44100.0f);
    // Programs 0..7 differ in filter, waves and arpeggio; the rest keep the defaults.
    for (int p = 0; p < 8; ++p) {
        synth.setProgram(p);
        // Filter type p takes mode p % 4, so type 6 gets mode 2, and the arpeggiator is on for
        // programs 0, 3 and 6.
        busyPatch(synth, p, p % 4, p % 3 == 0);
        synth.setParameter(15, listValue(p % 5, 5));
    }
    synth.setProgram(0);
    Random random(11);
    VstInt32 expected = 0;
    std::vector<VstIntPtr> ignored = {-1, 128, 129, 1000, -128, 0x7FFFFFFF};
    // With a 32-bit VstIntPtr the cast would reduce this value to 3, a valid program that must not
    // be ignored, so it joins the list only where the type can hold it.
    if (sizeof(VstIntPtr) == 8)
        ignored.push_back((VstIntPtr)((int64_t)1 << 32) + 3);  // a program number only once truncated
    // 4 s at 44100 Hz in blocks of 256, a note change every 4th block and a
    // program action before every block.
    constexpr int kBlock = 256, kBlocks = 690;
    uint8_t note = 60;
    for (int b = 0; b < kBlocks; ++b) {
        std::vector<Midi> events;
        if (b % 4 == 0) {
            // The old note ends at frame 0 and the new one starts at frame 1, which keeps the
            // events in frame order.
            events.push_back({0, 0x80, note, 0});
            note = (uint8_t)(36 + random.below(48));
            events.push_back({1, 0x90, note, (uint8_t)(1 + random.below(127))});
        }
        std::string action;
        switch (random.below(5)) {
            case 0: {
                const VstInt32 n = random.below(kProgramCount);
                synth.setProgram(n);
                expected = n;
                action = concat("effSetProgram(", n, ")");
                break;
            }
            case 1: {
                const VstIntPtr n = ignored[random.below((int)ignored.size())];
                synth.setProgram(n);
                action = concat("effSetProgram(", n, "), to be ignored");
                break;
            }
            case 2: {
                const uint8_t n = (uint8_t)random.below(kProgramCount);
                // The offset falls in 2..255, after both note events and still inside the block.
                events.push_back({2 + random.below(kBlock - 2), 0xC0, n, 0});
                expected = n;
                action = concat("MIDI program change ", (int)n);
                break;
            }
            case 3: {
                // Status 0xC3 addresses the fourth channel, so expected stays as it is.
                events.push_back({2 + random.below(kBlock - 2), 0xC3, (uint8_t)random.below(kProgramCount), 0});
                action = "a program change on another channel";
                break;
            }
            default:
                action = "nothing";
                break;
        }
        if (!events.empty()) synth.send(events);
        float left[kBlock], right[kBlock];
        synth.replace(left, right, kBlock);
        Stereo block{{left, left + kBlock}, {right, right + kBlock}};
        checkFinite(block, concat("block ", b, " after ", action), (int64_t)b * kBlock);
        // The comparison follows the rendering because a MIDI change is dated to a frame inside
        // this block.
        check(synth.program() == expected, "block ", b, " after ", action, ": program ", synth.program(),
              " instead of ", expected);
        char name[32];
        // Names count from 1, so program 5 must read "OstrelSynth #6".
        std::snprintf(name, sizeof name, "OstrelSynth #%d", expected + 1);
        check(synth.programName() == name, "block ", b, " after ", action, ": current program named \"",
              synth.programName(), "\"");
    }
}

}  // namespace ostrel::validate
