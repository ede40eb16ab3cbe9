// The sizes and offsets the binary interface fixes, checked wherever these
// declarations are compiled: a wrong field type or order fails the build on
// that target instead of corrupting a host's memory at run time.
#pragma once

#include <cstddef>

#include "AudioProcessor.h"
#include "Component.h"
#include "EditController.h"
#include "Events.h"
#include "Factory.h"
#include "PlugView.h"
#include "Units.h"

namespace vst3::layout {

constexpr bool kPointers64 = sizeof(void*) == 8;

static_assert(sizeof(TBool) == 1 && sizeof(char16) == 2 && sizeof(String128) == 256);
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(sizeof(RoutingInfo) == 12);
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(sizeof(UnitInfo) == 268 && sizeof(ProgramListInfo) == 264);
static_assert(sizeof(ViewRect) == 16);
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(sizeof(ProcessData) == (kPointers64 ? 80 : 48));
static_assert(offsetof(ProcessData, inputs) == (kPointers64 ? 24 : 20));
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, chord) == 88 && offsetof(ProcessContext, frameRate) == 96);
static_assert(sizeof(Event) == 48 && offsetof(Event, noteOn) == 24);
static_assert(sizeof(NoteOnEvent) == 20 && sizeof(NoteOffEvent) == 16);

}  // namespace vst3::layout
