// Chunks from damaged or foreign files: whatever the bytes, a restore must
// not crash and the instrument must keep rendering finite samples, both when
// the damaged record is restored as the current program (the parameter path
// re-quantises it) and when it is switched to later (loaded as it is).
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "tests/programs/SynthHarness.h"

namespace programs_test {
namespace {

// Overwrites chosen bytes of a 428-byte program record, restores the record into a new instance
// and plays notes on it. One list of fields by offset drives much of this: it is checked against
// the record's size, then feeds one parameterised test per field, whose records go in both as a
// program chunk and as program 5 of a bank. Later tests compare sound instead, expecting a damaged
// record to render exactly the samples of a valid one, and a companion test shows that such edits
// can be heard. Many edits use literal offsets, so a change of layout has to reach them as well as
// the list.
constexpr size_t kRecord = 428;

// The kind decides both the width and the damage: Float and Int take four bytes, Flag takes one.
// DamagedField picks its set of bad values by it.
enum class Kind { Float, Int, Flag };

// The name also becomes the suffix of the generated test's name, so it has to be unique and made
// of letters, digits and underscores only. The offset counts bytes from the start of the record,
// with the 64 name bytes included.
struct Field {
    std::string name;
    size_t offset;
    Kind kind;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Field.
void PrintTo(const Field& field, std::ostream* os) { *os << field.name << " at " << field.offset; }

// Every field of the record.
std::vector<Field> recordFields() {
    // Fields that follow no regular pattern are listed by hand; the loops below add the repeating
    // blocks. Order does not matter to the users of the list.
    std::vector<Field> f = {
        {"volume", 64, Kind::Float},      {"panning", 68, Kind::Float},     {"coarse", 72, Kind::Int},
        {"fine", 76, Kind::Int},          {"cutoff", 80, Kind::Float},      {"resonance", 84, Kind::Float},
        {"filterType", 88, Kind::Int},    {"filterMode", 92, Kind::Int},    {"arpMode", 96, Kind::Int},
        {"arpSpeed", 100, Kind::Int},     {"glideMode", 104, Kind::Flag},   {"glideSpeed", 108, Kind::Float},
        {"lfoSpeed1", 172, Kind::Float},  {"lfoSpeed2", 176, Kind::Float},  {"lfoWave1", 180, Kind::Int},
        {"lfoWave2", 184, Kind::Int},     {"lfoPw1", 188, Kind::Int},       {"lfoPw2", 192, Kind::Int},
        {"lfoTrigger1", 196, Kind::Flag}, {"lfoTrigger2", 197, Kind::Flag}, {"filterParam", 424, Kind::Float},
    };
    const char* stages[5] = {"attack", "hold", "decay", "sustain", "release"};
    // Envelope times are grouped by stage, not by envelope: each stage holds three floats, so
    // stages lie 12 bytes apart. The decay of env1 is at 112 + 12 * 2 + 4 * 1 = 140, and the last
    // release ends at 171, right before lfoSpeed1.
    for (size_t st = 0; st < 5; ++st)
        for (size_t e = 0; e < 3; ++e)
            f.push_back({std::string(stages[st]) + "_env" + std::to_string(e), 112 + 12 * st + 4 * e, Kind::Float});
    const char* blocks[4] = {"osc1", "osc2", "osc3", "hfo"};
    // The four sound sources share one 24-byte layout starting at 200. The wave of osc3, for
    // example, is at 200 + 24 * 2 + 12 = 260. The flags at +20 and +21 leave two unused bytes that
    // close each block.
    for (size_t b = 0; b < 4; ++b) {
        const size_t base = 200 + 24 * b;
        f.push_back({std::string(blocks[b]) + "_volume", base, Kind::Float});
        f.push_back({std::string(blocks[b]) + "_coarse", base + 4, Kind::Int});
        f.push_back({std::string(blocks[b]) + "_fine", base + 8, Kind::Int});
        f.push_back({std::string(blocks[b]) + "_wave", base + 12, Kind::Int});
        f.push_back({std::string(blocks[b]) + "_pulseWidth", base + 16, Kind::Int});
        f.push_back({std::string(blocks[b]) + "_ring", base + 20, Kind::Flag});
        f.push_back({std::string(blocks[b]) + "_sync", base + 21, Kind::Flag});
    }
    // Eight slots of 16 bytes: slot 2 starts at 312, and slot 8 ends at 423, just before
    // filterParam at 424.
    for (size_t m = 0; m < 8; ++m) {
        const size_t base = 296 + 16 * m;
        const std::string slot = "slot" + std::to_string(m + 1);
        f.push_back({slot + "_source", base, Kind::Int});
        f.push_back({slot + "_destination", base + 4, Kind::Int});
        f.push_back({slot + "_amount", base + 8, Kind::Float});
        f.push_back({slot + "_multiplier", base + 12, Kind::Float});
    }
    return f;
}

// Counts how many times each byte is claimed. A gap leaves 0 and an overlap gives 2 or more, so
// requiring exactly 1 catches both a forgotten field and a wrong offset. Without this check, a
// field missing from the list would silently go undamaged in DamagedField.
TEST(DamagedChunk, FieldListCoversTheRecord) {
    std::vector<int> owner(kRecord, 0);
    for (size_t n = 0; n < 64; ++n) owner[n] = 1;
    for (const Field& field : recordFields())
        for (size_t k = 0; k < (field.kind == Kind::Flag ? 1u : 4u); ++k) owner[field.offset + k] += 1;
    // Padding after the one-byte flags at 104 and at 196 and 197; it is no field but must be
    // counted, or these bytes would read as gaps.
    const size_t reserved[] = {105, 106, 107, 198, 199};
    for (size_t o : reserved) owner[o] += 1;
    // The two bytes after ring and sync in each block, such as 222 and 223 for osc1.
    for (size_t b = 200; b < 296; b += 24) owner[b + 22] += 1, owner[b + 23] += 1;
    for (size_t i = 0; i < kRecord; ++i) EXPECT_EQ(owner[i], 1) << "byte " << i;
}

// Renders twice on the same instance, so the second pass starts from whatever state the first left
// behind. It covers both ends of the note range, with note 0 at velocity 127 and note 127 at
// velocity 1.
void noteRendersFinite(COstrelSynth& s, const std::string& what) {
    // Low, middle and high notes, with a program change in between.
    const std::vector<float> a = playNote(s, 60, 1200, 300);
    // A fatal assertion leaves only this function, which must therefore return void. The caller
    // goes on with its next step, so one damaged record can report several failures.
    ASSERT_TRUE(allFinite(a)) << what;
    sendMidi(s, {{0x90, 0, 127, 0}, {0x90, 127, 1, 700}});
    const std::vector<float> b = render(s, 1400);
    ASSERT_TRUE(allFinite(b)) << what;
}

// The damaged record restored as the current program, and as program 5 of a
// bank that is then switched to.
void restoreBothWays(const std::vector<uint8_t>& record, const std::string& what) {
    {
        auto s = makeSynth();
        ASSERT_EQ(s->setChunk(const_cast<uint8_t*>(record.data()), (VstInt32)kRecord, true), (VstInt32)kRecord) << what;
        // The comparison is written so that NaN fails it too. The display text is not checked
        // here; the call only has to survive the damaged value.
        for (int i = 0; i < 94; ++i) {
            const float v = s->getParameter(i);
            ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << what << ": parameter " << i << " reads " << v;
            char text[16];
            s->getParameterDisplay(i, text);
        }
        noteRendersFinite(*s, what + " (restored as the current program)");
    }
    {
        auto s = makeSynth();
        std::vector<uint8_t> bank = bankChunk(*s);
        // Program 5 starts at byte 5 * 428 = 2140. The instance stays on program 0 while the bank
        // is restored, because the trailer came from this same fresh instance; the damaged record
        // is therefore not the current one until setProgram(5).
        std::copy(record.begin(), record.end(), bank.begin() + 5 * kRecord);
        ASSERT_EQ(s->setChunk(bank.data(), (VstInt32)bank.size(), false), (VstInt32)bank.size()) << what;
        s->setProgram(5);
        char text[16];
        // Unlike the first route, parameter values are not held to 0..1 here: a record loaded as
        // it is may read back outside that range.
        for (int i = 0; i < 94; ++i) s->getParameterDisplay(i, text);
        noteRendersFinite(*s, what + " (switched to with setProgram)");
        // And once more through a MIDI Program Change from another program.
        s->setProgram(0);
        // Status 0xC0 addresses channel 0, the channel of a fresh instance, which the bank's
        // trailer has kept.
        sendMidi(*s, {{0xC0, 5, 0, 0}});
        noteRendersFinite(*s, what + " (switched to by Program Change)");
    }
}

// Builds a new instance for each call, so one case's damage cannot carry over into the next.
std::vector<uint8_t> freshRecord() { return programChunk(*makeSynth()); }

// One entry per field, so that a crash names the field it came from.
class DamagedField : public ::testing::TestWithParam<Field> {};

// Damages one field at a time and leaves the rest of the record fresh, so a failure points at that
// field alone.
TEST_P(DamagedField, RestoresAndRendersFinite) {
    const Field& field = GetParam();
    if (field.kind == Kind::Float) {
        // Both signs of NaN and infinity, the largest finite values, whose products soon overflow,
        // and 1.0e-40f, which is below the smallest normal float and so subnormal. In a failure
        // message this last one prints as 0.000000.
        const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                                -std::numeric_limits<float>::quiet_NaN(),
                                INFINITY,
                                -INFINITY,
                                FLT_MAX,
                                -FLT_MAX,
                                1.0e-40f};
        for (float v : values) {
            std::vector<uint8_t> r = freshRecord();
            putFloat(r, field.offset, v);
            restoreBothWays(r, field.name + " = " + std::to_string(v));
        }
    } else if (field.kind == Kind::Int) {
        // The extremes, then values just or moderately outside the lists. 65537 is one past the
        // largest pulse width, 65536, and would turn into 1 if it were cut to 16 bits.
        const int32_t values[] = {INT_MAX, INT_MIN, -1, 99, 65537};
        for (int32_t v : values) {
            std::vector<uint8_t> r = freshRecord();
            putInt(r, field.offset, v);
            restoreBothWays(r, field.name + " = " + std::to_string(v));
        }
    } else {
        // As a bool, a byte other than 0 or 1 has no defined meaning in C++, and 0x80 also has its
        // lowest bit clear, so a test of that bit alone would differ from a test for non-zero.
        for (int v : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> r = freshRecord();
            r[field.offset] = (uint8_t)v;
            restoreBothWays(r, field.name + " = " + std::to_string(v));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryField, DamagedField, ::testing::ValuesIn(recordFields()),
                         [](const ::testing::TestParamInfo<Field>& info) { return info.param.name; });

// Covers combinations that the single-field tests cannot reach, where no valid float is left to
// mask a NaN.
TEST(DamagedChunk, AllFloatsNaNAtOnce) {
    std::vector<uint8_t> r = freshRecord();
    for (const Field& field : recordFields())
        if (field.kind == Kind::Float) putFloat(r, field.offset, std::numeric_limits<float>::quiet_NaN());
    restoreBothWays(r, "all floats NaN");
}

TEST(DamagedChunk, NamedCodesOutsideTheirLists) {
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, int32_t>> ints;
    };
    // Each pair is a byte offset and the value to store there. In the slot cases a bad source is
    // paired with a destination such as 2, or a bad destination with a source such as 5, so the
    // slot is not already idle because of its other half.
    const Case cases[] = {
        {"wave 99", {{212, 99}, {236, 99}, {260, 99}, {284, 99}, {180, 99}, {184, 99}}},
        {"filter type 9", {{88, 9}, {92, 1}}},
        {"filter mode 77", {{88, 4}, {92, 77}}},
        {"filter mode -3", {{88, 1}, {92, -3}}},
        {"mod source -5", {{296, -5}, {300, 2}, {312, -5}, {316, 4}}},
        {"mod destination 40", {{296, 5}, {300, 40}, {312, 7}, {316, -2}}},
        {"arp mode 42", {{96, 42}, {100, 20}}},
        {"arp mode -9, speed -100", {{96, -9}, {100, -100}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> r = freshRecord();
        for (const auto& [offset, v] : c.ints) putInt(r, offset, v);
        // A modulation amount that makes a damaged slot count if it is used.
        putFloat(r, 304, 100.0f);
        putFloat(r, 308, 100.0f);
        putFloat(r, 320, 100.0f);
        putFloat(r, 324, 100.0f);
        restoreBothWays(r, c.what);
    }
}

TEST(DamagedChunk, EveryByteSet) {
    // The same byte means different damage by type: 0x7F gives floats near 3.4e38 and ints of
    // 2139062143, 0x80 gives tiny negative floats and large negative ints, and 0xFF gives NaN and
    // -1. With the three non-zero values the name has no terminating zero either.
    for (int value : {0x00, 0x7F, 0x80, 0xFF}) {
        std::vector<uint8_t> r(kRecord, (uint8_t)value);
        restoreBothWays(r, "every byte " + std::to_string(value));
    }
}

TEST(DamagedChunk, WholeBankOfFFBytes) {
    auto s = makeSynth();
    // This is the plain form, 128 * 428 = 54784 bytes with no trailer. A trailer filled with 0xFF
    // would have the wrong tag and the whole bank would be refused.
    std::vector<uint8_t> bank(128 * kRecord, 0xFF);
    ASSERT_EQ(s->setChunk(bank.data(), (VstInt32)bank.size(), false), (VstInt32)bank.size());
    noteRendersFinite(*s, "bank of 0xFF");
    for (int p : {1, 64, 127}) {
        s->setProgram(p);
        noteRendersFinite(*s, "bank of 0xFF, program " + std::to_string(p));
    }
}

TEST(DamagedChunk, RandomBytes) {
    // The seed is fixed and the standard defines the generator's output, so each round gives the
    // same record on every run and a failing round can be repeated by its number.
    std::mt19937 random(20240611);
    for (int round = 0; round < 24; ++round) {
        std::vector<uint8_t> r(kRecord);
        for (uint8_t& b : r) b = (uint8_t)random();
        restoreBothWays(r, "random record " + std::to_string(round));
    }
}

// Damage in a program nobody is playing must not reach the engine.
TEST(DamagedChunk, DamagedOtherProgramLeavesCurrentSoundAlone) {
    // Both instances stay on program 0 and only the subject restores a bank, so the exact
    // comparison also shows that the restore itself does not disturb the sound.
    auto reference = makeSynth();
    auto subject = makeSynth();
    std::vector<uint8_t> bank = bankChunk(*subject);
    for (size_t i = 40 * kRecord; i < 41 * kRecord; ++i) bank[i] = 0xFF;
    subject->setChunk(bank.data(), (VstInt32)bank.size(), false);
    EXPECT_EQ(playNote(*subject), playNote(*reference));
}

}  // namespace
}  // namespace programs_test

namespace programs_test {
namespace {

// A damaged value must play as the value it stands for: codes outside their
// lists as "nothing" (no filter, no modulation, no arpeggio) or clamped
// (waves), other values held to their parameter's range, NaN as the initial
// value. Each pair is loaded as it is (setProgram), without the parameter path.
struct Meaning {
    // Used as the test name's suffix, so letters, digits and underscores only.
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damaged;
    std::function<void(std::vector<uint8_t>&)> equivalent;
};

void PrintTo(const Meaning& m, std::ostream* os) { *os << m.name; }

// Filtered, with LFO 1 on the cutoff, so that the filter and the matrix are heard.
std::vector<uint8_t> baseRecord() {
    std::vector<uint8_t> r = programChunk(*makeSynth());
    putInt(r, 88, 4);          // "Ch12db"
    putFloat(r, 80, 3000.0f);  // cutoff
    putFloat(r, 84, 0.6f);     // resonance
    putFloat(r, 172, 7.0f);    // LFO 1 speed
    putInt(r, 296, 5);         // slot 1: LFO 1
    putInt(r, 300, 2);         //   -> cutoff
    putFloat(r, 304, 60.0f);
    putFloat(r, 308, 20.0f);
    putFloat(r, 320, 80.0f);  // slot 2 amount and multiplier, for the cases that switch it on
    putFloat(r, 324, 50.0f);
    // The base wave is 1, so waveMinus3PlaysSaw compares with a value, 0, that the base record
    // does not already hold.
    putInt(r, 236, 1);  // oscillator 2 pulse
    return r;
}

// Loading through program 5 and setProgram avoids the re-quantising of a program chunk, which
// would replace the damaged value before it played. A new instance for each call gives both sides
// of a comparison the same starting state.
std::vector<float> playProgram(const std::vector<uint8_t>& record) {
    auto s = makeSynth();
    std::vector<uint8_t> bank = bankChunk(*s);
    std::copy(record.begin(), record.end(), bank.begin() + 5 * kRecord);
    s->setChunk(bank.data(), (VstInt32)bank.size(), false);
    s->setProgram(5);
    return playNote(*s, 57, 4000, 500);
}

// Both edits start from baseRecord. For slot 2 the valid side sets source 0 and keeps the same
// destination, and an arpeggio that is off is stored as -1, not 0. Being too large and being NaN
// have different outcomes: a volume of 7 plays as 5, but NaN plays as 1.
const Meaning kMeanings[] = {
    {"filterType9IsNoFilter", [](auto& r) { putInt(r, 88, 9); }, [](auto& r) { putInt(r, 88, 0); }},
    {"filterTypeMinus1IsNoFilter", [](auto& r) { putInt(r, 88, -1); }, [](auto& r) { putInt(r, 88, 0); }},
    {"modSourceMinus5IsNothing", [](auto& r) { putInt(r, 312, -5), putInt(r, 316, 2); },
     [](auto& r) { putInt(r, 312, 0), putInt(r, 316, 2); }},
    {"modSource10IsNothing", [](auto& r) { putInt(r, 312, 10), putInt(r, 316, 4); },
     [](auto& r) { putInt(r, 312, 0), putInt(r, 316, 4); }},
    {"modDestination17IsNothing", [](auto& r) { putInt(r, 312, 5), putInt(r, 316, 17); },
     [](auto& r) { putInt(r, 312, 0), putInt(r, 316, 17); }},
    {"modDestinationMinus1IsNothing", [](auto& r) { putInt(r, 312, 7), putInt(r, 316, -1); },
     [](auto& r) { putInt(r, 312, 0), putInt(r, 316, -1); }},
    {"arpMode42IsOff", [](auto& r) { putInt(r, 96, 42), putInt(r, 100, 30); },
     [](auto& r) { putInt(r, 96, -1), putInt(r, 100, 30); }},
    {"arpModeMinus2IsOff", [](auto& r) { putInt(r, 96, -2), putInt(r, 100, 30); },
     [](auto& r) { putInt(r, 96, -1), putInt(r, 100, 30); }},
    {"wave99PlaysNoise", [](auto& r) { putInt(r, 212, 99); }, [](auto& r) { putInt(r, 212, 4); }},
    {"waveMinus3PlaysSaw", [](auto& r) { putInt(r, 236, -3); }, [](auto& r) { putInt(r, 236, 0); }},
    {"lfoWave99PlaysNoise", [](auto& r) { putInt(r, 180, 99); }, [](auto& r) { putInt(r, 180, 4); }},
    {"lfoPulseWidthAboveRange", [](auto& r) { putInt(r, 180, 1), putInt(r, 188, 70000); },
     [](auto& r) { putInt(r, 180, 1), putInt(r, 188, 65536); }},
    {"lfoPulseWidthBelowRange", [](auto& r) { putInt(r, 180, 1), putInt(r, 188, -70000); },
     [](auto& r) { putInt(r, 180, 1), putInt(r, 188, 0); }},
    {"volumeHeldToFive", [](auto& r) { putFloat(r, 64, 7.0f); }, [](auto& r) { putFloat(r, 64, 5.0f); }},
    {"volumeNaNIsInitial", [](auto& r) { putFloat(r, 64, NAN); }, [](auto& r) { putFloat(r, 64, 1.0f); }},
    {"coarseHeldTo50", [](auto& r) { putInt(r, 72, 70); }, [](auto& r) { putInt(r, 72, 50); }},
    {"oscFineHeldToMinus100", [](auto& r) { putInt(r, 208, INT_MIN); }, [](auto& r) { putInt(r, 208, -100); }},
    {"resonanceHeldToZero", [](auto& r) { putFloat(r, 84, -2.0f); }, [](auto& r) { putFloat(r, 84, 0.0f); }},
    {"modAmountHeldTo100", [](auto& r) { putFloat(r, 304, 300.0f); }, [](auto& r) { putFloat(r, 304, 100.0f); }},
    {"attackInfinityHeldToTen", [](auto& r) { putFloat(r, 112, INFINITY); }, [](auto& r) { putFloat(r, 112, 10.0f); }},
    {"attackNaNIsInitial", [](auto& r) { putFloat(r, 112, NAN); }, [](auto& r) { putFloat(r, 112, 0.01f); }},
    {"flagFFIsOn", [](auto& r) { r[220] = 0xFF; }, [](auto& r) { r[220] = 1; }},
};

class DamagedValueMeaning : public ::testing::TestWithParam<Meaning> {};

TEST_P(DamagedValueMeaning, PlaysLikeTheValueItStandsFor) {
    std::vector<uint8_t> damaged = baseRecord();
    std::vector<uint8_t> equivalent = baseRecord();
    GetParam().damaged(damaged);
    GetParam().equivalent(equivalent);
    // If both edits gave the same bytes, the comparison below would pass without testing anything.
    // Comparing bytes also works when the damaged value is NaN.
    ASSERT_NE(damaged, equivalent);
    const std::vector<float> a = playProgram(damaged);
    const std::vector<float> b = playProgram(equivalent);
    // Two silent renders would be equal too, so the valid side has to be audible.
    ASSERT_GT(peak(b), 0.001f);
    ASSERT_EQ(a.size(), b.size());
    size_t first = a.size();
    // Stops at the first mismatch; if there is none, first keeps the value a.size(). Writing the
    // test as a negated equality makes a NaN count as a difference.
    for (size_t i = 0; i < a.size() && first == a.size(); ++i)
        if (!(a[i] == b[i])) first = i;
    // The message operands are evaluated only when the check fails, so first is then a valid
    // index. Samples alternate left and right, hence the division by 2.
    EXPECT_EQ(first, a.size()) << "first difference at sample " << first / 2 << ": " << a[first] << " vs " << b[first];
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedValueMeaning, ::testing::ValuesIn(kMeanings),
                         [](const ::testing::TestParamInfo<Meaning>& info) { return info.param.name; });

// The equivalences above mean something only if each feature is heard: the
// same changes with valid codes must change the sound.
TEST(DamagedChunk, FeaturesOfTheEquivalencesAreAudible) {
    const std::vector<float> base = playProgram(baseRecord());
    const std::function<void(std::vector<uint8_t>&)> changes[] = {
        [](auto& r) { putInt(r, 88, 0); },                         // filter off
        [](auto& r) { putInt(r, 312, 5), putInt(r, 316, 2); },     // slot 2 on the cutoff
        [](auto& r) { putInt(r, 312, 7), putInt(r, 316, 4); },     // slot 2 on the pitch
        [](auto& r) { putInt(r, 96, 3), putInt(r, 100, 30); },     // arpeggio on
        [](auto& r) { putInt(r, 212, 4); },                        // noise
        [](auto& r) { putInt(r, 180, 4); },                        // LFO 1 noise
        [](auto& r) { putInt(r, 180, 1), putInt(r, 188, 8000); },  // LFO 1 pulse width
        [](auto& r) { putFloat(r, 64, 5.0f); },                    // volume
        [](auto& r) { putFloat(r, 112, 10.0f); },                  // attack
        [](auto& r) { r[220] = 1; },                               // ring 1
    };
    for (size_t k = 0; k < std::size(changes); ++k) {
        std::vector<uint8_t> r = baseRecord();
        changes[k](r);
        // One differing sample is enough. The number printed is the zero-based position in the
        // list above, so change 3 is the arpeggio.
        EXPECT_NE(playProgram(r), base) << "change " << k;
    }
}

// Goes through a bank and setProgram because a program chunk would move these codes back into
// their lists. The text starts as "x", so a display call that wrote nothing would fail the first
// check.
TEST(DamagedChunk, ListValueOutsideItsListShowsEmptyText) {
    auto s = makeSynth();
    std::vector<uint8_t> bank = bankChunk(*s);
    putInt(bank, 5 * kRecord + 88, 9);
    putInt(bank, 5 * kRecord + 212, 99);
    putInt(bank, 5 * kRecord + 296, -5);
    s->setChunk(bank.data(), (VstInt32)bank.size(), false);
    s->setProgram(5);
    char text[16] = "x";
    s->getParameterDisplay(5, text);
    EXPECT_STREQ(text, "");
    s->getParameterDisplay(15, text);
    EXPECT_STREQ(text, "");
    s->getParameterDisplay(61, text);
    EXPECT_STREQ(text, "");
}

TEST(DamagedChunk, RestoredAsCurrentProgramIsRequantised) {
    std::vector<uint8_t> r = programChunk(*makeSynth());
    putInt(r, 88, 9);       // filter type: 9 * 0.125 reads back past 1, the top type
    putInt(r, 96, 42);      // arpeggio: the top pattern
    putInt(r, 212, -7);     // wave: "Saw"
    putFloat(r, 64, 9.0f);  // volume: read back past 1, held to 5
    auto s = makeSynth();
    s->setChunk(r.data(), (VstInt32)kRecord, true);
    const std::vector<uint8_t> restored = programChunk(*s);
    // The outcome depends on the route: type 9 becomes type 7 when restored as the current
    // program, but plays as no filter when it is switched to later. The volume goes the same way:
    // 9 / 5 = 1.8 is held to 1, which sets 5.
    EXPECT_EQ(intAt(restored, 88), 7);
    EXPECT_EQ(intAt(restored, 96), 7);
    EXPECT_EQ(intAt(restored, 212), 0);
    EXPECT_EQ(floatAt(restored, 64), 5.0f);
}

}  // namespace
}  // namespace programs_test
