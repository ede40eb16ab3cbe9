// ostrel-wavcmp as the test script uses it: exit 0 only for identical samples.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/ToolRun.h"
#include "tools/common/WavFile.h"

namespace ostrel::test {
namespace {

const std::string kTool = OSTREL_WAVCMP_TOOL;

// rate, channels and samples describe the second file; exitCode and message are what comparing it
// with the reference must give.
struct CompareCase {
    const char* name;
    int rate;
    int channels;
    std::vector<float> samples;
    int exitCode;
    const char* message;
};

TEST(WavCompareTool, TableOfPairs) {
    const std::string folder = scratchFolder("wavcmp");
    wav::FloatWav reference;
    reference.sampleRate = 44100;
    reference.channels = 2;
    // Six samples in two channels make three frames. The negative zero at the end is frame 2,
    // channel 1.
    reference.samples = {0.0f, 0.25f, -0.5f, 1.0f, 0.125f, -0.0f};
    std::string error;
    ASSERT_TRUE(wav::writeFloatWav(folder + "/a.wav", reference, error)) << error;

    // 0.12500001f is the next float above 0.125f. It is sample 4, so it lies in frame 4 / 2 = 2,
    // channel 0. The mono case keeps all six samples and changes only the channel count, so the
    // format alone must make the files differ.
    const CompareCase cases[] = {
        {"the same samples", 44100, 2, reference.samples, 0, "identical: 3 frames x 2 channels"},
        {"one sample one step away",
         44100,
         2,
         {0.0f, 0.25f, -0.5f, 1.0f, 0.12500001f, -0.0f},
         1,
         "1 of 6 samples differ; first at frame 2 channel 0"},
        {"zero against negative zero",
         44100,
         2,
         {0.0f, 0.25f, -0.5f, 1.0f, 0.125f, 0.0f},
         1,
         "first at frame 2 channel 1"},
        {"another rate", 48000, 2, reference.samples, 1, "different formats"},
        {"one frame less", 44100, 2, {0.0f, 0.25f, -0.5f, 1.0f}, 1, "different formats"},
        {"mono", 44100, 1, reference.samples, 1, "different formats"},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        wav::FloatWav other;
        other.sampleRate = c.rate;
        other.channels = c.channels;
        other.samples = c.samples;
        // Replaces the b.wav of the previous case; a.wav stays the same throughout.
        ASSERT_TRUE(wav::writeFloatWav(folder + "/b.wav", other, error)) << error;
        const ToolResult result = runTool(kTool, {"a.wav", "b.wav"}, folder);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    }
    const ToolResult missing = runTool(kTool, {"a.wav", "missing.wav"}, folder);
    // A file that cannot be read gives 2, apart from the 1 for files that differ.
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("missing.wav"), std::string::npos) << missing.err;
    // There is no fixture to clean up here. After a failure the folder stays for inspection.
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ostrel::test
