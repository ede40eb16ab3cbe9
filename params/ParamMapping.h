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

#include "params/ParamDescriptor.h"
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

// Converts host value x (clamped here as well) for parameter index 1..93 and
// stores the engine value in rec; "F.Mode" stores the mode the record's
// filter type accepts. Index 0 (the channel, not part of a program) and
// indices outside 0..93 store nothing.
void storeParameter(int index, float x, SynthProgram& rec, float nyquist);

// The host value 0..1 of parameter index 1..93 in rec; 0.0 for any other index.
float readParameter(int index, const SynthProgram& rec, float nyquist);

// The values parameter index 1..93 can hold in a record, in stored units:
// exactly what storeParameter can store for host values 0..1, with the
// cutoff taking any value from 0 to nyquist (a record saved at another rate
// lies off this rate's grid). Empty (lowest > highest) for any other index.
StoredRange storedRange(int index, float nyquist);

// Whether the value rec holds for parameter index lies within its stored
// range. NaN and negative zero never do: the parameter path stores neither.
bool storedValueInRange(int index, const SynthProgram& rec, float nyquist);

// Whether host value x is the one readParameter answers for an in-range
// value rec already holds. Setting such a value keeps the stored value bit
// for bit: a host or a restore that sets back what it read must not move the
// cutoff down a step or a scaled float by its last bit.
bool hostValueKeepsStored(int index, float x, const SynthProgram& rec, float nyquist);

// Parameter 0, the MIDI channel 0..15.
int channelFromHost(float x);
float channelToHost(int channel);

}  // namespace ostrel::params
