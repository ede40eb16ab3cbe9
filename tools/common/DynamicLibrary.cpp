/*
 * Opens a shared library by path, looks up symbols in it and closes it again, with one
 * implementation over the Windows loader and one over dlopen. The library travels as an untyped
 * handle: what openLibrary returns is what findSymbol and closeLibrary take. A failed open gives
 * null and fills the caller's error text with a single message naming the path; on success that
 * text is left untouched.
 */
#include "tools/common/DynamicLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ostrel::hosting {

#if defined(_WIN32)

namespace {

// A directory of that name counts as no file.
bool fileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What a failed LoadLibrary means for the user; the number stays for a search.
std::string loadFailure(const std::string& path, DWORD code) {
    // A process can only load DLLs of its own pointer size, so the tool's own width decides which
    // mismatch to report.
    constexpr bool wide = sizeof(void*) == 8;
    std::string meaning;
    switch (code) {
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            meaning = wide ? "not a 64-bit DLL (a 32-bit DLL needs the 32-bit tool)"
                           : "not a 32-bit DLL (a 64-bit DLL needs the 64-bit tool)";
            break;
        case ERROR_MOD_NOT_FOUND:
            // The same code answers a missing file and a missing dependency.
            meaning = fileExists(path) ? "a DLL it needs is missing" : "no such file";
            break;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            meaning = "no such file";
            break;
        case ERROR_ACCESS_DENIED:
            meaning = "access denied";
            break;
        case ERROR_PROC_NOT_FOUND:
            meaning = "a DLL it needs lacks a function it uses";
            break;
        case ERROR_DLL_INIT_FAILED:
            meaning = "its initialisation failed";
            break;
        default:
            meaning = "it does not load";
            break;
    }
    return "cannot load '" + path + "': " + meaning + " (Windows error " + std::to_string(code) + ")";
}

}  // namespace

void* openLibrary(const std::string& path, std::string& error) {
    // No message boxes when a dependency is missing: the caller reports it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path.c_str());
    // The code is fetched before loadFailure runs, since the file check in there makes another
    // system call that could replace it.
    if (!module) error = loadFailure(path, GetLastError());
    return module;
}

void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

#else

namespace {

// Line breaks become spaces, so a loader's message stays on one line.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

void* openLibrary(const std::string& path, std::string& error) {
    // Without a slash dlopen would search the library path instead of the file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved functions fail here, where they can be reported, instead of at
    // their first call. RTLD_LOCAL keeps the library's symbols from resolving those of libraries
    // loaded later.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // Read once and kept, because dlerror clears the message and a second call would return
        // null.
        const char* reason = dlerror();
        error = "cannot load '" + path + "': " + oneLine(reason ? reason : "unknown reason");
    }
    return library;
}

void* findSymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }

#endif

}  // namespace ostrel::hosting
