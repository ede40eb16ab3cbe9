// The built LV2 plug-in through a real loader (ostrel-render hosting it via
// lilv) against the VST 2 plug-in through its exported entry: the demo, a
// table of settings, every factory preset and the state, sample for sample.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "instrument/FactoryBank.h"
#include "lv2/BundleFacts.h"
#include "params/ParamIndex.h"
#include "params/ParamMapping.h"
#include "params/PortValue.h"
#include "tests/tools/ToolRun.h"
#include "tools/common/WavFile.h"
#include "tools/lv2gen/PortSymbols.h"
#include "tools/render/MidiFile.h"

namespace ostrel::lv2 {
namespace {

using test::runTool;
constexpr float kNyquist44k = 22050.0f;

std::vector<float> samplesOf(const std::string& path) {
    wav::FloatWav w;
    std::string error;
    EXPECT_TRUE(wav::readFloatWav(path, w, error)) << error;
    return w.samples;
}

// Equal renders, or the first frame where they part.
::testing::AssertionResult sameSamples(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " samples against " << b.size();
    for (size_t n = 0; n < a.size(); ++n)
        if (std::memcmp(&a[n], &b[n], sizeof(float)) != 0)
            return ::testing::AssertionFailure()
                   << "frame " << n / 2 << " channel " << n % 2 << ": " << a[n] << " against " << b[n];
    return ::testing::AssertionSuccess();
}

// A short phrase: a held note, a legato one over it (for the glide), a
// separate third; a second and a half with the tail.
bool writeShortPhrase(const std::string& path) {
    midi::MidiSequence phrase;
    phrase.format = 0;
    const struct {
        int64_t on, off;
        uint8_t note;
    } notes[] = {{0, 600, 48}, {480, 900, 55}, {960, 1200, 60}};
    for (const auto& n : notes) {
        phrase.messages.push_back({n.on, 0x90, n.note, 100, 0});
        phrase.messages.push_back({n.off, 0x80, n.note, 0, 0});
    }
    midi::orderByTime(phrase);
    phrase.endTick = 1200;
    std::string error;
    return midi::writeMidiFile(path, phrase, error);
}

std::string text(float value) {
    char s[32];
    std::snprintf(s, sizeof s, "%.9g", value);
    return s;
}

class PluginRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(runTool(OSTREL_RENDER_TOOL, {"--write-midi", "demo.mid"}, folder).exitCode, 0);
        ASSERT_TRUE(writeShortPhrase(folder + "/short.mid"));
    }

    // Renders one plug-in with the arguments into out; the samples.
    std::vector<float> render(const std::string& plugin, std::vector<std::string> args, const std::string& out) {
        args.insert(args.begin(), plugin);
        for (const char* a : {"--quiet", "--out"}) args.push_back(a);
        args.push_back(out);
        const auto r = runTool(OSTREL_RENDER_TOOL, args, folder);
        EXPECT_EQ(r.exitCode, 0) << plugin << "\n" << r.err;
        return r.exitCode == 0 ? samplesOf(folder + "/" + out) : std::vector<float>{};
    }
    std::vector<float> lv2(std::vector<std::string> args) { return render(OSTREL_TEST_LV2_BUNDLE, args, "lv2.wav"); }
    std::vector<float> vst2(std::vector<std::string> args) { return render(OSTREL_TEST_VST2_PLUGIN, args, "vst2.wav"); }

    std::string folder;
};

TEST_F(PluginRenderTest, TheDemoAtEveryBlockSizeAndRateIsTheVst2Demo) {
    for (const char* rate : {"44100", "48000"}) {
        const std::vector<float> reference = vst2({"--demo", "--rate", rate});
        ASSERT_FALSE(reference.empty());
        for (const char* block : {"1", "37", "512", "4096"})
            EXPECT_TRUE(sameSamples(lv2({"--demo", "--rate", rate, "--block", block}), reference))
                << rate << " Hz, block " << block;
    }
}

// Settings as the VST 2 host sets them (index, host value) and as the LV2
// ports take them (the port value of what the host value stores).
struct Setting {
    int index;
    float hostValue;
};

struct SettingsCase {
    const char* what;
    std::vector<Setting> settings;
};

std::vector<SettingsCase> settingsTable() {
    using namespace params;
    std::vector<SettingsCase> cases;
    // Every filter type, resonant, below the top; the four-mode ones in band-pass.
    for (int type = 1; type <= 7; ++type)
        cases.push_back({"filter type",
                         {{kFilterType, type / 7.0f},
                          {kFilterMode, 0.4f},
                          {kCutoff, 0.35f},
                          {kResonance, 0.7f},
                          {kFilterParam, 0.8f}}});
    cases.push_back({"matrix: LFO 1 onto the cutoff, envelope 2 onto pitch",
                     {{kFilterType, 2 / 7.0f},
                      {kCutoff, 0.4f},
                      {kMod1Source, 0.3f},
                      {kMod1Destination, 0.6f},
                      {kMod1Amount, 0.8f},
                      {kMod1Multiplier, 0.3f},
                      {kLfo1Speed, 0.5f},
                      {kMod1Source + 4, 0.5f},
                      {kMod1Destination + 4, 0.2f},
                      {kMod1Amount + 4, 0.3f},
                      {kModEnv1Attack, 0.2f}}});
    cases.push_back({"glide", {{kGlideMode, 1.0f}, {kGlideSpeed, 0.3f}, {kOsc1Wave, 0.3f}}});
    for (float mode : {0.2f, 0.55f, 1.0f})
        cases.push_back({"arpeggiator", {{kArpMode, mode}, {kArpSpeed, 0.15f}, {kOsc1Coarse, 0.6f}}});
    return cases;
}

TEST_F(PluginRenderTest, ATableOfSettingsSoundsAsInTheVst2Build) {
    for (const SettingsCase& c : settingsTable()) {
        std::vector<std::string> host = {"--midi", "short.mid", "--tail", "0.5"}, ports = host;
        SynthProgram record{};
        for (const Setting& s : c.settings) {
            host.insert(host.end(), {"--param", std::to_string(s.index) + "=" + text(s.hostValue)});
            params::storeParameter(s.index, s.hostValue, record, kNyquist44k);
            const float port = params::readPortValue(s.index, record, kNyquist44k);
            ports.insert(ports.end(), {"--param", lv2gen::portSymbol(s.index) + "=" + text(port)});
        }
        const std::vector<float> reference = vst2(host);
        ASSERT_FALSE(reference.empty()) << c.what;
        EXPECT_TRUE(sameSamples(lv2(ports), reference)) << c.what;
    }
}

TEST_F(PluginRenderTest, EveryFactoryPresetIsItsVst2Program) {
    for (int program = 0; program < kNumPrograms; ++program) {
        const std::vector<float> reference = vst2({"--midi", "short.mid", "--tail", "0.5", "--preset",
                                                   OSTREL_TEST_FACTORY_BANK, "--program", std::to_string(program)});
        ASSERT_FALSE(reference.empty()) << program;
        EXPECT_TRUE(sameSamples(
            lv2({"--midi", "short.mid", "--tail", "0.5", "--preset", kPresetUriPrefix + std::to_string(program)}),
            reference))
            << "program " << program;
    }
    // At another rate the records keep their cutoffs, which no port step of
    // that rate names: a preset sets them as stored, as a program switch does.
    for (const int program : {0, 5, 64, 127}) {
        const std::vector<std::string> at48k = {"--midi", "short.mid", "--tail", "0.5", "--rate", "48000"};
        std::vector<std::string> host = at48k, ports = at48k;
        host.insert(host.end(), {"--preset", OSTREL_TEST_FACTORY_BANK, "--program", std::to_string(program)});
        ports.insert(ports.end(), {"--preset", kPresetUriPrefix + std::to_string(program)});
        EXPECT_TRUE(sameSamples(lv2(ports), vst2(host))) << "program " << program << " at 48 kHz";
    }
}

TEST_F(PluginRenderTest, AStateMovesBetweenInstancesAndBetweenTheBuilds) {
    // Saved from an instance with a preset and an edit, restored into another.
    const std::vector<float> edited = lv2({"--midi", "demo.mid", "--preset", kPresetUriPrefix + std::string("9"),
                                           "--param", "Volume=2", "--save-state", "saved.bin"});
    ASSERT_FALSE(edited.empty());
    EXPECT_TRUE(sameSamples(lv2({"--midi", "demo.mid", "--preset", "saved.bin"}), edited));

    // To the VST 2 build as a bank file, and back from it.
    const std::string preset = OSTREL_PRESET_TOOL;
    ASSERT_EQ(runTool(preset, {"from-state", "saved.bin", "saved.fxb"}, folder).exitCode, 0);
    EXPECT_TRUE(sameSamples(vst2({"--midi", "demo.mid", "--preset", "saved.fxb"}), edited));
    ASSERT_EQ(runTool(preset, {"to-state", "saved.fxb", "again.bin"}, folder).exitCode, 0);
    EXPECT_TRUE(sameSamples(lv2({"--midi", "demo.mid", "--preset", "again.bin"}), edited));

    // A bank file hosts of the VST 2 build load, as the LV2 state.
    EXPECT_TRUE(sameSamples(lv2({"--midi", "demo.mid", "--preset", OSTREL_TEST_FACTORY_BANK}),
                            vst2({"--midi", "demo.mid", "--preset", OSTREL_TEST_FACTORY_BANK})));
}

#ifdef OSTREL_TEST_VST3_BUNDLE
TEST_F(PluginRenderTest, AStateMovesBetweenTheLv2AndVst3Builds) {
    // Both keep the bank chunk itself as their state: the bytes one saves
    // are the bytes the other restores, with the same sound.
    const std::vector<float> edited = lv2({"--midi", "demo.mid", "--preset", kPresetUriPrefix + std::string("9"),
                                           "--param", "Volume=2", "--save-state", "lv2.bin"});
    ASSERT_FALSE(edited.empty());
    EXPECT_TRUE(
        sameSamples(render(OSTREL_TEST_VST3_BUNDLE,
                           {"--midi", "demo.mid", "--preset", "lv2.bin", "--save-state", "vst3.bin"}, "vst3.wav"),
                    edited));
    EXPECT_TRUE(sameSamples(lv2({"--midi", "demo.mid", "--preset", "vst3.bin"}), edited));
}
#endif

}  // namespace
}  // namespace ostrel::lv2
