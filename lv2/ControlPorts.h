// The parameters' control ports as the plug-in reads them: at the start of
// each run, a port whose value differs from the one last seen goes through
// the instrument's parameter path, so a host that leaves a port alone never
// overrides what MIDI controllers, program switches or a restored state set.
// Values are compared bit for bit, so a NaN the host keeps writing is taken
// once (as the nearest end of the port's range, as any bad value is).
// Audio thread, except where a call says otherwise; no allocation.
#pragma once

#include <cstdint>

#include "params/ParamIndex.h"

namespace ostrel {

class Instrument;

namespace lv2 {

class ControlPorts {
public:
    // Audio stopped: the values a host gives the ports before it touches them
    // (the descriptions' defaults), at the given rate.
    void expectDefaults(const Instrument& instrument, float sampleRate);

    void connect(int index, const float* data) { ports[index] = data; }

    // What the ports hold now becomes what was last seen, nothing applied:
    // after a restored state, whose values must not be overridden by ports
    // the host had set before.
    void takeAsSeen();
    // Every changed port into the instrument; answers how many.
    int apply(Instrument& instrument, float nyquist);

private:
    const float* ports[params::kNumParams] = {};
    uint32_t seen[params::kNumParams] = {};
};

}  // namespace lv2
}  // namespace ostrel
