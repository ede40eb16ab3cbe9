/*
 * Opens the plug-in binary, looks up its entry, restarts the test program as a child and reports
 * crashes, with one implementation for Windows and one for POSIX systems. A Library holds one
 * system handle from constructor to destructor, so entries taken from it are good only while it
 * lives. The crash callback and exit status sit in file-level variables that onCrash fills before
 * it installs the handler. A child's crash status reaches its parent as the result of runSelf.
 */
#include "tests/validation/Loader.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/validation/Runner.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; runSelf passes it on so the child inherits the
// environment.
extern char** environ;
#endif

namespace ostrel::validate {

#if defined(_WIN32)

Library::Library(const std::string& path) : file(path) {
    handle = (void*)LoadLibraryA(path.c_str());
    if (!handle) fail("cannot load ", path, " (error ", (unsigned long)GetLastError(), ")");
}

Library::~Library() {
    if (handle) FreeLibrary((HMODULE)handle);
}

PluginEntry Library::symbol(const char* name) const {
    return reinterpret_cast<PluginEntry>(reinterpret_cast<void*>(GetProcAddress((HMODULE)handle, name)));
}

// GetModuleHandle adds no reference, so there is nothing to release afterwards.
bool Library::isMapped(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

namespace {
void (*crashReport)(const char*) = nullptr;
int crashStatus = 1;

LONG WINAPI reportCrash(EXCEPTION_POINTERS* info) {
    // Static storage, because the heap or the stack may be damaged by now.
    static char what[64];
    std::snprintf(what, sizeof what, "crashed with exception 0x%08lx",
                  (unsigned long)info->ExceptionRecord->ExceptionCode);
    if (crashReport) crashReport(what);
    // Ends the process at once, without running exit handlers or destructors.
    TerminateProcess(GetCurrentProcess(), (UINT)crashStatus);
    return EXCEPTION_EXECUTE_HANDLER;
}
}  // namespace

void onCrash(void (*report)(const char*), int status) {
    crashReport = report;
    crashStatus = status;
    SetUnhandledExceptionFilter(reportCrash);
}

void writeRaw(const char* text) { _write(1, text, (unsigned)std::strlen(text)); }

int runSelf(const std::vector<std::string>& arguments) {
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    // A length equal to the buffer size means the path was cut off.
    if (length == 0 || length >= sizeof self) return -1;
    // Every argument quoted; none of ours holds a quote or ends in a backslash.
    std::string line = std::string("\"") + self + "\"";
    for (const std::string& a : arguments) line += " \"" + a + "\"";
    // CreateProcess takes a writable, null-terminated command line, hence the copy.
    std::vector<char> mutableLine(line.begin(), line.end());
    mutableLine.push_back(0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Flushed first so that text buffered here comes out ahead of the child's.
    std::fflush(stdout);
    if (!CreateProcessA(self, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)code;
}

// The negative answer makes the caller skip its memory growth check.
long long residentMemoryBytes() { return -1; }

#else

Library::Library(const std::string& path) : file(path) {
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the plug-in's symbols from serving other libraries.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        fail("cannot load ", path, ": ", why ? why : "unknown error");
    }
}

Library::~Library() {
    if (handle) dlclose(handle);
}

PluginEntry Library::symbol(const char* name) const { return reinterpret_cast<PluginEntry>(dlsym(handle, name)); }

bool Library::isMapped(const std::string& path) {
    // RTLD_NOLOAD succeeds only if the file is already loaded, but it does add a reference.
    // Without the dlclose below, the probe itself would keep the binary mapped.
    void* probe = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!probe) return false;
    dlclose(probe);
    return true;
}

namespace {
void (*crashReport)(const char*) = nullptr;
int crashStatus = 1;

void reportCrash(int signal) {
    static char what[64];
    std::snprintf(what, sizeof what, "crashed with signal %d", signal);
    if (crashReport) crashReport(what);
    // Skips exit handlers and static destructors, which could crash again.
    _exit(crashStatus);
}
}  // namespace

void onCrash(void (*report)(const char*), int status) {
    crashReport = report;
    crashStatus = status;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, reportCrash);
}

void writeRaw(const char* text) {
    const ssize_t written = write(1, text, std::strlen(text));
    (void)written;
}

int runSelf(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"/proc/self/exe"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers reach into the strings of all, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t child;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // waitpid can be interrupted by a signal, so it is repeated until it answers.
    while (waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by signal 11 gives 139.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

long long residentMemoryBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long size = 0, resident = 0;
    // The first two fields are total and resident size in pages: 5000 resident pages of 4096 bytes
    // make 20480000 bytes.
    const int got = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    if (got != 2) return -1;
    return resident * (long long)sysconf(_SC_PAGESIZE);
}

#endif

PluginEntry Library::entry() const {
    // Null when neither name is exported, so the caller has to check.
    if (PluginEntry e = symbol("VSTPluginMain")) return e;
    return symbol("main");
}

}  // namespace ostrel::validate
