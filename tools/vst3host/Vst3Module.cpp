/*
 * Resolves a path to a VST 3 bundle or bare module file, loads the library and obtains its
 * factory. load drops whatever was held before, finds and opens the binary, makes the entry call
 * and only then asks for the factory. unload undoes this in reverse and serves the failure paths,
 * the next load and the destructor alike. The two share handle_, factory_ and entered_, which
 * record how far loading got.
 */
#include "tools/vst3host/Vst3Module.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "tools/common/DynamicLibrary.h"

namespace ostrel::vst3host {

namespace {

namespace fs = std::filesystem;

const std::string kExtension = ".vst3";

#if defined(_WIN32)
const char* const kBinarySuffix = ".vst3";
#else
const char* const kBinarySuffix = ".so";
#endif

using hosting::closeLibrary;
using hosting::findSymbol;
using hosting::openLibrary;

// The bundle's name as the binary inside it is named: the last path element
// without .vst3, trailing separators ignored.
std::string bundleName(const std::string& path) {
    fs::path p(path);
    // "/x/Foo.vst3/" ends in an empty file name, so its parent "/x/Foo.vst3" is used and the stem
    // is "Foo".
    if (!p.has_filename()) p = p.parent_path();
    return p.stem().string();
}

}  // namespace

bool isVst3Path(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    // A string that is nothing but the extension does not count, and the substr below cannot start
    // before the beginning.
    if (trimmed.size() <= kExtension.size()) return false;
    std::string tail = trimmed.substr(trimmed.size() - kExtension.size());
    // tolower is undefined for negative values, hence the cast. "Synth.VST3" matches too.
    for (char& c : tail) c = (char)std::tolower((unsigned char)c);
    return tail == kExtension;
}

const char* platformFolder() {
#if defined(_WIN32)
    // Pointer size gives the width of this build, not of the machine: a process can only load
    // modules of its own width.
    return sizeof(void*) == 8 ? "x86_64-win" : "x86-win";
#elif defined(__x86_64__)
    return "x86_64-linux";
#elif defined(__aarch64__)
    return "aarch64-linux";
#elif defined(__i386__)
    return "i386-linux";
#else
    return "unknown-linux";
#endif
}

std::string modulePath(const std::string& path) {
    std::error_code ec;
    // Anything but a directory, a missing path included, comes back unchanged. On 64-bit x86 Linux
    // the folder "/x/Foo.vst3" gives "/x/Foo.vst3/Contents/x86_64-linux/Foo.so".
    if (!fs::is_directory(path, ec)) return path;
    return (fs::path(path) / "Contents" / platformFolder() / (bundleName(path) + kBinarySuffix)).string();
}

Vst3Module::~Vst3Module() { unload(); }

void Vst3Module::unload() {
    // The factory's code lives in the library, so it is released before the exit call and the
    // close.
    if (factory_) factory_->release();
    factory_ = nullptr;
    if (handle_ && entered_) {
#if defined(_WIN32)
        if (auto exitDll = reinterpret_cast<vst3::ExitDllProc>(findSymbol(handle_, "ExitDll"))) exitDll();
#else
        if (auto moduleExit = reinterpret_cast<vst3::ModuleExitProc>(findSymbol(handle_, "ModuleExit"))) moduleExit();
#endif
    }
    entered_ = false;
    if (handle_) closeLibrary(handle_);
    handle_ = nullptr;
}

bool Vst3Module::load(const std::string& path, std::string& error) {
    unload();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "cannot load '" + path + "': no such bundle";
        return false;
    }
    binary_ = modulePath(path);
    if (!fs::is_regular_file(binary_, ec)) {
        error = "'" + path + "' holds no module for this platform (looked for " + binary_ + ")";
        return false;
    }
    handle_ = openLibrary(binary_, error);
    if (!handle_) return false;

    auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(findSymbol(handle_, "GetPluginFactory"));
    if (!getFactory) {
        error = "'" + binary_ + "' exports no GetPluginFactory: not a VST 3 module";
        unload();
        return false;
    }
#if defined(_WIN32)
    // Optional on Windows: a host calls it when it is there.
    if (auto initDll = reinterpret_cast<vst3::InitDllProc>(findSymbol(handle_, "InitDll"))) {
        if (!initDll()) {
            error = "'" + binary_ + "' refused to start: InitDll answered false";
            unload();
            return false;
        }
    }
#else
    // Linux hosts refuse a module without both, so the tools do too.
    auto moduleEntry = reinterpret_cast<vst3::ModuleEntryProc>(findSymbol(handle_, "ModuleEntry"));
    if (!moduleEntry || !findSymbol(handle_, "ModuleExit")) {
        error =
            "'" + binary_ + "' exports GetPluginFactory but not ModuleEntry and ModuleExit, which Linux hosts require";
        unload();
        return false;
    }
    if (!moduleEntry(handle_)) {
        error = "'" + binary_ + "' refused to start: ModuleEntry answered false";
        unload();
        return false;
    }
#endif
    // Set before the factory is requested, so that unload pairs the entry call with an exit call
    // even when no factory comes back.
    entered_ = true;
    factory_ = getFactory();
    if (!factory_) {
        error = "'" + binary_ + "': GetPluginFactory handed out no factory";
        unload();
        return false;
    }
    return true;
}

}  // namespace ostrel::vst3host
