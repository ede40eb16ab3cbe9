#include "params/PortValue.h"

#include <cmath>
#include <cstring>

#include "params/ParamFields.h"
#include "params/ParamIndex.h"
#include "params/ParamMapping.h"

namespace ostrel::params {

namespace {

constexpr float kSwitchOn = 1.0f;
constexpr float kSwitchOff = 0.0f;

// A continuous value's host value is found within this many float steps of
// the direct inverse: a stored value is span * x rounded once, so the host
// value that made it lies within one or two steps of stored / span.
constexpr int kHostValueSearchSteps = 2;

SynthProgram blankRecord() {
    SynthProgram rec;
    std::memset(&rec, 0, sizeof rec);
    return rec;
}

// NaN counts as the lowest value, as a NaN host value does.
float clampToRange(float value, PortRange range) {
    if (!(value > range.minimum)) return range.minimum;
    if (value > range.maximum) return range.maximum;
    return value;
}

float storedFloat(int index, float x, float nyquist) {
    SynthProgram scratch = blankRecord();
    storeParameter(index, x, scratch, nyquist);
    return readField(scratch, index).asFloat;
}

// The host value the VST 2 path reads back for a stored value.
float hostValueOfStored(int index, float stored, float nyquist) {
    SynthProgram scratch = blankRecord();
    const FieldPointer field = fieldOf(scratch, index);
    if (field.asFloat) storeField(*field.asFloat, stored);
    if (field.asInt) storeField(*field.asInt, static_cast<int32_t>(stored));
    if (field.asFlag) storeField(*field.asFlag, static_cast<uint8_t>(stored != 0.0f ? 1 : 0));
    return readParameter(index, scratch, nyquist);
}

// Among the host values next to the direct inverse, the one that stores
// value itself, else the one that stores the nearest value.
float continuousHostValue(int index, float value, float nyquist) {
    const float direct = hostValueOfStored(index, value, nyquist);
    float best = direct;
    float bestDistance = std::fabs(storedFloat(index, direct, nyquist) - value);
    float below = direct;
    float above = direct;
    for (int step = 0; step < kHostValueSearchSteps && bestDistance != 0.0f; ++step) {
        above = std::nextafter(above, 2.0f);
        below = std::nextafter(below, -1.0f);
        for (const float x : {above, below}) {
            if (x < 0.0f || x > 1.0f) continue;
            const float distance = std::fabs(storedFloat(index, x, nyquist) - value);
            if (distance < bestDistance) {
                best = x;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// The smallest host value that selects cutoff step k: k / 1000 itself can
// floor to the step below.
float hostValueOfCutoffStep(int k) {
    const float steps = catalogue()[kCutoff].span();
    float x = static_cast<float>(k) / steps;
    while (std::floor(x * steps) < static_cast<float>(k)) x = std::nextafter(x, 2.0f);
    return x;
}

float cutoffHostValue(float hz, float nyquist) {
    // Before any rate is known there is no grid: the lowest step.
    if (!(nyquist > 0.0f)) return 0.0f;
    const int steps = catalogue()[kCutoff].highest;
    int k = static_cast<int>(std::floor(static_cast<double>(hz) / nyquist * steps));
    if (k < 0) k = 0;
    if (k >= steps) return hostValueOfCutoffStep(steps);
    const float low = cutoffFromHost(hostValueOfCutoffStep(k), nyquist);
    const float high = cutoffFromHost(hostValueOfCutoffStep(k + 1), nyquist);
    // The nearer step; halfway goes up, as the rounded parameters round.
    return hostValueOfCutoffStep(hz - low < high - hz ? k : k + 1);
}

}  // namespace

PortRange portRange(int index, float nyquist) {
    if (!isParamIndex(index)) return {1.0f, 0.0f};
    if (index == kChannel) return {channelToPort(0), channelToPort(kNumChannels - 1)};
    const StoredRange range = catalogue()[index].range(nyquist);
    return {static_cast<float>(range.lowest), static_cast<float>(range.highest)};
}

float hostValueFromPort(int index, float portValue, float nyquist) {
    if (!isProgramParameter(index)) return 0.0f;
    const ParamDescriptor& d = catalogue()[index];
    const float value = clampToRange(portValue, portRange(index, nyquist));
    switch (d.conversion) {
        case Conversion::Rounded:
        case Conversion::Stepped:
        case Conversion::FilterMode:
        case Conversion::Whole:
            return hostValueOfStored(index, std::floor(value + 0.5f), nyquist);
        case Conversion::Switch:
            // A toggled port is on above zero.
            return value > 0.0f ? kSwitchOn : kSwitchOff;
        case Conversion::Cutoff:
            return cutoffHostValue(value, nyquist);
        case Conversion::Scaled:
        case Conversion::Centred:
            return continuousHostValue(index, value, nyquist);
    }
    return 0.0f;
}

void storePortValue(int index, float portValue, SynthProgram& rec, float nyquist) {
    storeParameter(index, hostValueFromPort(index, portValue, nyquist), rec, nyquist);
}

float readPortValue(int index, const SynthProgram& rec, float nyquist) {
    if (!isProgramParameter(index)) return 0.0f;
    const FieldValue v = readField(rec, index);
    switch (v.type) {
        case FieldValue::Type::Float:
            return v.asFloat;
        case FieldValue::Type::Int:
            return static_cast<float>(v.asInt);
        case FieldValue::Type::Flag:
            return v.asInt != 0 ? kSwitchOn : kSwitchOff;
        case FieldValue::Type::None:
            break;
    }
    return 0.0f;
}

float channelToPort(int channel) { return static_cast<float>(channel + 1); }

int channelFromPort(float portValue) {
    const float value = clampToRange(portValue, portRange(kChannel, 0.0f));
    return static_cast<int>(std::floor(value + 0.5f)) - 1;
}

}  // namespace ostrel::params
