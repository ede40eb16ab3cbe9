/*
 * Answers the opcodes added by the 2.x extensions and hands the others to the base dispatcher.
 * Each case unpacks index, value, ptr and opt into a typed virtual call and turns a bool answer
 * into 1 or 0. Cases that need a buffer return 0 when ptr is null.
 */
#include "audioeffectx.h"

#include "aeffeditor.h"

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effProcessEvents:
            return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effGetProgramNameIndexed:
            // The order turns round here: value, the category, goes first and index, the program,
            // second.
            return ptr ? (getProgramNameIndexed((VstInt32)value, index, static_cast<char*>(ptr)) ? 1 : 0) : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effGetEffectName:
            return ptr ? (getEffectName(static_cast<char*>(ptr)) ? 1 : 0) : 0;
        case effGetVendorString:
            return ptr ? (getVendorString(static_cast<char*>(ptr)) ? 1 : 0) : 0;
        case effGetProductString:
            return ptr ? (getProductString(static_cast<char*>(ptr)) ? 1 : 0) : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effCanDo:
            // Passed on as it is, not folded to 1 or 0, because a negative answer means a definite
            // no and 0 means unknown.
            return ptr ? canDo(static_cast<char*>(ptr)) : 0;
        case effGetVstVersion:
            return getVstVersion();
        case effGetNumMidiInputChannels:
            return getNumMidiInputChannels();
        case effGetNumMidiOutputChannels:
            return getNumMidiOutputChannels();
        case effEditKeyDown:
        case effEditKeyUp:
            if (editor) {
                // The modifier bits arrive as a float: an opt of 3.0 becomes 3, which is
                // MODIFIER_SHIFT and MODIFIER_ALTERNATE together.
                VstKeyCode key{index, (unsigned char)value, (unsigned char)opt};
                bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
                return used ? 1 : 0;
            }
            return 0;
        case effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        case effSetEditKnobMode:
            return editor ? (editor->setKnobMode((VstInt32)value) ? 1 : 0) : 0;
        default:
            // effClose passes through here as well, which is how close() gets called before the
            // object is deleted.
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
