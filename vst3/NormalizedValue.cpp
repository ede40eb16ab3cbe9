#include "vst3/NormalizedValue.h"

#include <cmath>

#include "params/ParamDescriptor.h"
#include "params/ParamMapping.h"

namespace ostrel::vst3adapter {

namespace {

using params::Conversion;

// A host value a VST 2 host sends for step k, k / (n + 1), lands a hair
// below k once multiplied back: this much lifts it onto its step again
// without moving k / n off its own (lists are far shorter than 1 / this).
constexpr double kStepTolerance = 1e-4;

const params::ParamDescriptor* descriptor(int index) {
    if (!params::isParamIndex(index)) return nullptr;
    return &params::kParamDescriptors[static_cast<size_t>(index)];
}

bool takesListPosition(const params::ParamDescriptor& d) {
    return d.conversion == Conversion::Stepped || d.conversion == Conversion::FilterMode;
}

}  // namespace

double clampNormalized(double x) {
    if (!(x >= 0.0)) return 0.0;
    return x > 1.0 ? 1.0 : x;
}

bool isListParam(int index) {
    const params::ParamDescriptor* d = descriptor(index);
    return d && takesListPosition(*d);
}

vst3::int32 stepCountOf(int index) {
    const params::ParamDescriptor* d = descriptor(index);
    if (!d) return 0;
    switch (d->conversion) {
        case Conversion::Stepped:
        case Conversion::FilterMode:
        case Conversion::Rounded:
        case Conversion::Whole:
        case Conversion::Switch:
            return d->highest - d->lowest;
        default:
            return 0;
    }
}

float hostValueOf(int index, double normalized) {
    const double x = clampNormalized(normalized);
    const params::ParamDescriptor* d = descriptor(index);
    if (!d || !takesListPosition(*d)) return static_cast<float>(x);
    const int n = d->highest - d->lowest;
    int k = static_cast<int>(std::floor(x * (n + 1) + kStepTolerance));
    if (k > n) k = n;
    return static_cast<float>(k) / static_cast<float>(n + 1);
}

double normalizedOf(int index, float hostValue) {
    const params::ParamDescriptor* d = descriptor(index);
    const float h = params::clampHostValue(hostValue);
    if (!d || !takesListPosition(*d)) return h;
    const int n = d->highest - d->lowest;
    return n > 0 ? static_cast<double>(params::stepIndex(n, h)) / n : 0.0;
}

}  // namespace ostrel::vst3adapter
