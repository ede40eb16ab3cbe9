// Loads a VST 2 plug-in binary the way a host does (dlopen / LoadLibrary) and
// finds its exported entry: VSTPluginMain, or main for older plug-ins.
#pragma once

#include <string>

#include "vst2/abi/aeffect.h"

namespace ostrel::hosting {

using PluginEntry = AEffect*(VSTCALLBACK*)(audioMasterCallback audioMaster);

class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // False with a one-line reason when the file does not load or exports
    // neither entry name.
    bool load(const std::string& path, std::string& error);
    PluginEntry entry() const { return entryPoint; }
    const char* entryName() const { return entryPointName; }

private:
    void* handle = nullptr;
    PluginEntry entryPoint = nullptr;
    const char* entryPointName = "";
};

// One dispatcher call with the SDK's argument order.
inline VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

}  // namespace ostrel::hosting
