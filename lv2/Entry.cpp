// The plug-in binary's one export, lv2_descriptor, and the C callbacks of
// the descriptor, each handing over to Lv2Plugin.
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <new>

#include "lv2/BundleFacts.h"
#include "lv2/Lv2Plugin.h"

namespace {

using ostrel::lv2::Lv2Plugin;

// The handle is the pointer instantiate returned, so the cast restores its own type.
Lv2Plugin* pluginOf(LV2_Handle handle) { return static_cast<Lv2Plugin*>(handle); }

// Instantiation thread: allocation is allowed here, and a failure of it
// answers no instance rather than an exception through C.
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
    const LV2_URID_Map* map = nullptr;
    // The feature list ends with a null entry, and a null list counts as empty. If the map feature
    // appears twice, the later one is used.
    for (int i = 0; features && features[i]; ++i)
        if (features[i]->URI && std::strcmp(features[i]->URI, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*>(features[i]->data);
    // Without a URID map there is no instance, so the constructor can take the map by reference.
    if (!map || !map->map) return nullptr;
    try {
        return new Lv2Plugin(rate, *map);
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) { pluginOf(handle)->connectPort(port, data); }

void activate(LV2_Handle handle) { pluginOf(handle)->activate(); }

void run(LV2_Handle handle, uint32_t frames) { pluginOf(handle)->run(frames); }

void deactivate(LV2_Handle) {}

// Ends the ownership that instantiate handed to the host; the handle is invalid afterwards.
void cleanup(LV2_Handle handle) { delete pluginOf(handle); }

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*) {
    return pluginOf(handle)->save(store, state);
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                         const LV2_Feature* const*) {
    return pluginOf(handle)->restore(retrieve, state);
}

const LV2_State_Interface kStateInterface = {save, restore};

// The host reaches save and restore only through this query; any other URI, or null, gets null.
const void* extensionData(const char* uri) {
    if (uri && std::strcmp(uri, LV2_STATE__interface) == 0) return &kStateInterface;
    return nullptr;
}

// The entries are positional and must keep the order of LV2_Descriptor's fields.
const LV2_Descriptor kDescriptor = {
    ostrel::lv2::kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData};

}  // namespace

// Hosts count up from 0 until they get null, so index 1 ends the list after the single plug-in.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
