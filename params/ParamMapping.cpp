/*
 * Converts between host values 0..1 and the units a program record stores, choosing the arithmetic
 * by the conversion rule in the parameter's catalogue row. A store clamps the host value, converts
 * it and writes through the field pointer; a read loads the field and applies the inverse. No
 * state is kept between calls, so a value survives the round trip only while the two switches stay
 * matching inverses, rule by rule.
 */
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

using Rule = Conversion;

// A catalogue row as the conversions take it. The scale is exact: every span
// is a small whole number.
struct HostConversion {
    Rule rule;
    float scale;
    int offset;
    int lastStep;
};

HostConversion conversionOf(const ParamDescriptor& d) {
    // The arpeggio's list, stored as -1..7, gives offset -1 and lastStep 8.
    return {d.conversion, d.span(), d.lowest, d.highest - d.lowest};
}

// Stored integers come back through a wide sum so that a damaged record
// cannot overflow; for every value the parameter path stores, this is the
// plain int sum.
float intToHost(int32_t value, int offset, float divisor) {
    // With offset -1, a stored 2147483647 becomes 2147483648, which no longer fits an int.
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
    // With n = 4, x = 0.4 gives 2.5 and so step 2, whose inverse 2/5 is 0.4 again.
    float v = static_cast<float>(n + 1) * x + 0.5f;
    v = std::floor(v);
    // Clamped before the conversion to int, which keeps it defined for any x.
    if (!(v >= 0.0f)) return 0;
    // x = 1 always reaches n + 1 after the floor, so the top step has to absorb it: with n = 4,
    // step 4 runs from 0.7 to 1.
    if (v >= static_cast<float>(n)) return n;
    return static_cast<int>(v);
}

int roundedInt(float s, float x) { return truncateToInt(s * x + 0.5f); }

constexpr float kCutoffStepsPerRange = catalogue()[kCutoff].span();

float cutoffFromHost(float x, float nyquist) {
    // At a nyquist of 22050, x = 0.5004 floors to step 500 and gives 11025.
    const float a = std::floor(x * kCutoffStepsPerRange);
    const float b = a / kCutoffStepsPerRange;
    return b * nyquist;
}

float cutoffToHost(float cutoff, float nyquist) {
    // The division needs a nyquist above zero.
    float t = cutoff / nyquist;
    t = t * kCutoffStepsPerRange;
    t = std::floor(t);
    return t / kCutoffStepsPerRange;
}

void storeParameter(int index, float x, SynthProgram& rec, float nyquist) {
    if (!isProgramParameter(index)) return;
    const HostConversion c = conversionOf(catalogue()[index]);
    const FieldPointer field = fieldOf(rec, index);
    x = clampHostValue(x);
    switch (c.rule) {
        case Rule::Scaled:
            storeField(*field.asFloat, c.scale * x);
            return;
        case Rule::Rounded:
            // For a range of -12..12 the scale is 24: x = 0.5 gives 12.5, truncates to 12 and
            // stores 0. The offset is added after truncating, because truncation toward zero would
            // round negative values the other way.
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
            // The result depends on the filter type already in rec, so a caller that sets both
            // must store the type first.
            storeField(*field.asInt, ostrel::acceptedFilterMode(loadField(rec.filterType), stepIndex(c.lastStep, x)));
            return;
        case Rule::Centred:
            storeField(*field.asFloat, (x - 0.5f) * 2.0f);
            return;
    }
}

float readParameter(int index, const SynthProgram& rec, float nyquist) {
    if (!isProgramParameter(index)) return 0.0f;
    const HostConversion c = conversionOf(catalogue()[index]);
    const FieldValue v = readField(rec, index);
    switch (c.rule) {
        case Rule::Scaled:
            return v.asFloat / c.scale;
        case Rule::Rounded:
            return intToHost(v.asInt, c.offset, c.scale);
        case Rule::Stepped:
        case Rule::FilterMode:
            // Dividing by the number of steps means the last of four modes reads 0.75, not 1;
            // stepIndex turns that into 3.5 and so back into 3.
            return intToHost(v.asInt, c.offset, static_cast<float>(c.lastStep + 1));
        case Rule::Whole:
            return (v.asFloat - static_cast<float>(c.offset)) / c.scale;
        case Rule::Switch:
            return v.asInt != 0 ? 1.0f : 0.0f;
        case Rule::Cutoff:
            return cutoffToHost(v.asFloat, nyquist);
        case Rule::Centred:
            return (v.asFloat + 1.0f) * 0.5f;
    }
    return 0.0f;
}

StoredRange storedRange(int index, float nyquist) {
    if (!isProgramParameter(index)) return {1.0, 0.0};
    return catalogue()[index].range(nyquist);
}

bool storedValueInRange(int index, const SynthProgram& rec, float nyquist) {
    const FieldValue v = readField(rec, index);
    double value = 0.0;
    switch (v.type) {
        case FieldValue::Type::Float:
            // Negative zero compares equal to zero and would pass the range test below, so its
            // sign is checked here.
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
    // Both comparisons are false for NaN, which rejects it without a separate test.
    return value >= range.lowest && value <= range.highest;
}

bool hostValueKeepsStored(int index, float x, const SynthProgram& rec, float nyquist) {
    // The range test matters even when x matches: a damaged switch byte of 2 reads as 1.0, yet
    // setting 1.0 must still replace it with 1.
    return storedValueInRange(index, rec, nyquist) && x == readParameter(index, rec, nyquist);
}

// x = 1 gives 15.5, which truncates to channel 15.
int channelFromHost(float x) { return roundedInt(catalogue()[kChannel].span(), clampHostValue(x)); }

float channelToHost(int channel) { return static_cast<float>(channel) / catalogue()[kChannel].span(); }

}  // namespace ostrel::params
