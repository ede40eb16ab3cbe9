// What the LV2 bundle says about the instrument and what its binaries must
// agree with: the URIs, the files and the port numbering. The bundle's
// Turtle is generated from these and the parameter catalogue
// (tools/lv2gen); the plug-in and its UI read the same facts.
#pragma once

#include "params/ParamIndex.h"

namespace ostrel::lv2 {

inline constexpr const char* kPluginUri = "urn:ostrel:synth";
inline constexpr const char* kUiUri = "urn:ostrel:synth:ui";
// Factory program n (0..127) is the preset kPresetUriPrefix + n.
inline constexpr const char* kPresetUriPrefix = "urn:ostrel:synth:preset:";

inline constexpr const char* kBundleName = "OstrelSynth.lv2";
inline constexpr const char* kPluginBinary = "OstrelSynth.so";
inline constexpr const char* kUiBinary = "OstrelSynth_ui.so";

// The control ports are the parameters, port index = parameter index, so a
// port number is the number hosts already store automation under.
inline constexpr int kFirstParameterPort = 0;
inline constexpr int kEventsPort = params::kNumParams;
inline constexpr int kLeftOutputPort = kEventsPort + 1;
inline constexpr int kRightOutputPort = kEventsPort + 2;
// The plug-in's messages to its UI (lv2/Messages.h).
inline constexpr int kNotifyPort = kRightOutputPort + 1;
inline constexpr int kNumPorts = kNotifyPort + 1;

inline constexpr const char* kEventsSymbol = "events";
inline constexpr const char* kLeftOutputSymbol = "out_left";
inline constexpr const char* kRightOutputSymbol = "out_right";
inline constexpr const char* kNotifySymbol = "notify";

}  // namespace ostrel::lv2
