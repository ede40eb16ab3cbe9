// Sounds and scores the cases share, set through the parameters as a host
// would set them.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/validation/Host.h"
#include "tests/validation/Signal.h"

namespace ostrel::validate {

// Host value that selects entry k of a list of n entries.
inline float listValue(int k, int n) { return (float)k / (float)n; }
// Host value that selects filter type k (0 "None" .. 7).
inline float filterType(int k) { return listValue(k, 8); }

// Oscillator 1 as a sine, oscillators 2 and 3 silent: a pure tone at the note.
void sineOnly(Instance& synth);
// A busy sound: three oscillators, the given filter type and mode with strong
// resonance, glide, LFO, envelope, controller and HFO modulation, and the
// arpeggiator when asked.
void busyPatch(Instance& synth, int filterTypeIndex, int filterMode, bool arpeggio);
// Every parameter but the channel set to a random host value.
void randomPatch(Instance& synth, Random& random);
// A bank with edited programs 0, 5, 77 and 127 (renamed), left on program 5;
// it renders a little silence after each program's edits.
void editedBank(Instance& synth, uint64_t seed);
// Frames editedBank renders in all.
constexpr int64_t kEditedBankFrames = 4 * 1024;

// Notes, controllers and a program change at frames that straddle the block
// boundaries of every block size used, at most one event per frame, within
// the given length.
Score boundaryScore(int64_t frames);

constexpr float kSampleRates[] = {8000.0f,  11025.0f, 16000.0f, 22050.0f,  32000.0f, 44100.0f,
                                  48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};

}  // namespace ostrel::validate
