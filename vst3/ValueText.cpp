/*
 * Converts between a parameter's normalised value, its text and its plain value in the unit shown.
 * Each conversion passes through the VST 2 host value. Where the result depends on other settings,
 * the value is stored into a copy of the shown record and formatted or read back from there, so
 * the caller's settings stay as they were. A typed text is first compared with the texts of a
 * short list, then read as a number and converted as a plain value.
 */
#include "vst3/ValueText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "params/ParamCatalogue.h"
#include "params/ParamMapping.h"
#include "params/PortValue.h"
#include "vst3/NormalizedValue.h"
#include "vst3/ParamIds.h"

namespace ostrel::vst3adapter {

namespace {

// Lists and switches are matched by their texts; longer ranges are read as numbers.
constexpr int kMostMatchedSteps = 32;

bool isBlank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ') return false;
    return true;
}

bool readNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ') ++end;
    // Nothing but spaces may follow the number, so "12 Hz" is refused, and so are "inf" and "nan",
    // which strtod accepts.
    return *end == 0 && std::isfinite(value);
}

}  // namespace

int controllerValueOf(double normalized) {
    // Rounds to the nearest step: 0.5 gives floor(63.5 + 0.5) = 64. NaN becomes 0 in the clamp.
    return static_cast<int>(std::floor(clampNormalized(normalized) * kControllerSteps + 0.5));
}

void instrumentValueText(const ShownSettings& shown, int index, double normalized, char* text) {
    SynthProgram rec = shown.record;
    const float nyquist = shown.nyquist;
    const float h = hostValueOf(index, normalized);
    int channel = shown.midiChannel;
    // The channel is kept beside the record, so it is replaced on its own instead of being stored.
    if (index == params::kChannel)
        channel = params::channelFromHost(h);
    else if (!params::hostValueKeepsStored(index, h, rec, nyquist))
        params::storeParameter(index, h, rec, nyquist);
    params::formatParameterDisplay(index, rec, channel, text);
}

bool instrumentValueFromText(const ShownSettings& shown, int index, const char* text, double& normalized) {
    if (!text || !params::isParamIndex(index)) return false;
    const vst3::int32 steps = stepCountOf(index);
    char candidate[kValueTextSize];
    if (steps > 0 && steps <= kMostMatchedSteps) {
        // Tries every step at its exact place k / steps; the first entry with this text wins.
        for (int k = 0; k <= steps; ++k) {
            const double x = static_cast<double>(k) / steps;
            instrumentValueText(shown, index, x, candidate);
            if (std::strcmp(candidate, text) == 0) {
                normalized = x;
                return true;
            }
        }
    }
    const params::ParamDescriptor& d = params::kParamDescriptors[static_cast<size_t>(index)];
    double number = 0.0;
    const bool integerShown =
        d.display == params::DisplayKind::Integer || d.display == params::DisplayKind::TruncatedInteger;
    if (!(integerShown && isBlank(text)) && !readNumber(text, number)) return false;
    normalized = normalizedOfPlain(shown, index, number);
    return true;
}

double plainValueOf(const ShownSettings& shown, int index, double normalized) {
    const float h = hostValueOf(index, normalized);
    if (index == params::kChannel) return params::channelToPort(params::channelFromHost(h));
    SynthProgram rec = shown.record;
    const float nyquist = shown.nyquist;
    params::storeParameter(index, h, rec, nyquist);
    return params::readPortValue(index, rec, nyquist);
}

double normalizedOfPlain(const ShownSettings& shown, int index, double plain) {
    const auto value = static_cast<float>(plain);
    const float h = index == params::kChannel ? params::channelToHost(params::channelFromPort(value))
                                              : params::hostValueFromPort(index, value, shown.nyquist);
    return normalizedOf(index, h);
}

}  // namespace ostrel::vst3adapter
