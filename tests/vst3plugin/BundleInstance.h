// The bundle's one instrument class built as a host builds it: the module
// loaded, the component made by the factory. Empty, with the reason, when
// either fails.
#pragma once

#include <string>

#include "tools/vst3host/Vst3Module.h"
#include "vst3/abi/Component.h"

namespace ostrel::test {

inline vst3::IPtr<vst3::IComponent> createInstrument(vst3host::Vst3Module& module, const std::string& bundle,
                                                     std::string& error) {
    if (!module.load(bundle, error)) return {};
    vst3::PClassInfo info{};
    void* obj = nullptr;
    if (module.factory()->getClassInfo(0, &info) != vst3::kResultOk ||
        module.factory()->createInstance(info.cid, vst3::IComponent::iid.data(), &obj) != vst3::kResultOk || !obj) {
        error = "the factory makes no instrument";
        return {};
    }
    return vst3::IPtr<vst3::IComponent>::adopt(static_cast<vst3::IComponent*>(obj));
}

}  // namespace ostrel::test
