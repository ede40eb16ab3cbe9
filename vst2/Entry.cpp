// The library's exported entry: the one function a host looks up by name.
// Hosts call it from their main thread, once per plug-in instance they create.
#include "gui/platform/ModuleHandle.h"
#include "vst2/COstrelSynth.h"

#if defined(_WIN32)
#include <windows.h>
#define OSTREL_EXPORT
#else
#define OSTREL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" OSTREL_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster) {
    // A host that answers 0 here predates VST 2 and cannot drive us.
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    AudioEffect* effect = newSynthInstance(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}

#if defined(_WIN32)

// The .def file exports "main" as a second name of VSTPluginMain.

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) setOstrelModuleHandle(instance);
    return TRUE;
}

#else

// Older Linux hosts look the entry up as "main". C++ does not allow a function
// called main with this signature, so the name is given to the assembler.
extern "C" OSTREL_EXPORT AEffect* ostrelLegacyMain(audioMasterCallback audioMaster) __asm__("main");
extern "C" AEffect* ostrelLegacyMain(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }

#endif
