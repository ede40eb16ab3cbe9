// ostrel-render on VST 3 bundles, as a user runs it: the probe bundle logs
// every call the tool makes as a host, so the tests read what the instrument
// was told and when; bad bundles and modules must be refused in one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/MidiBytes.h"
#include "tests/tools/ToolRun.h"
#include "tools/common/ByteIo.h"
#include "tools/common/WavFile.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/Schedule.h"

namespace ostrel::test {
namespace {

const std::string kTool = OSTREL_RENDER_TOOL;
// The tool runs with the scratch folder as its working directory, where a relative bundle path
// would no longer lead to the probe. Making it canonical here fixes it against the directory the
// tests were started in.
const std::string kProbe = std::filesystem::weakly_canonical(OSTREL_PROBE_BUNDLE).string();
const std::string kBadBundles = OSTREL_BAD_BUNDLES;

// The probe's two instrument classes: one object, and a component with a
// controller of its own.
const char* const kClasses[] = {"Ostrel Probe", "Ostrel Probe Split"};

// Gives each test a scratch folder of its own, used as the tool's working directory. File names in
// the arguments are therefore relative, while the tests put folder in front when they open the
// same files.
class RenderVst3 : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The tool is a child process and inherits the environment, so the variable has to be set
        // before render() is called. The final 1 replaces a value that is already set.
        setenv("OSTREL_PROBE_LOG", (folder + "/probe.log").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("OSTREL_PROBE_LOG");
        // A failed test keeps its folder, so the log and the rendered files can still be looked
        // at.
        if (!HasFailure()) std::filesystem::remove_all(folder);
    }

    ToolResult render(const std::string& className, std::vector<std::string> args) {
        // Tests call this several times in one folder. Without the removal, lines of an earlier
        // run could satisfy a later check, even when the probe was never loaded.
        std::filesystem::remove(folder + "/probe.log");
        // The common arguments go in front, so the bundle path comes first and the options of the
        // test follow.
        args.insert(args.begin(), {kProbe, "--class", className, "-q"});
        return runTool(kTool, args, folder);
    }

    // The probe's log lines without the thread tag.
    std::vector<std::string> log() {
        // If the probe wrote no log, the stream does not open, the loop ends at once and the
        // result is an empty list; the checks then fail on missing lines.
        std::ifstream in(folder + "/probe.log");
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) lines.push_back(line.substr(line.find("] ") + 2));
        return lines;
    }

    std::string folder;
};

// Matches part of a line, so the wanted text may leave out details that vary, but a short text can
// also match more lines than intended.
bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines)
        if (line.find(wanted) != std::string::npos) return true;
    return false;
}

// The index of the first line holding the text at or after from, or -1.
int find(const std::vector<std::string>& lines, const std::string& wanted, int from = 0) {
    // A negative start is treated as 0, so passing on the -1 of an earlier miss searches from the
    // beginning.
    for (int n = std::max(0, from); n < (int)lines.size(); ++n)
        if (lines[n].find(wanted) != std::string::npos) return n;
    return -1;
}

TEST_F(RenderVst3, TheDemoRendersSilenceOfItsLengthThroughTheWholeLifecycle) {
    // The rate must equal the --rate given below, because the expected length is computed from
    // these frame positions.
    const auto events = render::scheduleMessages(render::demoPhrase(), 48000);
    for (const char* className : kClasses) {
        SCOPED_TRACE(className);
        const ToolResult result = render(className, {"--rate", "48000", "--block", "256", "--out", "demo.wav"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        wav::FloatWav wav;
        std::string error;
        ASSERT_TRUE(wav::readFloatWav(folder + "/demo.wav", wav, error)) << error;
        EXPECT_EQ(wav.sampleRate, 48000);
        // No --tail is passed, so the 2.0 has to agree with what the tool uses by itself.
        EXPECT_EQ(wav.frames(), render::renderLength(events, 48000, 2.0));
        // ASSERT rather than EXPECT, so the first sample that is not zero ends the test instead of
        // reporting thousands of them.
        for (float sample : wav.samples) ASSERT_EQ(sample, 0.0f);
        EXPECT_NE(result.out.find("peak 0.000000"), std::string::npos) << result.out;

        // The calls a host makes, in a host's order.
        const auto lines = log();
        const std::string separate = std::string(className) == kClasses[1] ? "E" : "C";
        // Each search starts one line after the previous match. Other lines may stand between two
        // steps, but a step that occurs only before the last match counts as missing.
        int at = 0;
        for (const std::string& step : {std::string("ModuleEntry handle set"),
                                        std::string("GetPluginFactory #1"),
                                        std::string("createInstance Probe"),
                                        std::string("component.initialize #1"),
                                        std::string("controller.initialize #1"),
                                        std::string("setComponentHandler set"),
                                        std::string("getParameterCount -> 9"),
                                        std::string("activateBus event in 0 1"),
                                        std::string("activateBus audio out 0 1"),
                                        std::string("component.getState"),
                                        std::string("setComponentState: component bytes"),
                                        std::string("setupProcessing mode 0 size 0 max 256 rate 48000.0 (active 0)"),
                                        std::string("setActive 1"),
                                        std::string("setProcessing 1"),
                                        std::string("setProcessing 0"),
                                        std::string("process summary: calls"),
                                        std::string("setActive 0"),
                                        std::string("controller.terminate"),
                                        std::string("component.terminate"),
                                        std::string("destroyed"),
                                        std::string("factory release -> 0"),
                                        std::string("ModuleExit")}) {
            const int found = find(lines, step, at);
            EXPECT_GE(found, 0) << "missing, or out of order: " << step;
            // After a miss the position stays where it was, so one lost step gives one failure and
            // the later steps are still checked.
            if (found >= 0) at = found + 1;
        }
        // The word after the number closes it: "samples 480 block " does not match a line with
        // "samples 4800 block ".
        EXPECT_TRUE(contains(lines, "samples " + std::to_string(wav.frames()) + " block ")) << "every frame processed";
        EXPECT_TRUE(contains(lines, "inputs 0 outputs 1 channels 2"));
        // Both halves of a split pair are built and connected.
        if (separate == "E") {
            // Both connect lines are needed, since each half is told of the other in a call of its
            // own. The notify line then shows a message arriving at the controller half.
            EXPECT_TRUE(contains(lines, "createInstance ProbeSplitControllerClass as IEditController"));
            EXPECT_TRUE(contains(lines, "P1 connect peer"));
            EXPECT_TRUE(contains(lines, "E2 connect peer"));
            EXPECT_TRUE(contains(lines, "E2 notify 'probe-hello': number 0 (42)"));
        }
    }
}

TEST_F(RenderVst3, ParametersAreListedWithTheirTextsAndFlags) {
    const ToolResult result = render(kClasses[0], {"--list-params", "--param", "Mode=Square", "--program", "7"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = linesOf(result.out);
    // ASSERT, because the lines below are indexed directly and a shorter list would be read past
    // its end.
    ASSERT_EQ(lines.size(), 9u) << result.out;
    // Program 7 of 0 to 127 gives 7 / 127 = 0.0551, shown with three decimals.
    EXPECT_EQ(lines[0], "0\tGain\tdB\t0.055\tid 10\tsteps 0\tautomate");  // the program sets the gain
    // Two steps mean three settings, and the text given to --param comes back as the displayed
    // value.
    EXPECT_EQ(lines[1], "1\tMode\t\tSquare\tid 11\tsteps 2\tautomate,list");
    EXPECT_EQ(lines[3], "3\tFixed\t\t0.250\tid 13\tsteps 0\t-");
    EXPECT_EQ(lines[4], "4\tProgram\t\tProbe 007\tid 14\tsteps 127\tlist,program");
    EXPECT_EQ(lines[5], "5\tMod Wheel\t\t0.000\tid 15\tsteps 0\tautomate,hidden");
}

// One note, controllers, pitch bend, pressure and a program change at
// frames inside blocks of 512: at 48 kHz, 120 bpm and 480 ticks a quarter,
// a tick is 50 frames.
Bytes phrase() {
    // The first byte of each row is the distance in ticks from the row before, so positions add
    // up: 5 + 10 + 3 = 18 ticks puts the second controller value at 18 * 50 = frame 900. No tempo
    // event is present, so the MIDI default of 120 bpm holds.
    const Bytes events = {0x00, 0xC0, 0x00,        // program 0 at frame 0
                          0x05, 0x90, 0x3C, 0x64,  // note on at frame 250
                          0x0A, 0xB0, 0x01, 0x40,  // controller 1 at 64, frame 750
                          0x03, 0xB0, 0x01, 0x7F,  // controller 1 at 127, frame 900
                          0x0C, 0xE0, 0x00, 0x40,  // pitch bend centre, frame 1500
                          0x0A, 0xD0, 0x32,        // channel pressure 50, frame 2000
                          0x05, 0xB0, 0x07, 0x64,  // controller 7: not mapped, frame 2250
                          0x05, 0x80, 0x3C, 0x40,  // note off at frame 2500
                          0x0A, 0xC0, 0x07,        // program 7 at frame 3000
                          0x00, 0xFF, 0x2F, 0x00};
    return joined({midiHeader(0, 1, 480), track(events)});
}

TEST_F(RenderVst3, NotesAndControllersReachTheInstrumentAtTheirSampleOffsets) {
    std::string error;
    ASSERT_TRUE(bytes::writeWholeFile(folder + "/phrase.mid", phrase(), error)) << error;
    for (const char* className : kClasses) {
        SCOPED_TRACE(className);
        const ToolResult result = render(className, {"--midi", "phrase.mid", "--rate", "48000", "--block", "512",
                                                     "--tail", "0.1", "--param", "Gain=0.25", "--out", "p.wav"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Only controller 7 has no parameter; the notes travel as events and the other messages as
        // parameter changes.
        EXPECT_NE(result.out.find("1 MIDI messages reached no parameter"), std::string::npos) << result.out;
        const auto lines = log();
        struct Expected {
            const char* what;
            std::string line;
        };
        // The block is the frame divided by 512 and the offset is the remainder: frame 1500 is
        // block 2, offset 1500 - 1024 = 476. Seven-bit values are divided by 127, so velocity 100
        // becomes 0.787402 and pressure 50 becomes 0.393701. Pitch bend has 14 bits, so its centre
        // is 8192 / 16383 = 0.500031, slightly above one half.
        const Expected expected[] = {
            {"the setting, at the start", "block 0 id 10 points 1 first-offset 0 last 0.250000"},
            {"the note on", "block 0 at 0 bus 0 offset 250 flags 0 note-on ch 0 pitch 60 velocity 0.787402"},
            {"two controller values in one block", "block 1 id 15 points 2 first-offset 238 last 1.000000"},
            {"pitch bend at its centre", "block 2 id 16 points 1 first-offset 476 last 0.500031"},
            {"channel pressure", "block 3 id 18 points 1 first-offset 464 last 0.393701"},
            {"the note off", "block 4 at 2048 bus 0 offset 452 flags 0 note-off ch 0 pitch 60 velocity 0.503937"},
            {"program 7", "block 5 id 14 points 1 first-offset 440 last 0.055118"},
            {"the controller told of the program", "setParamNormalized 14 0.055118"},
            {"the mapping asked", "getMidiControllerAssignment bus 0 channel 0 controller 7 -> -1"},
        };
        for (const Expected& e : expected) EXPECT_TRUE(contains(lines, e.line)) << e.what << ": " << e.line;
        // Just the note on and the note off; a controller sent as an event as well would raise
        // this count.
        EXPECT_TRUE(contains(lines, "process events: 2"));
    }
}

TEST_F(RenderVst3, StateComesBackFromAFileAndMovesBetweenTheClasses) {
    // The two loops cover all four pairs of saving and restoring class, so a state saved by the
    // single object must load into the split pair and the other way round.
    for (const char* saving : kClasses) {
        SCOPED_TRACE(saving);
        // A program sets the gain too, and program 3 alone would leave 3 / 127 = 0.024. The 0.625
        // found below shows that the explicit setting wins over the program.
        ASSERT_EQ(render(saving, {"--tail", "0.01", "--param", "Gain=0.625", "--param", "Mode=Noise", "--program", "3",
                                  "--save-state", "a.state", "--out", "a.wav"})
                      .exitCode,
                  0);
        for (const char* restoring : kClasses) {
            SCOPED_TRACE(restoring);
            const ToolResult listed = render(restoring, {"--preset", "a.state", "--list-params"});
            ASSERT_EQ(listed.exitCode, 0) << listed.err;
            const auto lines = linesOf(listed.out);
            ASSERT_EQ(lines.size(), 9u);
            // rfind with position 0 tests only the start of the line, so the id, steps and flags
            // after the value are not compared here.
            EXPECT_EQ(lines[0].rfind("0\tGain\tdB\t0.625\t", 0), 0u) << lines[0];
            EXPECT_EQ(lines[1].rfind("1\tMode\t\tNoise\t", 0), 0u) << lines[1];
            EXPECT_EQ(lines[4].rfind("4\tProgram\t\tProbe 003\t", 0), 0u) << lines[4];
            // Restored, rendered and saved again: the same bytes.
            ASSERT_EQ(render(restoring,
                             {"--tail", "0.01", "--preset", "a.state", "--save-state", "b.state", "--out", "b.wav"})
                          .exitCode,
                      0);
            Bytes a, b;
            std::string error;
            ASSERT_TRUE(bytes::readWholeFile(folder + "/a.state", a, error)) << error;
            ASSERT_TRUE(bytes::readWholeFile(folder + "/b.state", b, error)) << error;
            // Equal bytes also mean that the state does not depend on which class wrote it.
            EXPECT_EQ(a, b);
        }
    }
}

TEST_F(RenderVst3, BadBundlesModulesAndSettingsAreRefusedInOneLine) {
    // The platform directory exists but holds no module, so the search gets as far as the file
    // name, which is built from the bundle's name.
    std::filesystem::create_directories(folder + "/Empty.vst3/Contents/x86_64-linux");
    std::filesystem::create_directories(folder + "/Junk.vst3/Contents/x86_64-linux");
    // The file has the name and place of a real module, so it is found and the failure comes from
    // loading it.
    ASSERT_TRUE(writeTextFile(folder + "/Junk.vst3/Contents/x86_64-linux/Junk.so", "not a library"));
    ASSERT_TRUE(writeTextFile(folder + "/junk.state", "OPRB but far too short"));
    // A program file's header: one program is not a whole component state.
    ASSERT_TRUE(writeTextFile(folder + "/one.fxp", std::string("CcnK\0\0\0\x34"
                                                               "FPCh",
                                                               12) +
                                                       std::string(44, '\0')));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is searched for as a part of the error text, so wording that follows it, such
    // as the system's reason for not loading Junk.so, stays out of the comparison. Relative names
    // are resolved in the scratch folder. Program 128 is the first one past the probe's range of 0
    // to 127.
    const Case cases[] = {
        {{"Missing.vst3"}, "cannot load 'Missing.vst3': no such bundle"},
        {{"Empty.vst3"},
         "'Empty.vst3' holds no module for this platform (looked for Empty.vst3/Contents/x86_64-linux/Empty.so)"},
        {{"Junk.vst3"}, "cannot load 'Junk.vst3/Contents/x86_64-linux/Junk.so': "},
        {{kBadBundles + "/no-factory.vst3"}, "exports no GetPluginFactory: not a VST 3 module"},
        {{kBadBundles + "/no-module-entry.vst3"}, "exports GetPluginFactory but not ModuleEntry and ModuleExit"},
        {{kBadBundles + "/entry-refuses.vst3"}, "refused to start: ModuleEntry answered false"},
        {{kBadBundles + "/null-factory.vst3"}, "GetPluginFactory handed out no factory"},
        {{kBadBundles + "/effect-only.vst3"}, "offers no instrument (an \"Audio Module Class\" with \"Instrument\""},
        {{kBadBundles + "/create-fails.vst3"}, "could not create 'Bad Module'"},
        {{kProbe, "--class", "Nothing"},
         "has no instrument named 'Nothing' (it has 'Ostrel Probe', 'Ostrel Probe Split')"},
        {{kProbe, "--program", "128"}, "program 128 does not exist (the plug-in's programs are 0 to 127)"},
        {{kProbe, "--param", "Volume=0.5"}, "the plug-in has no parameter named 'Volume'"},
        {{kProbe, "--param", "Mode=Triangle"}, "no setting of parameter 1 ('Mode') shows 'Triangle'"},
        {{kProbe, "--preset", "missing.state"}, "cannot open state missing.state"},
        {{kProbe, "--preset", "junk.state"}, "'Ostrel Probe' refused the state"},
        {{kProbe, "--preset", "one.fxp"}, "one.fxp: a program file holds one program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        // An output file is requested in every case, so the last check below can prove that a
        // refused run leaves none behind.
        args.insert(args.end(), {"-q", "--out", "x.wav"});
        const ToolResult result = runTool(kTool, args, folder);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind("ostrel-render: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Anything else printed to the error stream, such as a second message for the same
        // failure, breaks this count.
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        // The cases share one folder, so a file left by one case would make the following ones
        // fail here as well.
        EXPECT_FALSE(std::filesystem::exists(folder + "/x.wav"));
    }
}

}  // namespace
}  // namespace ostrel::test
