// VST 2.4 extension records: events, MIDI events, editor rectangle,
// plug-in categories.
#pragma once

#include "aeffect.h"

enum VstEventTypes : VstInt32 {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

// numEvents says how many pointers follow. A list of more than two runs on past the array's
// declared end, so walk it by numEvents and don't copy the struct by value.
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

// Starts with the same four fields as VstEvent, so an entry whose type is kVstMidiType can be read
// through a cast to this type.
struct VstMidiEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};
// Six 4-byte integers and eight single bytes give 24 + 8 = 32, the same as VstEvent's 16-byte head
// and 16 data bytes.
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent is 32 bytes");

struct VstMidiSysexEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

// Holds edges, not sizes: the width is right - left and the height bottom - top.
struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
};

enum VstKnobMode : VstInt32 {
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2,
};
