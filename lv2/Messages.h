// What the plug-in and its UI say to each other beyond the control ports,
// as Atom objects: the UI asks for the instrument's view, chooses a program
// or the factory bank on the event input; the plug-in answers on its notify
// output with the current program, the channel, the current record and,
// when they may have changed, the program names. The UI never reads the
// plug-in's memory, so it works in hosts that keep the two apart.
#pragma once

#include <cstdint>

#include "instrument/BankChunk.h"

namespace ostrel::lv2 {

// The state's one property: the bank chunk with its trailer.
inline constexpr const char* kBankStateKey = "urn:ostrel:synth#bank";
// A preset's state: one program record, restored as a program chunk.
inline constexpr const char* kProgramStateKey = "urn:ostrel:synth#program";

// UI -> plug-in.
inline constexpr const char* kUiHelloUri = "urn:ostrel:synth#UiHello";
inline constexpr const char* kSelectProgramUri = "urn:ostrel:synth#SelectProgram";
inline constexpr const char* kLoadFactoryBankUri = "urn:ostrel:synth#LoadFactoryBank";
// Plug-in -> UI.
inline constexpr const char* kSnapshotUri = "urn:ostrel:synth#Snapshot";

// Properties of the messages.
inline constexpr const char* kProgramNumberUri = "urn:ostrel:synth#programNumber";
inline constexpr const char* kChannelUri = "urn:ostrel:synth#channel";
inline constexpr const char* kSampleRateUri = "urn:ostrel:synth#sampleRate";
inline constexpr const char* kRecordUri = "urn:ostrel:synth#record";
inline constexpr const char* kNamesUri = "urn:ostrel:synth#names";

// The names travel as kNumPrograms fields of kNameFieldSize bytes, each
// the name as the program calls show it, NUL-terminated.
inline constexpr int kNameFieldSize = 25;
inline constexpr int kNamesSize = kNumPrograms * kNameFieldSize;

// Room the notify output needs for one snapshot with the names: the
// record, the names and the Atom headers around them.
inline constexpr int kNotifyBufferSize = 8192;
static_assert(kNamesSize + kProgramChunkSize + 512 < kNotifyBufferSize);

}  // namespace ostrel::lv2
