#include "tools/render/Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ostrel::render {

namespace {

// A connection-optional Atom output still gets room for what a plug-in says.
constexpr size_t kAtomOutputBytes = 65536;
constexpr uint32_t kLargestMidiMessage = 3;

// Features this host gives every instance.
const char* const kGivenFeatures[] = {LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options,
                                      LV2_BUF_SIZE__boundedBlockLength, LV2_CORE__hardRTCapable};

std::string bundleUriOf(const std::string& folder) {
    std::error_code ec;
    std::string path = std::filesystem::absolute(folder, ec).string();
    if (path.empty() || path.back() != '/') path += '/';
    return "file://" + path;
}

uint32_t messageLength(uint8_t status) {
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : kLargestMidiMessage;
}

// A node to free when the scope ends.
struct Node {
    LilvNode* node;
    explicit Node(LilvNode* n) : node(n) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    operator const LilvNode*() const { return node; }
};

}  // namespace

Lv2Host::Lv2Host() : world(lilv_world_new()) {
    map = {this, &Lv2Host::mapUri};
    unmap = {this, &Lv2Host::unmapUri};
}

Lv2Host::~Lv2Host() {
    deactivate();
    if (instance) lilv_instance_free(instance);
    lilv_world_free(world);
}

LV2_URID Lv2Host::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto* self = static_cast<Lv2Host*>(handle);
    for (size_t n = 0; n < self->uris.size(); ++n)
        if (self->uris[n] == uri) return static_cast<LV2_URID>(n + 1);
    self->uris.push_back(uri);
    return static_cast<LV2_URID>(self->uris.size());
}

const char* Lv2Host::unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
    auto* self = static_cast<Lv2Host*>(handle);
    return urid >= 1 && urid <= self->uris.size() ? self->uris[urid - 1].c_str() : nullptr;
}

bool Lv2Host::load(const std::string& target, std::string& error) {
    const LilvPlugins* all = nullptr;
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        const std::string bundleUri = bundleUriOf(target);
        Node bundle(lilv_new_uri(world, bundleUri.c_str()));
        lilv_world_load_specifications(world);
        lilv_world_load_plugin_classes(world);
        lilv_world_load_bundle(world, bundle);
        all = lilv_world_get_all_plugins(world);
        std::vector<const LilvPlugin*> inBundle;
        LILV_FOREACH(plugins, i, all) {
            const LilvPlugin* p = lilv_plugins_get(all, i);
            if (lilv_node_equals(lilv_plugin_get_bundle_uri(p), bundle)) inBundle.push_back(p);
        }
        if (inBundle.size() != 1) {
            error = inBundle.empty() ? "'" + target + "' holds no LV2 plug-in" : "'" + target + "' holds the plug-ins";
            for (const LilvPlugin* p : inBundle) error += std::string(" ") + lilv_node_as_uri(lilv_plugin_get_uri(p));
            if (!inBundle.empty()) error += ": name one by its URI";
            return false;
        }
        plugin = inBundle[0];
    } else {
        lilv_world_load_all(world);
        all = lilv_world_get_all_plugins(world);
        Node uri(lilv_new_uri(world, target.c_str()));
        plugin = lilv_plugins_get_by_uri(all, uri);
        if (!plugin) {
            error = "no LV2 plug-in has the URI " + target + " (LV2_PATH names the folders searched)";
            return false;
        }
    }
    if (!lilv_plugin_verify(plugin)) {
        error = "the description of " + uri() + " is incomplete";
        return false;
    }
    return true;
}

std::string Lv2Host::uri() const { return plugin ? lilv_node_as_uri(lilv_plugin_get_uri(plugin)) : ""; }

bool Lv2Host::checkFeatures(std::string& error) const {
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    bool ok = true;
    LILV_FOREACH(nodes, i, required) {
        const std::string feature = lilv_node_as_uri(lilv_nodes_get(required, i));
        if (std::none_of(std::begin(kGivenFeatures), std::end(kGivenFeatures),
                         [&](const char* given) { return feature == given; })) {
            error = uri() + " needs the host feature " + feature + ", which ostrel-render does not give";
            ok = false;
            break;
        }
    }
    lilv_nodes_free(required);
    return ok;
}

bool Lv2Host::instantiate(int sampleRate, int maxBlock, int maxEventsPerBlock, std::string& error) {
    if (!checkFeatures(error)) return false;
    rate = static_cast<float>(sampleRate);
    minBlock = 0;
    maxBlockLength = maxBlock;
    nominalBlock = maxBlock;
    const LV2_URID intType = urid(LV2_ATOM__Int);
    options = {
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType, &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType, &maxBlockLength},
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), intType, &nominalBlock},
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_PARAMETERS__sampleRate), sizeof(float), urid(LV2_ATOM__Float), &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    featureStore = {{LV2_URID__map, &map},
                    {LV2_URID__unmap, &unmap},
                    {LV2_OPTIONS__options, options.data()},
                    {LV2_BUF_SIZE__boundedBlockLength, nullptr}};
    features.clear();
    for (const LV2_Feature& f : featureStore) features.push_back(&f);
    features.push_back(nullptr);

    instance = lilv_plugin_instantiate(plugin, sampleRate, features.data());
    if (!instance) {
        error = "the instantiation of " + uri() + " failed";
        return false;
    }
    return connectPorts(maxBlock, maxEventsPerBlock, error);
}

bool Lv2Host::connectPorts(int maxBlock, int maxEventsPerBlock, std::string& error) {
    Node inputClass(lilv_new_uri(world, LV2_CORE__InputPort));
    Node outputClass(lilv_new_uri(world, LV2_CORE__OutputPort));
    Node controlClass(lilv_new_uri(world, LV2_CORE__ControlPort));
    Node audioClass(lilv_new_uri(world, LV2_CORE__AudioPort));
    Node cvClass(lilv_new_uri(world, LV2_CORE__CVPort));
    Node atomClass(lilv_new_uri(world, LV2_ATOM__AtomPort));
    Node midiEvent(lilv_new_uri(world, LV2_MIDI__MidiEvent));
    Node optional(lilv_new_uri(world, LV2_CORE__connectionOptional));
    Node toggled(lilv_new_uri(world, LV2_CORE__toggled));
    Node rateRelative(lilv_new_uri(world, LV2_CORE__sampleRate));

    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    values.assign(count, 0.0f);
    std::vector<float> minimum(count), maximum(count), defaults(count);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
    audioOut.clear();
    silentIn.clear();
    atomOther.clear();
    audioOutBuffers.clear();
    controlPorts.clear();
    eventPort = UINT32_MAX;
    // Reserved first, so that the buffers the plug-in holds never move.
    audioOut.reserve(count);
    silentIn.reserve(count);
    atomOther.reserve(count);

    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        if (lilv_port_is_a(plugin, port, controlClass)) {
            const bool relative = lilv_port_has_property(plugin, port, rateRelative);
            const float scale = relative ? rate : 1.0f;
            const float low = std::isnan(minimum[i]) ? 0.0f : minimum[i] * scale;
            const float high = std::isnan(maximum[i]) ? 1.0f : maximum[i] * scale;
            values[i] = std::isnan(defaults[i]) ? low : defaults[i] * scale;
            lilv_instance_connect_port(instance, i, &values[i]);
            if (!input) continue;
            ControlPort c{i, symbol, "", low, high, lilv_port_has_property(plugin, port, toggled), {}};
            LilvNode* name = lilv_port_get_name(plugin, port);
            c.name = name ? lilv_node_as_string(name) : symbol;
            lilv_node_free(name);
            LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
            LILV_FOREACH(scale_points, p, points) {
                const LilvScalePoint* point = lilv_scale_points_get(points, p);
                c.scalePoints.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                                           lilv_node_as_string(lilv_scale_point_get_label(point)));
            }
            lilv_scale_points_free(points);
            std::sort(c.scalePoints.begin(), c.scalePoints.end());
            controlPorts.push_back(std::move(c));
        } else if (lilv_port_is_a(plugin, port, audioClass) || lilv_port_is_a(plugin, port, cvClass)) {
            auto& buffers = input ? silentIn : audioOut;
            buffers.emplace_back(static_cast<size_t>(maxBlock), 0.0f);
            lilv_instance_connect_port(instance, i, buffers.back().data());
            if (!input && lilv_port_is_a(plugin, port, audioClass)) audioOutBuffers.push_back(buffers.back().data());
        } else if (lilv_port_is_a(plugin, port, atomClass) && input && eventPort == UINT32_MAX &&
                   lilv_port_supports_event(plugin, port, midiEvent)) {
            eventPort = i;
            const size_t bytes =
                sizeof(LV2_Atom_Sequence) + static_cast<size_t>(maxEventsPerBlock) *
                                                lv2_atom_pad_size(sizeof(LV2_Atom_Event) + kLargestMidiMessage);
            eventBuffer.assign(bytes / sizeof(uint64_t) + 1, 0);
            lilv_instance_connect_port(instance, i, eventBuffer.data());
        } else if (lilv_port_is_a(plugin, port, atomClass)) {
            // Other Atom ports: an empty sequence in, room to write out.
            atomOther.push_back({std::vector<uint64_t>(kAtomOutputBytes / sizeof(uint64_t), 0), input});
            resetAtomBuffer(atomOther.size() - 1);
            lilv_instance_connect_port(instance, i, atomOther.back().words.data());
        } else if (!lilv_port_has_property(plugin, port, optional)) {
            error = "port " + symbol + " of " + uri() + " is of a kind ostrel-render cannot connect";
            return false;
        } else {
            lilv_instance_connect_port(instance, i, nullptr);
        }
    }
    if (audioOutBuffers.empty()) {
        error = uri() + " has no audio outputs";
        return false;
    }
    if (eventPort == UINT32_MAX) {
        error = uri() + " takes no MIDI events, so it cannot be played";
        return false;
    }
    return true;
}

const ControlPort* Lv2Host::findControl(const std::string& symbol) const {
    for (const ControlPort& c : controlPorts)
        if (c.symbol == symbol) return &c;
    return nullptr;
}

void Lv2Host::setPortValue(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
    auto* self = static_cast<Lv2Host*>(data);
    const ControlPort* port = self->findControl(symbol);
    if (!port) return;
    float v;
    if (type == self->urid(LV2_ATOM__Float) && size == sizeof(float))
        v = *static_cast<const float*>(value);
    else if (type == self->urid(LV2_ATOM__Double) && size == sizeof(double))
        v = static_cast<float>(*static_cast<const double*>(value));
    else if ((type == self->urid(LV2_ATOM__Int) || type == self->urid(LV2_ATOM__Bool)) && size == sizeof(int32_t))
        v = static_cast<float>(*static_cast<const int32_t*>(value));
    else if (type == self->urid(LV2_ATOM__Long) && size == sizeof(int64_t))
        v = static_cast<float>(*static_cast<const int64_t*>(value));
    else
        return;
    self->values[port->index] = v;
}

bool Lv2Host::applyPreset(const std::string& key, std::string& error) {
    Node presetClass(lilv_new_uri(world, LV2_PRESETS__Preset));
    Node labelProperty(lilv_new_uri(world, LILV_NS_RDFS "label"));
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    const LilvNode* chosen = nullptr;
    const LilvNode* byLabel = nullptr;
    // URIs first: a label is known only once its preset's file is loaded,
    // and a bundle of many presets would be read again for each.
    LILV_FOREACH(nodes, i, presets) {
        if (key == lilv_node_as_uri(lilv_nodes_get(presets, i))) chosen = lilv_nodes_get(presets, i);
    }
    LILV_FOREACH(nodes, i, presets) {
        if (chosen || byLabel) break;
        const LilvNode* preset = lilv_nodes_get(presets, i);
        lilv_world_load_resource(world, preset);
        LilvNode* label = lilv_world_get(world, preset, labelProperty, nullptr);
        if (label && key == lilv_node_as_string(label)) byLabel = preset;
        lilv_node_free(label);
    }
    if (!chosen) chosen = byLabel;
    bool ok = false;
    if (!chosen) {
        error = uri() + " has no preset with the URI or label '" + key + "'";
    } else {
        lilv_world_load_resource(world, chosen);
        LilvState* state = lilv_state_new_from_world(world, &map, chosen);
        if (!state) {
            error = "the preset " + std::string(lilv_node_as_uri(chosen)) + " could not be read";
        } else {
            lilv_state_restore(state, instance, &Lv2Host::setPortValue, this, 0, features.data());
            lilv_state_free(state);
            ok = true;
        }
    }
    lilv_nodes_free(presets);
    return ok;
}

const LV2_State_Interface* Lv2Host::stateInterface(std::string& error) const {
    const auto* iface =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (!iface || !iface->save || !iface->restore) error = uri() + " keeps no state a host can save";
    return iface && iface->save && iface->restore ? iface : nullptr;
}

namespace {

// One property between the host and the plug-in's State interface.
struct StateProperty {
    LV2_URID key;
    LV2_URID chunkType;
    std::vector<uint8_t> bytes;
    bool found = false;
};

LV2_State_Status storeProperty(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t,
                               uint32_t) {
    auto* property = static_cast<StateProperty*>(handle);
    if (key == property->key) {
        const auto* bytes = static_cast<const uint8_t*>(value);
        property->bytes.assign(bytes, bytes + size);
        property->found = true;
    }
    return LV2_STATE_SUCCESS;
}

const void* retrieveProperty(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
    auto* property = static_cast<StateProperty*>(handle);
    if (key != property->key) return nullptr;
    *size = property->bytes.size();
    *type = property->chunkType;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return property->bytes.data();
}

}  // namespace

bool Lv2Host::saveStateProperty(const std::string& key, std::vector<uint8_t>& bytes, std::string& error) {
    const LV2_State_Interface* iface = stateInterface(error);
    if (!iface) return false;
    StateProperty property{urid(key.c_str()), urid(LV2_ATOM__Chunk), {}};
    const LV2_State_Status status = iface->save(lilv_instance_get_handle(instance), storeProperty, &property,
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    if (status != LV2_STATE_SUCCESS || !property.found) {
        error = uri() + " saved no state property " + key;
        return false;
    }
    bytes = std::move(property.bytes);
    return true;
}

bool Lv2Host::restoreStateProperty(const std::string& key, const std::vector<uint8_t>& bytes, std::string& error) {
    const LV2_State_Interface* iface = stateInterface(error);
    if (!iface) return false;
    StateProperty property{urid(key.c_str()), urid(LV2_ATOM__Chunk), bytes, true};
    const LV2_State_Status status = iface->restore(lilv_instance_get_handle(instance), retrieveProperty, &property,
                                                   LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    if (status != LV2_STATE_SUCCESS) {
        error = uri() + " refused the state of " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    return true;
}

void Lv2Host::activate() {
    if (!active) lilv_instance_activate(instance);
    active = true;
}

void Lv2Host::deactivate() {
    if (active) lilv_instance_deactivate(instance);
    active = false;
}

// Before every run: an input holds an empty sequence, an output a chunk
// telling the plug-in how much room it has.
void Lv2Host::resetAtomBuffer(size_t n) {
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(atomOther[n].words.data());
    if (atomOther[n].input) {
        seq->atom.type = urid(LV2_ATOM__Sequence);
        seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
        seq->body.unit = 0;
        seq->body.pad = 0;
    } else {
        seq->atom.type = urid(LV2_ATOM__Chunk);
        seq->atom.size = kAtomOutputBytes - sizeof(LV2_Atom);
    }
}

void Lv2Host::writeEvents(const std::vector<TimedMidi>& events, int64_t blockStart) {
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(eventBuffer.data());
    seq->atom.type = urid(LV2_ATOM__Sequence);
    seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
    seq->body.unit = 0;  // frames
    seq->body.pad = 0;
    const LV2_URID midiType = urid(LV2_MIDI__MidiEvent);
    for (const TimedMidi& e : events) {
        LV2_Atom_Event* event = lv2_atom_sequence_end(&seq->body, seq->atom.size);
        event->time.frames = e.frame - blockStart;
        event->body.type = midiType;
        event->body.size = messageLength(e.bytes[0]);
        std::memcpy(event + 1, e.bytes, event->body.size);
        seq->atom.size += lv2_atom_pad_size(sizeof(LV2_Atom_Event) + event->body.size);
    }
}

void Lv2Host::run(const std::vector<TimedMidi>& events, int64_t blockStart, int frames, float* left, float* right) {
    writeEvents(events, blockStart);
    for (size_t n = 0; n < atomOther.size(); ++n) resetAtomBuffer(n);
    for (auto& buffer : audioOut) std::fill(buffer.begin(), buffer.end(), 0.0f);
    lilv_instance_run(instance, static_cast<uint32_t>(frames));
    const float* first = audioOutBuffers[0];
    const float* second = audioOutBuffers.size() > 1 ? audioOutBuffers[1] : first;
    std::copy(first, first + frames, left);
    std::copy(second, second + frames, right);
}

}  // namespace ostrel::render
