/*
 * Opens a plug-in binary and keeps it loaded for the object's lifetime, because the entry pointer
 * found here points into it.
 */
#include "tools/common/PluginLibrary.h"

#include "tools/common/DynamicLibrary.h"

namespace ostrel::hosting {

PluginLibrary::~PluginLibrary() {
    if (handle) closeLibrary(handle);
}

bool PluginLibrary::load(const std::string& path, std::string& error) {
    handle = openLibrary(path, error);
    if (!handle) return false;
    // VSTPluginMain is tried first, so a binary that exports both names is entered there.
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = findSymbol(handle, name)) {
            entryPoint = reinterpret_cast<PluginEntry>(symbol);
            entryPointName = name;
            return true;
        }
    }
    error = "'" + path + "' exports neither VSTPluginMain nor main: not a VST 2 plug-in";
    closeLibrary(handle);
    handle = nullptr;
    return false;
}

}  // namespace ostrel::hosting
