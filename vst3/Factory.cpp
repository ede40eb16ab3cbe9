// The module's factory: one instrument class, component and controller in
// one object. One static factory lives as long as the module; hosts release
// every reference they were given.
#include "vst3/Factory.h"

#include <cstdio>
#include <cstring>

#include "instrument/Identity.h"
#include "vst3/Vst3Instrument.h"
#include "vst3/abi/Strings.h"

namespace ostrel::vst3adapter {

namespace {

using namespace vst3;

constexpr const char* kSubCategories = "Instrument|Synth";
// The interface version the class is written against.
constexpr const char* kSdkVersion = "VST 3.7.0";
constexpr int32 kClassCount = 1;

// 1000 as "1.0.0.0": the four decimal digits of the version.
void versionText(char* text, size_t size) {
    const int v = kInstrumentVersion;
    std::snprintf(text, size, "%d.%d.%d.%d", v / 1000 % 10, v / 100 % 10, v / 10 % 10, v % 10);
}

// The class's fields in either of the factory's text kinds.
template <size_t N>
void copyText(char8 (&field)[N], const char* text) {
    copyAscii(field, text);
}
template <size_t N>
void copyText(char16 (&field)[N], const char* text) {
    copyUtf16(field, text);
}

template <class Info>
void fillCommon(Info& info) {
    std::memset(&info, 0, sizeof info);
    std::memcpy(info.cid, Vst3Instrument::kClassId.data(), kTuidBytes);
    info.cardinality = PClassInfo::kManyInstances;
    copyAscii(info.category, kVstAudioEffectClass);
}

// PClassInfo2 and PClassInfoW: the same details, as 8-bit or UTF-16 text.
template <class Info>
tresult fillDetails(int32 index, Info* info) {
    if (index != 0 || !info) return kInvalidArgument;
    fillCommon(*info);
    char version[PClassInfo2::kVersionSize];
    versionText(version, sizeof version);
    copyText(info->name, kInstrumentName);
    copyAscii(info->subCategories, kSubCategories);
    copyText(info->vendor, kVendorName);
    copyText(info->version, version);
    copyText(info->sdkVersion, kSdkVersion);
    return kResultOk;
}

class InstrumentFactory final : public IPluginFactory3 {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (answerInterface<IPluginFactory3>(iid, obj, this) || answerInterface<IPluginFactory2>(iid, obj, this) ||
            answerInterface<IPluginFactory>(iid, obj, this) || answerInterface<FUnknown>(iid, obj, this))
            return kResultOk;
        return refuseInterface(obj);
    }
    // The factory is static: the count only keeps the host's bookkeeping honest.
    uint32 PLUGIN_API addRef() override { return refs.increment(); }
    uint32 PLUGIN_API release() override { return refs.decrement(); }

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override {
        if (!info) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        copyAscii(info->vendor, kVendorName);
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override { return kClassCount; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override {
        if (index != 0 || !info) return kInvalidArgument;
        fillCommon(*info);
        copyAscii(info->name, kInstrumentName);
        return kResultOk;
    }
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override { return fillDetails(index, info); }
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override { return fillDetails(index, info); }
    tresult PLUGIN_API setHostContext(FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        if (!cid || !iid || !Vst3Instrument::kClassId.matches(cid)) return kNoInterface;
        Vst3Instrument* plugin = Vst3Instrument::create();
        if (!plugin) return kOutOfMemory;
        const tresult result = plugin->queryInterface(iid, obj);
        plugin->release();
        return result;
    }

    RefCount refs;
};

InstrumentFactory factory;
bool factoryHandedOut = false;

}  // namespace

IPluginFactory* moduleFactory() {
    // The factory starts with one reference, the first caller's.
    if (factoryHandedOut) factory.addRef();
    factoryHandedOut = true;
    return &factory;
}

}  // namespace ostrel::vst3adapter
