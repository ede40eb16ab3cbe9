/*
 * Clips text to the fixed buffer; the second loop starts where copying stopped, so it always
 * writes a terminator.
 */
#include "params/ParamText.h"

#include "params/ParamDescriptor.h"

namespace ostrel::params {

void copyParamText(char* text, const char* source) {
    int n = 0;
    for (; n < kMaxParamText && source[n] != 0; ++n) text[n] = source[n];
    for (; n <= kMaxParamText; ++n) text[n] = 0;
}

}  // namespace ostrel::params
