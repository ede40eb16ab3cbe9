// The MIDI controller numbers the instrument answers, by their MIDI names.
// Which parameter each one drives is written in the catalogue
// (params/ParamDescriptor.h); the two the engine answers itself are here.
#pragma once

namespace ostrel::params {

constexpr int kNumControllers = 128;

constexpr int kModulationWheel = 1;  // the "Ctrl 1" modulation source
constexpr int kPortamentoTime = 5;
constexpr int kChannelVolume = 7;
constexpr int kBalance = 8;
constexpr int kPortamentoSwitch = 65;
constexpr int kSoundController6 = 75;
constexpr int kSoundController7 = 76;
constexpr int kGeneralPurpose5 = 80;
constexpr int kGeneralPurpose6 = 81;
constexpr int kGeneralPurpose7 = 82;
constexpr int kGeneralPurpose8 = 83;
constexpr int kAllNotesOff = 123;

}  // namespace ostrel::params
