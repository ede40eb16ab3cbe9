// The built-in demo: a short phrase on MIDI channel 1 that shows what a
// monophonic synth with glide and an arpeggiator does. Controller 65
// (portamento) switches glide on, a legato run of overlapping notes glides
// from note to note, and after a rest one long held note gives the
// arpeggiator time to play its pattern, at a slower tempo.
#pragma once

#include <vector>

#include "tools/render/MidiFile.h"

namespace ostrel::render {

midi::MidiSequence demoPhrase();

// The settings the demo plays with, when no program, preset or parameter is
// given: the arpeggiator off for the legato run, then switched on for the
// held note. Seconds from the start.
struct DemoSetting {
    double seconds;
    int index;
    float value;
};
std::vector<DemoSetting> demoSettings();

// The same settings for an LV2 instrument, by port symbol, in the ports' own
// units: the arpeggio off (-1), 100 ms a step, then "MinOct" (2).
struct DemoPortSetting {
    double seconds;
    const char* symbol;
    float value;
};
std::vector<DemoPortSetting> demoPortSettings();

}  // namespace ostrel::render
