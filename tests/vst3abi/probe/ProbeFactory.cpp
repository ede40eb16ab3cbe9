// The probe module's factory and exported entries.
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstring>

#include "tests/vst3abi/probe/ProbeIds.h"
#include "tests/vst3abi/probe/ProbeLog.h"
#include "tests/vst3abi/probe/ProbePlugin.h"
#include "vst3/abi/Factory.h"
#include "vst3/abi/Strings.h"

namespace probe {
namespace {

using namespace vst3;

// One row of the class table. cid points to one of the constexpr IDs in ProbeIds.h, which outlive
// the table, so a row owns nothing.
struct ClassSpec {
    const Uid* cid;
    const char* category;
    const char* name;
};

// A host's class index is a position in this table, so the row order is the order a host sees. The
// split pair takes two rows under different categories. The combined class has one row, because
// its controller is reached by querying the object itself.
const ClassSpec classes[] = {
    {&kCombinedClassId, kVstAudioEffectClass, kCombinedName},
    {&kSplitComponentClassId, kVstAudioEffectClass, kSplitName},
    {&kSplitControllerClassId, kVstComponentControllerClass, kSplitControllerName},
};
// Taken from the table, so a new row reaches countClasses() and the range checks by itself.
// createInstance() picks the role with its own chain of IDs and needs a new branch too.
constexpr int32 kClassCount = sizeof classes / sizeof classes[0];

// One static factory for the module's lifetime; the count only shows what
// the host does with it.
class ProbeFactory final : public IPluginFactory3 {
public:
    // Tries the newest interface first and stops at the first match. The outcome is logged before
    // the return, so refused interfaces show up in the log as well.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        char buffer[40];
        bool ok = answerInterface<IPluginFactory3>(iid, obj, this) ||
                  answerInterface<IPluginFactory2>(iid, obj, this) || answerInterface<IPluginFactory>(iid, obj, this) ||
                  answerInterface<FUnknown>(iid, obj, this);
        logLine("factory queryInterface %s -> %s", uidName(iid, buffer), ok ? "ok" : "no");
        return ok ? kResultOk : refuseInterface(obj);
    }
    uint32 PLUGIN_API addRef() override { return refs_.increment(); }
    // Reaching zero deletes nothing, unlike in ProbePlugin::release(), because the factory is a
    // static object.
    uint32 PLUGIN_API release() override {
        uint32 count = refs_.decrement();
        logLine("factory release -> %u", count);
        return count;
    }

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override {
        logLine("factory getFactoryInfo");
        if (!info) return kInvalidArgument;
        // Clearing the whole struct first leaves defined bytes behind the end of each short
        // string.
        std::memset(info, 0, sizeof *info);
        copyAscii(info->vendor, kVendor);
        copyAscii(info->url, "");
        copyAscii(info->email, "");
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override {
        logLine("factory countClasses -> %d", kClassCount);
        return kClassCount;
    }
    // The index is logged before it is checked, so a host that asks past the end is still seen.
    // With three rows, 0 to 2 are valid and 3 gives kInvalidArgument.
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override {
        logLine("factory getClassInfo %d", index);
        if (index < 0 || index >= kClassCount || !info) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        std::memcpy(info->cid, classes[index].cid->data(), kTuidBytes);
        info->cardinality = PClassInfo::kManyInstances;
        copyAscii(info->category, classes[index].category);
        copyAscii(info->name, classes[index].name);
        return kResultOk;
    }
    // Fills the same fields as getClassInfo() and adds texts that are the same for every row, the
    // split controller included.
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override {
        logLine("factory getClassInfo2 %d", index);
        if (index < 0 || index >= kClassCount || !info) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        std::memcpy(info->cid, classes[index].cid->data(), kTuidBytes);
        info->cardinality = PClassInfo::kManyInstances;
        copyAscii(info->category, classes[index].category);
        copyAscii(info->name, classes[index].name);
        copyAscii(info->subCategories, kSubCategories);
        copyAscii(info->vendor, kVendor);
        copyAscii(info->version, kVersion);
        copyAscii(info->sdkVersion, kSdkVersion);
        return kResultOk;
    }
    // Only name, vendor, version and SDK version become UTF-16 here. Category and subcategories
    // stay 8-bit text, hence the two copy functions.
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override {
        logLine("factory getClassInfoUnicode %d", index);
        if (index < 0 || index >= kClassCount || !info) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        std::memcpy(info->cid, classes[index].cid->data(), kTuidBytes);
        info->cardinality = PClassInfo::kManyInstances;
        copyAscii(info->category, classes[index].category);
        copyUtf16(info->name, classes[index].name);
        copyAscii(info->subCategories, kSubCategories);
        copyUtf16(info->vendor, kVendor);
        copyUtf16(info->version, kVersion);
        copyUtf16(info->sdkVersion, kSdkVersion);
        return kResultOk;
    }
    // The context is neither stored nor referenced, so there is nothing to release later.
    tresult PLUGIN_API setHostContext(FUnknown* context) override {
        logLine("factory setHostContext %s", context ? "set" : "null");
        return kResultOk;
    }
    // Both IDs arrive typed as strings but are raw 16-byte IDs, so they must not be printed or
    // compared as text. Each needs its own buffer, because both names are used in one log call.
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override {
        char cidBuffer[40], iidBuffer[40];
        logLine("factory createInstance %s as %s", uidName(cid, cidBuffer), uidName(iid, iidBuffer));
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        // One C++ class implements all three rows. The role chosen here decides which interfaces
        // the object will answer for.
        Role role;
        if (kCombinedClassId.matches(cid))
            role = Role::Combined;
        else if (kSplitComponentClassId.matches(cid))
            role = Role::Component;
        else if (kSplitControllerClassId.matches(cid))
            role = Role::Controller;
        else
            return kNoInterface;
        // The new object starts with one reference. A successful query adds the host's, so the
        // count goes 1, 2, 1 and the host is left as owner. A refused query leaves it at 1, and
        // release() then deletes the object.
        auto* plugin = new ProbePlugin(role);
        tresult r = plugin->queryInterface(iid, obj);
        plugin->release();
        return r;
    }

private:
    RefCount refs_;
};

ProbeFactory factory;
// Tells the first GetPluginFactory() call from later ones, which need an extra reference.
int factoryCalls = 0;

}  // namespace
}  // namespace probe

// Windows exports through the module's .def file, so that 32-bit names stay
// undecorated.
#if defined(_WIN32)
#define PROBE_EXPORT extern "C"
#else
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Each caller gets a reference of its own to release. The first call leaves the count at 1, and a
// second call raises it to 2 if nothing was released in between.
PROBE_EXPORT vst3::IPluginFactory* PLUGIN_API GetPluginFactory() {
    ++probe::factoryCalls;
    // The factory starts with one reference, handed to the first caller.
    if (probe::factoryCalls > 1) probe::factory.addRef();
    probe::logLine("GetPluginFactory #%d", probe::factoryCalls);
    return &probe::factory;
}

#if defined(_WIN32)

// The log must be opened first, since logLine() drops lines without a file. The thread making this
// call is the one later shown as main.
PROBE_EXPORT bool PLUGIN_API InitDll() {
    probe::openLog();
    HMODULE self = nullptr;
    char name[MAX_PATH] = "?";
    // Looks the module up by the address of a function inside it, so no file name has to be known.
    // The reference count is left unchanged, so the handle must not be freed. If the lookup fails,
    // the name stays "?".
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&InitDll), &self))
        GetModuleFileNameA(self, name, sizeof name);
    probe::logLine("InitDll module %s", name);
    return true;
}

// The line has to be written before the log closes, as nothing is logged afterwards.
PROBE_EXPORT bool PLUGIN_API ExitDll() {
    probe::logLine("ExitDll");
    probe::closeLog();
    return true;
}

#else

// The handle is only reported as set or null. The module path comes from dladdr() on this
// function's own address, with "?" when no name is found.
PROBE_EXPORT bool ModuleEntry(void* sharedLibraryHandle) {
    probe::openLog();
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&ModuleEntry), &self);
    probe::logLine("ModuleEntry handle %s, module %s", sharedLibraryHandle ? "set" : "null",
                   self.dli_fname ? self.dli_fname : "?");
    return true;
}

PROBE_EXPORT bool ModuleExit() {
    probe::logLine("ModuleExit");
    probe::closeLog();
    return true;
}

#endif
