/*
 * Turns a parameter index into its short texts. The index goes through findParamDescriptor first,
 * and a null row selects the fallback text. For a value text, readField then fetches the stored
 * value and the row's display kind picks the formatter.
 */
#include "params/ParamCatalogue.h"

#include "params/FloatText.h"
#include "params/IntegerText.h"
#include "params/ParamFields.h"
#include "params/ParamText.h"
#include "params/Truncate.h"

namespace ostrel::params {

namespace {

constexpr const char* kUnknownText = "Unknown";
constexpr const char* kOnText = "On";
constexpr const char* kOffText = "Off";

void formatInteger(int value, char* text) {
    // No digit is written for zero: a zero value shows as an empty text.
    char digits[kMaxParamText + 1];
    // Up to 8 characters are written, and the ninth byte of digits takes the terminator.
    integerText(value, digits, kMaxParamText);
    copyParamText(text, digits);
}

}  // namespace

const ParamDescriptor* findParamDescriptor(int index) { return isParamIndex(index) ? &catalogue()[index] : nullptr; }

bool isSwitchParameter(int index) { return isParamIndex(index) && catalogue()[index].isSwitch(); }

void getParameterName(int index, char* text) {
    const ParamDescriptor* d = findParamDescriptor(index);
    copyParamText(text, d ? d->name : kUnknownText);
}

void getParameterLabel(int index, char* text) {
    const ParamDescriptor* d = findParamDescriptor(index);
    copyParamText(text, d ? d->label : "");
}

void formatParameterDisplay(int index, const SynthProgram& rec, int midiChannel, char* text) {
    const ParamDescriptor* d = findParamDescriptor(index);
    if (!d) {
        copyParamText(text, kUnknownText);
        return;
    }
    // Parameter 0 has no field in the record, so v carries nothing for it and the Channel case
    // uses midiChannel alone.
    const FieldValue v = readField(rec, index);
    switch (d->display) {
        case DisplayKind::Channel:
            formatInteger(midiChannel + 1, text);
            return;
        case DisplayKind::Integer:
            formatInteger(v.asInt, text);
            return;
        case DisplayKind::TruncatedInteger:
            formatInteger(truncateToInt(v.asFloat), text);
            return;
        case DisplayKind::Float:
            formatFloatParam(v.asFloat, text);
            return;
        case DisplayKind::List: {
            // A stored value that has no name in its list gives an empty text, so no null pointer
            // reaches the copy.
            const char* name = valueName(d->list, v.asInt);
            copyParamText(text, name ? name : "");
            return;
        }
        case DisplayKind::Switch:
            copyParamText(text, v.asInt != 0 ? kOnText : kOffText);
            return;
    }
}

}  // namespace ostrel::params
