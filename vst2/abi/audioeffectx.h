// The VST 2.x extensions of the base class: events, identity strings, MIDI
// channel counts, category, canDo.
#pragma once

#include "audioeffect.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
        : AudioEffect(audioMaster, numPrograms, numParams) {}

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    virtual VstInt32 processEvents(VstEvents*) { return 0; }
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 canDo(char*) { return 0; }
    virtual VstInt32 getPlugCategory() {
        return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
    }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    // effVendorSpecific: messages a host defines itself; 0 for those not understood.
    virtual VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) { return 0; }

    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    bool wantEvents(VstInt32 filter = 1) { return callHost(audioMasterWantMidi, 0, filter) != 0; }
    // Asks the host to read the program names, the current program and the
    // parameter texts again.
    bool updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }
    // Asks the host to give the editor's window this size; true when it did.
    bool sizeWindow(VstInt32 width, VstInt32 height) { return callHost(audioMasterSizeWindow, width, height) != 0; }
};
