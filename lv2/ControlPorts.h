// The parameters' control ports as the plug-in reads them: at the start of
// each run, a port whose value differs from the one last seen goes through
// the instrument's parameter path, so a host that leaves a port alone never
// overrides what MIDI controllers, program switches or a restored state set,
// and a port it moved is taken even when a state was restored since (a host
// that sets the ports it saved beside the state, then the state).
// Values are compared bit for bit, so a NaN the host keeps writing is taken
// once (as the nearest end of the port's range, as any bad value is).
// Audio thread, except where a call says otherwise; no allocation.
#pragma once

#include <atomic>
#include <cstdint>

#include "params/ParamIndex.h"
#include "params/SynthProgram.h"

namespace ostrel {

class Instrument;

namespace lv2 {

class ControlPorts {
public:
    // Audio stopped: the values a host gives the ports before it touches them
    // (the descriptions' defaults), at the given rate.
    void expectDefaults(const Instrument& instrument, float sampleRate);

    void connect(int index, const float* data) { ports[index] = data; }

    // Every changed port into the instrument; answers how many.
    int apply(Instrument& instrument, float nyquist);

    // Any thread, while runs go on: the ports the next run will take, laid
    // over a copy of the current program and the channel, so that a state
    // saved before that run holds them (a host saves right after an edit).
    void pendingInto(SynthProgram& record, int32_t& channel, float nyquist) const;

private:
    static float portValue(const float* port);

    const float* ports[params::kNumParams] = {};
    std::atomic<uint32_t> seen[params::kNumParams] = {};
};

}  // namespace lv2
}  // namespace ostrel
