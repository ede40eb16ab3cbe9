#include "tools/common/PluginLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ostrel::hosting {

namespace {

#if defined(_WIN32)

void* openLibrary(const std::string& path, std::string& error) {
    // No message boxes when a dependency is missing: the caller reports it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) error = "cannot load '" + path + "' (Windows error " + std::to_string(GetLastError()) + ")";
    return module;
}

void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

#else

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

void* openLibrary(const std::string& path, std::string& error) {
    // Without a slash dlopen would search the library path instead of the file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = "cannot load '" + path + "': " + oneLine(reason ? reason : "unknown reason");
    }
    return library;
}

void* findSymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }

#endif

}  // namespace

PluginLibrary::~PluginLibrary() {
    if (handle) closeLibrary(handle);
}

bool PluginLibrary::load(const std::string& path, std::string& error) {
    handle = openLibrary(path, error);
    if (!handle) return false;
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
