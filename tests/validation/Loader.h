// The one platform seam of the validation host: opening the plug-in binary and
// finding its entry, exactly as a host does (dlopen on Linux, LoadLibrary on
// Windows). Nothing else in the suite knows which system it runs on.
#pragma once

#include <string>
#include <vector>

#include "vst2/abi/aeffect.h"

namespace ostrel::validate {

typedef AEffect*(VSTCALLBACK* PluginEntry)(audioMasterCallback host);

class Library {
public:
    // Throws CaseFailure when the file does not load.
    explicit Library(const std::string& path);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The exported symbol of that name, or null.
    PluginEntry symbol(const char* name) const;
    // VSTPluginMain, falling back to the older name main, as hosts resolve it.
    PluginEntry entry() const;
    const std::string& path() const { return file; }

    // Whether the system still has the file mapped into this process (after
    // every handle to it has been closed it should not).
    static bool isMapped(const std::string& path);

private:
    std::string file;
    void* handle = nullptr;
};

// Runs this program again with the given arguments (not counting the program
// itself) and answers its exit status, or 128 + the signal that ended it.
int runSelf(const std::vector<std::string>& arguments);

// Calls report (which must only format into static storage and write) when
// the process is about to die of a crash, then ends it with the given status.
void onCrash(void (*report)(const char* what), int status);
// Writes text to the standard output with no buffering, safe in a crash.
void writeRaw(const char* text);

// Resident memory of this process in bytes, or -1 where it cannot be read.
long long residentMemoryBytes();

}  // namespace ostrel::validate
