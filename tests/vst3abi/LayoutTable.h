// Sizes, alignments and field offsets of every record the binary interface
// passes, as a table of what our declarations give against what the
// interface fixes. Values that depend on the pointer size give both.
#pragma once

#include <cstddef>

#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/Component.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/Events.h"
#include "vst3/abi/Factory.h"
#include "vst3/abi/PlugView.h"
#include "vst3/abi/Units.h"

namespace layouttable {

using namespace vst3;

// One measured number beside the number it must equal. Sizes, alignments and offsets all fit this
// form, so a single loop can check them, and the text tells which kind a row is.
struct LayoutFact {
    // Names the record and field for whoever reports a mismatch; the comparison does not use it.
    const char* what;
    // Worked out by the compiler from our headers through sizeof, alignof or offsetof, so it
    // follows the target, its packing and its pointer size.
    size_t declared;
    // Written as a literal and not derived from our types, since a value computed from the same
    // declarations would agree with any mistake in them.
    size_t expected;
};

// Tests the pointer size and not the platform, because only pointers and the padding in front of
// them make these records differ. A build checks its own pointer size alone; the other needs a
// build of its own.
constexpr bool k64 = sizeof(void*) == 8;
// Picks the expected value for this build. In ProcessData, numOutputs ends at byte 20. With 4-byte
// pointers inputs follows there at once, and seven pointers end at 20 + 28 = 48. With 8-byte
// pointers, inputs is padded to 24 and the end is 24 + 56 = 80. Both arguments may be equal where
// padding evens out the difference.
constexpr size_t p(size_t on64, size_t on32) { return k64 ? on64 : on32; }

// Offsets also fix the lengths of the arrays before them: in PFactoryInfo, url at 64 and email at
// 320 leave 256 bytes for url. The two channelBuffers entries share offset 16 because they overlay
// each other. AudioBusBuffers stays 24 bytes even with 4-byte pointers, which keeps the step
// between buses in an array the same. The scalar rows at the end carry the rest: a TChar of 4
// bytes, as wchar_t has on Linux, would double each String128 and shift all that follows one.
constexpr LayoutFact kLayout[] = {
    {"sizeof PFactoryInfo", sizeof(PFactoryInfo), 452},
    {"PFactoryInfo.url", offsetof(PFactoryInfo, url), 64},
    {"PFactoryInfo.email", offsetof(PFactoryInfo, email), 320},
    {"PFactoryInfo.flags", offsetof(PFactoryInfo, flags), 448},

    {"sizeof PClassInfo", sizeof(PClassInfo), 116},
    {"PClassInfo.cardinality", offsetof(PClassInfo, cardinality), 16},
    {"PClassInfo.category", offsetof(PClassInfo, category), 20},
    {"PClassInfo.name", offsetof(PClassInfo, name), 52},

    {"sizeof PClassInfo2", sizeof(PClassInfo2), 440},
    {"PClassInfo2.classFlags", offsetof(PClassInfo2, classFlags), 116},
    {"PClassInfo2.subCategories", offsetof(PClassInfo2, subCategories), 120},
    {"PClassInfo2.vendor", offsetof(PClassInfo2, vendor), 248},
    {"PClassInfo2.version", offsetof(PClassInfo2, version), 312},
    {"PClassInfo2.sdkVersion", offsetof(PClassInfo2, sdkVersion), 376},

    {"sizeof PClassInfoW", sizeof(PClassInfoW), 696},
    {"PClassInfoW.name", offsetof(PClassInfoW, name), 52},
    {"PClassInfoW.classFlags", offsetof(PClassInfoW, classFlags), 180},
    {"PClassInfoW.subCategories", offsetof(PClassInfoW, subCategories), 184},
    {"PClassInfoW.vendor", offsetof(PClassInfoW, vendor), 312},
    {"PClassInfoW.version", offsetof(PClassInfoW, version), 440},
    {"PClassInfoW.sdkVersion", offsetof(PClassInfoW, sdkVersion), 568},

    {"sizeof BusInfo", sizeof(BusInfo), 276},
    {"BusInfo.channelCount", offsetof(BusInfo, channelCount), 8},
    {"BusInfo.name", offsetof(BusInfo, name), 12},
    {"BusInfo.busType", offsetof(BusInfo, busType), 268},
    {"BusInfo.flags", offsetof(BusInfo, flags), 272},

    {"sizeof RoutingInfo", sizeof(RoutingInfo), 12},
    {"RoutingInfo.channel", offsetof(RoutingInfo, channel), 8},

    {"sizeof ParameterInfo", sizeof(ParameterInfo), 792},
    {"alignof ParameterInfo", alignof(ParameterInfo), 8},
    {"ParameterInfo.title", offsetof(ParameterInfo, title), 4},
    {"ParameterInfo.shortTitle", offsetof(ParameterInfo, shortTitle), 260},
    {"ParameterInfo.units", offsetof(ParameterInfo, units), 516},
    {"ParameterInfo.stepCount", offsetof(ParameterInfo, stepCount), 772},
    {"ParameterInfo.defaultNormalizedValue", offsetof(ParameterInfo, defaultNormalizedValue), 776},
    {"ParameterInfo.unitId", offsetof(ParameterInfo, unitId), 784},
    {"ParameterInfo.flags", offsetof(ParameterInfo, flags), 788},

    {"sizeof UnitInfo", sizeof(UnitInfo), 268},
    {"UnitInfo.name", offsetof(UnitInfo, name), 8},
    {"UnitInfo.programListId", offsetof(UnitInfo, programListId), 264},
    {"sizeof ProgramListInfo", sizeof(ProgramListInfo), 264},
    {"ProgramListInfo.programCount", offsetof(ProgramListInfo, programCount), 260},

    {"sizeof ViewRect", sizeof(ViewRect), 16},
    {"ViewRect.bottom", offsetof(ViewRect, bottom), 12},

    {"sizeof ProcessSetup", sizeof(ProcessSetup), 24},
    {"ProcessSetup.maxSamplesPerBlock", offsetof(ProcessSetup, maxSamplesPerBlock), 8},
    {"ProcessSetup.sampleRate", offsetof(ProcessSetup, sampleRate), 16},

    {"sizeof AudioBusBuffers", sizeof(AudioBusBuffers), 24},
    {"AudioBusBuffers.silenceFlags", offsetof(AudioBusBuffers, silenceFlags), 8},
    {"AudioBusBuffers.channelBuffers32", offsetof(AudioBusBuffers, channelBuffers32), 16},
    {"AudioBusBuffers.channelBuffers64", offsetof(AudioBusBuffers, channelBuffers64), 16},

    {"sizeof ProcessData", sizeof(ProcessData), p(80, 48)},
    {"ProcessData.numOutputs", offsetof(ProcessData, numOutputs), 16},
    {"ProcessData.inputs", offsetof(ProcessData, inputs), p(24, 20)},
    {"ProcessData.outputs", offsetof(ProcessData, outputs), p(32, 24)},
    {"ProcessData.inputParameterChanges", offsetof(ProcessData, inputParameterChanges), p(40, 28)},
    {"ProcessData.outputParameterChanges", offsetof(ProcessData, outputParameterChanges), p(48, 32)},
    {"ProcessData.inputEvents", offsetof(ProcessData, inputEvents), p(56, 36)},
    {"ProcessData.outputEvents", offsetof(ProcessData, outputEvents), p(64, 40)},
    {"ProcessData.processContext", offsetof(ProcessData, processContext), p(72, 44)},

    {"sizeof ProcessContext", sizeof(ProcessContext), 112},
    {"ProcessContext.sampleRate", offsetof(ProcessContext, sampleRate), 8},
    {"ProcessContext.projectTimeSamples", offsetof(ProcessContext, projectTimeSamples), 16},
    {"ProcessContext.systemTime", offsetof(ProcessContext, systemTime), 24},
    {"ProcessContext.continousTimeSamples", offsetof(ProcessContext, continousTimeSamples), 32},
    {"ProcessContext.projectTimeMusic", offsetof(ProcessContext, projectTimeMusic), 40},
    {"ProcessContext.barPositionMusic", offsetof(ProcessContext, barPositionMusic), 48},
    {"ProcessContext.cycleStartMusic", offsetof(ProcessContext, cycleStartMusic), 56},
    {"ProcessContext.cycleEndMusic", offsetof(ProcessContext, cycleEndMusic), 64},
    {"ProcessContext.tempo", offsetof(ProcessContext, tempo), 72},
    {"ProcessContext.timeSigNumerator", offsetof(ProcessContext, timeSigNumerator), 80},
    {"ProcessContext.timeSigDenominator", offsetof(ProcessContext, timeSigDenominator), 84},
    {"ProcessContext.chord", offsetof(ProcessContext, chord), 88},
    {"ProcessContext.smpteOffsetSubframes", offsetof(ProcessContext, smpteOffsetSubframes), 92},
    {"ProcessContext.frameRate", offsetof(ProcessContext, frameRate), 96},
    {"ProcessContext.samplesToNextClock", offsetof(ProcessContext, samplesToNextClock), 104},

    {"sizeof Event", sizeof(Event), 48},
    {"Event.sampleOffset", offsetof(Event, sampleOffset), 4},
    {"Event.ppqPosition", offsetof(Event, ppqPosition), 8},
    {"Event.flags", offsetof(Event, flags), 16},
    {"Event.type", offsetof(Event, type), 18},
    {"Event.noteOn", offsetof(Event, noteOn), 24},
    {"sizeof NoteOnEvent", sizeof(NoteOnEvent), 20},
    {"NoteOnEvent.tuning", offsetof(NoteOnEvent, tuning), 4},
    {"NoteOnEvent.velocity", offsetof(NoteOnEvent, velocity), 8},
    {"NoteOnEvent.length", offsetof(NoteOnEvent, length), 12},
    {"NoteOnEvent.noteId", offsetof(NoteOnEvent, noteId), 16},
    {"sizeof NoteOffEvent", sizeof(NoteOffEvent), 16},
    {"NoteOffEvent.velocity", offsetof(NoteOffEvent, velocity), 4},
    {"NoteOffEvent.noteId", offsetof(NoteOffEvent, noteId), 8},
    {"NoteOffEvent.tuning", offsetof(NoteOffEvent, tuning), 12},
    {"DataEvent.bytes", offsetof(DataEvent, bytes), 8},
    {"sizeof PolyPressureEvent", sizeof(PolyPressureEvent), 12},
    {"NoteExpressionValueEvent.value", offsetof(NoteExpressionValueEvent, value), 8},
    {"sizeof NoteExpressionTextEvent", sizeof(NoteExpressionTextEvent), p(24, 16)},
    {"NoteExpressionTextEvent.text", offsetof(NoteExpressionTextEvent, text), p(16, 12)},
    {"NoteExpressionIntValueEvent.value", offsetof(NoteExpressionIntValueEvent, value), 8},
    {"ChordEvent.text", offsetof(ChordEvent, text), p(8, 8)},
    {"ScaleEvent.text", offsetof(ScaleEvent, text), p(8, 8)},
    {"sizeof LegacyMIDICCOutEvent", sizeof(LegacyMIDICCOutEvent), 4},

    {"sizeof TBool", sizeof(TBool), 1},
    {"sizeof TChar", sizeof(TChar), 2},
    {"sizeof String128", sizeof(String128), 256},
    {"sizeof TUID", sizeof(TUID), 16},
};

// The index of the first fact our declarations break, or -1.
constexpr int firstMismatch() {
    // Counted by hand because the range loop gives no position. The result indexes kLayout, so a
    // caller can look up the name and both numbers of the row that failed.
    int index = 0;
    for (const auto& fact : kLayout) {
        // Stops at the first difference. One wrong field usually shifts those after it, so the
        // earliest row of a record is the nearest to the cause, as long as its rows stay in the
        // order of the fields.
        if (fact.declared != fact.expected) return index;
        ++index;
    }
    // No row has index -1, so it cannot be mistaken for a mismatch in row 0. As the function is
    // constexpr and the table constant, the answer can be had while compiling.
    return -1;
}

}  // namespace layouttable
