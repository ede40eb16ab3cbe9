// Our own base class for a VST 2.4 plug-in: it owns the AEffect record the
// host sees and turns each dispatcher opcode into one virtual operation.
#pragma once

#include "aeffectx.h"

// A forward declaration is enough for the pointer held here; deleting the editor needs the full
// type, which is why the destructor is defined in the source file.
class AEffEditor;

// An object must stay at one address and not be copied: the host keeps the address of cEffect,
// whose object field points back here, and the editor has a single owner.
class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    // Points into this object, so it is valid until effClose deletes the plug-in.
    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() { return editor; }
    // Takes ownership; the editor is deleted with the plug-in.
    void setEditor(AEffEditor* newEditor);

    // Any thread: the host's dispatcher calls land here.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    // effMainsChanged calls suspend() for a value of 0 and resume() for any other.
    virtual void suspend() {}
    virtual void resume() {}
    // An override should call this one too, or getSampleRate() keeps returning the old rate; the
    // same goes for setBlockSize().
    virtual void setSampleRate(float newRate) { sampleRate = newRate; }
    virtual void setBlockSize(VstInt32 newSize) { blockSize = newSize; }

    // The one operation a plug-in must supply; the others have defaults.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void processDoubleReplacing(double**, double**, VstInt32) {}

    virtual void setParameter(VstInt32, float) {}
    virtual float getParameter(VstInt32) { return 0.0f; }
    // Runs the plug-in's own setParameter, then reports the change to the host.
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual VstInt32 getProgram() { return curProgram; }
    // Does no range check. The dispatcher checks the host's numbers, but direct callers must keep
    // within 0 to numPrograms - 1.
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char*) {}
    // Writing just the terminator gives the host an empty string. No buffer size is passed, so an
    // override must itself keep within the host's limit for each text.
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(VstInt32, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32, char* text) { *text = 0; }
    virtual VstInt32 getChunk(void** data, bool isPreset = false);
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false);

    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 n) { cEffect.numInputs = n; }
    void setNumOutputs(VstInt32 n) { cEffect.numOutputs = n; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    void beginEdit(VstInt32 index);
    void endEdit(VstInt32 index);
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

protected:
    void setFlag(VstInt32 flag, bool state) {
        if (state)
            cEffect.flags |= flag;
        else
            cEffect.flags &= ~flag;
    }

    // May be null, so go through callHost() or test it first.
    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    // This and blockSize are starting values that hold until the host sends its own.
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    // Repeats cEffect.numPrograms; the dispatcher checks against this copy, so the two must stay
    // equal.
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect;
};
