// Our own definitions of the VST 2.4 binary interface: the AEffect record,
// its function types and the dispatcher and host-callback opcodes. Names are
// spelled as hosts and plug-in authors know them; every number is named.
#pragma once

#include <cstdint>

typedef int16_t VstInt16;
typedef int32_t VstInt32;
// As wide as a pointer, because the value argument and the return value may carry one.
typedef intptr_t VstIntPtr;

#if defined(_WIN32)
// On 32-bit Windows the calling convention decides who cleans the stack, so host and plug-in must
// agree on it for every function pointer below.
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

// Declared ahead because the function types below take a pointer to the record, which in turn
// holds those types.
struct AEffect;

// Plug-in to host. The opcode decides what index, value, ptr and opt mean; arguments it does not
// use are passed as 0 or null.
typedef VstIntPtr(VSTCALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                    void* ptr, float opt);
// Host to plug-in, with the same arguments as the callback above but opcodes from AEffectOpcodes.
typedef VstIntPtr(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                      void* ptr, float opt);
// Audio is not interleaved: each array holds one pointer per channel, and each channel has
// sampleFrames values.
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                    VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float parameter);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// Packs the first character into the top byte, so 'V', 's', 't', 'P' gives 0x56737450. Going
// through uint8_t keeps a negative char from spreading its sign over the other bytes.
constexpr VstInt32 fourCharCode(char a, char b, char c, char d) {
    return (VstInt32)(((uint32_t)(uint8_t)a << 24) | ((uint32_t)(uint8_t)b << 16) | ((uint32_t)(uint8_t)c << 8) |
                      (uint32_t)(uint8_t)d);
}

constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');
// The version in thousands: 2400 stands for 2.4.
constexpr VstInt32 kVstVersion = 2400;

// Hosts read this record by offset, so the order, types and sizes of the fields are fixed. Natural
// alignment is part of the layout: on 64-bit targets four bytes of padding follow magic and
// another four follow flags.
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A combination of VstAEffectFlags bits.
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record to its full size: 136 + 56 = 192 bytes on 64-bit targets, 88 + 56 = 144 on
    // 32-bit ones.
    char future[56];
};

// Each assertion passes at once for the other pointer size, so only the one matching the target
// checks anything.
static_assert(sizeof(void*) != 4 || sizeof(AEffect) == 144, "AEffect must be 144 bytes on 32-bit targets");
static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192, "AEffect must be 192 bytes on 64-bit targets");

// Separate bits that are combined with or: editor, replacing, chunks and synth together make 1 +
// 16 + 32 + 256 = 305.
enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Requests from the host to the plug-in. The numbers are part of the binary interface, so the gaps
// must stay and no entry may be renumbered.
enum AEffectOpcodes : VstInt32 {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    // The value argument is 1 to switch processing on and 0 to switch it off, which reach the
    // plug-in as resume and suspend.
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Requests from the plug-in to the host, numbered independently of the list above: 3 is
// audioMasterIdle here but effGetProgram there.
enum AudioMasterOpcodes : VstInt32 {
    audioMasterAutomate = 0,
    // The entry sends this with a null effect, before any instance exists, and gives up when the
    // answer is 0.
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Limits in characters. copyLimited in COstrelSynth.cpp writes its terminator after that many, so
// a 64-character vendor name takes 65 bytes.
enum VstStringConstants {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};
