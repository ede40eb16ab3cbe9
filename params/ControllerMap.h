// MIDI controllers onto parameters, as the catalogue assigns them. A mapped
// controller sets its parameter as automation would, so the host records it.
// Constant tables only: safe on the audio thread.
#pragma once

#include <array>
#include <cstddef>

#include "params/MidiControllers.h"
#include "params/ParamDescriptor.h"

namespace ostrel::params {

constexpr int kNoParameter = -1;

namespace detail {

constexpr std::array<int, kNumControllers> controllerMap() {
    std::array<int, kNumControllers> map{};
    for (int& index : map) index = kNoParameter;
    for (const ParamDescriptor& d : kParamDescriptors) {
        if (d.controller != kNoController) map[static_cast<std::size_t>(d.controller)] = d.index;
    }
    return map;
}

// Each controller drives one parameter at most, and the engine's own two
// drive none.
constexpr bool controllersDistinct() {
    int mapped = 0;
    for (const ParamDescriptor& d : kParamDescriptors) {
        if (d.controller == kNoController) continue;
        if (d.controller < 0 || d.controller >= kNumControllers) return false;
        if (d.controller == kModulationWheel || d.controller == kAllNotesOff) return false;
        ++mapped;
    }
    int inMap = 0;
    for (int index : controllerMap()) inMap += index != kNoParameter ? 1 : 0;
    return mapped == inMap;
}

}  // namespace detail

static_assert(detail::controllersDistinct(), "two parameters share a controller, or one takes an engine controller");

inline constexpr std::array<int, kNumControllers> kControllerMap = detail::controllerMap();

// The parameter controller number drives, or kNoParameter (also for numbers
// outside 0..127).
constexpr int parameterOfController(int controller) {
    if (controller < 0 || controller >= kNumControllers) return kNoParameter;
    return kControllerMap[static_cast<std::size_t>(controller)];
}

// The host value a controller value 0..127 sets: value / 127, except that a
// switch is on for any value but 0 (a pedal need not pass the middle).
constexpr float controllerToHost(int index, int value) {
    if (isParamIndex(index) && kParamDescriptors[static_cast<std::size_t>(index)].isSwitch())
        return value != 0 ? 1.0f : 0.0f;
    return static_cast<float>(value) / 127.0f;
}

}  // namespace ostrel::params
