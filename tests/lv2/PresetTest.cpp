// The factory presets as a host reads them through lilv: each, applied port
// by port through the port conversion, must give exactly the stored values
// of its factory program, and carry its name.
#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "instrument/FactoryBank.h"
#include "instrument/InitialBank.h"
#include "lv2/BundleFacts.h"
#include "params/PortValue.h"
#include "tools/lv2gen/BundleWriter.h"
#include "tools/lv2gen/PortSymbols.h"
#include "tools/lv2gen/Turtle.h"

namespace ostrel::lv2 {
namespace {

// Half of 44100 Hz. The starting record and the port conversion below share it, so both reckon
// cutoffs for the same rate.
constexpr float kNyquist44k = 22050.0f;
constexpr const char* kPresetClass = "http://lv2plug.in/ns/ext/presets#Preset";
constexpr const char* kLabel = "http://www.w3.org/2000/01/rdf-schema#label";

// Symbols and URIs the state needs mapped; nothing is kept beyond a test.
struct UridMap {
    std::vector<std::string> uris;
    // An id is the URI's position plus one: the first URI mapped gets 1, the second 2, and a
    // repeated one gets its old id back. The id 0 is never given, since LV2 keeps it for a failed
    // mapping.
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri) {
        auto* self = static_cast<UridMap*>(handle);
        for (size_t n = 0; n < self->uris.size(); ++n)
            if (self->uris[n] == uri) return static_cast<LV2_URID>(n + 1);
        self->uris.push_back(uri);
        return static_cast<LV2_URID>(self->uris.size());
    }
};

// What one preset sets, by port symbol. The type id must be filled in before collect runs, as
// collect compares against it.
struct Applied {
    std::map<std::string, float> values;
    LV2_URID floatType;
};

// Called by lilv for each port value of a state. A value of another type or size is left out,
// which the test then notices as a wrong count or a missing symbol.
void collect(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
    auto* applied = static_cast<Applied*>(data);
    if (type == applied->floatType && size == sizeof(float))
        applied->values[symbol] = *static_cast<const float*>(value);
}

TEST(PresetTest, EveryPresetAppliedPortByPortIsItsFactoryProgram) {
    LilvWorld* world = lilv_world_new();
    // The path macro is a string literal, joined to its neighbours when compiled. LV2 bundle URIs
    // end in a slash, and files within the bundle are resolved against it.
    const std::string bundleUri = "file://" OSTREL_TEST_LV2_BUNDLE "/";
    LilvNode* bundle = lilv_new_uri(world, bundleUri.c_str());
    lilv_world_load_bundle(world, bundle);
    LilvNode* pluginUri = lilv_new_uri(world, kPluginUri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri);
    ASSERT_NE(plugin, nullptr);

    UridMap uridMap;
    LV2_URID_Map map = {&uridMap, &UridMap::map};
    Applied applied;
    // Type ids compare only within one map, so this must be the map later handed to lilv with each
    // state.
    applied.floatType = UridMap::map(&uridMap, "http://lv2plug.in/ns/ext/atom#Float");

    std::vector<SynthProgram> factory(kNumPrograms);
    std::memcpy(factory.data(), factoryBankRecords(), kBankChunkSize);
    std::vector<SynthProgram> initial(kNumPrograms);
    fillInitialBank(initial.data(), kNyquist44k);

    LilvNode* presetClass = lilv_new_uri(world, kPresetClass);
    LilvNode* label = lilv_new_uri(world, kLabel);
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    EXPECT_EQ(lilv_nodes_size(presets), static_cast<unsigned>(kNumPrograms));
    for (int number = 0; number < kNumPrograms; ++number) {
        const std::string uri = kPresetUriPrefix + std::to_string(number);
        SCOPED_TRACE(uri);
        LilvNode* preset = lilv_new_uri(world, uri.c_str());
        ASSERT_TRUE(lilv_nodes_contains(presets, preset));
        // The manifest only announces a preset. This reads the file it points to, without which
        // the label and port values may not be there.
        lilv_world_load_resource(world, preset);
        LilvNode* name = lilv_world_get(world, preset, label, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(lilv_node_as_string(name)), lv2gen::presetLabel(factory[number], number));
        lilv_node_free(name);

        LilvState* state = lilv_state_new_from_world(world, &map, preset);
        ASSERT_NE(state, nullptr);
        // Otherwise a value left from the preset before could stand in for one this preset lacks.
        applied.values.clear();
        lilv_state_emit_port_values(state, collect, &applied);
        // The channel is no part of a program: presets leave it alone.
        EXPECT_EQ(applied.values.size(), static_cast<size_t>(params::kNumParams - 1));
        // The count alone would also pass with the channel present and some other port missing.
        EXPECT_EQ(applied.values.count(lv2gen::portSymbol(params::kChannel)), 0u);

        // In port order, as a host applies them: the filter type is in
        // place before the mode asks what it accepts.
        SynthProgram rec = initial[0];
        // The map is sorted by symbol, so walking it would apply the ports in another order. Going
        // by index and looking up each symbol keeps the port order.
        for (int index = params::kChannel + 1; index < params::kNumParams; ++index) {
            const auto found = applied.values.find(lv2gen::portSymbol(index));
            ASSERT_NE(found, applied.values.end()) << lv2gen::portSymbol(index);
            params::storePortValue(index, found->second, rec, kNyquist44k);
        }
        // Fields ahead of the volume are not compared. From there to the record's end the match is
        // byte for byte, so even 0.0 against -0.0 would fail.
        const size_t settings = offsetof(SynthProgram, volume);
        EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&rec) + settings,
                              reinterpret_cast<const char*>(&factory[number]) + settings, sizeof rec - settings),
                  0);
        lilv_state_free(state);
        lilv_node_free(preset);
    }
    // The world goes last, because nodes made from it must be freed while it still exists.
    lilv_nodes_free(presets);
    lilv_node_free(label);
    lilv_node_free(presetClass);
    lilv_node_free(pluginUri);
    lilv_node_free(bundle);
    lilv_world_free(world);
}

TEST(TurtleNumberTest, EveryWrittenFloatReadsBackBitForBit) {
    // The decimal a reader turns back into a float: strtod, then a float.
    const float samples[] = {0.0f,     1.0f,         -1.0f, 0.1f,    1e-5f,           22050.0f,      286.65f,
                             65536.0f, 0.333333343f, 5.0f,  -100.0f, 1.17549435e-38f, 3.40282347e38f};
    for (const float v : samples) {
        const std::string text = lv2gen::number(v);
        // Turtle reads bare digits as an integer, so even a whole value such as 5 needs a decimal
        // point.
        EXPECT_TRUE(text.find('.') != std::string::npos) << text;
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(std::strtod(text.c_str(), nullptr))),
                  std::bit_cast<uint32_t>(v))
            << text;
    }
    // Walks bit patterns from 2^-11 (about 0.000488) up to just below 11.0. The step changes the
    // low and high halves of the word together, so about 1840 floats with varied low bits are
    // tried.
    for (uint32_t bits = 0x3a000000u; bits < 0x41300000u; bits += 0x10001u) {
        const float v = std::bit_cast<float>(bits);
        EXPECT_EQ(static_cast<float>(std::strtod(lv2gen::number(v).c_str(), nullptr)), v) << lv2gen::number(v);
    }
    // Quotes and backslashes inside the text each gain a backslash, and the result is wrapped in
    // quotes: 7 characters become 12.
    EXPECT_EQ(lv2gen::quoted("a \"b\" \\"), "\"a \\\"b\\\" \\\\\"");
}

}  // namespace
}  // namespace ostrel::lv2
