// A minimal Windows host for the editor tests under Wine: loads the plug-in
// DLL, opens its editor twice without a close in a borderless window at the
// screen's top left, idles it every 20 ms for the given seconds, and prints
// every host callback that carries an edit, and each request to update its
// display, one per line:
//   start INDEX VALUE / children N / begin INDEX / automate INDEX VALUE / end INDEX /
//   display / final INDEX VALUE
// Then it opens the editor in a second window and destroys that window
// before the close, as a careless host does, and prints "survived".
//
// Commands on standard input, one per line, are carried out between idles,
// as a host's own menus and keys would:
//   escape  the Escape key, through effEditKeyDown; prints "key ANSWER"
//   report  prints "program N", then "name N  TEXT" for every program (N from
//           0, as ostrel-preset list prints them), then "reported"
//   quit    ends the first window's time early
//
// With a SCALE, the host first sends it as its scale factor for the editor
// (effVendorSpecific 'PreS' 'AeCs'), as hosts on dense screens do, and sizes
// its window from the rectangle the plug-in answers after that.
//
//   ostrel-wine-host PLUGIN.dll SECONDS PARAM [SCALE]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "vst2/abi/aeffectx.h"
#include "vst2/abi/aeffeditor.h"

namespace {

std::mutex gCommandMutex;
std::deque<std::string> gCommands;

void readCommands() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::lock_guard<std::mutex> lock(gCommandMutex);
        gCommands.push_back(line);
    }
}

bool nextCommand(std::string& command) {
    std::lock_guard<std::mutex> lock(gCommandMutex);
    if (gCommands.empty()) return false;
    command = gCommands.front();
    gCommands.pop_front();
    return true;
}

// False for quit.
bool runCommand(AEffect* effect, const std::string& command) {
    if (command == "quit") return false;
    if (command == "escape") {
        VstIntPtr used = effect->dispatcher(effect, effEditKeyDown, 0, VKEY_ESCAPE, nullptr, 0.0f);
        std::printf("key %d\n", (int)used);
    } else if (command == "report") {
        std::printf("program %d\n", (int)effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f));
        for (int n = 0; n < effect->numPrograms; ++n) {
            char name[256] = {};
            effect->dispatcher(effect, effGetProgramNameIndexed, n, 0, name, 0.0f);
            std::printf("name %3d  %s\n", n, name);
        }
        std::printf("reported\n");
    }
    std::fflush(stdout);
    return true;
}

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    switch (opcode) {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterAutomate:
            std::printf("automate %d %.9g\n", (int)index, opt);
            break;
        case audioMasterBeginEdit:
            std::printf("begin %d\n", (int)index);
            break;
        case audioMasterEndEdit:
            std::printf("end %d\n", (int)index);
            break;
        case audioMasterUpdateDisplay:
            std::printf("display\n");
            break;
        default:
            break;
    }
    std::fflush(stdout);
    return 0;
}

BOOL CALLBACK countChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int countChildren(HWND window) {
    int count = 0;
    EnumChildWindows(window, &countChild, reinterpret_cast<LPARAM>(&count));
    return count;
}

void idleFor(AEffect* effect, DWORD milliseconds) {
    DWORD stopAt = GetTickCount() + milliseconds;
    bool running = true;
    while (running && (LONG)(stopAt - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        std::string command;
        while (running && nextCommand(command)) running = runCommand(effect, command);
        Sleep(20);
    }
}

HWND hostWindow(int width, int height) {
    return CreateWindowExA(0, "OstrelWineHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: ostrel-wine-host PLUGIN.dll SECONDS PARAM [SCALE]\n");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    if (!module) {
        std::fprintf(stderr, "cannot load %s: %lu\n", argv[1], GetLastError());
        return 1;
    }
    using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "VSTPluginMain")));
    AEffect* effect = entry ? entry(&hostCallback) : nullptr;
    if (!effect || !(effect->flags & effFlagsHasEditor)) {
        std::fprintf(stderr, "no plug-in with an editor\n");
        return 1;
    }
    int param = std::atoi(argv[3]);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    if (argc == 5) {
        const VstInt32 preS = 'P' << 24 | 'r' << 16 | 'e' << 8 | 'S';
        const VstIntPtr aeCs = 'A' << 24 | 'e' << 16 | 'C' << 8 | 's';
        VstIntPtr taken = effect->dispatcher(effect, effVendorSpecific, preS, aeCs, nullptr, (float)std::atof(argv[4]));
        std::printf("scale %d\n", (int)taken);
    }
    ERect* rect = nullptr;
    effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
    int width = rect ? rect->right - rect->left : 0, height = rect ? rect->bottom - rect->top : 0;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "OstrelWineHost";
    RegisterClassA(&windowClass);
    HWND window = hostWindow(width, height);
    std::printf("start %d %.9g\n", param, effect->getParameter(effect, param));
    for (int i = 0; i < 2; ++i)
        if (effect->dispatcher(effect, effEditOpen, 0, 0, window, 0.0f) != 1) {
            std::fprintf(stderr, "effEditOpen failed\n");
            return 1;
        }
    std::printf("children %d\n", countChildren(window));
    std::fflush(stdout);
    std::thread(readCommands).detach();
    idleFor(effect, (DWORD)(std::atof(argv[2]) * 1000.0));
    std::printf("final %d %.9g\n", param, effect->getParameter(effect, param));
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    DestroyWindow(window);

    HWND doomed = hostWindow(width, height);
    if (effect->dispatcher(effect, effEditOpen, 0, 0, doomed, 0.0f) != 1) {
        std::fprintf(stderr, "effEditOpen failed\n");
        return 1;
    }
    idleFor(effect, 100);
    DestroyWindow(doomed);
    effect->setParameter(effect, param, 0.25f);
    idleFor(effect, 100);
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    std::printf("survived\n");
    return 0;
}
