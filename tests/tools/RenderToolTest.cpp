// ostrel-render as a user runs it, against the real plug-in binary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/tools/MidiBytes.h"
#include "tests/tools/ToolRun.h"
#include "tools/common/ByteIo.h"
#include "tools/common/WavFile.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/Schedule.h"
#include "tools/render/SignalStats.h"

namespace ostrel::test {
namespace {

// Both paths are macros set by the build. runTool changes into the scratch folder before it starts
// the program, so a relative path here would be looked up in that folder.
const std::string kTool = OSTREL_RENDER_TOOL;
const std::string kPlugin = OSTREL_PLUGIN;

class RenderTool : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests of this suite do not see each other's
    // output files.
    void SetUp() override { folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    // A failed test leaves its files for a look.
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(folder);
    }

    // Puts the plug-in path in front of the options. The vector is taken by value, so the
    // insertion leaves the caller's list alone. Tests that load another library, or none, call
    // runTool directly.
    ToolResult render(std::vector<std::string> args) {
        args.insert(args.begin(), kPlugin);
        return runTool(kTool, args, folder);
    }

    // EXPECT rather than ASSERT, because ASSERT works only in functions that return void. After a
    // failed read the test is already marked as failed but goes on with whatever wav holds.
    wav::FloatWav readWav(const std::string& name) {
        wav::FloatWav wav;
        std::string error;
        EXPECT_TRUE(wav::readFloatWav(folder + "/" + name, wav, error)) << error;
        return wav;
    }

    // Compares bytes, not float values: 0.0 and -0.0 count as different, and equal NaN patterns
    // count as the same. The size check must come before memcmp, which would otherwise read past
    // the shorter buffer.
    bool sameSamples(const wav::FloatWav& a, const wav::FloatWav& b) {
        return a.sampleRate == b.sampleRate && a.channels == b.channels && a.samples.size() == b.samples.size() &&
               std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)) == 0;
    }

    // An ASSERT in a helper leaves only the helper. The failure is recorded, but the calling test
    // carries on.
    void writeMidi(const std::string& name, const Bytes& bytes) {
        std::string error;
        ASSERT_TRUE(bytes::writeWholeFile(folder + "/" + name, bytes, error)) << error;
    }

    std::string folder;
};

// Samples are interleaved, so the index divided by the channel count is the frame: sample 5 of a
// stereo file lies in frame 2. Gives -1 for a file of zeros or without samples; a negative zero
// counts as silence too.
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
    // The expected length is worked out in this process from the same phrase, tail and rate. No
    // --rate is passed above, so 44100 also pins the tool's default.
    const auto events = render::scheduleMessages(render::demoPhrase(), 44100);
    EXPECT_EQ(wav.frames(), render::renderLength(events, 44100, 1.5));
    EXPECT_NE(firstSoundingFrame(wav), -1);

    const auto lines = linesOf(result.out);
    // Stops here if the report is short, since the checks below index the first three lines.
    ASSERT_GE(lines.size(), 4u) << result.out;
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(lines[0].rfind("demo.wav: 44100 Hz, 2 channels", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("peak 0.", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("rms  0.", 0), 0u) << lines[2];
    // Longer than a few seconds: progress shows on stderr, nothing else does.
    for (const std::string& line : linesOf(result.err)) EXPECT_EQ(line.rfind("rendering ", 0), 0u) << line;
    // The loop above passes on an empty stderr, so this line is what demands that progress was
    // shown at all.
    EXPECT_FALSE(result.err.empty());
}

TEST_F(RenderTool, ControllerChangesComeBackAsAutomation) {
    // Controller 65 in the demo switches glide on through the host's automation.
    const ToolResult result = render({"--out", "demo.wav", "--automation", "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    // The text spans a line break: the newline keeps "automation 10" from matching and ties the
    // frame 0 entry to the line right after it.
    EXPECT_NE(result.out.find("automation 1\n  frame 0: parameter 9 = 1.000000"), std::string::npos) << result.out;
}

TEST_F(RenderTool, BlockSizeDoesNotChangeTheSound) {
    ASSERT_EQ(render({"--out", "reference.wav", "-q"}).exitCode, 0);
    const wav::FloatWav reference = readWav("reference.wav");
    // From one frame per block up to 100000, which is more than two seconds at 44100 Hz. 7 and 500
    // are no powers of two, so block borders fall on different frames than with 64 or 4096. Each
    // pass overwrites blocks.wav.
    for (const char* block : {"1", "7", "64", "500", "4096", "100000"}) {
        SCOPED_TRACE(block);
        ASSERT_EQ(render({"--block", block, "--out", "blocks.wav", "-q"}).exitCode, 0);
        EXPECT_TRUE(sameSamples(readWav("blocks.wav"), reference));
    }
}

TEST_F(RenderTool, TheDemoAsAMidiFileSoundsLikeTheDemo) {
    // Writing the MIDI file needs no plug-in, so this run bypasses render(), which would add one.
    ASSERT_EQ(runTool(kTool, {"--write-midi", "demo.mid"}, folder).exitCode, 0);
    // All three renders use the same rate, because sameSamples also compares the rate.
    ASSERT_EQ(render({"--midi", "demo.mid", "--out", "file.wav", "--rate", "48000", "-q"}).exitCode, 0);
    // With a setting of its own (here the arpeggiator off, as it starts) the demo plays just its MIDI...
    ASSERT_EQ(render({"--demo", "--param", "11=0", "--out", "demo.wav", "--rate", "48000", "-q"}).exitCode, 0);
    EXPECT_TRUE(sameSamples(readWav("file.wav"), readWav("demo.wav")));
    // ...and on the plug-in's own settings it also runs the arpeggiator on the held note.
    ASSERT_EQ(render({"--demo", "--out", "arpeggio.wav", "--rate", "48000", "-q"}).exitCode, 0);
    // Also shows that the match above means something: the same comparison does tell two renders
    // of this phrase apart.
    EXPECT_FALSE(sameSamples(readWav("file.wav"), readWav("arpeggio.wav")));
}

// Checks tempo handling and event timing to the frame, at two rates and with block sizes that put
// the onset at different places within a block.
TEST_F(RenderTool, ANoteSoundsFromItsFrameWhateverTheBlockSize) {
    // One note at beat 2 after a tempo change at beat 1 (120 to 60 bpm), so
    // that it starts at 1.5 s.
    const Bytes events = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 120 bpm
                          0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 60 bpm from tick 96
                          0x60, 0x90, 0x39, 0x64,                    // note on at tick 192
                          0x60, 0x80, 0x39, 0x00,                    // note off at tick 288
                          0x00, 0xFF, 0x2F, 0x00};
    // 96 ticks make a beat, which is the delta 0x60 in the events. The tempo bytes 07 A1 20 are
    // 500000 microseconds per beat and 0F 42 40 are 1000000, so beat 1 comes at 0.5 s and beat 2
    // one second later.
    writeMidi("note.mid", joined({midiHeader(0, 1, 96), track(events)}));
    for (int rate : {44100, 48000}) {
        // 1.5 seconds in whole frames: 66150 at 44100 Hz and 72000 at 48000 Hz.
        const int64_t onset = rate * 3 / 2;
        for (const char* block : {"1", "100", "512"}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, blocks of " + block);
            ASSERT_EQ(render({"--midi", "note.mid", "--rate", std::to_string(rate), "--block", block, "--tail", "0.1",
                              "--out", "note.wav", "-q"})
                          .exitCode,
                      0);
            const wav::FloatWav wav = readWav("note.wav");
            // The note lasts one beat at 60 bpm, which is rate frames, so its end falls on frame
            // onset + rate. The 1 counts that frame itself, and rate / 10 is the tail of 0.1 s. At
            // 44100 Hz: 66150 + 44100 + 1 + 4410 = 114661.
            EXPECT_EQ(wav.frames(), onset + rate + 1 + rate / 10);
            const int64_t first = firstSoundingFrame(wav);
            EXPECT_GE(first, onset);
            // One frame of slack, since a first sample of exactly zero is not seen as sounding.
            EXPECT_LE(first, onset + 1);
        }
    }
}

TEST_F(RenderTool, ParametersAreSetBeforeRendering) {
    // Volume 0 silences the instrument.
    ASSERT_EQ(render({"--param", "1=0", "--out", "silent.wav", "-q"}).exitCode, 0);
    EXPECT_EQ(firstSoundingFrame(readWav("silent.wav")), -1);
    // The listing must show the values after the --param options are applied, not the ones the
    // plug-in starts with.
    const ToolResult listed = render({"--param", "5=1", "--param", "1=0", "--list-params"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto lines = linesOf(listed.out);
    // Pins the plug-in's parameter count and guards the index below.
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
        // Three tabs separate four fields. The second is the name and the last the value as the
        // plug-in shows it; the third may be empty, as in the F.Type line of the test above.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3);
        EXPECT_EQ(line.substr(0, line.find('\t')), std::to_string(i));
        // The two sides are equal only if the second tab directly follows the first. In
        // "5\tF.Type\t" the tabs are at 1 and 8, so 1 is compared with 7 and the name is not
        // empty.
        EXPECT_NE(line.find('\t'), line.find('\t', line.find('\t') + 1) - 1) << "empty name";
    }
    // Listing must not leave a rendered file behind.
    EXPECT_FALSE(std::filesystem::exists(folder + "/render.wav"));
}

// Each setting by name and value text lands where its index and host value do.
TEST_F(RenderTool, ParametersGoByNameAndValueText) {
    struct Setting {
        const char* given;
        int index;
        const char* shown;
    };
    // All of these go into one command, so their order matters: F.Type must be set before F.Mode.
    // Inner double quotes mark a number as the text the plug-in shows, while a bare number is the
    // host value. The two can differ widely: parameter 17 set to 0.2 shows 1.000000.
    const Setting settings[] = {
        {"F.Type=Moog2", 5, "Moog2"},
        {"f.type=moog2", 5, "Moog2"},  // case is forgiven when nothing matches exactly
        {"F.Mode=Band", 6, "Band"},    // after Moog2, which has modes
        {"Wave 1=Pulse", 15, "Pulse"},
        {"Sync 1=On", 19, "On"},
        {"A.Mode=Off", 11, "Off"},
        {"M2 Src.=L1xL2", 65, "L1xL2"},
        {"M2 Dest.=F.Param.", 66, "F.Param."},
        {"Coarse=\"-12\"", 3, "-12"},
        {"Pw 2=\"40000\"", 23, "40000"},
        {"M1 Amnt.=\"\"", 63, ""},        // an integer zero shows as an empty text
        {"Volume=\"1\"", 1, "1.000000"},  // the same number, found between two probes
        {"Cutoff=\"11025\"", 7, "11025.00"},
        {"Channel=\"16\"", 0, "16"},
        {"Q=0.5", 8, "0.500000"},  // a number is a host value
        {"17=0.2", 17, "1.000000"},
    };
    std::vector<std::string> args;
    for (const Setting& s : settings) args.insert(args.end(), {"--param", s.given});
    args.push_back("--list-params");
    const ToolResult result = render(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 94u);
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.given);
        const std::string& line = lines[s.index];
        // Takes what follows the last tab. If the line ends with that tab the result is an empty
        // string, which is what the M1 Amnt. row expects.
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), s.shown) << line;
    }
}

// The listing test compares only texts. Here both ways of giving the settings must also produce
// the same samples, so a name has to reach the same filter and wave as its host value, for example
// F.Type=Moog2 and 5=0.375.
TEST_F(RenderTool, ANameAndTextRenderWhatTheIndexAndHostValueRender) {
    ASSERT_EQ(
        render({"--param", "5=0.375", "--param", "6=0.25", "--param", "15=0.2", "--out", "index.wav", "-q"}).exitCode,
        0);
    ASSERT_EQ(render({"--param", "F.Type=Moog2", "--param", "F.Mode=Band", "--param", "Wave 1=Pulse", "--out",
                      "name.wav", "-q"})
                  .exitCode,
              0);
    EXPECT_TRUE(sameSamples(readWav("index.wav"), readWav("name.wav")));
}

TEST_F(RenderTool, AMonoInstrumentIsHeardOnBothChannels) {
    const ToolResult result =
        runTool(kTool, {OSTREL_MONO_SYNTH_LIBRARY, "--out", "mono.wav", "--tail", "0.1", "-q"}, folder);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A peak of 0.25 is 20 * log10(0.25) = -12.04 dB. Left and right are reported separately and
    // must agree.
    EXPECT_NE(result.out.find("peak 0.250000 (-12.04 dBFS)  left 0.250000  right 0.250000"), std::string::npos)
        << result.out;
    const wav::FloatWav wav = readWav("mono.wav");
    // The loop below walks the samples in pairs, which is right only for two channels.
    ASSERT_EQ(wav.channels, 2);
    bool sounds = false;
    for (size_t i = 0; i + 1 < wav.samples.size(); i += 2) {
        ASSERT_EQ(wav.samples[i], wav.samples[i + 1]) << "frame " << i / 2;
        // Two silent channels would be equal as well, so at least one nonzero sample is required.
        sounds = sounds || wav.samples[i] != 0.0f;
    }
    EXPECT_TRUE(sounds);
}

TEST_F(RenderTool, TheWavGoesToStandardOutputAndTheReportToStandardError) {
    ASSERT_EQ(render({"--out", "file.wav", "-q"}).exitCode, 0);
    // -q matters here: the report shares stderr with the progress lines, and it has to come first
    // for the prefix check below.
    const ToolResult result = render({"--out", "-", "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    wav::FloatWav piped;
    std::string error;
    // The captured output is binary and may contain zero bytes, so its length comes from size()
    // and not from a terminator.
    ASSERT_TRUE(wav::decodeFloatWav((const uint8_t*)result.out.data(), result.out.size(), piped, error)) << error;
    EXPECT_TRUE(sameSamples(piped, readWav("file.wav")));
    EXPECT_EQ(result.err.rfind("standard output: 44100 Hz, 2 channels", 0), 0u) << result.err;
    // The dash must not be taken for a file name.
    EXPECT_FALSE(std::filesystem::exists(folder + "/-"));
}

TEST_F(RenderTool, SilenceIsMinusInfinityDecibels) {
    const ToolResult result = render({"--param", "Volume=0", "--out", "silent.wav", "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("peak 0.000000 (-inf dBFS)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("rms  0.000000 (-inf dBFS)"), std::string::npos) << result.out;
    // Plain values follow 20 * log10(level): 0.5 gives -6.02 and 1e-10 gives -200. By that formula
    // 1.5e-36 would be about -716, yet it has to read as silence, so the conversion needs a floor
    // below 1e-10.
    const std::pair<double, const char*> levels[] = {
        {1.0, "0.00 dBFS"},      {0.5, "-6.02 dBFS"},
        {1e-10, "-200.00 dBFS"}, {1.5e-36, "-inf dBFS"},  // a plug-in's anti-denormal residue
        {0.0, "-inf dBFS"},      {-0.0, "-inf dBFS"},
    };
    for (const auto& [level, text] : levels) EXPECT_EQ(render::decibelText(level), text) << level;
}

// One failing command line. args holds everything after the tool's name, so a case can leave the
// plug-in out or name another library; message has to occur somewhere in the error line.
struct BadInput {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the real plug-in
    const char* message;
};

TEST_F(RenderTool, BadInputGetsOneLineAndAFailingExit) {
    // Serves twice: as a plug-in that cannot be loaded, and as a plain file standing where an
    // output path needs a folder.
    ASSERT_TRUE(writeTextFile(folder + "/text.txt", "not a library\n"));
    ASSERT_TRUE(writeTextFile(folder + "/notes.mid", "not a MIDI file either\n"));
    // 304 characters, while common Linux file systems allow 255 bytes in a name. The expected
    // message checks only the first few of them.
    const std::string tooLong = std::string(300, 'x') + ".wav";
    const BadInput cases[] = {
        {"a missing plug-in", {"missing.so"}, "cannot load 'missing.so'"},
        {"a text file as plug-in", {"text.txt"}, "cannot load 'text.txt'"},
        {"a library without the entry", {OSTREL_NO_ENTRY_LIBRARY}, "exports neither VSTPluginMain nor main"},
        {"an entry that returns null", {OSTREL_NULL_ENTRY_LIBRARY}, "created no effect"},
        {"a missing MIDI file", {"@", "--midi", "missing.mid"}, "cannot open 'missing.mid'"},
        {"a text file as MIDI", {"@", "--midi", "notes.mid"}, "not a standard MIDI file"},
        {"a folder as the output", {"@", "--out", ".", "-q"}, "cannot create '.'"},
        // Without -q a render long enough to report progress would add lines
        // to stderr if the output were checked only after it.
        {"an output in a missing folder", {"@", "--out", "missing/x.wav"}, "cannot create 'missing/x.wav'"},
        {"an output under a file", {"@", "--out", "text.txt/x.wav"}, "cannot create 'text.txt/x.wav'"},
        {"a name longer than the system allows", {"@", "--out", tooLong}, "cannot create 'xxxxxxxx"},
        {"a folder as the output of a long render", {"@", "--out", "."}, "cannot create '.'"},
        {"an effect", {OSTREL_EFFECT_LIBRARY}, "is an effect: it takes no MIDI"},
        {"no plug-in", {"--demo"}, "no plug-in given"},
        {"block size 0", {"@", "--block", "0"}, "--block"},
        {"a rate that is no number", {"@", "--rate", "fast"}, "--rate"},
        {"a tail below zero", {"@", "--tail", "-1"}, "--tail"},
        {"a parameter without a value", {"@", "--param", "5"}, "--param"},
        {"a parameter value above 1", {"@", "--param", "5=1.5"}, "--param"},
        {"a parameter the plug-in lacks", {"@", "--param", "94=0.5"}, "parameter 94 does not exist"},
        {"a parameter name the plug-in lacks", {"@", "--param", "Cutof=0.5"}, "no parameter named 'Cutof'"},
        {"a name two parameters share", {"@", "--param", "Ring 2=On"}, "'Ring 2' names parameters 25 and 32"},
        {"a value text no setting shows", {"@", "--param", "F.Type=Moog3"}, "('F.Type') shows 'Moog3'"},
        {"a number outside 0..1 for a name", {"@", "--param", "Coarse=12"}, "double quotes: Coarse=\"12\""},
        {"a program the plug-in lacks",
         {"@", "--program", "128"},
         "program 128 does not exist (the plug-in's programs are 0 to 127)"},
        {"an option without its value", {"@", "--out"}, "needs a value"},
        {"an unknown option", {"@", "--loud"}, "unknown option --loud"},
        {"two plug-ins", {"@", "@"}, "more than one plug-in"},
        {"both phrases", {"@", "--demo", "--midi", "x.mid"}, "exclude each other"},
    };
    // Copied into a vector so that the case below can be added depending on the user.
    std::vector<BadInput> all(std::begin(cases), std::end(cases));
    // A folder without write permission stops everyone but root.
    if (geteuid() != 0) {
        std::filesystem::create_directory(folder + "/locked");
        // The execute bit stays so that paths through the folder still resolve and only creating a
        // file in it fails. The folder remains empty, so TearDown can remove it.
        std::filesystem::permissions(folder + "/locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        all.push_back(
            {"an output in a read-only folder", {"@", "--out", "locked/x.wav"}, "cannot create 'locked/x.wav'"});
    }
    for (const BadInput& c : all) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(arg == "@" ? kPlugin : arg);
        const ToolResult result = runTool(kTool, args, folder);
        EXPECT_NE(result.exitCode, 0);
        // runTool reports death by signal n as 128 + n, for example 139 for signal 11, so a crash
        // does not pass as a refusal.
        EXPECT_LT(result.exitCode, 128) << "killed by a signal";
        const auto lines = linesOf(result.err);
        // Exactly one line: progress output or a second message fails the case.
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_EQ(lines[0].rfind("ostrel-render: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_FALSE(std::filesystem::exists(folder + "/render.wav"));
    }
}

}  // namespace
}  // namespace ostrel::test
