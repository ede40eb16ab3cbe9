// What the host, the editor and the manual checker need to know about each
// parameter besides its value: name, unit label, how its value is shown, and
// how many distinct engine values a host value 0..1 can select.
#pragma once

#include <array>
#include <string_view>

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

struct ParamDescriptor {
    const char* name;
    const char* label;
    DisplayKind display;
    ValueList list;  // ValueList::None unless display is List
    int steps;       // distinct engine values; 0 for a continuous value
};

// Names, labels and value texts travel in the host's 9-byte buffers.
constexpr int kMaxParamText = 8;

constexpr int kSwitchSteps = 2;
constexpr int kChannelSteps = 16;
constexpr int kCoarseSteps = 101;
constexpr int kFineSteps = 201;
constexpr int kCutoffSteps = 1001;
constexpr int kArpSpeedSteps = 501;
constexpr int kPulseWidthSteps = 65537;
constexpr int kAmountSteps = 201;
constexpr int kMultiplierSteps = 101;
constexpr int kContinuous = 0;

namespace detail {

using K = DisplayKind;
using L = ValueList;

constexpr ParamDescriptor floatParam(const char* name, const char* label = "") {
    return {name, label, K::Float, L::None, kContinuous};
}
constexpr ParamDescriptor intParam(const char* name, const char* label, int steps) {
    return {name, label, K::Integer, L::None, steps};
}
constexpr ParamDescriptor listParam(const char* name, const char* label, ValueList list, int steps) {
    return {name, label, K::List, list, steps};
}
constexpr ParamDescriptor switchParam(const char* name) { return {name, "", K::Switch, L::None, kSwitchSteps}; }
constexpr ParamDescriptor wholeParam(const char* name, int steps) {
    return {name, "", K::TruncatedInteger, L::None, steps};
}

constexpr int kWaveSteps = static_cast<int>(kWaveformNames.size());
constexpr int kSourceSteps = static_cast<int>(kModSourceNames.size());
constexpr int kDestinationSteps = static_cast<int>(kModDestinationNames.size());

}  // namespace detail

inline constexpr std::array<ParamDescriptor, kNumParams> kParamDescriptors = {{
    {"Channel", "", DisplayKind::Channel, ValueList::None, kChannelSteps},
    detail::floatParam("Volume"),
    detail::floatParam("Panning"),
    detail::intParam("Coarse", "Notes", kCoarseSteps),
    detail::intParam("Fine", "Cents", kFineSteps),
    detail::listParam("F.Type", "", ValueList::FilterType, static_cast<int>(kFilterTypeNames.size())),
    detail::listParam("F.Mode", "", ValueList::FilterMode, static_cast<int>(kFilterModeNames.size())),
    {"Cutoff", "Hz", DisplayKind::Float, ValueList::None, kCutoffSteps},
    detail::floatParam("Q"),
    detail::switchParam("G.Mode"),
    detail::floatParam("G.Speed", "sec"),
    detail::listParam("A.Mode", "", ValueList::ArpMode, static_cast<int>(kArpModeNames.size())),
    detail::intParam("A.Speed", "ms", kArpSpeedSteps),

    detail::intParam("Coarse 1", "Notes", kCoarseSteps),
    detail::intParam("Fine 1", "Cents", kFineSteps),
    detail::listParam("Wave 1", "Shape", ValueList::Waveform, detail::kWaveSteps),
    detail::intParam("Pw 1", "%", kPulseWidthSteps),
    detail::floatParam("Volume 1"),
    detail::switchParam("Ring 1"),
    detail::switchParam("Sync 1"),

    detail::intParam("Coarse 2", "Notes", kCoarseSteps),
    detail::intParam("Fine 2", "Cents", kFineSteps),
    detail::listParam("Wave 2", "Shape", ValueList::Waveform, detail::kWaveSteps),
    detail::intParam("Pw 2", "%", kPulseWidthSteps),
    detail::floatParam("Volume 2"),
    detail::switchParam("Ring 2"),
    detail::switchParam("Sync 2"),

    detail::intParam("Coarse 3", "Notes", kCoarseSteps),
    detail::intParam("Fine 3", "Cents", kFineSteps),
    detail::listParam("Wave 3", "Shape", ValueList::Waveform, detail::kWaveSteps),
    detail::intParam("Pw 3", "%", kPulseWidthSteps),
    detail::floatParam("Volume 3"),
    // Oscillator 3's ring switch has always been called "Ring 2" as well;
    // saved automation lanes show that name, so it stays.
    detail::switchParam("Ring 2"),
    detail::switchParam("Sync 3"),

    detail::floatParam("Env1 A", "sec"),
    detail::floatParam("Env1 H", "sec"),
    detail::floatParam("Env1 D", "sec"),
    detail::floatParam("Env1 S"),
    detail::floatParam("Env1 R", "sec"),
    detail::floatParam("MEnv1 A", "sec"),
    detail::floatParam("MEnv1 H", "sec"),
    detail::floatParam("MEnv1 D", "sec"),
    detail::floatParam("MEnv1 S"),
    detail::floatParam("MEnv1 R", "sec"),
    detail::floatParam("MEnv2 A", "sec"),
    detail::floatParam("MEnv2 H", "sec"),
    detail::floatParam("MEnv2 D", "sec"),
    detail::floatParam("MEnv2 S"),
    detail::floatParam("MEnv2 R", "sec"),

    detail::floatParam("L1 Speed", "Hz"),
    detail::listParam("L1 Wave", "Shape", ValueList::Waveform, detail::kWaveSteps),
    detail::intParam("L1 Pw", "%", kPulseWidthSteps),
    detail::switchParam("L1 Trig."),
    detail::floatParam("L2 Speed", "Hz"),
    detail::listParam("L2 Wave", "Shape", ValueList::Waveform, detail::kWaveSteps),
    detail::intParam("L2 Pw", "%", kPulseWidthSteps),
    detail::switchParam("L2 Trig."),

    detail::intParam("Coarse H", "Notes", kCoarseSteps),
    detail::intParam("Fine H", "Cents", kFineSteps),
    detail::listParam("Wave H", "Shape", ValueList::Waveform, detail::kWaveSteps),
    detail::intParam("Pw H", "%", kPulseWidthSteps),

    detail::listParam("M1 Src.", "", ValueList::ModSource, detail::kSourceSteps),
    detail::listParam("M1 Dest.", "", ValueList::ModDestination, detail::kDestinationSteps),
    detail::wholeParam("M1 Amnt.", kAmountSteps),
    detail::wholeParam("M1 Mul.", kMultiplierSteps),
    detail::listParam("M2 Src.", "", ValueList::ModSource, detail::kSourceSteps),
    detail::listParam("M2 Dest.", "", ValueList::ModDestination, detail::kDestinationSteps),
    detail::wholeParam("M2 Amnt.", kAmountSteps),
    detail::wholeParam("M2 Mul.", kMultiplierSteps),
    detail::listParam("M3 Src.", "", ValueList::ModSource, detail::kSourceSteps),
    detail::listParam("M3 Dest.", "", ValueList::ModDestination, detail::kDestinationSteps),
    detail::wholeParam("M3 Amnt.", kAmountSteps),
    detail::wholeParam("M3 Mul.", kMultiplierSteps),
    detail::listParam("M4 Src.", "", ValueList::ModSource, detail::kSourceSteps),
    detail::listParam("M4 Dest.", "", ValueList::ModDestination, detail::kDestinationSteps),
    detail::wholeParam("M4 Amnt.", kAmountSteps),
    detail::wholeParam("M4 Mul.", kMultiplierSteps),
    detail::listParam("M5 Src.", "", ValueList::ModSource, detail::kSourceSteps),
    detail::listParam("M5 Dest.", "", ValueList::ModDestination, detail::kDestinationSteps),
    detail::wholeParam("M5 Amnt.", kAmountSteps),
    detail::wholeParam("M5 Mul.", kMultiplierSteps),
    detail::listParam("M6 Src.", "", ValueList::ModSource, detail::kSourceSteps),
    detail::listParam("M6 Dest.", "", ValueList::ModDestination, detail::kDestinationSteps),
    detail::wholeParam("M6 Amnt.", kAmountSteps),
    detail::wholeParam("M6 Mul.", kMultiplierSteps),
    detail::listParam("M7 Src.", "", ValueList::ModSource, detail::kSourceSteps),
    detail::listParam("M7 Dest.", "", ValueList::ModDestination, detail::kDestinationSteps),
    detail::wholeParam("M7 Amnt.", kAmountSteps),
    detail::wholeParam("M7 Mul.", kMultiplierSteps),
    detail::listParam("M8 Src.", "", ValueList::ModSource, detail::kSourceSteps),
    detail::listParam("M8 Dest.", "", ValueList::ModDestination, detail::kDestinationSteps),
    detail::wholeParam("M8 Amnt.", kAmountSteps),
    detail::wholeParam("M8 Mul.", kMultiplierSteps),

    detail::floatParam("F.Param."),
}};

namespace detail {

constexpr bool allTextsFit() {
    for (const ParamDescriptor& d : kParamDescriptors) {
        if (std::string_view(d.name).size() > kMaxParamText || std::string_view(d.label).size() > kMaxParamText)
            return false;
    }
    return true;
}

constexpr bool switchesAgree() {
    for (int i = 0; i < kNumParams; ++i) {
        if ((kParamDescriptors[i].display == DisplayKind::Switch) != isSwitchParameter(i)) return false;
    }
    return true;
}

}  // namespace detail

static_assert(detail::allTextsFit(), "a parameter name or label does not fit the host's 8 characters");
static_assert(detail::switchesAgree(), "the switch displays and the switch parameters disagree");

}  // namespace ostrel::params
