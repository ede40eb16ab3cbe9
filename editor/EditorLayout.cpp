/*
 * Describes the panel as a constant table: one row per titled section, with its knobs and buttons
 * tied to parameter indexes. The editor's createControls walks the rows and makes a control for
 * each entry, so the index written here decides which parameter a control drives. The count before
 * each list bounds that walk and has to match the entries. The rows use each index from 0 to 93
 * once; a repeated index would make the later control replace the earlier one in the editor's
 * arrays.
 */
#include "editor/EditorLayout.h"

namespace ostrel::editor {

namespace {

// Picks parameter and caption with the same n, from 0 to 3, so they cannot drift apart: osc(20, 2)
// is parameter 22, "Waveform". The array is local, but the returned pointer leads to a string
// literal, which outlives the call.
constexpr KnobPlace osc(int first, int n) {
    const char* captions[4] = {"Coarse", "Fine", "Waveform", "Pulsewidth"};
    return KnobPlace{first + n, captions[n]};
}

// n runs from 0 to 4, and the three envelopes start five apart without gaps: env(39, 3) is
// parameter 42, "Sustain", and the next envelope begins at 44.
constexpr KnobPlace env(int first, int n) {
    const char* captions[5] = {"Attack", "Hold", "Decay", "Sustain", "Release"};
    return KnobPlace{first + n, captions[n]};
}

// Slots start four apart, from 61 to 89: slot(69, 2) is parameter 71, "Amount".
constexpr KnobPlace slot(int first, int n) {
    const char* captions[4] = {"Source", "Destination", "Amount", "Multiply"};
    return KnobPlace{first + n, captions[n]};
}

}  // namespace

// Table order is creation order. The slot boxes run 1 to 4 along the upper
// row and 5 to 8 along the lower, while the slots' parameters run down the
// columns: box 1 holds slot 1, box 5 slot 2, box 2 slot 3, and so on.
const Section kSections[kNumSections] = {
    {"Mixer", 210, 453, 6, 107, 212, 40, 5,
     {{1, "Volume"}, {2, "Panning"}, {17, "Osc #1"}, {24, "Osc #2"}, {31, "Osc #3"}}, 0, {}},
    {"Filter", 462, 705, 6, 107, 464, 40, 5,
     {{5, "Type"}, {6, "Mode"}, {7, "Cutoff"}, {8, "Resonance"}, {93, "Parameter"}}, 0, {}},
    {"Tuning", 714, 813, 6, 107, 716, 40, 2, {{3, "Coarse"}, {4, "Fine"}}, 0, {}},
    {"Oscillator 1", 6, 249, 116, 217, 8, 150, 4, {osc(13, 0), osc(13, 1), osc(13, 2), osc(13, 3)}, 2,
     {{18, "Ring", 200, 150}, {19, "Sync", 200, 198}}},
    {"Oscillator 2", 6, 249, 226, 327, 8, 260, 4, {osc(20, 0), osc(20, 1), osc(20, 2), osc(20, 3)}, 2,
     {{25, "Ring", 200, 260}, {26, "Sync", 200, 308}}},
    {"Oscillator 3", 6, 249, 336, 437, 8, 370, 4, {osc(27, 0), osc(27, 1), osc(27, 2), osc(27, 3)}, 2,
     {{32, "Ring", 200, 370}, {33, "Sync", 200, 418}}},
    {"Amplifier Envelope", 258, 501, 116, 217, 260, 150, 5,
     {env(34, 0), env(34, 1), env(34, 2), env(34, 3), env(34, 4)}, 0, {}},
    {"Modulation Envelope 1", 258, 501, 226, 327, 260, 260, 5,
     {env(39, 0), env(39, 1), env(39, 2), env(39, 3), env(39, 4)}, 0, {}},
    {"Modulation Envelope 2", 258, 501, 336, 437, 260, 370, 5,
     {env(44, 0), env(44, 1), env(44, 2), env(44, 3), env(44, 4)}, 0, {}},
    {"Glide", 714, 813, 116, 217, 764, 150, 1, {{10, "Speed"}}, 1, {{9, "State", 716, 150}}},
    {"Arpeggio", 714, 813, 226, 327, 716, 260, 2, {{11, "Mode"}, {12, "Speed"}}, 0, {}},
    {"Midi", 738, 789, 336, 437, 740, 370, 1, {{0, "Channel"}}, 0, {}},
    {"Modulation Slot 1", 6, 201, 446, 547, 8, 480, 4, {slot(61, 0), slot(61, 1), slot(61, 2), slot(61, 3)}, 0, {}},
    {"Modulation Slot 5", 6, 201, 556, 657, 8, 590, 4, {slot(65, 0), slot(65, 1), slot(65, 2), slot(65, 3)}, 0, {}},
    {"Modulation Slot 2", 210, 405, 446, 547, 212, 480, 4, {slot(69, 0), slot(69, 1), slot(69, 2), slot(69, 3)}, 0,
     {}},
    {"Modulation Slot 6", 210, 405, 556, 657, 212, 590, 4, {slot(73, 0), slot(73, 1), slot(73, 2), slot(73, 3)}, 0,
     {}},
    {"Modulation Slot 3", 414, 609, 446, 547, 416, 480, 4, {slot(77, 0), slot(77, 1), slot(77, 2), slot(77, 3)}, 0,
     {}},
    {"Modulation Slot 7", 414, 609, 556, 657, 416, 590, 4, {slot(81, 0), slot(81, 1), slot(81, 2), slot(81, 3)}, 0,
     {}},
    {"Modulation Slot 4", 618, 813, 446, 547, 620, 480, 4, {slot(85, 0), slot(85, 1), slot(85, 2), slot(85, 3)}, 0,
     {}},
    {"Modulation Slot 8", 618, 813, 556, 657, 620, 590, 4, {slot(89, 0), slot(89, 1), slot(89, 2), slot(89, 3)}, 0,
     {}},
    {"LFO 1", 510, 705, 116, 217, 512, 150, 3, {{49, "Speed"}, {50, "Waveform"}, {51, "Pulsewidth"}}, 1,
     {{52, "Trigger", 656, 150}}},
    {"LFO 2", 510, 705, 226, 327, 512, 260, 3, {{53, "Speed"}, {54, "Waveform"}, {55, "Pulsewidth"}}, 1,
     {{56, "Trigger", 656, 260}}},
    {"HFO", 510, 705, 336, 437, 512, 370, 4, {{57, "Coarse"}, {58, "Fine"}, {59, "Waveform"}, {60, "Pulsewidth"}},
     0, {}},
};

}  // namespace ostrel::editor
