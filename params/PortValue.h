// A parameter's value as a plug-in format with real-unit ports carries it
// (LV2 control ports): Hz, seconds, semitones, cents, milliseconds, list
// positions as stored, a switch as 0 or 1, the channel as shown 1..16.
//
// A port value goes in through the host-value path: it picks the host value
// 0..1 whose stored value the port value names, so a port lands on exactly
// the stored value (and sound) that the VST 2 host value showing the same
// text stores. Stepped values take the nearest step (the cutoff its nearest
// of the same 1001 steps); a continuous value keeps itself whenever some
// host value stores it, which every value read from a record does.
// Constant time, no allocation, any thread.
#pragma once

#include "params/ParamDescriptor.h"
#include "plugin/SynthProgram.h"

namespace ostrel::params {

struct PortRange {
    float minimum;
    float maximum;
};

// The port range of parameter index 0..93 in port units; the cutoff's is
// 0..nyquist. Empty (minimum > maximum) for any other index.
PortRange portRange(int index, float nyquist);

// The host value that stores what portValue names for parameter index
// 1..93. NaN and values outside the port range count as the nearest end;
// "F.Mode" answers the host value of the mode asked for, which the record's
// filter type then accepts or not. 0.0 for any other index.
float hostValueFromPort(int index, float portValue, float nyquist);

// Stores portValue for parameter index 1..93 in rec through hostValueFromPort.
void storePortValue(int index, float portValue, SynthProgram& rec, float nyquist);

// The port value of what rec stores for parameter index 1..93; 0.0 for any
// other index. A damaged record's value comes back as it is, out of range too.
float readPortValue(int index, const SynthProgram& rec, float nyquist);

// Parameter 0, the MIDI channel 0..15, shown and carried as 1..16.
float channelToPort(int channel);
int channelFromPort(float portValue);

}  // namespace ostrel::params
