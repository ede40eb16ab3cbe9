/*
 * Serves the plug-in's calls into its host from one shared state. runRender fills in rate and
 * block size before the plug-in is created, and the render loop moves currentFrame to each block's
 * start, which stamps the parameter changes reported meanwhile. An opcode without a case answers
 * 0.
 */
#include "tools/render/RenderHost.h"

#include <cstring>

namespace ostrel::render {

namespace {

void copyText(void* ptr, const char* text, size_t capacity) {
    if (!ptr) return;
    // strncpy adds no terminator when the text fills its count, so the last byte of the buffer is
    // set by hand.
    std::strncpy(static_cast<char*>(ptr), text, capacity - 1);
    static_cast<char*>(ptr)[capacity - 1] = 0;
}

}  // namespace

RenderHostState& renderHost() {
    static RenderHostState state;
    return state;
}

VstIntPtr VSTCALLBACK renderHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float opt) {
    RenderHostState& host = renderHost();
    switch (opcode) {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterAutomate:
            host.automation.push_back({host.currentFrame, index, opt});
            return 0;
        case audioMasterWantMidi:
            ++host.wantMidiCalls;
            return 1;
        case audioMasterGetSampleRate:
            return host.sampleRate;
        case audioMasterGetBlockSize:
            return host.blockSize;
        case audioMasterGetVendorString:
            copyText(ptr, "OstrelSynth tools", kVstMaxVendorStrLen + 1);
            return 1;
        case audioMasterGetProductString:
            copyText(ptr, "ostrel-render", kVstMaxProductStrLen + 1);
            return 1;
        case audioMasterGetVendorVersion:
            return 1;
        default:
            return 0;
    }
}

}  // namespace ostrel::render
