// The module's exported entries: the factory, and the load and unload hooks
// each platform's hosts call around it.
#include "gui/platform/ModuleHandle.h"
#include "vst3/Factory.h"

#if defined(_WIN32)
#include <windows.h>
// Exported through the .def file, so that 32-bit names stay undecorated.
#define OSTREL_EXPORT extern "C"
#else
#define OSTREL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

OSTREL_EXPORT vst3::IPluginFactory* PLUGIN_API GetPluginFactory() { return ostrel::vst3adapter::moduleFactory(); }

#if defined(_WIN32)

OSTREL_EXPORT bool PLUGIN_API InitDll() { return true; }
OSTREL_EXPORT bool PLUGIN_API ExitDll() { return true; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) setOstrelModuleHandle(instance);
    return TRUE;
}

#else

// Hosts refuse a module without both; the handle is not needed.
OSTREL_EXPORT bool ModuleEntry(void*) { return true; }
OSTREL_EXPORT bool ModuleExit() { return true; }

#endif
