// The parameters a VST 3 host sees: the instrument's 94 under their own
// index as ID, the program list's program parameter, and one hidden
// parameter for each MIDI controller the engine answers itself (modulation
// wheel, glide pedal, all notes off). A VST 3 host delivers controllers only
// as parameter changes; these three become MIDI controller messages again,
// so that the engine hears them exactly as a VST 2 host would send them.
#pragma once

#include <array>

#include "params/MidiControllers.h"
#include "params/ParamIndex.h"
#include "vst3/abi/Types.h"

namespace ostrel::vst3adapter {

constexpr int kNumInstrumentParams = params::kNumParams;
constexpr vst3::ParamID kProgramParamId = 1000;
constexpr vst3::ParamID kControllerParamBase = 2000;

struct ControllerParam {
    int controller;
    const char* title;
};

inline constexpr std::array<ControllerParam, 3> kControllerParams = {{
    {params::kModulationWheel, "Ctrl 1"},
    {params::kPortamentoSwitch, "Ctrl 65"},
    {params::kAllNotesOff, "Ctrl 123"},
}};
constexpr int kNumControllerParams = static_cast<int>(kControllerParams.size());

// Listed in this order: the instrument's, the program, the controllers.
constexpr int kProgramInfoIndex = kNumInstrumentParams;
constexpr int kFirstControllerInfoIndex = kProgramInfoIndex + 1;
constexpr int kNumParameterInfos = kFirstControllerInfoIndex + kNumControllerParams;

// The one program list, owned by the root unit.
constexpr vst3::int32 kProgramListId = 1;
constexpr int kControllerSteps = 127;

constexpr bool isInstrumentParam(vst3::ParamID id) { return id < static_cast<vst3::ParamID>(kNumInstrumentParams); }

constexpr vst3::ParamID controllerParamId(int slot) {
    return kControllerParamBase + static_cast<vst3::ParamID>(kControllerParams[static_cast<size_t>(slot)].controller);
}

// The slot in kControllerParams of a hidden controller parameter, or -1.
constexpr int controllerSlotOf(vst3::ParamID id) {
    for (int slot = 0; slot < kNumControllerParams; ++slot)
        if (controllerParamId(slot) == id) return slot;
    return -1;
}

// The place of a parameter in the host's list, or -1 for an unknown ID.
constexpr int infoIndexOf(vst3::ParamID id) {
    if (isInstrumentParam(id)) return static_cast<int>(id);
    if (id == kProgramParamId) return kProgramInfoIndex;
    const int slot = controllerSlotOf(id);
    return slot >= 0 ? kFirstControllerInfoIndex + slot : -1;
}

constexpr vst3::ParamID idOfInfoIndex(int infoIndex) {
    if (infoIndex < kNumInstrumentParams) return static_cast<vst3::ParamID>(infoIndex);
    if (infoIndex == kProgramInfoIndex) return kProgramParamId;
    return controllerParamId(infoIndex - kFirstControllerInfoIndex);
}

}  // namespace ostrel::vst3adapter
