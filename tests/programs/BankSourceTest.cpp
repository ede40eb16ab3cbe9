// The JSON reader and the bank sources built from it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "instrument/FactoryBank.h"
#include "tests/programs/SynthHarness.h"
#include "tools/preset/BankSource.h"
#include "tools/preset/Json.h"

namespace programs_test {
namespace {

using namespace ostrel;
using namespace ostrel::preset;

// Checks the path from JSON text to bank bytes by exact results and exact error messages. Text is
// first read as plain JSON, then parsed as a bank source against the catalogue, and the parsed
// programs are built into records. Those records are compared with what a plug-in instance holds
// after the same edits, and with the factory bank in its built-in and file forms. The catalogue is
// created on first use and shared by the tests.
const Catalogue& catalogue() {
    static const Catalogue c;
    return c;
}

TEST(Json, ReadsTheGrammar) {
    // The text opens with a UTF-8 byte order mark, which the reader has to accept ahead of the
    // first value.
    const json::ParseResult r = json::parse(
        "\xEF\xBB\xBF{\"a\": [1, -2.5e2, 0.125, true, false, null],\n"
        " \"b\": \"q\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\",\n"
        " \"c\": {}, \"d\": []}");
    ASSERT_TRUE(r.ok()) << r.error;
    const json::Value& v = r.value;
    ASSERT_EQ(v.type, json::Value::Type::Object);
    const json::Value* a = v.find("a");
    ASSERT_TRUE(a);
    // An assertion rather than an expectation, because the lines below index into the array.
    ASSERT_EQ(a->items.size(), 6u);
    EXPECT_EQ(a->items[0].number, 1.0);
    // -2.5e2 is -250, which a double holds exactly, so plain equality is enough here.
    EXPECT_EQ(a->items[1].number, -250.0);
    EXPECT_EQ(a->items[2].number, 0.125);
    EXPECT_TRUE(a->items[3].boolean);
    EXPECT_EQ(a->items[5].type, json::Value::Type::Null);
    const json::Value* b = v.find("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, "q\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(b->line, 2);
    EXPECT_EQ(v.find("c")->line, 3);
}

// A text that must be refused and the whole message expected for it. Both end at their first zero
// byte, so a case cannot hold one inside its text.
struct JsonError {
    const char* text;
    const char* error;
};

class JsonRefusal : public ::testing::TestWithParam<JsonError> {};

// The message is compared in full, so rewording an error means editing its case below. A text that
// is wrongly accepted fails too, since its error is empty.
TEST_P(JsonRefusal, NamesTheLineAndTheProblem) {
    const json::ParseResult r = json::parse(GetParam().text);
    EXPECT_EQ(r.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, JsonRefusal,
    ::testing::Values(JsonError{"", "line 1: expected a value, found the end of the text"},
                      JsonError{"[\n  {\"name\": \"A\",}\n]", "line 2: trailing comma before '}'"},
                      JsonError{"[1,\n]", "line 2: trailing comma before ']'"},
                      JsonError{"[\n\n01]", "line 3: numbers may not have leading zeros"},
                      JsonError{"[-]", "line 1: expected digits after '-'"},
                      JsonError{"[1.]", "line 1: expected digits after the decimal point"},
                      JsonError{"[1e]", "line 1: expected digits in the exponent"},
                      JsonError{"[1e999]", "line 1: number 1e999 is out of range"},
                      JsonError{"{\"a\": 1,\n \"a\": 2}", "line 2: duplicate key \"a\""},
                      JsonError{"{\"a\" 1}", "line 1: expected ':' after the key \"a\", found '1'"},
                      JsonError{"{a: 1}", "line 1: expected a quoted key, found 'a'"},
                      JsonError{"[\"abc", "line 1: unterminated string"},
                      JsonError{"[\"ab\nc\"]", "line 1: unterminated string (line break inside it)"},
                      JsonError{"[\"a\tb\"]", "line 1: control character inside a string"},
                      JsonError{"[\"\\x\"]", "line 1: unknown escape '\\x'"},
                      JsonError{"[\"\\u12\"]", "line 1: \\u needs four hexadecimal digits"},
                      JsonError{"[\"\\ud800\"]", "line 1: unpaired surrogate in a \\u escape"},
                      JsonError{"[\"\\udc00\"]", "line 1: unpaired surrogate in a \\u escape"},
                      JsonError{"[\"\xC0\xAF\"]", "line 1: invalid UTF-8 in a string"},
                      JsonError{"[\"\xED\xA0\x80\"]", "line 1: invalid UTF-8 in a string"},
                      JsonError{"[\"\xE2\x82\"]", "line 1: invalid UTF-8 in a string"},
                      JsonError{"[1] x", "line 1: unexpected text after the end of the document"},
                      JsonError{"[1]\n[2]", "line 2: unexpected text after the end of the document"},
                      JsonError{"[NaN]", "line 1: expected a value, found 'N'"},
                      JsonError{"[tru]", "line 1: expected a value, found 't'"},
                      JsonError{"// note\n[]", "line 1: expected a value, found '/'"},
                      JsonError{"[1 2]", "line 1: expected ',' or ']', found '2'"},
                      JsonError{"{\"a\": 1 \"b\": 2}", "line 1: expected ',' or '}', found '\"'"},
                      JsonError{"[\x01]", "line 1: expected a value, found byte 0x01"}));

// Exactly kMaxDepth open brackets pass and one more fails. The message spells out 64, so changing
// the constant means changing these texts as well.
TEST(Json, NestingIsLimited) {
    const std::string deep(json::kMaxDepth, '[');
    EXPECT_EQ(json::parse(deep + std::string(json::kMaxDepth, ']')).error, "");
    const std::string deeper(json::kMaxDepth + 1, '[');
    EXPECT_EQ(json::parse(deeper + std::string(json::kMaxDepth + 1, ']')).error,
              "line 1: nesting deeper than 64 levels");
    // None of these brackets is closed, so the depth error has to come before the end of the text
    // is reached; otherwise the message would be about the missing value.
    EXPECT_EQ(json::parse(std::string(100000, '[')).error, "line 1: nesting deeper than 64 levels");
}

// Same shape as JsonError, but a type of its own, so that each table feeds its own fixture.
struct SourceError {
    const char* text;
    const char* error;
};

class SourceRefusal : public ::testing::TestWithParam<SourceError> {};

TEST_P(SourceRefusal, NamesTheLineAndTheProblem) {
    // Stops after parsing. Errors that appear when the bank is built, such as a parameter given
    // twice, need a test of their own.
    EXPECT_EQ(parseBankSource(GetParam().text, catalogue()).error, GetParam().error);
}

// Programs count from 0 and lines from 1, so the second array element is "program 1". Limits are
// tried just past their edge: a name of 25 letters against 24, and #94 against a last index of 93.
// "Ring 2" belongs to two parameters, so it is refused in favour of an index.
INSTANTIATE_TEST_SUITE_P(
    Errors, SourceRefusal,
    ::testing::Values(
        SourceError{"{}", "line 1: a bank source is an array of programs, not an object"},
        SourceError{"[\n 3]", "line 2: program 0 must be an object or null, not a number"},
        SourceError{"[{},\n {\"nmae\": \"x\"}]",
                    "line 2: unknown key \"nmae\" in program 1 (a program has \"name\" and \"params\")"},
        SourceError{"[{\"name\": 5}]", "line 1: \"name\" must be a string, not a number"},
        SourceError{"[{\"name\": \"abcdefghijklmnopqrstuvwxy\"}]",
                    "line 1: program name is 25 characters long; hosts show at most 24"},
        SourceError{"[{\"name\": \"caf\\u00e9\"}]", "line 1: program names must be printable ASCII"},
        SourceError{"[{\"params\": []}]", "line 1: \"params\" must be an object, not an array"},
        SourceError{"[{\"params\": {\n\"Cutof\": 0.5}}]", "line 2: no parameter named 'Cutof'"},
        SourceError{"[{\"params\": {\"Ring 2\": 1}}]", "line 1: 'Ring 2' names parameters 25 and 32; write #25 or #32"},
        SourceError{"[{\"params\": {\"Channel\": 1}}]",
                    "line 1: the MIDI channel (parameter 0) is a plug-in setting, not part of a program"},
        SourceError{"[{\"params\": {\"#94\": 1}}]", "line 1: no parameter #94 (indices are #1 to #93)"},
        SourceError{"[{\"params\": {\"#x\": 1}}]", "line 1: no parameter #x (indices are #1 to #93)"},
        SourceError{"[{\"params\": {\"Cutoff\": 1.5}}]", "line 1: 'Cutoff': host values run from 0 to 1"},
        SourceError{"[{\"params\": {\"Cutoff\": -0.0001}}]", "line 1: 'Cutoff': host values run from 0 to 1"},
        SourceError{"[{\"params\": {\"Cutoff\": \"0.5\"}}]",
                    "line 1: the value of 'Cutoff' must be a number, not a string"}));

TEST(BankSource, AtMost128Programs) {
    std::string text = "[";
    for (int n = 0; n < 129; ++n) text += std::string(n ? ",\n" : "") + "null";
    text += "]";
    EXPECT_EQ(parseBankSource(text, catalogue()).error, "line 129: a bank holds at most 128 programs");
}

TEST(BankSource, ParameterGivenTwice) {
    // "Ring 1" and "#18" are different JSON keys for the same parameter, so parsing succeeds and
    // the clash is found when the bank is built. The error names the line of the second entry.
    const auto parsed = parseBankSource("[{\"params\": {\"Ring 1\": 1,\n \"#18\": 0}}]", catalogue());
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(buildBankChunk(parsed.value, catalogue()).error, "line 2: parameter 18 is given twice");
}

// The tool's bank must be the bank a host would get by making the same edits
// through the plug-in itself.
TEST(BankSource, BuildsWhatThePluginWouldStore) {
    // F.Mode is written before F.Type on purpose, to show that the order in the source does not
    // matter. Program 1 is null and must stay as a fresh instance has it.
    const char* text =
        "[\n"
        "  {\"name\": \"Fat Bass\", \"params\": {\"F.Mode\": 0.25, \"F.Type\": 0.5, \"Cutoff\": 0.013,\n"
        "                                   \"M1 Src.\": 0.5, \"#32\": 1, \"Volume 2\": 0.3, \"Sync 3\": 1}},\n"
        "  null,\n"
        "  {\"name\": \"Only Named\"},\n"
        "  {\"params\": {\"A.Mode\": 1, \"L2 Pw\": 0.3333}}\n"
        "]\n";
    const auto parsed = parseBankSource(text, catalogue());
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto built = buildBankChunk(parsed.value, catalogue());
    ASSERT_TRUE(built.ok()) << built.error;

    auto s = makeSynth();
    // An array rather than a literal, because setProgramName takes a pointer to non-const
    // characters.
    char name0[] = "Fat Bass";
    // The program is selected first, since the name and parameter calls that follow act on the
    // current program.
    s->setProgram(0);
    s->setProgramName(name0);
    s->setParameter(5, 0.5f);  // type before mode, as a chunk restore orders them
    s->setParameter(6, 0.25f);
    s->setParameter(7, 0.013f);
    // Volumes lie seven indices apart from one oscillator to the next: 17 for the first, so 17 + 7
    // = 24 for "Volume 2".
    s->setParameter(17 + 7, 0.3f);
    s->setParameter(32, 1.0f);
    s->setParameter(33, 1.0f);
    s->setParameter(61, 0.5f);
    char name2[] = "Only Named";
    // Goes straight from program 0 to 2, matching the null entry in the source.
    s->setProgram(2);
    s->setProgramName(name2);
    s->setProgram(3);
    s->setParameter(11, 1.0f);
    s->setParameter(55, 0.3333f);
    // Compares the records without the trailer, so the current program left at 3 here plays no
    // part.
    EXPECT_EQ(built.value, bankRecords(*s));
    // Byte 92 is the filter mode in record 0, where a host value of 0.25 has to arrive as 1.
    EXPECT_EQ(intAt(built.value, 92), 1) << "F.Mode given before F.Type still lands";
}

// A source may list fewer than 128 programs; those it leaves out come out as a fresh instance
// holds them.
TEST(BankSource, EmptySourceIsTheInitialBank) {
    const auto parsed = parseBankSource("[]", catalogue());
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(buildBankChunk(parsed.value, catalogue()).value, bankRecords(*makeSynth()));
}

// Opened in binary so that the bytes of a bank file arrive unchanged. A file that cannot be opened
// gives an empty string, and the failure then shows in the caller's check of the parsed result.
std::string readSourceFile(const std::string& name) {
    std::ifstream in(std::string(OSTREL_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The records the plug-in carries are what the tool builds from the source,
// and the bank file shipped beside the plug-in holds the same records.
TEST(BankSource, TheFactoryBankInsideThePluginIsBuiltFromItsSource) {
    // The built-in records come as a bare pointer, so their length has to be taken from
    // kBankChunkSize.
    const std::vector<uint8_t> inside(factoryBankRecords(), factoryBankRecords() + ostrel::kBankChunkSize);
    const auto parsed = parseBankSource(readSourceFile("resources/factory.json"), catalogue());
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto built = buildBankChunk(parsed.value, catalogue());
    ASSERT_TRUE(built.ok()) << built.error;
    EXPECT_EQ(inside, built.value);
    const std::string file = readSourceFile("resources/factory.fxb");
    const auto bank = readBankFile(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    ASSERT_TRUE(bank.ok()) << bank.error;
    // Guards the comparison below, which reads as many bytes from the file's chunk as the records
    // hold. The chunk may be longer, and what follows the records is not compared.
    ASSERT_GE(bank.value.chunk.size(), inside.size());
    EXPECT_TRUE(std::equal(inside.begin(), inside.end(), bank.value.chunk.begin()));
    EXPECT_NE(inside, bankChunk(*makeSynth())) << "a fresh instance starts with the initial bank, not this one";
}

}  // namespace
}  // namespace programs_test
