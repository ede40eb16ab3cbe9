// The built LV2 plug-in loaded in the test's process by lilv, as a host's
// engine loads it: every port on a buffer of the test, the event input
// written as one Atom sequence per run, the State interface called with the
// test's own store and retrieve.
#pragma once

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "instrument/BankChunk.h"
#include "lv2/BundleFacts.h"
#include "lv2/Messages.h"
#include "params/ParamIndex.h"
#include "params/SynthProgram.h"

namespace ostrel::lv2 {

constexpr uint32_t kMaxBlock = 8192;
constexpr size_t kAtomBytes = 1 << 18;

// One instance of the plug-in with every port on a buffer of the test.
class LoadedPlugin {
public:
    explicit LoadedPlugin(double rate = 44100.0) : world(lilv_world_new()) {
        map = {this, &LoadedPlugin::mapUri};
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, OSTREL_TEST_LV2_BUNDLE "/");
        lilv_world_load_specifications(world);
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, kPluginUri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (!plugin) return;
        std::vector<float> minimum(kNumPorts), maximum(kNumPorts);
        defaults.resize(kNumPorts);
        lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
        // The cutoff's bounds and default are fractions of the rate.
        defaults[params::kCutoff] *= static_cast<float>(rate);
        mapFeature = {LV2_URID__map, &map};
        instance = lilv_plugin_instantiate(plugin, rate, features);
        if (!instance) return;
        lv2_atom_forge_init(&forge, &map);
        for (int p = 0; p < params::kNumParams; ++p) {
            controls[p] = defaults[p];
            lilv_instance_connect_port(instance, p, &controls[p]);
        }
        lilv_instance_connect_port(instance, kEventsPort, events.data());
        lilv_instance_connect_port(instance, kNotifyPort, notify.data());
        lilv_instance_connect_port(instance, kLeftOutputPort, left.data());
        lilv_instance_connect_port(instance, kRightOutputPort, right.data());
        lilv_instance_activate(instance);
        clearEvents();
    }
    ~LoadedPlugin() {
        if (instance) {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
        lilv_world_free(world);
    }
    bool loaded() const { return instance != nullptr; }
    const LV2_URID_Map* uridMap() const { return &map; }
    // A port on a buffer of the caller's own; the event input goes back to
    // the test's sequence with connect(kEventsPort, nullptr).
    void connect(uint32_t port, void* data) { lilv_instance_connect_port(instance, port, data ? data : events.data()); }
    LV2_URID urid(const char* uri) { return mapUri(this, uri); }

    // ---- the event input, as one sequence for the next run
    void clearEvents(LV2_URID unit = 0) {
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(events.data()), kAtomBytes);
        lv2_atom_forge_sequence_head(&forge, &sequenceFrame, unit);
    }
    void midi(int64_t frame, std::vector<uint8_t> bytes) {
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_atom(&forge, static_cast<uint32_t>(bytes.size()), urid(LV2_MIDI__MidiEvent));
        if (!bytes.empty()) lv2_atom_forge_write(&forge, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // An atom as a UI sends it through the host, for the next run.
    void atom(const LV2_Atom* message) {
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_write(&forge, message, lv2_atom_total_size(message));
    }
    // A message as the UI sends it: an object of a kind, with an Int property or none.
    void message(const char* kind, const char* property = nullptr, int32_t value = 0) {
        lv2_atom_forge_frame_time(&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, urid(kind));
        if (property) {
            lv2_atom_forge_key(&forge, urid(property));
            lv2_atom_forge_int(&forge, value);
        }
        lv2_atom_forge_pop(&forge, &object);
    }

    // Runs frames and answers whether every sample is a number of sane size.
    bool run(uint32_t frames) {
        auto* out = reinterpret_cast<LV2_Atom*>(notify.data());
        out->type = urid(LV2_ATOM__Chunk);
        out->size = kAtomBytes - sizeof(LV2_Atom);
        lilv_instance_run(instance, frames);
        clearEvents();
        for (uint32_t i = 0; i < frames; ++i)
            if (!std::isfinite(left[i]) || !std::isfinite(right[i]) || std::fabs(left[i]) > 16.0f ||
                std::fabs(right[i]) > 16.0f)
                return false;
        return true;
    }

    // The objects the plug-in wrote on its notify output in the last run.
    std::vector<const LV2_Atom_Object*> notifications() {
        std::vector<const LV2_Atom_Object*> found;
        const auto* seq = reinterpret_cast<const LV2_Atom_Sequence*>(notify.data());
        if (seq->atom.type != urid(LV2_ATOM__Sequence)) return found;
        LV2_ATOM_SEQUENCE_FOREACH(seq, ev) {
            if (ev->body.type == urid(LV2_ATOM__Object))
                found.push_back(reinterpret_cast<const LV2_Atom_Object*>(&ev->body));
        }
        return found;
    }

    // ---- the State interface
    const LV2_State_Interface* state() {
        return static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    }
    std::vector<uint8_t> save() {
        saved.clear();
        EXPECT_EQ(state()->save(lilv_instance_get_handle(instance), &LoadedPlugin::store, this, 0, features),
                  LV2_STATE_SUCCESS);
        return saved;
    }
    LV2_State_Status restore(const char* key, const std::vector<uint8_t>& bytes) {
        retrieveKey = urid(key);
        retrieveBytes = bytes;
        return state()->restore(lilv_instance_get_handle(instance), &LoadedPlugin::retrieve, this, 0, features);
    }
    // The current program's record in the saved state.
    SynthProgram currentRecord() {
        const std::vector<uint8_t> bank = save();
        BankTrailer trailer;
        EXPECT_TRUE(readBankTrailer(bank.data() + kBankChunkSize, trailer));
        SynthProgram record;
        std::memcpy(&record, bank.data() + trailer.currentProgram * kProgramChunkSize, sizeof record);
        return record;
    }

    float controls[params::kNumParams] = {};
    std::vector<float> defaults;
    std::vector<float> left = std::vector<float>(kMaxBlock), right = std::vector<float>(kMaxBlock);

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
        auto* self = static_cast<LoadedPlugin*>(handle);
        for (size_t n = 0; n < self->uris.size(); ++n)
            if (self->uris[n] == uri) return static_cast<LV2_URID>(n + 1);
        self->uris.push_back(uri);
        return static_cast<LV2_URID>(self->uris.size());
    }
    static LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t,
                                  uint32_t) {
        auto* self = static_cast<LoadedPlugin*>(handle);
        EXPECT_EQ(key, self->urid(kBankStateKey));
        const auto* bytes = static_cast<const uint8_t*>(value);
        self->saved.assign(bytes, bytes + size);
        return LV2_STATE_SUCCESS;
    }
    static const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
        auto* self = static_cast<LoadedPlugin*>(handle);
        if (key != self->retrieveKey) return nullptr;
        *size = self->retrieveBytes.size();
        *type = self->urid(LV2_ATOM__Chunk);
        *flags = LV2_STATE_IS_POD;
        return self->retrieveBytes.data();
    }

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<std::string> uris;
    LV2_URID_Map map;
    LV2_Feature mapFeature;
    const LV2_Feature* features[2] = {&mapFeature, nullptr};
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequenceFrame;
    std::vector<uint64_t> events = std::vector<uint64_t>(kAtomBytes / 8),
                          notify = std::vector<uint64_t>(kAtomBytes / 8);
    std::vector<uint8_t> saved, retrieveBytes;
    LV2_URID retrieveKey = 0;
};

}  // namespace ostrel::lv2
