#include "params/ParamMapping.h"

#include <cmath>
#include <cstdint>

#include "filters/FilterTypes.h"
#include "params/ParamFields.h"
#include "params/ParamIndex.h"
#include "params/Truncate.h"

namespace ostrel::params {

namespace {

constexpr float kSwitchThreshold = 0.5f;
constexpr float kCutoffStepsPerRange = 1000.0f;
constexpr int kChannelScale = 15;

constexpr int kLastFilterMode = ostrel::kLastFilterMode;

enum class Rule {
    None,
    Scaled,      // v = scale * x
    Rounded,     // v = R(scale, x) + offset
    Stepped,     // v = stepIndex(lastStep, x) + offset
    Whole,       // v = floor(scale * x + 0.5) + offset, kept as a float
    Switch,      // on from 0.5
    Cutoff,      // the cutoff's own steps
    FilterMode,  // stepped, then whatever the filter type accepts
    Centred,     // v = (x - 0.5) * 2, the filter parameter -1..1
};

struct Conversion {
    Rule rule = Rule::None;
    float scale = 1.0f;
    int offset = 0;
    int lastStep = 0;
};

constexpr Conversion scaled(float scale) { return {Rule::Scaled, scale, 0, 0}; }
constexpr Conversion rounded(float scale, int offset) { return {Rule::Rounded, scale, offset, 0}; }
constexpr Conversion stepped(int lastStep, int offset) { return {Rule::Stepped, 1.0f, offset, lastStep}; }
constexpr Conversion whole(float scale, int offset) { return {Rule::Whole, scale, offset, 0}; }
constexpr Conversion only(Rule rule) { return {rule, 1.0f, 0, 0}; }

constexpr float kLevelScale = 5.0f;      // volumes 0..5, glide 0..5 s
constexpr float kUnitScale = 1.0f;       // panning, resonance, sustain levels
constexpr float kEnvTimeScale = 10.0f;   // envelope times 0..10 s
constexpr float kLfoSpeedScale = 50.0f;  // LFO speeds 0..50 Hz
constexpr float kCoarseScale = 100.0f;   // -50..50 semitones
constexpr int kCoarseOffset = -50;
constexpr float kFineScale = 200.0f;  // -100..100 cents
constexpr int kFineOffset = -100;
constexpr float kArpSpeedScale = 500.0f;  // 0..500 ms
constexpr float kPulseWidthScale = 65536.0f;
constexpr int kLastFilterType = static_cast<int>(ostrel::kFilterTypeCount) - 1;
constexpr int kLastArpStep = 8;  // -1 ("Off") .. 7
constexpr int kLastWave = 4;
constexpr int kLastModSource = 9;
constexpr int kLastModDestination = 16;
constexpr float kAmountScale = 200.0f;  // -100..100
constexpr int kAmountOffset = -100;
constexpr float kMultiplierScale = 100.0f;  // 0..100

Conversion modSlotConversion(int index) {
    // The same parameter of slot 1.
    switch (kMod1Source + (index - kMod1Source) % kModSlotParamCount) {
        case kMod1Source:
            return stepped(kLastModSource, 0);
        case kMod1Destination:
            return stepped(kLastModDestination, 0);
        case kMod1Amount:
            return whole(kAmountScale, kAmountOffset);
        default:
            return whole(kMultiplierScale, 0);
    }
}

Conversion conversionOf(int index) {
    if (isSwitchParameter(index)) return only(Rule::Switch);
    switch (index) {
        case kVolume:
        case kOsc1Volume:
        case kOsc2Volume:
        case kOsc3Volume:
        case kGlideSpeed:
            return scaled(kLevelScale);
        case kPanning:
        case kResonance:
        case kEnv1Sustain:
        case kModEnv1Sustain:
        case kModEnv2Sustain:
            return scaled(kUnitScale);
        case kEnv1Attack:
        case kEnv1Hold:
        case kEnv1Decay:
        case kEnv1Release:
        case kModEnv1Attack:
        case kModEnv1Hold:
        case kModEnv1Decay:
        case kModEnv1Release:
        case kModEnv2Attack:
        case kModEnv2Hold:
        case kModEnv2Decay:
        case kModEnv2Release:
            return scaled(kEnvTimeScale);
        case kLfo1Speed:
        case kLfo2Speed:
            return scaled(kLfoSpeedScale);
        case kCoarse:
        case kOsc1Coarse:
        case kOsc2Coarse:
        case kOsc3Coarse:
        case kHfoCoarse:
            return rounded(kCoarseScale, kCoarseOffset);
        case kFine:
        case kOsc1Fine:
        case kOsc2Fine:
        case kOsc3Fine:
        case kHfoFine:
            return rounded(kFineScale, kFineOffset);
        case kArpSpeed:
            return rounded(kArpSpeedScale, 0);
        case kOsc1PulseWidth:
        case kOsc2PulseWidth:
        case kOsc3PulseWidth:
        case kHfoPulseWidth:
        case kLfo1PulseWidth:
        case kLfo2PulseWidth:
            return rounded(kPulseWidthScale, 0);
        case kFilterType:
            return stepped(kLastFilterType, 0);
        case kArpMode:
            return stepped(kLastArpStep, -1);
        case kOsc1Wave:
        case kOsc2Wave:
        case kOsc3Wave:
        case kHfoWave:
        case kLfo1Wave:
        case kLfo2Wave:
            return stepped(kLastWave, 0);
        case kFilterMode:
            return {Rule::FilterMode, 1.0f, 0, kLastFilterMode};
        case kCutoff:
            return only(Rule::Cutoff);
        case kFilterParam:
            return only(Rule::Centred);
        default:
            break;
    }
    if (index >= kMod1Source && index <= kMod8Multiplier) return modSlotConversion(index);
    return {};
}

// Stored integers come back through a wide sum so that a damaged record
// cannot overflow; for every value the parameter path stores, this is the
// plain int sum.
float intToHost(int32_t value, int offset, float divisor) {
    return static_cast<float>(static_cast<int64_t>(value) - offset) / divisor;
}

}  // namespace

float clampHostValue(float x) {
    // NaN, negative values and negative zero all arrive as 0, so no value
    // text ever reads "-0.00000".
    if (!(x > 0.0f)) return 0.0f;
    if (x > 1.0f) return 1.0f;
    return x;
}

int stepIndex(int n, float x) {
    float v = static_cast<float>(n + 1) * x + 0.5f;
    v = std::floor(v);
    // Clamped before the conversion to int, which keeps it defined for any x.
    if (!(v >= 0.0f)) return 0;
    if (v >= static_cast<float>(n)) return n;
    return static_cast<int>(v);
}

int roundedInt(float s, float x) { return truncateToInt(s * x + 0.5f); }

float cutoffFromHost(float x, float nyquist) {
    const float a = std::floor(x * kCutoffStepsPerRange);
    const float b = a / kCutoffStepsPerRange;
    return b * nyquist;
}

float cutoffToHost(float cutoff, float nyquist) {
    float t = cutoff / nyquist;
    t = t * kCutoffStepsPerRange;
    t = std::floor(t);
    return t / kCutoffStepsPerRange;
}

void storeParameter(int index, float x, SynthProgram& rec, float nyquist) {
    const Conversion c = conversionOf(index);
    const FieldPointer field = fieldOf(rec, index);
    x = clampHostValue(x);
    switch (c.rule) {
        case Rule::Scaled:
            storeField(*field.asFloat, c.scale * x);
            return;
        case Rule::Rounded:
            storeField(*field.asInt, roundedInt(c.scale, x) + c.offset);
            return;
        case Rule::Stepped:
            storeField(*field.asInt, stepIndex(c.lastStep, x) + c.offset);
            return;
        case Rule::Whole:
            storeField(*field.asFloat, std::floor(c.scale * x + 0.5f) + static_cast<float>(c.offset));
            return;
        case Rule::Switch:
            storeField(*field.asFlag, static_cast<uint8_t>(x >= kSwitchThreshold ? 1 : 0));
            return;
        case Rule::Cutoff:
            storeField(*field.asFloat, cutoffFromHost(x, nyquist));
            return;
        case Rule::FilterMode:
            storeField(*field.asInt, ostrel::acceptedFilterMode(loadField(rec.filterType), stepIndex(c.lastStep, x)));
            return;
        case Rule::Centred:
            storeField(*field.asFloat, (x - 0.5f) * 2.0f);
            return;
        case Rule::None:
            return;
    }
}

float readParameter(int index, const SynthProgram& rec, float nyquist) {
    const Conversion c = conversionOf(index);
    const FieldValue v = readField(rec, index);
    switch (c.rule) {
        case Rule::Scaled:
            return v.asFloat / c.scale;
        case Rule::Rounded:
            return intToHost(v.asInt, c.offset, c.scale);
        case Rule::Stepped:
        case Rule::FilterMode:
            return intToHost(v.asInt, c.offset, static_cast<float>(c.lastStep + 1));
        case Rule::Whole:
            return (v.asFloat - static_cast<float>(c.offset)) / c.scale;
        case Rule::Switch:
            return v.asInt != 0 ? 1.0f : 0.0f;
        case Rule::Cutoff:
            return cutoffToHost(v.asFloat, nyquist);
        case Rule::Centred:
            return (v.asFloat + 1.0f) * 0.5f;
        case Rule::None:
            break;
    }
    return 0.0f;
}

StoredRange storedRange(int index, float nyquist) {
    const Conversion c = conversionOf(index);
    switch (c.rule) {
        case Rule::Scaled:
            return {0.0, c.scale};
        case Rule::Rounded:
        case Rule::Whole:
            return {static_cast<double>(c.offset), static_cast<double>(c.scale) + c.offset};
        case Rule::Stepped:
            return {static_cast<double>(c.offset), static_cast<double>(c.lastStep + c.offset)};
        case Rule::FilterMode:
            return {0.0, static_cast<double>(c.lastStep)};
        case Rule::Switch:
            return {0.0, 1.0};
        case Rule::Cutoff:
            return {0.0, nyquist};
        case Rule::Centred:
            return {-1.0, 1.0};
        case Rule::None:
            break;
    }
    return {1.0, 0.0};
}

bool storedValueInRange(int index, const SynthProgram& rec, float nyquist) {
    const FieldValue v = readField(rec, index);
    double value = 0.0;
    switch (v.type) {
        case FieldValue::Type::Float:
            if (v.asFloat == 0.0f && std::signbit(v.asFloat)) return false;
            value = v.asFloat;
            break;
        case FieldValue::Type::Int:
        case FieldValue::Type::Flag:
            value = v.asInt;
            break;
        case FieldValue::Type::None:
            return false;
    }
    const StoredRange range = storedRange(index, nyquist);
    return value >= range.lowest && value <= range.highest;
}

bool hostValueKeepsStored(int index, float x, const SynthProgram& rec, float nyquist) {
    return storedValueInRange(index, rec, nyquist) && x == readParameter(index, rec, nyquist);
}

int channelFromHost(float x) { return roundedInt(static_cast<float>(kChannelScale), clampHostValue(x)); }

float channelToHost(int channel) { return static_cast<float>(channel) / static_cast<float>(kChannelScale); }

}  // namespace ostrel::params
