// ostrel-render as a user runs it, against the real plug-in binary.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/tools/MidiBytes.h"
#include "tests/tools/ToolRun.h"
#include "tools/common/ByteIo.h"
#include "tools/common/WavFile.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/Schedule.h"

namespace ostrel::test {
namespace {

const std::string kTool = OSTREL_RENDER_TOOL;
const std::string kPlugin = OSTREL_PLUGIN;

class RenderTool : public ::testing::Test {
protected:
    void SetUp() override { folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    // A failed test leaves its files for a look.
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(folder);
    }

    ToolResult render(std::vector<std::string> args) {
        args.insert(args.begin(), kPlugin);
        return runTool(kTool, args, folder);
    }

    wav::FloatWav readWav(const std::string& name) {
        wav::FloatWav wav;
        std::string error;
        EXPECT_TRUE(wav::readFloatWav(folder + "/" + name, wav, error)) << error;
        return wav;
    }

    bool sameSamples(const wav::FloatWav& a, const wav::FloatWav& b) {
        return a.sampleRate == b.sampleRate && a.channels == b.channels && a.samples.size() == b.samples.size() &&
               std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)) == 0;
    }

    void writeMidi(const std::string& name, const Bytes& bytes) {
        std::string error;
        ASSERT_TRUE(bytes::writeWholeFile(folder + "/" + name, bytes, error)) << error;
    }

    std::string folder;
};

int64_t firstSoundingFrame(const wav::FloatWav& wav) {
    for (size_t i = 0; i < wav.samples.size(); ++i)
        if (wav.samples[i] != 0.0f) return (int64_t)i / wav.channels;
    return -1;
}

TEST_F(RenderTool, TheDemoPhraseRendersAndReportsItsLevels) {
    const ToolResult result = render({"--demo", "--out", "demo.wav", "--tail", "1.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const wav::FloatWav wav = readWav("demo.wav");
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, 2);
    const auto events = render::scheduleMessages(render::demoPhrase(), 44100);
    EXPECT_EQ(wav.frames(), render::renderLength(events, 44100, 1.5));
    EXPECT_NE(firstSoundingFrame(wav), -1);

    const auto lines = linesOf(result.out);
    ASSERT_GE(lines.size(), 4u) << result.out;
    EXPECT_EQ(lines[0].rfind("demo.wav: 44100 Hz, 2 channels", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("peak 0.", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("rms  0.", 0), 0u) << lines[2];
    // Longer than a few seconds: progress shows on stderr, nothing else does.
    for (const std::string& line : linesOf(result.err)) EXPECT_EQ(line.rfind("rendering ", 0), 0u) << line;
    EXPECT_FALSE(result.err.empty());
}

TEST_F(RenderTool, ControllerChangesComeBackAsAutomation) {
    // Controller 65 in the demo switches glide on through the host's automation.
    const ToolResult result = render({"--out", "demo.wav", "--automation", "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    EXPECT_NE(result.out.find("automation 1\n  frame 0: parameter 9 = 1.000000"), std::string::npos) << result.out;
}

TEST_F(RenderTool, BlockSizeDoesNotChangeTheSound) {
    ASSERT_EQ(render({"--out", "reference.wav", "-q"}).exitCode, 0);
    const wav::FloatWav reference = readWav("reference.wav");
    for (const char* block : {"1", "7", "64", "500", "4096", "100000"}) {
        SCOPED_TRACE(block);
        ASSERT_EQ(render({"--block", block, "--out", "blocks.wav", "-q"}).exitCode, 0);
        EXPECT_TRUE(sameSamples(readWav("blocks.wav"), reference));
    }
}

TEST_F(RenderTool, TheDemoAsAMidiFileSoundsLikeTheDemo) {
    ASSERT_EQ(runTool(kTool, {"--write-midi", "demo.mid"}, folder).exitCode, 0);
    ASSERT_EQ(render({"--midi", "demo.mid", "--out", "file.wav", "--rate", "48000", "-q"}).exitCode, 0);
    // With a setting of its own (here the arpeggiator off, as it starts) the demo plays just its MIDI...
    ASSERT_EQ(render({"--demo", "--param", "11=0", "--out", "demo.wav", "--rate", "48000", "-q"}).exitCode, 0);
    EXPECT_TRUE(sameSamples(readWav("file.wav"), readWav("demo.wav")));
    // ...and on the plug-in's own settings it also runs the arpeggiator on the held note.
    ASSERT_EQ(render({"--demo", "--out", "arpeggio.wav", "--rate", "48000", "-q"}).exitCode, 0);
    EXPECT_FALSE(sameSamples(readWav("file.wav"), readWav("arpeggio.wav")));
}

TEST_F(RenderTool, ANoteSoundsFromItsFrameWhateverTheBlockSize) {
    // One note at beat 2 after a tempo change at beat 1 (120 to 60 bpm), so
    // that it starts at 1.5 s.
    const Bytes events = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 120 bpm
                          0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 60 bpm from tick 96
                          0x60, 0x90, 0x39, 0x64,                    // note on at tick 192
                          0x60, 0x80, 0x39, 0x00,                    // note off at tick 288
                          0x00, 0xFF, 0x2F, 0x00};
    writeMidi("note.mid", joined({midiHeader(0, 1, 96), track(events)}));
    for (int rate : {44100, 48000}) {
        const int64_t onset = rate * 3 / 2;
        for (const char* block : {"1", "100", "512"}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, blocks of " + block);
            ASSERT_EQ(render({"--midi", "note.mid", "--rate", std::to_string(rate), "--block", block, "--tail", "0.1",
                              "--out", "note.wav", "-q"})
                          .exitCode,
                      0);
            const wav::FloatWav wav = readWav("note.wav");
            EXPECT_EQ(wav.frames(), onset + rate + 1 + rate / 10);
            const int64_t first = firstSoundingFrame(wav);
            EXPECT_GE(first, onset);
            EXPECT_LE(first, onset + 1);
        }
    }
}

TEST_F(RenderTool, ParametersAreSetBeforeRendering) {
    // Volume 0 silences the instrument.
    ASSERT_EQ(render({"--param", "1=0", "--out", "silent.wav", "-q"}).exitCode, 0);
    EXPECT_EQ(firstSoundingFrame(readWav("silent.wav")), -1);
    const ToolResult listed = render({"--param", "5=1", "--param", "1=0", "--list-params"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto lines = linesOf(listed.out);
    ASSERT_EQ(lines.size(), 94u);
    EXPECT_EQ(lines[5], "5\tF.Type\t\tBw24db");
}

TEST_F(RenderTool, ListsEveryParameterWithFourFields) {
    const ToolResult result = render({"--list-params"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 94u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::string& line = lines[i];
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3);
        EXPECT_EQ(line.substr(0, line.find('\t')), std::to_string(i));
        EXPECT_NE(line.find('\t'), line.find('\t', line.find('\t') + 1) - 1) << "empty name";
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/render.wav"));
}

struct BadInput {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the real plug-in
    const char* message;
};

TEST_F(RenderTool, BadInputGetsOneLineAndAFailingExit) {
    ASSERT_TRUE(writeTextFile(folder + "/text.txt", "not a library\n"));
    ASSERT_TRUE(writeTextFile(folder + "/notes.mid", "not a MIDI file either\n"));
    const BadInput cases[] = {
        {"a missing plug-in", {"missing.so"}, "cannot load 'missing.so'"},
        {"a text file as plug-in", {"text.txt"}, "cannot load 'text.txt'"},
        {"a library without the entry", {OSTREL_NO_ENTRY_LIBRARY}, "exports neither VSTPluginMain nor main"},
        {"an entry that returns null", {OSTREL_NULL_ENTRY_LIBRARY}, "created no effect"},
        {"a missing MIDI file", {"@", "--midi", "missing.mid"}, "cannot open 'missing.mid'"},
        {"a text file as MIDI", {"@", "--midi", "notes.mid"}, "not a standard MIDI file"},
        {"a folder as the output", {"@", "--out", ".", "-q"}, "cannot create '.'"},
        {"no plug-in", {"--demo"}, "no plug-in given"},
        {"block size 0", {"@", "--block", "0"}, "--block"},
        {"a rate that is no number", {"@", "--rate", "fast"}, "--rate"},
        {"a tail below zero", {"@", "--tail", "-1"}, "--tail"},
        {"a parameter without a value", {"@", "--param", "5"}, "--param"},
        {"a parameter value above 1", {"@", "--param", "5=1.5"}, "--param"},
        {"a parameter the plug-in lacks", {"@", "--param", "94=0.5"}, "parameter 94 does not exist"},
        {"a program the plug-in lacks", {"@", "--program", "128"}, "program 128 does not exist"},
        {"an option without its value", {"@", "--out"}, "needs a value"},
        {"an unknown option", {"@", "--loud"}, "unknown option --loud"},
        {"two plug-ins", {"@", "@"}, "more than one plug-in"},
        {"both phrases", {"@", "--demo", "--midi", "x.mid"}, "exclude each other"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(arg == "@" ? kPlugin : arg);
        const ToolResult result = runTool(kTool, args, folder);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_LT(result.exitCode, 128) << "killed by a signal";
        const auto lines = linesOf(result.err);
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_EQ(lines[0].rfind("ostrel-render: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_FALSE(std::filesystem::exists(folder + "/render.wav"));
    }
}

}  // namespace
}  // namespace ostrel::test
