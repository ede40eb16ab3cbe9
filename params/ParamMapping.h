// Host values 0..1 to engine values and back, as stored in a program record.
// These functions only convert and store; the engine-side effects of a change
// (cutoff ramp, envelopes, LFOs, glide and arpeggio timing, the filter
// object's mode) belong to the audio thread when it picks the value up.
//
// All arithmetic is single precision, each step rounded to float, so that
// automation written by any build reads back to the same engine values.
// Safe on any thread: record fields are read and written through the shared
// record helpers; nothing allocates.
#pragma once

#include "plugin/SynthProgram.h"

namespace ostrel::params {

// A host value as the conversions expect it: NaN becomes 0, the rest is
// clamped to 0..1 (infinities included).
float clampHostValue(float x);

// The quantiser of every stepped parameter: list index 0..n chosen by x.
// Step k covers x in [(k - 0.5)/(n + 1), (k + 0.5)/(n + 1)); its inverse is
// k/(n + 1).
int stepIndex(int n, float x);

// s * x + 0.5 truncated toward zero (s * x rounded half up for x in 0..1).
int roundedInt(float s, float x);

// The cutoff's 1001 steps of nyquist/1000. Both directions floor, so a value
// read back can land one step low through float rounding.
float cutoffFromHost(float x, float nyquist);
float cutoffToHost(float cutoff, float nyquist);

// The filter mode a filter type keeps: "Dirty" clamps to 0..3, "Moog2",
// "Ch12db" and "8580" take any mode, the low-pass-only types keep 0.
int acceptedFilterMode(int filterType, int mode);

// Converts host value x (clamped here as well) for parameter index 1..93 and
// stores the engine value in rec; "F.Mode" stores the mode the record's
// filter type accepts. Index 0 (the channel, not part of a program) and
// indices outside 0..93 store nothing.
void storeParameter(int index, float x, SynthProgram& rec, float nyquist);

// The host value 0..1 of parameter index 1..93 in rec; 0.0 for any other index.
float readParameter(int index, const SynthProgram& rec, float nyquist);

// Parameter 0, the MIDI channel 0..15.
int channelFromHost(float x);
float channelToHost(int channel);

}  // namespace ostrel::params
