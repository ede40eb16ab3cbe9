// ostrel-render hosting LV2 through lilv: a real instrument from another
// maker sounds, the bundle's own Turtle drives a stand-in instrument whose
// outputs show where the host put the notes and what it set the ports to,
// and what cannot be played is refused with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/FactoryBank.h"
#include "lv2/BundleFacts.h"
#include "params/ParamMapping.h"
#include "params/PortValue.h"
#include "tests/tools/ToolRun.h"
#include "tools/common/WavFile.h"
#include "tools/lv2gen/BundleWriter.h"
#include "tools/lv2gen/PortSymbols.h"
#include "tools/render/DemoPhrase.h"

namespace ostrel::lv2 {
namespace {

using test::runTool;
// Half of 44100 Hz, for the expected port values of runs that name no rate.
constexpr float kNyquist44k = 22050.0f;

// A failed read marks the test as failed but does not stop it; the caller goes on with whatever
// the reader left in w.
wav::FloatWav readWav(const std::string& path) {
    wav::FloatWav w;
    std::string error;
    EXPECT_TRUE(wav::readFloatWav(path, w, error)) << error;
    return w;
}

bool haveOtherMaker() { return std::string(OSTREL_TEST_OTHER_BUNDLE) != ""; }

TEST(Lv2RenderTest, AnotherMakersInstrumentSoundsByUriAndByBundle) {
    if (!haveOtherMaker()) GTEST_SKIP() << "Ardour's LV2 plug-ins are not installed";
    const std::string folder = test::scratchFolder("lv2_render_other");
    for (const std::string target : {std::string(OSTREL_TEST_OTHER_URI), std::string(OSTREL_TEST_OTHER_BUNDLE)}) {
        // Both targets write the same file name. The exit code is asserted before reading, so a
        // failed second run cannot be judged by the first one's file.
        const auto r = runTool(OSTREL_RENDER_TOOL, {target, "--demo", "--quiet", "--out", "other.wav"}, folder);
        ASSERT_EQ(r.exitCode, 0) << target << "\n" << r.err;
        const wav::FloatWav w = readWav(folder + "/other.wav");
        // The largest magnitude over both channels. The bounds below ask for something clearly
        // louder than silence that stays under full scale.
        float peak = 0.0f;
        for (const float s : w.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << target;
        EXPECT_LT(peak, 1.0f) << target;
    }
}

TEST(Lv2RenderTest, NotesLandOnTheirFramesWhateverTheBlockSize) {
    const std::string folder = test::scratchFolder("lv2_render_blocks");
    std::vector<wav::FloatWav> renders;
    // From one frame a block to 8192. A block of 37 does not line up with the larger sizes, so the
    // events fall at different offsets within their blocks.
    for (const char* block : {"1", "37", "512", "8192"}) {
        const auto r =
            runTool(OSTREL_RENDER_TOOL,
                    {OSTREL_TEST_STUB_BUNDLE, "--demo", "--quiet", "--block", block, "--out", "stub.wav"}, folder);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        renders.push_back(readWav(folder + "/stub.wav"));
    }
    // Each render is held against the one made frame by frame. Comparing the vectors compares
    // their lengths too, so a larger block may not pad the end.
    for (size_t n = 1; n < renders.size(); ++n) EXPECT_EQ(renders[n].samples, renders[0].samples) << n;
    // The gate opens at the first Note On of the demo, at its frame.
    const wav::FloatWav& w = renders[0];
    // Samples are interleaved, left then right, so the steps of two look at the left output alone.
    // This counts samples; the frame is half of it.
    size_t first = 0;
    while (first < w.samples.size() && w.samples[first] == 0.0f) first += 2;
    // The search ends at the size when the left output is zero throughout, so this asks that the
    // gate opened at all.
    EXPECT_LT(first, w.samples.size());
}

TEST(Lv2RenderTest, PresetsAndParametersSetThePortsInTheirUnits) {
    const std::string folder = test::scratchFolder("lv2_render_ports");
    std::vector<SynthProgram> factory(kNumPrograms);
    std::memcpy(factory.data(), factoryBankRecords(), kBankChunkSize);
    const int program = 5;
    // Built by the same function PresetTest.cpp checks the bundle's labels against, so the lookup
    // by label gets the exact text.
    const std::string label = lv2gen::presetLabel(factory[program], program);
    // By label and by URI, the same port values: the program's stored values.
    for (const std::string preset : {label, kPresetUriPrefix + std::to_string(program)}) {
        const auto r =
            runTool(OSTREL_RENDER_TOOL, {OSTREL_TEST_STUB_BUNDLE, "--preset", preset, "--list-params"}, folder);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto lines = test::linesOf(r.out);
        // One line for each control port, in port order, which lets the checks below use a
        // parameter index as a line number.
        ASSERT_EQ(lines.size(), static_cast<size_t>(params::kNumParams));
        // Port 0 is the channel, which a preset does not set.
        for (int index = 1; index < params::kNumParams; ++index) {
            std::istringstream fields(lines[index]);
            std::string portIndex, symbol;
            std::getline(fields, portIndex, '\t');
            std::getline(fields, symbol, '\t');
            EXPECT_EQ(symbol, lv2gen::portSymbol(index));
            // Cuts the line after its third tab, where the value starts. For
            // "1\tvolume\tVolume\t2.5\t" the name starts at 1 + 6 + 2 = 9, the next tab is at 15,
            // and the rest is "2.5\t"; stof stops at the tab.
            const std::string rest =
                lines[index].substr(lines[index].find('\t', portIndex.size() + symbol.size() + 2) + 1);
            // Exact equality, so the tool must print enough digits for the float to read back
            // unchanged.
            EXPECT_EQ(std::stof(rest), params::readPortValue(index, factory[program], kNyquist44k)) << lines[index];
        }
    }
    // Parameters by name with values in units or by label, applied after the preset.
    const auto r =
        runTool(OSTREL_RENDER_TOOL,
                {OSTREL_TEST_STUB_BUNDLE, "--preset", label, "--param", "Volume=2.5", "--param", "F.Type=Moog2",
                 "--param", "g_mode=On", "--param", "Coarse 1=-12", "--param", "Cutoff=12000", "--list-params"},
                folder);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = test::linesOf(r.out);
    // The fields are index, symbol, name, value and the label of the value, the last one empty
    // where none is printed.
    EXPECT_EQ(lines[params::kVolume], "1\tvolume\tVolume\t2.5\t");
    // The label given on the command line was turned into its port value, 3, and is printed again
    // beside it.
    EXPECT_EQ(lines[params::kFilterType], "5\tf_type\tF.Type\t3\tMoog2");
    // This port was named by its symbol rather than its name. "On" is accepted as 1 although no
    // label is printed for it.
    EXPECT_EQ(lines[params::kGlideMode], "9\tg_mode\tG.Mode\t1\t");
    EXPECT_EQ(lines[params::kOsc1Coarse], "13\tcoarse_1\tCoarse 1\t-12\t");
    EXPECT_EQ(lines[params::kCutoff], "7\tcutoff\tCutoff\t12000\t");

    // The right output carries the volume port through the render.
    const auto render = runTool(
        OSTREL_RENDER_TOOL, {OSTREL_TEST_STUB_BUNDLE, "--param", "volume=2.5", "--quiet", "--out", "vol.wav"}, folder);
    ASSERT_EQ(render.exitCode, 0) << render.err;
    // Sample 1 is the right channel of frame 0, so the port must hold its value from the very
    // first frame.
    EXPECT_EQ(readWav(folder + "/vol.wav").samples[1], 2.5f);
}

TEST(Lv2RenderTest, AMidiFileAndTheRatePlayAsForVst2) {
    const std::string folder = test::scratchFolder("lv2_render_midi");
    // The tool runs with the scratch folder as its working folder, so the bare file names here and
    // below meet there.
    ASSERT_EQ(runTool(OSTREL_RENDER_TOOL, {"--write-midi", "demo.mid"}, folder).exitCode, 0);
    const auto fromFile = runTool(
        OSTREL_RENDER_TOOL, {OSTREL_TEST_STUB_BUNDLE, "--midi", "demo.mid", "--quiet", "--out", "file.wav"}, folder);
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    const auto demo =
        runTool(OSTREL_RENDER_TOOL, {OSTREL_TEST_STUB_BUNDLE, "--demo", "--quiet", "--out", "demo.wav"}, folder);
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    EXPECT_EQ(readWav(folder + "/file.wav").samples, readWav(folder + "/demo.wav").samples);

    // The cutoff's bounds are multiples of the rate: its default, the top,
    // is the nyquist frequency of the rate asked for.
    const auto listed =
        runTool(OSTREL_RENDER_TOOL, {OSTREL_TEST_STUB_BUNDLE, "--rate", "48000", "--list-params"}, folder);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(test::linesOf(listed.out)[params::kCutoff], "7\tcutoff\tCutoff\t24000\t");
    const auto rendered = runTool(OSTREL_RENDER_TOOL,
                                  {OSTREL_TEST_STUB_BUNDLE, "--rate", "48000", "--quiet", "--out", "48k.wav"}, folder);
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    // Read from the WAV header: the rate has to reach the written file as well as the ports.
    EXPECT_EQ(readWav(folder + "/48k.wav").sampleRate, 48000);
}

TEST(Lv2RenderTest, TheDemoSettingsAreTheVst2DemosInPortUnits) {
    // The same settings in two forms: by index with host values, and by symbol with port values.
    // They are compared pairwise, so both lists must keep one order.
    const auto host = render::demoSettings();
    const auto ports = render::demoPortSettings();
    ASSERT_EQ(host.size(), ports.size());
    for (size_t n = 0; n < host.size(); ++n) {
        EXPECT_EQ(ports[n].seconds, host[n].seconds);
        EXPECT_EQ(ports[n].symbol, lv2gen::portSymbol(host[n].index));
        // A zeroed record for each setting, so that its conversion does not depend on the settings
        // before it.
        SynthProgram rec{};
        params::storeParameter(host[n].index, host[n].value, rec, kNyquist44k);
        // The expected value goes through storage: the host value is stored, then read as a port
        // value. Rounding done by storing is thus part of what the port list must match exactly.
        EXPECT_EQ(ports[n].value, params::readPortValue(host[n].index, rec, kNyquist44k)) << ports[n].symbol;
    }
}

// Arguments that must be turned down, and a piece of text the error output must contain.
struct Refusal {
    std::vector<std::string> args;
    const char* reason;
};

TEST(Lv2RenderTest, WhatCannotBePlayedIsRefusedWithItsReason) {
    const std::string folder = test::scratchFolder("lv2_render_refusals");
    const std::string stub = OSTREL_TEST_STUB_BUNDLE;
    // Each case breaks one thing. 'Ring 2' fits two ports and is refused with both symbols rather
    // than settled by a guess, and a volume of 6 is refused rather than clamped to 5.
    const Refusal cases[] = {
        {{"urn:ostrel:nothing-here"}, "no LV2 plug-in has the URI urn:ostrel:nothing-here"},
        {{stub, "--program", "3"}, "an LV2 plug-in has no programs"},
        {{stub, "--automation"}, "reports no automation"},
        {{stub, "--preset", "No Such Sound"}, "has no preset with the URI or label 'No Such Sound'"},
        {{stub, "--param", "Ring 2=On"}, "'Ring 2' names the ports ring_2_25 ring_2_32"},
        {{stub, "--param", "Volume=6"}, "port volume takes 0 to 5, not 6"},
        {{stub, "--param", "F.Type=Phaser"}, "no setting of port f_type ('F.Type') reads 'Phaser'"},
        {{stub, "--param", "Nothing=1"}, "has no control port named 'Nothing'"},
    };
    // Copied into a vector because the effect can be added only where the other bundle is
    // installed.
    std::vector<Refusal> all(std::begin(cases), std::end(cases));
    if (haveOtherMaker()) all.push_back({{OSTREL_TEST_EFFECT_URI}, "takes no MIDI events"});
    for (const Refusal& c : all) {
        std::vector<std::string> args = c.args;
        // Every case is given an output file, so that a missing one cannot be the cause of the
        // refusal.
        args.insert(args.end(), {"--quiet", "--out", "refused.wav"});
        const auto r = runTool(OSTREL_RENDER_TOOL, args, folder);
        EXPECT_NE(r.exitCode, 0) << c.reason;
        // A non-zero exit could have another cause, so the reason must appear too. It may stand
        // anywhere in the error output, which leaves room for text around it.
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace ostrel::lv2
