#include "lv2/ControlPorts.h"

#include <cstring>

#include "instrument/Instrument.h"
#include "params/ParamMapping.h"
#include "params/PortValue.h"

namespace ostrel::lv2 {

namespace {

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The rate the bundle's defaults were written at: the cutoff's default is a
// fraction of the rate, which a host multiplies by its own.
constexpr float kDescriptionRate = 44100.0f;

}  // namespace

void ControlPorts::expectDefaults(const Instrument& instrument, float sampleRate) {
    const SynthProgram& record = instrument.program(instrument.getProgram());
    seen[params::kChannel] = bitsOf(params::channelToPort(instrument.getMidiChannel()));
    for (int index = params::kChannel + 1; index < params::kNumParams; ++index) {
        float value = params::readPortValue(index, record, kDescriptionRate * 0.5f);
        if (index == params::kCutoff) value = value / kDescriptionRate * sampleRate;
        seen[index] = bitsOf(value);
    }
}

void ControlPorts::takeAsSeen() {
    for (int index = 0; index < params::kNumParams; ++index)
        if (ports[index]) seen[index] = bitsOf(*ports[index]);
}

int ControlPorts::apply(Instrument& instrument, float nyquist) {
    int count = 0;
    for (int index = 0; index < params::kNumParams; ++index) {
        if (!ports[index]) continue;
        const float value = *ports[index];
        const uint32_t bits = bitsOf(value);
        if (bits == seen[index]) continue;
        seen[index] = bits;
        ++count;
        if (index == params::kChannel)
            instrument.setParameter(index, params::channelToHost(params::channelFromPort(value)));
        else
            instrument.setParameter(index, params::hostValueFromPort(index, value, nyquist));
    }
    return count;
}

}  // namespace ostrel::lv2
