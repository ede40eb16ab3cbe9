// The parameter catalogue: every fact about each of the 94 parameters,
// written once, in index order. The host texts, the editor, the host-value
// conversions, the checks and clamps of stored records and the MIDI
// controller map all read it, and so can any further plug-in format.
//
// Reading it:
//   params::catalogue()[index]            the row of parameter index 0..93
//   .name, .label                         the host's name and unit label
//   .display, .list                       how a value is shown, its value list
//   .lowest, .highest                     the stored range (range() gives it in
//                                         stored units, the cutoff in Hz)
//   .steps                                distinct values a host value 0..1 can
//                                         select; 0 for a continuous value
//   isList(), isSwitch(), isInteger(), isContinuous()
//   .conversion, span()                   how a host value becomes the stored
//                                         value (params/ParamMapping.h applies it)
//   .controller                           the MIDI controller that drives it, or
//                                         kNoController (params/ControllerMap.h)
// Everything here is constexpr and free of state: any thread may read it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "params/MidiControllers.h"
#include "params/ParamIndex.h"
#include "params/ValueLists.h"

namespace ostrel::params {

// How a value becomes its text.
enum class DisplayKind {
    Channel,           // the MIDI channel, shown 1..16
    Integer,           // an integer field as decimal text (zero shows as an empty text)
    TruncatedInteger,  // a float field holding whole numbers, truncated toward zero, then as Integer
    Float,             // six-decimal fixed point, cut to 8 characters
    List,              // the name from the parameter's value list
    Switch,            // "On" / "Off"
};

// How a host value x (already held to 0..1) becomes the stored value, with
// span = highest - lowest. Every step is rounded to single precision.
enum class Conversion {
    Scaled,      // span * x, a float (lowest is 0)
    Rounded,     // span * x + 0.5 truncated toward zero, plus lowest
    Stepped,     // the list position stepIndex(span, x), plus lowest
    Whole,       // floor(span * x + 0.5) + lowest, kept as a float
    Switch,      // on from 0.5
    Cutoff,      // floor(span * x) / span * nyquist: the range counts grid steps, the record holds Hz
    FilterMode,  // stepped, then whatever the selected filter type accepts
    Centred,     // (x - 0.5) * 2, the filter parameter -1..1
};

// The values a parameter can hold, in stored units.
struct StoredRange {
    double lowest;
    double highest;
};

constexpr int kContinuous = 0;
constexpr int kNoController = -1;

struct ParamDescriptor {
    int index;  // the named index of this row, checked against its place below
    const char* name;
    const char* label;
    DisplayKind display;
    ValueList list;  // ValueList::None unless display is List
    Conversion conversion;
    int lowest;  // stored range; for the cutoff, steps of its grid
    int highest;
    int steps;  // distinct stored values; kContinuous for a continuous value
    int controller = kNoController;

    constexpr float span() const { return static_cast<float>(highest - lowest); }
    constexpr bool isList() const { return display == DisplayKind::List; }
    constexpr bool isSwitch() const { return conversion == Conversion::Switch; }
    // Whole numbers, though the modulation amounts and multipliers keep them as floats.
    constexpr bool isInteger() const { return conversion == Conversion::Rounded || conversion == Conversion::Whole; }
    constexpr bool isContinuous() const { return steps == kContinuous; }

    // The stored range; the cutoff's follows the rate in force.
    constexpr StoredRange range(float nyquist) const {
        if (conversion == Conversion::Cutoff) return {0.0, nyquist};
        return {static_cast<double>(lowest), static_cast<double>(highest)};
    }

    constexpr ParamDescriptor drivenBy(int midiController) const {
        ParamDescriptor d = *this;
        d.controller = midiController;
        return d;
    }
};

// Names, labels and value texts travel in the host's 9-byte buffers.
constexpr int kMaxParamText = 8;

// The ranges, in stored units.
constexpr int kNumChannels = 16;
constexpr int kMaxVolume = 5;
constexpr int kFullLevel = 1;  // panning, resonance and sustain levels
constexpr int kMaxGlideSeconds = 5;
constexpr int kMaxEnvSeconds = 10;
constexpr int kMaxLfoHz = 50;
constexpr int kCoarseSemitones = 50;  // either way
constexpr int kFineCents = 100;       // either way
constexpr int kMaxArpStepMs = 500;
constexpr int kMaxStoredPulseWidth = 65536;
constexpr int kCutoffGrid = 1000;     // the cutoff moves in steps of nyquist / 1000
constexpr int kModAmountRange = 100;  // either way
constexpr int kMaxModMultiplier = 100;
constexpr int kFilterParamRange = 1;  // either way

namespace detail {

using K = DisplayKind;
using C = Conversion;
using L = ValueList;

constexpr ParamDescriptor row(int index, const char* name, const char* label, K display, L list, C conversion,
                              int lowest, int highest, bool continuous = false) {
    const int steps = continuous ? kContinuous : highest - lowest + 1;
    return {index, name, label, display, list, conversion, lowest, highest, steps};
}

constexpr ParamDescriptor channel() {
    return row(kChannel, "Channel", "", K::Channel, L::None, C::Rounded, 0, kNumChannels - 1);
}
constexpr ParamDescriptor level(int index, const char* name, const char* label, int highest) {
    return row(index, name, label, K::Float, L::None, C::Scaled, 0, highest, true);
}
constexpr ParamDescriptor integer(int index, const char* name, const char* label, int lowest, int highest) {
    return row(index, name, label, K::Integer, L::None, C::Rounded, lowest, highest);
}
constexpr ParamDescriptor semitones(int index, const char* name) {
    return integer(index, name, "Notes", -kCoarseSemitones, kCoarseSemitones);
}
constexpr ParamDescriptor cents(int index, const char* name) {
    return integer(index, name, "Cents", -kFineCents, kFineCents);
}
// Shown as the raw value, next to "%".
constexpr ParamDescriptor pulseWidth(int index, const char* name) {
    return integer(index, name, "%", 0, kMaxStoredPulseWidth);
}
constexpr ParamDescriptor listed(int index, const char* name, const char* label, L names, C conversion = C::Stepped) {
    const int first = listFirstValue(names);
    return row(index, name, label, K::List, names, conversion, first, first + listLength(names) - 1);
}
constexpr ParamDescriptor wave(int index, const char* name) { return listed(index, name, "Shape", L::Waveform); }
constexpr ParamDescriptor onOff(int index, const char* name) {
    return row(index, name, "", K::Switch, L::None, C::Switch, 0, 1);
}
constexpr ParamDescriptor whole(int index, const char* name, int lowest, int highest) {
    return row(index, name, "", K::TruncatedInteger, L::None, C::Whole, lowest, highest);
}
constexpr ParamDescriptor modAmount(int index, const char* name) {
    return whole(index, name, -kModAmountRange, kModAmountRange);
}
constexpr ParamDescriptor modMultiplier(int index, const char* name) {
    return whole(index, name, 0, kMaxModMultiplier);
}
constexpr ParamDescriptor modSource(int index, const char* name) { return listed(index, name, "", L::ModSource); }
constexpr ParamDescriptor modDestination(int index, const char* name) {
    return listed(index, name, "", L::ModDestination);
}
constexpr ParamDescriptor envTime(int index, const char* name) { return level(index, name, "sec", kMaxEnvSeconds); }
constexpr ParamDescriptor sustain(int index, const char* name) { return level(index, name, "", kFullLevel); }
constexpr ParamDescriptor lfoSpeed(int index, const char* name) { return level(index, name, "Hz", kMaxLfoHz); }

}  // namespace detail

inline constexpr std::array kParamDescriptors = {
    detail::channel(),
    detail::level(kVolume, "Volume", "", kMaxVolume).drivenBy(kChannelVolume),
    detail::level(kPanning, "Panning", "", kFullLevel).drivenBy(kBalance),
    detail::semitones(kCoarse, "Coarse"),
    detail::cents(kFine, "Fine"),
    detail::listed(kFilterType, "F.Type", "", ValueList::FilterType),
    detail::listed(kFilterMode, "F.Mode", "", ValueList::FilterMode, Conversion::FilterMode),
    detail::row(kCutoff, "Cutoff", "Hz", DisplayKind::Float, ValueList::None, Conversion::Cutoff, 0, kCutoffGrid)
        .drivenBy(kSoundController6),
    detail::level(kResonance, "Q", "", kFullLevel).drivenBy(kSoundController7),
    detail::onOff(kGlideMode, "G.Mode").drivenBy(kPortamentoSwitch),
    detail::level(kGlideSpeed, "G.Speed", "sec", kMaxGlideSeconds).drivenBy(kPortamentoTime),
    detail::listed(kArpMode, "A.Mode", "", ValueList::ArpMode),
    detail::integer(kArpSpeed, "A.Speed", "ms", 0, kMaxArpStepMs),

    detail::semitones(kOsc1Coarse, "Coarse 1"),
    detail::cents(kOsc1Fine, "Fine 1"),
    detail::wave(kOsc1Wave, "Wave 1"),
    detail::pulseWidth(kOsc1PulseWidth, "Pw 1"),
    detail::level(kOsc1Volume, "Volume 1", "", kMaxVolume),
    detail::onOff(kOsc1Ring, "Ring 1"),
    detail::onOff(kSync1, "Sync 1"),

    detail::semitones(kOsc2Coarse, "Coarse 2"),
    detail::cents(kOsc2Fine, "Fine 2"),
    detail::wave(kOsc2Wave, "Wave 2"),
    detail::pulseWidth(kOsc2PulseWidth, "Pw 2"),
    detail::level(kOsc2Volume, "Volume 2", "", kMaxVolume),
    detail::onOff(kOsc2Ring, "Ring 2"),
    detail::onOff(kSync2, "Sync 2"),

    detail::semitones(kOsc3Coarse, "Coarse 3"),
    detail::cents(kOsc3Fine, "Fine 3"),
    detail::wave(kOsc3Wave, "Wave 3"),
    detail::pulseWidth(kOsc3PulseWidth, "Pw 3"),
    detail::level(kOsc3Volume, "Volume 3", "", kMaxVolume),
    // Oscillator 3's ring switch has always been called "Ring 2" as well;
    // saved automation lanes show that name, so it stays.
    detail::onOff(kOsc3Ring, "Ring 2"),
    detail::onOff(kSync3, "Sync 3"),

    detail::envTime(kEnv1Attack, "Env1 A"),
    detail::envTime(kEnv1Hold, "Env1 H"),
    detail::envTime(kEnv1Decay, "Env1 D"),
    detail::sustain(kEnv1Sustain, "Env1 S"),
    detail::envTime(kEnv1Release, "Env1 R"),
    detail::envTime(kModEnv1Attack, "MEnv1 A"),
    detail::envTime(kModEnv1Hold, "MEnv1 H"),
    detail::envTime(kModEnv1Decay, "MEnv1 D"),
    detail::sustain(kModEnv1Sustain, "MEnv1 S"),
    detail::envTime(kModEnv1Release, "MEnv1 R"),
    detail::envTime(kModEnv2Attack, "MEnv2 A"),
    detail::envTime(kModEnv2Hold, "MEnv2 H"),
    detail::envTime(kModEnv2Decay, "MEnv2 D"),
    detail::sustain(kModEnv2Sustain, "MEnv2 S"),
    detail::envTime(kModEnv2Release, "MEnv2 R"),

    detail::lfoSpeed(kLfo1Speed, "L1 Speed"),
    detail::wave(kLfo1Wave, "L1 Wave"),
    detail::pulseWidth(kLfo1PulseWidth, "L1 Pw"),
    detail::onOff(kLfo1Trigger, "L1 Trig."),
    detail::lfoSpeed(kLfo2Speed, "L2 Speed"),
    detail::wave(kLfo2Wave, "L2 Wave"),
    detail::pulseWidth(kLfo2PulseWidth, "L2 Pw"),
    detail::onOff(kLfo2Trigger, "L2 Trig."),

    detail::semitones(kHfoCoarse, "Coarse H"),
    detail::cents(kHfoFine, "Fine H"),
    detail::wave(kHfoWave, "Wave H"),
    detail::pulseWidth(kHfoPulseWidth, "Pw H"),

    detail::modSource(kMod1Source, "M1 Src."),
    detail::modDestination(kMod1Destination, "M1 Dest."),
    detail::modAmount(kMod1Amount, "M1 Amnt.").drivenBy(kGeneralPurpose5),
    detail::modMultiplier(kMod1Multiplier, "M1 Mul."),
    detail::modSource(kMod2Source, "M2 Src."),
    detail::modDestination(kMod2Destination, "M2 Dest."),
    detail::modAmount(kMod2Amount, "M2 Amnt.").drivenBy(kGeneralPurpose6),
    detail::modMultiplier(kMod2Multiplier, "M2 Mul."),
    detail::modSource(kMod3Source, "M3 Src."),
    detail::modDestination(kMod3Destination, "M3 Dest."),
    detail::modAmount(kMod3Amount, "M3 Amnt.").drivenBy(kGeneralPurpose7),
    detail::modMultiplier(kMod3Multiplier, "M3 Mul."),
    detail::modSource(kMod4Source, "M4 Src."),
    detail::modDestination(kMod4Destination, "M4 Dest."),
    detail::modAmount(kMod4Amount, "M4 Amnt.").drivenBy(kGeneralPurpose8),
    detail::modMultiplier(kMod4Multiplier, "M4 Mul."),
    detail::modSource(kMod5Source, "M5 Src."),
    detail::modDestination(kMod5Destination, "M5 Dest."),
    detail::modAmount(kMod5Amount, "M5 Amnt."),
    detail::modMultiplier(kMod5Multiplier, "M5 Mul."),
    detail::modSource(kMod6Source, "M6 Src."),
    detail::modDestination(kMod6Destination, "M6 Dest."),
    detail::modAmount(kMod6Amount, "M6 Amnt."),
    detail::modMultiplier(kMod6Multiplier, "M6 Mul."),
    detail::modSource(kMod7Source, "M7 Src."),
    detail::modDestination(kMod7Destination, "M7 Dest."),
    detail::modAmount(kMod7Amount, "M7 Amnt."),
    detail::modMultiplier(kMod7Multiplier, "M7 Mul."),
    detail::modSource(kMod8Source, "M8 Src."),
    detail::modDestination(kMod8Destination, "M8 Dest."),
    detail::modAmount(kMod8Amount, "M8 Amnt."),
    detail::modMultiplier(kMod8Multiplier, "M8 Mul."),

    detail::row(kFilterParam, "F.Param.", "", DisplayKind::Float, ValueList::None, Conversion::Centred,
                -kFilterParamRange, kFilterParamRange, true),
};

static_assert(kParamDescriptors.size() == kNumParams, "one row for each parameter");

constexpr const std::array<ParamDescriptor, kNumParams>& catalogue() { return kParamDescriptors; }

namespace detail {

constexpr bool rowsInIndexOrder() {
    for (int i = 0; i < kNumParams; ++i) {
        if (kParamDescriptors[static_cast<std::size_t>(i)].index != i) return false;
    }
    return true;
}

constexpr bool allTextsFit() {
    for (const ParamDescriptor& d : kParamDescriptors) {
        if (std::string_view(d.name).size() > kMaxParamText || std::string_view(d.label).size() > kMaxParamText)
            return false;
    }
    return true;
}

// The conversions rely on these: a scaled value starts at 0, a list
// parameter steps through exactly its list, a list is shown by its names.
constexpr bool conversionsFitTheirRanges() {
    for (const ParamDescriptor& d : kParamDescriptors) {
        if (d.lowest > d.highest) return false;
        if (d.conversion == Conversion::Scaled && d.lowest != 0) return false;
        const bool stepsThroughAList = d.conversion == Conversion::Stepped || d.conversion == Conversion::FilterMode;
        if (stepsThroughAList != d.isList()) return false;
        if (d.isList() && d.steps != listLength(d.list)) return false;
        if (d.isSwitch() != (d.display == DisplayKind::Switch)) return false;
    }
    return true;
}

// Every block repeats its first block's facts, the names aside.
constexpr bool sameFacts(const ParamDescriptor& a, const ParamDescriptor& b) {
    return std::string_view(a.label) == b.label && a.display == b.display && a.list == b.list &&
           a.conversion == b.conversion && a.lowest == b.lowest && a.highest == b.highest && a.steps == b.steps;
}

constexpr bool blockRepeats(int first, int count, int size) {
    for (int element = 1; element < count; ++element) {
        for (int member = 0; member < size; ++member) {
            if (!sameFacts(kParamDescriptors[static_cast<std::size_t>(first + member)],
                           kParamDescriptors[static_cast<std::size_t>(first + element * size + member)]))
                return false;
        }
    }
    return true;
}

constexpr bool blocksRepeat() {
    for (int member = 0; member < kHfoParamCount; ++member) {
        if (!sameFacts(kParamDescriptors[static_cast<std::size_t>(kOsc1Coarse + member)],
                       kParamDescriptors[static_cast<std::size_t>(kHfoCoarse + member)]))
            return false;
    }
    return blockRepeats(kOsc1Coarse, kNumOscillators, kOscParamCount) &&
           blockRepeats(kEnv1Attack, kNumEnvelopes, kEnvParamCount) &&
           blockRepeats(kLfo1Speed, kNumLfos, kLfoParamCount) &&
           blockRepeats(kMod1Source, kNumModSlots, kModSlotParamCount);
}

}  // namespace detail

static_assert(detail::rowsInIndexOrder(), "a row stands at another parameter's index");
static_assert(detail::allTextsFit(), "a parameter name or label does not fit the host's 8 characters");
static_assert(detail::conversionsFitTheirRanges(), "a parameter's conversion does not fit its range or display");
static_assert(detail::blocksRepeat(), "a repeated block differs from its first");

}  // namespace ostrel::params
