// The ostrel-preset commands run in-process on files in a scratch folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/programs/SynthHarness.h"
#include "tools/preset/PresetFile.h"
#include "tools/preset/PresetTool.h"

namespace programs_test {
namespace {

namespace fs = std::filesystem;
using namespace ostrel::preset;

// Runs the preset commands through runPresetTool on real files in a scratch folder and checks exit
// code, printed text and written bytes. Each test gets an empty folder, usually fills it with
// buildExampleBank, and passes later commands the files earlier ones wrote. Results are checked in
// two ways: by parsing them with the PresetFile readers and, in some tests, by comparing or
// loading them with a synth from makeSynth. The two output streams are cleared before every run,
// so text must be checked before the next command.
class PresetTool : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process ID and test name together keep tests that run at the same time in separate
        // folders.
        dir = fs::temp_directory_path() / ("ostrel-programs-" + std::to_string((long)getpid()) + "-" + info->name());
        // Clears what an earlier process with the same ID may have left after a crash; stale files
        // would upset the checks for outputs that must not exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    int run(const std::vector<std::string>& args) {
        // Without the reset, text from earlier commands would stay in the streams and the exact
        // comparison in expectRefused would fail.
        out.str("");
        err.str("");
        return runPresetTool(args, out, err);
    }

    static void write(const std::string& file, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before any command opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    }
    static void writeText(const std::string& file, const std::string& text) { std::ofstream(file) << text; }
    // A file that cannot be opened gives an empty vector, not an error. Callers notice through the
    // reader's result or a byte comparison.
    static std::vector<uint8_t> read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // One refused command: exit code, a single line naming the file, and the
    // output left exactly as it was.
    void expectRefused(const std::vector<std::string>& args, const std::string& output, int code,
                       const std::string& line) {
        // The state is taken before the command runs, so the same check serves outputs that must
        // stay absent and outputs that must keep their old bytes.
        const bool existed = fs::exists(output);
        const std::vector<uint8_t> before = existed ? read(output) : std::vector<uint8_t>{};
        EXPECT_EQ(run(args), code);
        // Compares the whole error stream, so a second line or a missing newline fails as well.
        EXPECT_EQ(err.str(), line + "\n");
        EXPECT_EQ(fs::exists(output), existed);
        if (existed) {
            EXPECT_EQ(read(output), before);
        }
        // A refused command must not leave a temporary file behind either. Only the top level of
        // the scratch folder is searched.
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }

    // Covers three kinds of entry: a program with several parameters, null for an initial program,
    // and a name with a slash, which split has to replace in file names. Slots after the third are
    // not listed and become initial programs. Both bank.json and bank.fxb stay in the folder for
    // later commands.
    std::vector<uint8_t> buildExampleBank() {
        writeText(path("bank.json"),
                  "[\n"
                  "  {\"name\": \"Fat Bass\", \"params\": {\"F.Type\": 0.5, \"F.Mode\": 0.25, \"Cutoff\": 0.5}},\n"
                  "  null,\n"
                  "  {\"name\": \"Lead/Solo\", \"params\": {\"Wave 1\": 0.2}}\n"
                  "]\n");
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // If the build fails, the test goes on with whatever read returns.
        EXPECT_EQ(run({"build", path("bank.json"), path("bank.fxb")}), kExitOk) << err.str();
        return read(path("bank.fxb"));
    }

    fs::path dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(PresetTool, BuildWritesTheBankChunkOfTheSource) {
    const std::vector<uint8_t> file = buildExampleBank();
    const ReadResult<BankFile> bank = readBankFile(file.data(), file.size());
    ASSERT_TRUE(bank.ok()) << bank.error;
    EXPECT_EQ(bank.value.currentProgram, 0);
    // A record starts with its zero-terminated name, so the pointer can be read as a C string.
    // Records are 428 bytes apart: slot 1 starts at 428, slot 2 at 856.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bank.value.chunk.data())), "Fat Bass");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bank.value.chunk.data() + 428)), "OstrelSynth #2");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bank.value.chunk.data() + 2 * 428)), "Lead/Solo");
    EXPECT_EQ(intAt(bank.value.chunk, 88), 4);
    EXPECT_EQ(intAt(bank.value.chunk, 92), 1);
    // Cutoff is stored in Hz, not as the host value: 0.5 gives 11025 here, and 0.25 gives 5512.5
    // in the set test.
    EXPECT_EQ(floatAt(bank.value.chunk, 80), 11025.0f);
    EXPECT_EQ(intAt(bank.value.chunk, 2 * 428 + 212), 1);
    // A host restoring it gets that: programs other than the current one byte
    // for byte, the current one through the parameter path.
    auto s = makeSynth();
    // setChunk takes a non-const pointer, hence the cast; it returns the number of bytes it
    // accepted.
    EXPECT_EQ(s->setChunk(const_cast<uint8_t*>(bank.value.chunk.data()), 54784, false), 54784);
    const std::vector<uint8_t> restored = bankRecords(*s);
    ASSERT_EQ(restored.size(), bank.value.chunk.size()) << "build writes the plain form";
    // Starts at the second record because program 0 is the current one; its values are checked
    // through getParameter below.
    EXPECT_TRUE(std::equal(restored.begin() + 428, restored.end(), bank.value.chunk.begin() + 428));
    EXPECT_EQ(s->getParameter(5), 0.5f);
    EXPECT_EQ(s->getParameter(6), 0.25f);
    EXPECT_EQ(s->getParameter(7), 0.5f);
}

// Banks with the trailer: written by build and join when asked for a state,
// saved by the plug-in itself; every command reads them.
TEST_F(PresetTool, BanksWithTheTrailerAreWrittenAndRead) {
    buildExampleBank();
    // Reuses the bank.json that buildExampleBank has just written. Channels count from 1 on the
    // command line and from 0 in the trailer, so 5 is stored as 4.
    ASSERT_EQ(run({"build", "--program", "2", "--channel", "5", path("bank.json"), path("state.fxb")}), kExitOk)
        << err.str();
    std::vector<uint8_t> file = read(path("state.fxb"));
    const ReadResult<BankFile> built = readBankFile(file.data(), file.size());
    ASSERT_TRUE(built.ok()) << built.error;
    ASSERT_TRUE(hasBankTrailer(built.value));
    EXPECT_EQ(built.value.currentProgram, 2);
    EXPECT_EQ(bankTrailer(built.value).currentProgram, 2);
    EXPECT_EQ(bankTrailer(built.value).midiChannel, 4);
    const std::vector<uint8_t> plain = read(path("bank.fxb"));
    // The range ends with the plain file, so it covers the 54784 record bytes and leaves out the
    // 16 trailer bytes that only the new file has.
    EXPECT_TRUE(std::equal(plain.begin() + 160, plain.end(), file.begin() + 160)) << "the same records";
    auto s = makeSynth();
    // The synth must take the trailer along with the records. Program 2 and channel 4 can then
    // only come from the built bank, whose header is not passed to setChunk.
    ASSERT_EQ(s->setChunk(const_cast<uint8_t*>(built.value.chunk.data()), 54800, false), 54800);
    EXPECT_EQ(s->getProgram(), 2);
    EXPECT_EQ(s->getMidiChannel(), 4);
    EXPECT_EQ(programName(*s), "Lead/Solo");

    // What a host saves from the plug-in: program 2 and channel 5 again.
    write(path("saved.fxb"), writeBankFile(2, bankChunk(*s).data(), 54800));
    ASSERT_EQ(run({"list", path("saved.fxb")}), kExitOk) << err.str();
    // Cuts the text before the row of program 0, leaving only the heading lines. The stored
    // channel 4 is shown as 5.
    EXPECT_EQ(out.str().substr(0, out.str().find("\n  0  ")),
              "bank, current program 2\nsaved with program 2, MIDI channel 5");
    ASSERT_EQ(run({"extract", path("saved.fxb"), "2", path("lead.fxp")}), kExitOk) << err.str();
    file = read(path("lead.fxp"));
    EXPECT_EQ(readProgramFile(file.data(), file.size()).value.name, "Lead/Solo");
    ASSERT_EQ(run({"split", path("saved.fxb"), path("programs")}), kExitOk) << err.str();
    EXPECT_TRUE(fs::exists(path("programs/002-Lead_Solo.fxp")));
    // One of the two options is enough to get a trailer. The program not given becomes 0, and
    // channel 16, the highest, is stored as 15.
    ASSERT_EQ(run({"join", "--channel", "16", path("joined.fxb"), path("lead.fxp")}), kExitOk) << err.str();
    file = read(path("joined.fxb"));
    const ReadResult<BankFile> joined = readBankFile(file.data(), file.size());
    ASSERT_TRUE(joined.ok()) << joined.error;
    EXPECT_EQ(bankTrailer(joined.value).currentProgram, 0);
    EXPECT_EQ(bankTrailer(joined.value).midiChannel, 15);
}

TEST_F(PresetTool, ListsABank) {
    buildExampleBank();
    ASSERT_EQ(run({"list", path("bank.fxb")}), kExitOk) << err.str();
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), "bank, current program 0");
    // Rows are numbered from 0 but initial names count from 1, so row 1 is "OstrelSynth #2" and
    // row 127 is "OstrelSynth #128".
    EXPECT_NE(text.find("\n  0  Fat Bass\n  1  OstrelSynth #2\n  2  Lead/Solo\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n127  OstrelSynth #128\n"), std::string::npos);
    // One heading line and 128 program rows.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 129);
}

TEST_F(PresetTool, ListsOneProgramWithEveryParameter) {
    buildExampleBank();
    ASSERT_EQ(run({"list", path("bank.fxb"), "--program", "0"}), kExitOk) << err.str();
    const std::string text = out.str();
    // One heading line and 94 parameter rows, numbered 0 to 93.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 95);
    EXPECT_EQ(text.substr(0, text.find('\n')), "program 0 'Fat Bass'");
    // Values are shown as the synth displays them, not as host values: the 0.5 given for F.Type
    // reads "Ch12db", and the 0.5 for Cutoff reads 11025 Hz.
    EXPECT_NE(text.find("\n  5  F.Type    Ch12db\n  6  F.Mode    Band\n  7  Cutoff    11025.00  Hz\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n 32  Ring 2    Off\n"), std::string::npos);
    EXPECT_NE(text.find("\n 93  F.Param.  0.000000\n"), std::string::npos);
}

TEST_F(PresetTool, ExtractSetAndList) {
    buildExampleBank();
    ASSERT_EQ(run({"extract", path("bank.fxb"), "2", path("lead.fxp")}), kExitOk) << err.str();
    const std::vector<uint8_t> lead = read(path("lead.fxp"));
    const ReadResult<ProgramFile> p = readProgramFile(lead.data(), lead.size());
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.value.name, "Lead/Solo");

    // Parameters can be given by name or by number. #32 is needed because "Ring 2" names both 25
    // and 32, and set refuses the bare name.
    ASSERT_EQ(
        run({"set", path("lead.fxp"), path("lead2.fxp"), "--name", "Lead 2", "Cutoff=0.25", "#32=1", "M8 Mul.=1"}),
        kExitOk)
        << err.str();
    const std::vector<uint8_t> edited = read(path("lead2.fxp"));
    const ReadResult<ProgramFile> q = readProgramFile(edited.data(), edited.size());
    ASSERT_TRUE(q.ok()) << q.error;
    EXPECT_EQ(q.value.name, "Lead 2");
    // Only the name and the three fields changed; the rest is byte for byte the input.
    for (size_t i = 0; i < 428; ++i) {
        // Offsets a set may touch: the 64-byte name area, the Cutoff float at 80, the single byte
        // at 268 for #32 and the M8 Mul. float at 420. Bytes 269 to 271 are not exempt, so writing
        // a four-byte value at 268 that disturbed them would fail.
        const bool edit = i < 64 || (i >= 80 && i < 84) || i == 268 || (i >= 420 && i < 424);
        if (!edit) {
            EXPECT_EQ(q.value.chunk[i], p.value.chunk[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(floatAt(q.value.chunk, 80), 5512.5f);
    EXPECT_EQ(q.value.chunk[268], 1);
    // Host value 1 is the top of the range, stored as 100 for this parameter.
    EXPECT_EQ(floatAt(q.value.chunk, 420), 100.0f);

    ASSERT_EQ(run({"list", path("lead2.fxp")}), kExitOk) << err.str();
    // A program file has no slot, so the heading carries no number, unlike "program 0 'Fat Bass'"
    // for a program listed from a bank.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "program 'Lead 2'");
    EXPECT_NE(out.str().find("\n  7  Cutoff    5512.500  Hz\n"), std::string::npos) << out.str();
}

TEST_F(PresetTool, SplitThenJoinGivesTheBankBack) {
    const std::vector<uint8_t> original = buildExampleBank();
    ASSERT_EQ(run({"split", path("bank.fxb"), path("programs")}), kExitOk) << err.str();
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir / "programs")) files.push_back(entry.path().string());
    // Directory order is unspecified, and join fills slots in argument order. The three-digit
    // prefix makes text order equal slot order: 002 sorts before 010, while 2 would sort after 10.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 128u);
    EXPECT_EQ(fs::path(files[0]).filename(), "000-Fat_Bass.fxp");
    EXPECT_EQ(fs::path(files[2]).filename(), "002-Lead_Solo.fxp");
    // Characters that do not suit a file name become an underscore, and a run of them becomes one:
    // the space and # in "OstrelSynth #128" give a single underscore.
    EXPECT_EQ(fs::path(files[127]).filename(), "127-OstrelSynth_128.fxp");

    std::vector<std::string> args = {"join", path("joined.fxb")};
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_EQ(run(args), kExitOk) << err.str();
    // Equality of the whole file also shows that join takes the names from the program files'
    // contents, since the file names have lost the slash and spaces.
    EXPECT_EQ(read(path("joined.fxb")), original);
}

TEST_F(PresetTool, JoinFillsTheRestWithInitialPrograms) {
    buildExampleBank();
    ASSERT_EQ(run({"extract", path("bank.fxb"), "0", path("bass.fxp")}), kExitOk);
    ASSERT_EQ(run({"join", path("out.fxb"), path("bass.fxp"), path("bass.fxp")}), kExitOk) << err.str();
    const std::vector<uint8_t> file = read(path("out.fxb"));
    const ReadResult<BankFile> bank = readBankFile(file.data(), file.size());
    ASSERT_TRUE(bank.ok());
    // A fresh synth supplies the expected initial programs, so join has to fill unused slots with
    // the same bytes, names included.
    std::vector<uint8_t> expected = bankRecords(*makeSynth());
    const std::vector<uint8_t> bass = read(path("bass.fxp"));
    // Skips the 60-byte program file header to reach the record. The same input given twice must
    // fill slots 0 and 1.
    std::copy(bass.begin() + 60, bass.end(), expected.begin());
    std::copy(bass.begin() + 60, bass.end(), expected.begin() + 428);
    EXPECT_EQ(bank.value.chunk, expected);
}

TEST_F(PresetTool, RefusesDamagedInputsAndWritesNothing) {
    buildExampleBank();
    ASSERT_EQ(run({"extract", path("bank.fxb"), "0", path("good.fxp")}), kExitOk);
    std::vector<uint8_t> bad = read(path("good.fxp"));
    bad[0] = 'X';
    write(path("magic.fxp"), bad);
    bad = read(path("good.fxp"));
    // Byte 19 is the last letter of the plug-in ID at 16 to 19, so 'Pzlk' becomes 'Pzlx'.
    bad[19] = 'x';
    write(path("other.fxp"), bad);
    bad = read(path("bank.fxb"));
    // 54944 - 100 = 54844 bytes remain, of which 54836 follow the byte size field, while the field
    // itself still says 54936.
    bad.resize(bad.size() - 100);
    write(path("short.fxb"), bad);
    // Not a preset on purpose: these are existing outputs whose bytes must survive a refused
    // command.
    writeText(path("existing.fxp"), "keep me");
    writeText(path("existing.fxb"), "keep me");

    expectRefused({"set", path("magic.fxp"), path("existing.fxp"), "Cutoff=0.5"}, path("existing.fxp"), 1,
                  "ostrel-preset: " + path("magic.fxp") + ": not a preset file (bad magic)");
    expectRefused({"set", path("other.fxp"), path("new.fxp"), "Cutoff=0.5"}, path("new.fxp"), 1,
                  "ostrel-preset: " + path("other.fxp") + ": preset is for another plug-in (ID 'Pzlx')");
    expectRefused({"extract", path("short.fxb"), "3", path("existing.fxp")}, path("existing.fxp"), 1,
                  "ostrel-preset: " + path("short.fxb") +
                      ": byte size 54936 does not match the file (54836 bytes follow the field)");
    // The first input is good and the second is not, so the output must not be touched until every
    // input has been accepted.
    expectRefused({"join", path("existing.fxb"), path("good.fxp"), path("magic.fxp")}, path("existing.fxb"), 1,
                  "ostrel-preset: " + path("magic.fxp") + ": not a preset file (bad magic)");
    expectRefused({"join", path("existing.fxb"), path("bank.fxb")}, path("existing.fxb"), 1,
                  "ostrel-preset: " + path("bank.fxb") + ": this is a bank file, not a program file");
    // The target folder must not be created when the bank is refused.
    expectRefused({"split", path("short.fxb"), path("parts")}, path("parts"), 1,
                  "ostrel-preset: " + path("short.fxb") +
                      ": byte size 54936 does not match the file (54836 bytes follow the field)");
    expectRefused({"list", path("missing.fxp")}, path("missing.fxp"), 1,
                  "ostrel-preset: " + path("missing.fxp") + ": cannot open: No such file or directory");
    // list writes no file, so "x" is just a path that must stay absent. The exit code is 1, not 2,
    // because the option is only wrong for this file's kind, which is known after reading it.
    expectRefused({"list", path("good.fxp"), "--program", "1"}, path("x"), 1,
                  "ostrel-preset: " + path("good.fxp") + ": --program needs a bank file; this is a program file");
}

// Mistakes on the command line exit with 2, while faults found in an input file exit with 1, as
// the JSON case below shows.
TEST_F(PresetTool, RefusesBadCommandLinesAndWritesNothing) {
    buildExampleBank();
    ASSERT_EQ(run({"extract", path("bank.fxb"), "0", path("good.fxp")}), kExitOk);
    // Hides the fixture's stream of the same name within this test; run still uses the stream,
    // being a member function.
    const std::string out = path("out.fxp");
    expectRefused({"set", path("good.fxp"), out, "Cutof=0.5"}, out, 2,
                  "ostrel-preset: set: no parameter named 'Cutof'");
    expectRefused({"set", path("good.fxp"), out, "Cutoff=1.5"}, out, 2,
                  "ostrel-preset: set: Cutoff: host values run from 0 to 1");
    expectRefused({"set", path("good.fxp"), out, "Cutoff=abc"}, out, 2,
                  "ostrel-preset: set: Cutoff: 'abc' is not a number");
    // Number parsers such as strtod accept "nan", and comparisons with NaN are false, so a check
    // for values below 0 or above 1 would let it through. It has to be refused separately.
    expectRefused({"set", path("good.fxp"), out, "Cutoff=nan"}, out, 2,
                  "ostrel-preset: set: Cutoff: 'nan' is not a number");
    expectRefused({"set", path("good.fxp"), out, "Cutoff"}, out, 2,
                  "ostrel-preset: set: expected NAME=VALUE, not 'Cutoff'");
    expectRefused({"set", path("good.fxp"), out, "Ring 2=1"}, out, 2,
                  "ostrel-preset: set: 'Ring 2' names parameters 25 and 32; write #25 or #32");
    // Q is parameter 8, so the duplicate is found by parameter number and not by how it was
    // written.
    expectRefused({"set", path("good.fxp"), out, "Q=0.5", "#8=0.2"}, out, 2,
                  "ostrel-preset: set: parameter 8 is given twice");
    expectRefused({"set", path("good.fxp"), out, "--name", std::string(25, 'n')}, out, 2,
                  "ostrel-preset: set: program name is 25 characters long; hosts show at most 24");
    expectRefused({"extract", path("bank.fxb"), "128", out}, out, 2,
                  "ostrel-preset: extract: program number must be 0..127, not '128'");
    // A leading minus must be read as a bad program number, not as an option.
    expectRefused({"extract", path("bank.fxb"), "-1", out}, out, 2,
                  "ostrel-preset: extract: program number must be 0..127, not '-1'");
    expectRefused({"frobnicate"}, out, 2, "ostrel-preset: frobnicate: unknown command 'frobnicate' (try --help)");
    // The bad value sits on the third line of the text, which is the line the message must name.
    writeText(path("bad.json"), "[\n  {\"name\": \"x\",\n   \"params\": {\"Q\": 2}}\n]\n");
    // The output is the bank built at the start, so this also shows that a failed build keeps an
    // existing file.
    expectRefused({"build", path("bad.json"), path("bank.fxb")}, path("bank.fxb"), 1,
                  "ostrel-preset: " + path("bad.json") + ": line 3: 'Q': host values run from 0 to 1");
    // 0 is refused although the trailer stores channels from 0, because the option counts from 1.
    expectRefused({"build", "--channel", "0", path("bank.json"), path("new.fxb")}, path("new.fxb"), 2,
                  "ostrel-preset: build: MIDI channel must be 1..16, not '0'");
    expectRefused({"build", "--channel", "17", path("bank.json"), path("new.fxb")}, path("new.fxb"), 2,
                  "ostrel-preset: build: MIDI channel must be 1..16, not '17'");
    expectRefused({"join", "--program", "128", path("new.fxb"), path("good.fxp")}, path("new.fxb"), 2,
                  "ostrel-preset: join: program number must be 0..127, not '128'");
    expectRefused({"join", "--program", "1", "--program", "2", path("new.fxb"), path("good.fxp")}, path("new.fxb"), 2,
                  "ostrel-preset: join: --program given twice");
    // The option comes last with nothing after it, so the parser must notice the end of the
    // arguments before taking a value.
    expectRefused({"build", path("bank.json"), path("new.fxb"), "--channel"}, path("new.fxb"), 2,
                  "ostrel-preset: build: --channel needs a number");
    std::vector<std::string> tooMany = {"join", path("big.fxb")};
    // One file more than the 128 slots. The same valid file is repeated, so only the count can be
    // the reason.
    for (int n = 0; n < 129; ++n) tooMany.push_back(path("good.fxp"));
    expectRefused(tooMany, path("big.fxb"), 2,
                  "ostrel-preset: join: a bank holds at most 128 programs, 129 files given");
}

TEST_F(PresetTool, RefusesOversizedInputsWithoutReadingThemWhole) {
    // The largest bank is 160 + 54800 = 54960 bytes. All zeros would also fail on the magic, so
    // the message shows that the size is judged first.
    std::vector<uint8_t> huge(200000, 0);
    write(path("huge.fxb"), huge);
    expectRefused(
        {"list", path("huge.fxb")}, path("x"), 1,
        "ostrel-preset: " + path("huge.fxb") + ": file is larger than 54960 bytes, too large to be a preset file");
}

}  // namespace
}  // namespace programs_test
