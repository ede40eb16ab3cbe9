// Names, labels and display kinds of every index, typed here from the
// parameter sheet rather than derived from the code's table.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "params/ParamCatalogue.h"

namespace ostrel::params {
namespace {

using K = DisplayKind;

// The expected texts are what the getters must leave in a caller's buffer, so neither may be
// longer than 8 characters. An empty label means the parameter shows no unit.
struct CatalogueRow {
    int index;
    const char* name;
    const char* label;
    DisplayKind kind;
};

// Kinds outside 0..93 are never looked at.
const CatalogueRow kRows[] = {
    {-1, "Unknown", "", K::Integer},
    {0, "Channel", "", K::Channel},
    {1, "Volume", "", K::Float},
    {2, "Panning", "", K::Float},
    {3, "Coarse", "Notes", K::Integer},
    {4, "Fine", "Cents", K::Integer},
    {5, "F.Type", "", K::List},
    {6, "F.Mode", "", K::List},
    {7, "Cutoff", "Hz", K::Float},
    {8, "Q", "", K::Float},
    {9, "G.Mode", "", K::Switch},
    {10, "G.Speed", "sec", K::Float},
    {11, "A.Mode", "", K::List},
    {12, "A.Speed", "ms", K::Integer},
    {13, "Coarse 1", "Notes", K::Integer},
    {14, "Fine 1", "Cents", K::Integer},
    {15, "Wave 1", "Shape", K::List},
    {16, "Pw 1", "%", K::Integer},
    {17, "Volume 1", "", K::Float},
    {18, "Ring 1", "", K::Switch},
    {19, "Sync 1", "", K::Switch},
    {20, "Coarse 2", "Notes", K::Integer},
    {21, "Fine 2", "Cents", K::Integer},
    {22, "Wave 2", "Shape", K::List},
    {23, "Pw 2", "%", K::Integer},
    {24, "Volume 2", "", K::Float},
    {25, "Ring 2", "", K::Switch},
    {26, "Sync 2", "", K::Switch},
    {27, "Coarse 3", "Notes", K::Integer},
    {28, "Fine 3", "Cents", K::Integer},
    {29, "Wave 3", "Shape", K::List},
    {30, "Pw 3", "%", K::Integer},
    {31, "Volume 3", "", K::Float},
    {32, "Ring 2", "", K::Switch},
    {33, "Sync 3", "", K::Switch},
    {34, "Env1 A", "sec", K::Float},
    {35, "Env1 H", "sec", K::Float},
    {36, "Env1 D", "sec", K::Float},
    {37, "Env1 S", "", K::Float},
    {38, "Env1 R", "sec", K::Float},
    {39, "MEnv1 A", "sec", K::Float},
    {40, "MEnv1 H", "sec", K::Float},
    {41, "MEnv1 D", "sec", K::Float},
    {42, "MEnv1 S", "", K::Float},
    {43, "MEnv1 R", "sec", K::Float},
    {44, "MEnv2 A", "sec", K::Float},
    {45, "MEnv2 H", "sec", K::Float},
    {46, "MEnv2 D", "sec", K::Float},
    {47, "MEnv2 S", "", K::Float},
    {48, "MEnv2 R", "sec", K::Float},
    {49, "L1 Speed", "Hz", K::Float},
    {50, "L1 Wave", "Shape", K::List},
    {51, "L1 Pw", "%", K::Integer},
    {52, "L1 Trig.", "", K::Switch},
    {53, "L2 Speed", "Hz", K::Float},
    {54, "L2 Wave", "Shape", K::List},
    {55, "L2 Pw", "%", K::Integer},
    {56, "L2 Trig.", "", K::Switch},
    {57, "Coarse H", "Notes", K::Integer},
    {58, "Fine H", "Cents", K::Integer},
    {59, "Wave H", "Shape", K::List},
    {60, "Pw H", "%", K::Integer},
    {61, "M1 Src.", "", K::List},
    {62, "M1 Dest.", "", K::List},
    {63, "M1 Amnt.", "", K::TruncatedInteger},
    {64, "M1 Mul.", "", K::TruncatedInteger},
    {65, "M2 Src.", "", K::List},
    {66, "M2 Dest.", "", K::List},
    {67, "M2 Amnt.", "", K::TruncatedInteger},
    {68, "M2 Mul.", "", K::TruncatedInteger},
    {69, "M3 Src.", "", K::List},
    {70, "M3 Dest.", "", K::List},
    {71, "M3 Amnt.", "", K::TruncatedInteger},
    {72, "M3 Mul.", "", K::TruncatedInteger},
    {73, "M4 Src.", "", K::List},
    {74, "M4 Dest.", "", K::List},
    {75, "M4 Amnt.", "", K::TruncatedInteger},
    {76, "M4 Mul.", "", K::TruncatedInteger},
    {77, "M5 Src.", "", K::List},
    {78, "M5 Dest.", "", K::List},
    {79, "M5 Amnt.", "", K::TruncatedInteger},
    {80, "M5 Mul.", "", K::TruncatedInteger},
    {81, "M6 Src.", "", K::List},
    {82, "M6 Dest.", "", K::List},
    {83, "M6 Amnt.", "", K::TruncatedInteger},
    {84, "M6 Mul.", "", K::TruncatedInteger},
    {85, "M7 Src.", "", K::List},
    {86, "M7 Dest.", "", K::List},
    {87, "M7 Amnt.", "", K::TruncatedInteger},
    {88, "M7 Mul.", "", K::TruncatedInteger},
    {89, "M8 Src.", "", K::List},
    {90, "M8 Dest.", "", K::List},
    {91, "M8 Amnt.", "", K::TruncatedInteger},
    {92, "M8 Mul.", "", K::TruncatedInteger},
    {93, "F.Param.", "", K::Float},
    {94, "Unknown", "", K::Integer},
};

// Carries the row and no state of its own. The instantiated cases run as AllIndices/CatalogueTest,
// so the plain tests further down that use the same name form a separate suite, which matters when
// filtering.
class CatalogueTest : public ::testing::TestWithParam<CatalogueRow> {};

// Fills the whole 9-byte buffer with junk first, so that a missing
// terminator or an unwritten byte shows up.
std::string written(void (*get)(int, char*), int index, char* buffer) {
    // Nine bytes are 8 characters and the terminator, so buffer must have room for at least that
    // many.
    std::memset(buffer, '#', 9);
    get(index, buffer);
    // The copy ends at the first zero byte. What lies behind it is not in the result, so the
    // caller has to look at the buffer itself for that.
    return std::string(buffer);
}

// Runs once per row, including the two rows just outside the table: there the getters still have
// to write "Unknown" and an empty label, while the descriptor lookup gives null.
TEST_P(CatalogueTest, NameLabelAndKind) {
    const CatalogueRow& row = GetParam();
    char buffer[9];

    EXPECT_EQ(written(getParameterName, row.index, buffer), row.name);
    // The last byte must be zero even after a short name. "Q" ends at byte 1, and byte 8 would
    // still be '#' if the getter had stopped there.
    EXPECT_EQ(buffer[8], 0);
    // "M1 Amnt." uses all 8 characters, bytes 0 to 7, which leaves byte 8 for the terminator.
    EXPECT_LE(std::strlen(buffer), 8u);

    // The buffer is filled with junk again before this call, so zeros left by the name cannot pass
    // for the label's.
    EXPECT_EQ(written(getParameterLabel, row.index, buffer), row.label);
    EXPECT_EQ(buffer[8], 0);

    const ParamDescriptor* d = findParamDescriptor(row.index);
    // Only the rows for -1 and 94 end here. Their kind is not compared, because there is no
    // descriptor to hold it.
    if (row.index < 0 || row.index >= kNumParams) {
        EXPECT_EQ(d, nullptr);
        return;
    }
    // An ASSERT, since the lines below dereference the pointer.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->display, row.kind);
    // Holds in both directions: a list parameter must name its list, and a parameter of another
    // kind must not carry one.
    EXPECT_EQ(d->display == DisplayKind::List, d->list != ValueList::None);
    EXPECT_EQ(isSwitchParameter(row.index), row.kind == DisplayKind::Switch);
}

// Test names may hold only letters, digits and underscores, so -1 cannot be printed as it is and
// becomes "minus1". The cutoff's case is named index7. The names must also differ, which they do
// as long as no index has two rows.
INSTANTIATE_TEST_SUITE_P(AllIndices, CatalogueTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CatalogueRow>& info) {
                             const int i = info.param.index;
                             return i < 0 ? std::string("minus1") : "index" + std::to_string(i);
                         });

// Guards the table itself, as a row left out would just mean one case fewer above. With 94
// parameters there must be 96 rows, one extra at each end.
TEST(CatalogueTest, EveryIndexHasARow) {
    EXPECT_EQ(std::size(kRows), static_cast<size_t>(kNumParams + 2));
    // Row 0 holds index -1, so index i sits at position i + 1: the cutoff, index 7, is kRows[8].
    // Rows must therefore stay in ascending order.
    for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(kRows[i + 1].index, i);
}

// The row test only proves that a list parameter has some list; this one proves which. Of the
// eight modulation slots the first and the last are named here, so a wrong list in a slot between
// them would pass.
TEST(CatalogueTest, ListParametersNameTheirList) {
    const std::pair<int, ValueList> lists[] = {
        {kFilterType, ValueList::FilterType},
        {kFilterMode, ValueList::FilterMode},
        {kArpMode, ValueList::ArpMode},
        {kOsc1Wave, ValueList::Waveform},
        {kOsc2Wave, ValueList::Waveform},
        {kOsc3Wave, ValueList::Waveform},
        {kLfo1Wave, ValueList::Waveform},
        {kLfo2Wave, ValueList::Waveform},
        {kHfoWave, ValueList::Waveform},
        {kMod1Source, ValueList::ModSource},
        {kMod8Source, ValueList::ModSource},
        {kMod1Destination, ValueList::ModDestination},
        {kMod8Destination, ValueList::ModDestination},
    };
    // Reads the table directly by index, without the range check of findParamDescriptor, so the
    // entries above must be valid indices.
    for (const auto& [index, list] : lists) EXPECT_EQ(kParamDescriptors[index].list, list) << "index " << index;
}

// For each list, the last value must have a name and the one after it must give null. Names are
// checked at chosen values, not throughout.
TEST(ValueListTest, NamesAndRanges) {
    EXPECT_STREQ(valueName(ValueList::Waveform, 0), "Saw");
    EXPECT_STREQ(valueName(ValueList::Waveform, 4), "Noise");
    EXPECT_EQ(valueName(ValueList::Waveform, 5), nullptr);
    EXPECT_EQ(valueName(ValueList::Waveform, -1), nullptr);

    // This "None" is a real entry of the filter list, at value 0, and not the same thing as
    // ValueList::None, which has no entries.
    EXPECT_STREQ(valueName(ValueList::FilterType, 0), "None");
    EXPECT_STREQ(valueName(ValueList::FilterType, 5), "x0x");
    EXPECT_STREQ(valueName(ValueList::FilterType, 6), "8580");
    EXPECT_STREQ(valueName(ValueList::FilterType, 7), "Bw24db");
    EXPECT_EQ(valueName(ValueList::FilterType, 8), nullptr);

    EXPECT_STREQ(valueName(ValueList::FilterMode, 3), "Notch");
    EXPECT_EQ(valueName(ValueList::FilterMode, 4), nullptr);

    EXPECT_STREQ(valueName(ValueList::ModSource, 8), "ME1xL1");
    EXPECT_STREQ(valueName(ValueList::ModSource, 9), "L1xL2");
    EXPECT_EQ(valueName(ValueList::ModSource, 10), nullptr);

    EXPECT_STREQ(valueName(ValueList::ModDestination, 0), "Volume");
    EXPECT_STREQ(valueName(ValueList::ModDestination, 1), "Pan.");
    EXPECT_STREQ(valueName(ValueList::ModDestination, 14), "L1Spd.");
    EXPECT_STREQ(valueName(ValueList::ModDestination, 16), "F.Param.");
    // Seventeen destinations, 0 to 16, so 17 is the first value without a name.
    EXPECT_EQ(valueName(ValueList::ModDestination, 17), nullptr);

    // This list starts at -1 and not at 0, so the value cannot serve directly as a position: "Off"
    // is the first entry and "Minor", at 0, the second.
    EXPECT_STREQ(valueName(ValueList::ArpMode, -1), "Off");
    EXPECT_STREQ(valueName(ValueList::ArpMode, 0), "Minor");
    EXPECT_STREQ(valueName(ValueList::ArpMode, 5), "Oct2");
    EXPECT_STREQ(valueName(ValueList::ArpMode, 7), "Quint2");
    EXPECT_EQ(valueName(ValueList::ArpMode, -2), nullptr);
    EXPECT_EQ(valueName(ValueList::ArpMode, 8), nullptr);
    // The smallest int checks that a value far below the range is refused too, and that no
    // arithmetic on it wraps round to a valid position.
    EXPECT_EQ(valueName(ValueList::ArpMode, INT_MIN), nullptr);

    // Even 0, which has a name in each of the other lists, gives null here.
    EXPECT_EQ(valueName(ValueList::None, 0), nullptr);
}

}  // namespace
}  // namespace ostrel::params
