// The probe's own class IDs and its fixed set of dummy parameters, programs
// and buses.
#pragma once

#include "vst3/abi/Types.h"

namespace probe {

// One class that is component and controller in one object, and a component
// with a controller of its own class, so a single scan shows both ways a host
// may have to build an instance.
constexpr vst3::Uid kCombinedClassId = vst3::makeUid(0x4F737472, 0x656C5072, 0x6F626501, 0x00000001);
constexpr vst3::Uid kSplitComponentClassId = vst3::makeUid(0x4F737472, 0x656C5072, 0x6F626502, 0x00000002);
constexpr vst3::Uid kSplitControllerClassId = vst3::makeUid(0x4F737472, 0x656C5072, 0x6F626503, 0x00000003);

constexpr const char* kVendor = "Ostrel Test Fixtures";
constexpr const char* kCombinedName = "Ostrel Probe";
constexpr const char* kSplitName = "Ostrel Probe Split";
constexpr const char* kSplitControllerName = "Ostrel Probe Split Controller";
constexpr const char* kSubCategories = "Instrument|Synth";
constexpr const char* kVersion = "0.1.0";
constexpr const char* kSdkVersion = "VST 3.7.0";

enum ParamIds : vst3::ParamID {
    kGainId = 10,
    kModeId = 11,
    kSwitchId = 12,
    kFixedId = 13,  // not automatable
    kProgramId = 14,
    kModWheelId = 15,   // hidden, reached through the MIDI mapping
    kPitchBendId = 16,  // hidden, reached through the MIDI mapping
    kCcTitleId = 17,    // automatable, but titled like a host's own MIDI controller port
    kPressureId = 18,   // hidden, reached through the MIDI mapping
};

constexpr int kParamCount = 9;
constexpr int kProgramCount = 128;
constexpr vst3::ProgramListID kProgramListId = 1;

}  // namespace probe
