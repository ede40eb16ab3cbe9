// The built LV2 plug-in loaded in this process by lilv, as a host's engine
// loads it, and driven with buffers the tests fill: bad states of any size,
// bad port values, odd MIDI and block sizes, ports taken only when they
// change, and the messages between the plug-in and its UI.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "instrument/BankChunk.h"
#include "instrument/FactoryBank.h"
#include "lv2/BundleFacts.h"
#include "lv2/Messages.h"
#include "params/ParamIndex.h"
#include "params/SynthProgram.h"

namespace ostrel::lv2 {
namespace {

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
    LV2_URID urid(const char* uri) { return mapUri(this, uri); }

    // ---- the event input, as one sequence for the next run
    void clearEvents(LV2_URID unit = 0) {
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(events.data()), kAtomBytes);
        lv2_atom_forge_sequence_head(&forge, &sequenceFrame, unit);
    }
    void midi(int64_t frame, std::vector<uint8_t> bytes) {
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_atom(&forge, static_cast<uint32_t>(bytes.size()), urid(LV2_MIDI__MidiEvent));
        lv2_atom_forge_write(&forge, bytes.data(), static_cast<uint32_t>(bytes.size()));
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
    static const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                uint32_t* flags) {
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
    std::vector<uint64_t> events = std::vector<uint64_t>(kAtomBytes / 8), notify = std::vector<uint64_t>(kAtomBytes / 8);
    std::vector<uint8_t> saved, retrieveBytes;
    LV2_URID retrieveKey = 0;
};

bool sameRecord(const SynthProgram& a, const SynthProgram& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<uint8_t> randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

bool playsSafely(LoadedPlugin& p) {
    p.midi(3, {0x90, 60, 100});
    bool ok = p.run(512);
    p.midi(0, {0x90, 72, 127});
    for (int n = 0; n < 8; ++n) ok = p.run(512) && ok;
    p.midi(0, {0x80, 72, 0});
    return p.run(512) && ok;
}

TEST(Lv2PluginTest, StatesOfAnySizeAreRefusedOrTakenSafely) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    const std::vector<uint8_t> before = p.save();
    ASSERT_EQ(before.size(), static_cast<size_t>(kBankStateChunkSize));
    // Sizes no bank has, and a bank-sized one whose trailer is not ours.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{16}, size_t{427}, size_t{428}, size_t{54783},
                              size_t{54785}, size_t{54799}, size_t{54800}, size_t{54801}, size_t{1} << 20}) {
        EXPECT_NE(p.restore(kBankStateKey, randomBytes(size, static_cast<unsigned>(size))), LV2_STATE_SUCCESS) << size;
        EXPECT_EQ(p.save(), before) << size;
    }
    EXPECT_NE(p.restore("urn:ostrel:other", before), LV2_STATE_SUCCESS);
    EXPECT_NE(p.restore(kProgramStateKey, randomBytes(427, 1)), LV2_STATE_SUCCESS);
    EXPECT_EQ(p.save(), before);

    // Damaged records of the right sizes are taken, and play without fault.
    for (unsigned seed = 0; seed < 8; ++seed) {
        std::vector<uint8_t> bank = randomBytes(kBankChunkSize, seed);
        EXPECT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
        EXPECT_TRUE(playsSafely(p)) << "bank " << seed;
        bank.resize(kBankStateChunkSize);
        writeBankTrailer(bank.data() + kBankChunkSize, {1000 + static_cast<int32_t>(seed), -5});
        EXPECT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
        EXPECT_TRUE(playsSafely(p)) << "bank with a damaged trailer " << seed;
        EXPECT_EQ(p.restore(kProgramStateKey, randomBytes(kProgramChunkSize, seed + 100)), LV2_STATE_SUCCESS);
        EXPECT_TRUE(playsSafely(p)) << "program " << seed;
    }
}

TEST(Lv2PluginTest, BadPortValuesPlaySafely) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 1e-40f};
    for (const float value : bad) {
        LoadedPlugin p;
        ASSERT_TRUE(p.loaded());
        for (float& c : p.controls) c = value;
        EXPECT_TRUE(playsSafely(p)) << value;
        // Every stored value went through the parameter path: the cutoff is
        // within its range, whatever came in.
        const SynthProgram record = p.currentRecord();
        EXPECT_GE(record.cutoff, 0.0f) << value;
        EXPECT_LE(record.cutoff, 22050.0f) << value;
        EXPECT_TRUE(playsSafely(p)) << value << ", held";
    }
}

TEST(Lv2PluginTest, OddMidiAndBlockSizesPlaySafely) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    EXPECT_TRUE(p.run(0));
    p.midi(0, {0x90, 60, 100});
    EXPECT_TRUE(p.run(0));
    EXPECT_TRUE(p.run(1));
    p.midi(0, {});                        // empty
    p.midi(0, {0x90});                    // cut short
    p.midi(0, {0xC0, 7});                 // a two-byte message
    p.midi(0, {0xF0, 0x7E, 0x7F, 0xF7});  // system exclusive
    p.midi(0, {0x90, 0xFF, 0xFF});        // data bytes out of range
    p.midi(5000, {0x90, 64, 100});        // past the block's end
    p.midi(-3, {0x80, 64, 0});            // before it
    EXPECT_TRUE(p.run(64));
    for (int n = 0; n < 6000; ++n) p.midi(n % 64, {static_cast<uint8_t>(n % 2 ? 0x80 : 0x90), 60, 90});
    EXPECT_TRUE(p.run(64));
    p.clearEvents(p.urid(LV2_ATOM__beatTime));
    p.midi(12, {0x90, 50, 100});
    EXPECT_TRUE(p.run(kMaxBlock));
    for (uint32_t frames = 1; frames < 300; frames += 37) EXPECT_TRUE(p.run(frames)) << frames;
}

TEST(Lv2PluginTest, PortsAreTakenOnlyWhenTheyChange) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    ASSERT_TRUE(p.run(64));
    // Channel volume moves the volume; the port the host left alone does
    // not take it back.
    p.midi(0, {0xB0, 7, 20});
    ASSERT_TRUE(p.run(64));
    const float byController = p.currentRecord().volume;
    EXPECT_NE(byController, p.defaults[params::kVolume]);
    ASSERT_TRUE(p.run(64));
    EXPECT_EQ(p.currentRecord().volume, byController);
    // A port the host moves is taken.
    p.controls[params::kVolume] = 2.5f;
    ASSERT_TRUE(p.run(64));
    EXPECT_EQ(p.currentRecord().volume, 2.5f);

    // A restored state wins over ports already taken; a port moved since the
    // last run is taken after it, as a host sets the ports it saved beside
    // the state and then the state.
    std::vector<uint8_t> bank(factoryBankRecords(), factoryBankRecords() + kBankChunkSize);
    bank.resize(kBankStateChunkSize);
    writeBankTrailer(bank.data() + kBankChunkSize, {3, 0});
    ASSERT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
    ASSERT_TRUE(p.run(64));
    SynthProgram factory3;
    std::memcpy(&factory3, factoryBankRecords() + 3 * kProgramChunkSize, sizeof factory3);
    EXPECT_TRUE(sameRecord(p.currentRecord(), factory3));
    p.controls[params::kPanning] = 0.25f;
    ASSERT_EQ(p.restore(kBankStateKey, bank), LV2_STATE_SUCCESS);
    ASSERT_TRUE(p.run(64));
    factory3.panning = 0.25f;
    EXPECT_TRUE(sameRecord(p.currentRecord(), factory3));
}

TEST(Lv2PluginTest, AStateSavedBeforeTheNextRunHoldsThePortsMovedSinceTheLast) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    ASSERT_TRUE(p.run(64));
    p.controls[params::kVolume] = 3.0f;
    p.controls[params::kChannel] = 7.0f;
    const std::vector<uint8_t> saved = p.save();
    BankTrailer trailer;
    ASSERT_TRUE(readBankTrailer(saved.data() + kBankChunkSize, trailer));
    EXPECT_EQ(trailer.midiChannel, 6);
    SynthProgram record;
    std::memcpy(&record, saved.data() + trailer.currentProgram * kProgramChunkSize, sizeof record);
    EXPECT_EQ(record.volume, 3.0f);
    // The run takes them as the state had them.
    ASSERT_TRUE(p.run(64));
    EXPECT_EQ(p.save(), saved);
}

// The text of a name field of the snapshot.
std::string nameAt(const LV2_Atom* names, int program) {
    return reinterpret_cast<const char*>(names + 1) + program * kNameFieldSize;
}

TEST(Lv2PluginTest, TheUiIsAnsweredOnTheNotifyOutput) {
    LoadedPlugin p;
    ASSERT_TRUE(p.loaded());
    ASSERT_TRUE(p.run(64));
    EXPECT_TRUE(p.notifications().empty()) << "nothing before a UI asks";

    auto snapshot = [&](const LV2_Atom** program, const LV2_Atom** record, const LV2_Atom** names) {
        const auto objects = p.notifications();
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0]->body.otype, p.urid(kSnapshotUri));
        *program = *record = *names = nullptr;
        lv2_atom_object_get(objects[0], p.urid(kProgramNumberUri), program, p.urid(kRecordUri), record,
                            p.urid(kNamesUri), names, 0);
        ASSERT_TRUE(*program && *record);
        EXPECT_EQ((*record)->size, static_cast<uint32_t>(kProgramChunkSize));
    };
    const LV2_Atom *program, *record, *names;
    p.message(kUiHelloUri);
    ASSERT_TRUE(p.run(64));
    snapshot(&program, &record, &names);
    ASSERT_TRUE(names);
    EXPECT_EQ(nameAt(names, 0), "OstrelSynth #1");
    EXPECT_EQ(nameAt(names, 127), "OstrelSynth #128");
    ASSERT_TRUE(p.run(64));
    EXPECT_TRUE(p.notifications().empty()) << "nothing while nothing changes";

    p.message(kLoadFactoryBankUri);
    ASSERT_TRUE(p.run(64));
    snapshot(&program, &record, &names);
    ASSERT_TRUE(names);
    SynthProgram factory5;
    std::memcpy(&factory5, factoryBankRecords() + 5 * kProgramChunkSize, sizeof factory5);
    EXPECT_EQ(nameAt(names, 5), std::string(factory5.name));

    p.message(kSelectProgramUri, kProgramNumberUri, 5);
    ASSERT_TRUE(p.run(64));
    snapshot(&program, &record, &names);
    EXPECT_EQ(reinterpret_cast<const LV2_Atom_Int*>(program)->body, 5);
    EXPECT_EQ(std::memcmp(record + 1, &factory5, sizeof factory5), 0);
    EXPECT_TRUE(sameRecord(p.currentRecord(), factory5));
    // A program number out of range is ignored.
    p.message(kSelectProgramUri, kProgramNumberUri, 500);
    ASSERT_TRUE(p.run(64));
    EXPECT_TRUE(sameRecord(p.currentRecord(), factory5));
}

}  // namespace
}  // namespace ostrel::lv2
