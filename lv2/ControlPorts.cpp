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
    seen[params::kChannel].store(bitsOf(params::channelToPort(instrument.getMidiChannel())), std::memory_order_relaxed);
    for (int index = params::kChannel + 1; index < params::kNumParams; ++index) {
        float value = params::readPortValue(index, record, kDescriptionRate * 0.5f);
        if (index == params::kCutoff) value = value / kDescriptionRate * sampleRate;
        seen[index].store(bitsOf(value), std::memory_order_relaxed);
    }
}

// The host writes its ports on its own threads; a value read while it is
// being written is still one float or the other.
float ControlPorts::portValue(const float* port) {
    return std::atomic_ref<float>(*const_cast<float*>(port)).load(std::memory_order_relaxed);
}

int ControlPorts::apply(Instrument& instrument, float nyquist) {
    int count = 0;
    for (int index = 0; index < params::kNumParams; ++index) {
        if (!ports[index]) continue;
        const float value = portValue(ports[index]);
        const uint32_t bits = bitsOf(value);
        if (bits == seen[index].load(std::memory_order_relaxed)) continue;
        seen[index].store(bits, std::memory_order_relaxed);
        ++count;
        if (index == params::kChannel) {
            instrument.setParameter(index, params::channelToHost(params::channelFromPort(value)));
        } else if (bits == bitsOf(params::readPortValue(index, instrument.program(instrument.getProgram()), nyquist))) {
            // The value the instrument holds (a preset's port beside its
            // record, a state's port beside the state): set again as it is,
            // so a value no port step names (a cutoff stored at another
            // rate) stays exact.
            instrument.setParameter(index, instrument.getParameter(index));
        } else {
            instrument.setParameter(index, params::hostValueFromPort(index, value, nyquist));
        }
    }
    return count;
}

void ControlPorts::pendingInto(SynthProgram& record, int32_t& channel, float nyquist) const {
    for (int index = 0; index < params::kNumParams; ++index) {
        const float* port = ports[index];
        if (!port) continue;
        const float value = portValue(port);
        if (bitsOf(value) == seen[index].load(std::memory_order_relaxed)) continue;
        if (bitsOf(value) == bitsOf(params::readPortValue(index, record, nyquist))) continue;
        if (index == params::kChannel) {
            channel = params::channelFromPort(value);
            continue;
        }
        // As the instrument stores a parameter.
        const float host = params::hostValueFromPort(index, value, nyquist);
        if (!params::hostValueKeepsStored(index, host, record, nyquist))
            params::storeParameter(index, host, record, nyquist);
    }
}

}  // namespace ostrel::lv2
