/*
 * Joins the host's C function table to C++ virtual calls. The constructor fills cEffect with
 * static functions and a pointer to the object, and each of those functions casts the pointer back
 * and forwards its call. Opcodes go through the virtual dispatcher, so a derived class sees them
 * first and passes down what it does not handle, while audio and parameter calls go straight to
 * their own methods. Calls to the host go through audioMaster, which may be null. effClose deletes
 * the object, so nothing may use the record after it.
 */
#include "audioeffect.h"

#include <cstring>

#include "aeffeditor.h"

namespace {

VstIntPtr VSTCALLBACK dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt) {
    // object was stored as an AudioEffect*, so the cast back from void* must name that same type;
    // a derived type could give a wrong address under multiple inheritance.
    auto* effect = static_cast<AudioEffect*>(e->object);
    // Handled here because the object cannot be deleted while its own dispatcher is still running:
    // close() runs first, then the delete. The AEffect lies inside the object, so e dangles from
    // then on. The host gets 1 whatever the dispatcher returned.
    if (opcode == effClose) {
        effect->dispatcher(opcode, index, value, ptr, opt);
        delete effect;
        return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

void VSTCALLBACK processClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    static_cast<AudioEffect*>(e->object)->process(inputs, outputs, sampleFrames);
}

void VSTCALLBACK processReplacingClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    static_cast<AudioEffect*>(e->object)->processReplacing(inputs, outputs, sampleFrames);
}

void VSTCALLBACK processDoubleReplacingClass(AEffect* e, double** inputs, double** outputs, VstInt32 sampleFrames) {
    static_cast<AudioEffect*>(e->object)->processDoubleReplacing(inputs, outputs, sampleFrames);
}

void VSTCALLBACK setParameterClass(AEffect* e, VstInt32 index, float value) {
    static_cast<AudioEffect*>(e->object)->setParameter(index, value);
}

float VSTCALLBACK getParameterClass(AEffect* e, VstInt32 index) {
    return static_cast<AudioEffect*>(e->object)->getParameter(index);
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    // Must come before the assignments below. It also leaves flags at 0, so no ability is
    // announced until a setter raises its bit.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffectClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
    // Filling in the pointer announces nothing by itself; the matching flag is raised by
    // canProcessReplacing().
    cEffect.processReplacing = processReplacingClass;
    cEffect.processDoubleReplacing = processDoubleReplacingClass;
}

// Runs after the derived destructor, so an editor's destructor must not count on the plug-in's
// overrides or members. Deleting a null editor does nothing.
AudioEffect::~AudioEffect() { delete editor; }

// The flag follows the pointer, so passing null also withdraws the announcement of an editor.
void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::process(float**, float**, VstInt32) {}

// Clearing *data keeps the caller from reading a stale pointer along with the length of 0. data
// itself must not be null, which the dispatcher checks.
VstInt32 AudioEffect::getChunk(void** data, bool) {
    *data = nullptr;
    return 0;
}

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }

// The new value is stored before the host is told, so a host that reads the parameter back from
// inside its callback finds it already there.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    if (audioMaster) audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::beginEdit(VstInt32 index) { callHost(audioMasterBeginEdit, index); }

void AudioEffect::endEdit(VstInt32 index) { callHost(audioMasterEndEdit, index); }

// Without a host the answer is 0, which callers that test for non-zero read as a refusal.
VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            close();
            return 0;
        case effSetProgram:
            // The range is checked at full width before the cast: with a 64-bit VstIntPtr,
            // 4294967296 would otherwise be cut to 0 and select the first program.
            if (value >= 0 && value < numPrograms) setProgram((VstInt32)value);
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (ptr) setProgramName(static_cast<char*>(ptr));
            return 0;
        case effGetProgramName:
            if (ptr) getProgramName(static_cast<char*>(ptr));
            return 0;
        case effGetParamLabel:
            if (ptr) getParameterLabel(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamDisplay:
            if (ptr) getParameterDisplay(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamName:
            if (ptr) getParameterName(index, static_cast<char*>(ptr));
            return 0;
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize((VstInt32)value);
            return 0;
        case effMainsChanged:
            if (value)
                resume();
            else
                suspend();
            return 0;
        case effEditGetRect:
            // ptr is the address of an ERect pointer that the editor fills in, so the rectangle
            // must outlive this call.
            if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
            return 0;
        case effEditOpen:
            if (editor) return editor->open(ptr) ? 1 : 0;
            return 0;
        case effEditClose:
            if (editor) editor->close();
            return 0;
        case effEditIdle:
            if (editor) editor->idle();
            return 0;
        case effGetChunk:
            if (!ptr) return 0;
            // A non-zero index asks for the current program alone, 0 for the whole bank. The
            // answer is the chunk's length in bytes, and its memory stays with the plug-in.
            return getChunk(static_cast<void**>(ptr), index != 0);
        case effSetChunk:
            if (!ptr) return 0;
            // Here value carries the byte count of the data at ptr.
            return setChunk(ptr, (VstInt32)value, index != 0);
        default:
            return 0;
    }
}
