// The VST 3 build sounds exactly as the VST 2 build: both binaries rendered
// by ostrel-render, the VST 2 one with its MIDI and its block cut at each
// setting, the VST 3 one as a VST 3 host drives it (notes as events,
// settings and controllers as parameter changes at their offsets inside the
// block). The state moves between the two and sounds the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "instrument/BankChunk.h"
#include "tests/tools/MidiBytes.h"
#include "tests/tools/ToolRun.h"
#include "tools/common/ByteIo.h"
#include "tools/common/WavFile.h"
#include "tools/preset/PresetFile.h"

namespace ostrel::test {
namespace {

const std::string kTool = OSTREL_RENDER_TOOL;
const std::string kVst2 = OSTREL_VST2_PLUGIN;
const std::string kVst3 = OSTREL_VST3_BUNDLE;
const std::string kFactoryBank = OSTREL_FACTORY_BANK_FILE;

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kControl = 0xB0;

// One track at 480 ticks a quarter, 120 bpm: a tick is 45.9375 frames at
// 44.1 kHz, so nothing lands on a block boundary. Glide pedal, modulation
// wheel, volume, cutoff and modulation amount controllers between legato
// notes, the pedal released during a glide, a note and a controller on
// another channel, all notes off while a note sounds.
Bytes controllerPhrase(int channel) {
    const auto on = static_cast<uint8_t>(kNoteOn | channel);
    const auto off = static_cast<uint8_t>(kNoteOff | channel);
    const auto cc = static_cast<uint8_t>(kControl | channel);
    const auto other = static_cast<uint8_t>((channel + 1) & 0x0F);
    const auto otherOn = static_cast<uint8_t>(kNoteOn | other);
    const auto otherCc = static_cast<uint8_t>(kControl | other);
    // delta ticks, status, data bytes
    const uint8_t timed[][4] = {
        {0, cc, 65, 127},  {0, on, 57, 100},  {50, cc, 1, 100}, {20, cc, 7, 90},        {20, on, 60, 80},
        {10, cc, 75, 40},  {10, cc, 1, 20},   {10, cc, 65, 0},  {10, otherOn, 64, 127}, {0, otherCc, 7, 10},
        {10, cc, 80, 100}, {10, off, 60, 0},  {0, off, 57, 64}, {10, on, 62, 90},       {40, cc, 123, 0},
        {10, on, 69, 64},  {90, off, 69, 64},
    };
    Bytes events;
    for (const auto& e : timed) events.insert(events.end(), e, e + 4);
    events.insert(events.end(), {0, 0xFF, 0x2F, 0});
    return joined({midiHeader(0, 1, 480), track(events)});
}

class Vst3MatchesVst2 : public ::testing::Test {
protected:
    void SetUp() override { folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(folder);
    }

    wav::FloatWav render(const std::string& plugin, std::vector<std::string> args, const std::string& out) {
        args.insert(args.begin(), plugin);
        for (const char* a : {"--quiet", "--tail", "0.5", "--out"}) args.push_back(a);
        args.push_back(out);
        const ToolResult r = runTool(kTool, args, folder);
        EXPECT_EQ(r.exitCode, 0) << plugin << "\n" << r.err;
        wav::FloatWav wav;
        std::string error;
        EXPECT_TRUE(wav::readFloatWav(folder + "/" + out, wav, error)) << error;
        return wav;
    }

    // Renders both builds with the same arguments: equal sample for sample, and not silent.
    void expectSameRender(const std::vector<std::string>& args, const std::string& what) {
        const wav::FloatWav two = render(kVst2, args, "vst2.wav");
        const wav::FloatWav three = render(kVst3, args, "vst3.wav");
        ASSERT_FALSE(two.samples.empty()) << what;
        EXPECT_EQ(two.sampleRate, three.sampleRate) << what;
        EXPECT_EQ(two.samples.size(), three.samples.size()) << what;
        EXPECT_TRUE(two.samples.size() == three.samples.size() &&
                    std::memcmp(two.samples.data(), three.samples.data(), two.samples.size() * sizeof(float)) == 0)
            << what << ": the VST 3 render differs from the VST 2 one";
        float peak = 0.0f;
        for (float s : two.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.01f) << what << ": silent";
    }

    void writeFile(const std::string& name, const Bytes& bytes) {
        std::string error;
        ASSERT_TRUE(bytes::writeWholeFile(folder + "/" + name, bytes, error)) << error;
    }

    Bytes readFile(const std::string& name) {
        Bytes bytes;
        std::string error;
        EXPECT_TRUE(bytes::readWholeFile(folder + "/" + name, bytes, error)) << error;
        return bytes;
    }

    std::string folder;
};

// The demo's settings fall inside blocks (the arpeggio switched on during
// the held note) and its glide pedal is a mapped controller.
TEST_F(Vst3MatchesVst2, DemoAtEveryBlockSizeAndRate) {
    struct Case {
        const char* block;
        const char* rate;
    };
    for (const Case c : {Case{"512", "44100"}, Case{"1", "44100"}, Case{"37", "48000"}, Case{"4096", "96000"}})
        expectSameRender({"--block", c.block, "--rate", c.rate},
                         std::string("demo, block ") + c.block + " at " + c.rate + " Hz");
}

TEST_F(Vst3MatchesVst2, MappedControllersAndTheListenedChannel) {
    writeFile("ch1.mid", controllerPhrase(0));
    writeFile("ch2.mid", controllerPhrase(1));
    expectSameRender({"--midi", "ch1.mid", "--block", "256"}, "controllers on channel 1");
    expectSameRender({"--midi", "ch1.mid", "--block", "1"}, "controllers on channel 1, block 1");
    expectSameRender({"--midi", "ch2.mid", "--block", "300", "--param", "Channel=\"2\""},
                     "controllers on channel 2, the instrument listening there");
}

// Lists set by their entries' names, continuous values by host value.
TEST_F(Vst3MatchesVst2, TableOfSettings) {
    writeFile("phrase.mid", controllerPhrase(0));
    const std::vector<std::vector<std::string>> table = {
        {"F.Type=Moog2", "Cutoff=0.3", "Q=0.7", "Wave 1=Pulse", "Wave 2=Tri"},
        {"F.Type=\"8580\"", "F.Mode=Band", "Cutoff=0.45", "A.Mode=MinOct", "A.Speed=0.2"},
        {"M1 Src.=Ctrl 1", "M1 Dest.=Cutoff", "F.Type=x0x", "L1 Wave=Tri", "Wave 3=Noise", "Volume 3=0.4"},
        {"F.Type=Ch12db", "F.Mode=Notch", "G.Mode=On", "G.Speed=0.3", "Coarse 2=0.62", "Ring 1=On"},
        {"F.Type=Dirty", "F.Param.=0.8", "Env1 A=0.01", "Env1 R=0.2", "Panning=0.2", "Sync 2=On"},
    };
    for (const auto& settings : table) {
        std::vector<std::string> args = {"--midi", "phrase.mid", "--block", "200"};
        std::string what;
        for (const std::string& s : settings) {
            args.push_back("--param");
            args.push_back(s);
            what += s + " ";
        }
        expectSameRender(args, what);
    }
}

TEST_F(Vst3MatchesVst2, FactoryProgramsFromTheBankFile) {
    for (const char* program : {"0", "5", "17", "42"})
        expectSameRender({"--preset", kFactoryBank, "--program", program}, std::string("factory program ") + program);
}

// A state saved by the VST 3 build is the VST 2 bank chunk: a bank file made
// of it plays the same in the VST 2 build; a VST 2 bank file restored in the
// VST 3 build comes back as the same records, on the same program.
TEST_F(Vst3MatchesVst2, StateMovesBetweenTheBuilds) {
    const std::vector<std::string> settings = {"--param", "F.Type=Moog",  "--param",   "Cutoff=0.35",
                                               "--param", "Wave 1=Pulse", "--program", "9"};
    std::vector<std::string> saving = settings;
    saving.insert(saving.end(), {"--save-state", "vst3.state"});
    render(kVst3, saving, "first.wav");
    const Bytes state = readFile("vst3.state");
    ASSERT_EQ(state.size(), (size_t)kBankStateChunkSize);
    BankTrailer trailer;
    ASSERT_TRUE(readBankTrailer(state.data() + kBankChunkSize, trailer));
    EXPECT_EQ(trailer.currentProgram, 9);
    writeFile("vst3.fxb", preset::writeBankFile(9, state.data(), state.size()));
    const wav::FloatWav fromState = render(kVst3, {"--preset", "vst3.state"}, "state3.wav");
    const wav::FloatWav inVst2 = render(kVst2, {"--preset", "vst3.fxb"}, "state2.wav");
    EXPECT_EQ(fromState.samples, inVst2.samples) << "the VST 3 state sounds otherwise in the VST 2 build";
    const wav::FloatWav plain = render(kVst2, {}, "plain.wav");
    EXPECT_NE(plain.samples, inVst2.samples) << "the state changed nothing";

    render(kVst3, {"--preset", kFactoryBank, "--program", "21", "--save-state", "factory.state"}, "f3.wav");
    const Bytes restored = readFile("factory.state");
    Bytes fxb;
    std::string error;
    ASSERT_TRUE(bytes::readWholeFile(kFactoryBank, fxb, error)) << error;
    const auto bank = preset::readBankFile(fxb.data(), fxb.size());
    ASSERT_TRUE(bank.ok()) << bank.error;
    ASSERT_EQ(restored.size(), (size_t)kBankStateChunkSize);
    ASSERT_GE(bank.value.chunk.size(), (size_t)kBankChunkSize);
    EXPECT_EQ(0, std::memcmp(restored.data(), bank.value.chunk.data(), kBankChunkSize));
    ASSERT_TRUE(readBankTrailer(restored.data() + kBankChunkSize, trailer));
    EXPECT_EQ(trailer.currentProgram, 21);
    const wav::FloatWav two = render(kVst2, {"--preset", kFactoryBank, "--program", "21"}, "f2.wav");
    const wav::FloatWav three = render(kVst3, {"--preset", "factory.state"}, "f3b.wav");
    EXPECT_EQ(two.samples, three.samples) << "a VST 2 bank sounds otherwise in the VST 3 build";
}

}  // namespace
}  // namespace ostrel::test
