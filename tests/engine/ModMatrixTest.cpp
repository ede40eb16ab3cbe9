// The modulation matrix on one sample's control values: each destination's
// effect and clamp, slot order, the marks, and slots from damaged programs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/ModMatrix.h"
#include "tests/engine/ReferenceMatrix.h"

namespace ostrel::enginetest {
namespace {

// Neighbouring members get different nonzero values, so that writing to the wrong oscillator or
// LFO shows up. The marks start out false through the empty braces.
ControlValues baseValues() {
    ControlValues cv{};
    cv.volume = 1.0f;
    cv.panning = 0.5f;
    cv.cutoff = 5000.0f;
    cv.resonance = 0.2f;
    cv.fine = 3;
    cv.coarse = -2;
    cv.oscVolume[0] = 1.0f;
    cv.oscVolume[1] = 2.0f;
    cv.oscVolume[2] = 3.0f;
    cv.oscPitch[0] = 7200;
    cv.oscPitch[1] = 8400;
    cv.oscPitch[2] = 6000;
    cv.pulseWidth[0] = 32768;
    cv.pulseWidth[1] = 16384;
    cv.pulseWidth[2] = 60000;
    cv.lfoSpeed[0] = 2.0f;
    cv.lfoSpeed[1] = 3.0f;
    cv.filterParam = 0.25f;
    return cv;
}

// Exact comparison of the values alone; the changed marks are left out, so tests that care about
// them check them separately.
bool sameValues(const ControlValues& a, const ControlValues& b) {
    return a.volume == b.volume && a.panning == b.panning && a.cutoff == b.cutoff && a.resonance == b.resonance &&
           a.fine == b.fine && a.coarse == b.coarse && a.filterParam == b.filterParam &&
           std::memcmp(a.oscVolume, b.oscVolume, sizeof a.oscVolume) == 0 &&
           std::memcmp(a.oscPitch, b.oscPitch, sizeof a.oscPitch) == 0 &&
           std::memcmp(a.pulseWidth, b.pulseWidth, sizeof a.pulseWidth) == 0 &&
           std::memcmp(a.lfoSpeed, b.lfoSpeed, sizeof a.lfoSpeed) == 0;
}

// True if a pulse width or an LFO speed was marked as changed, whether or not its value differs.
bool anyMark(const ControlValues& cv) {
    return cv.pulseWidthChanged[0] || cv.pulseWidthChanged[1] || cv.pulseWidthChanged[2] || cv.lfoSpeedChanged[0] ||
           cv.lfoSpeedChanged[1];
}

// Source values on the heap, exactly ten of them, so a read past "L1xL2" is caught.
struct Sources {
    std::vector<float> v = std::vector<float>(kNumModSources, 0.0f);
    // Returns the object itself so that calls can be chained. When used on a temporary, the data
    // pointer lasts only until the end of the full expression, so it has to be passed to
    // applyModulation in that same statement.
    Sources& with(int source, float value) {
        v[source] = value;
        return *this;
    }
};

// Sets all four fields, in engine units: a slot contributes amount x multiplier x source value.
ModSlot slot(int source, int destination, float amount, float multiplier) {
    ModSlot s;
    s.source = source;
    s.destination = destination;
    s.amount = amount;
    s.multiplier = multiplier;
    return s;
}

TEST(ModMatrix, SlotsWithoutASourceLeaveTheValuesAlone) {
    ModSlot slots[kNumModSlots];  // the initial settings: source 0 everywhere
    slots[2] = slot(0, kDstCutoff, 100.0f, 100.0f);
    slots[7] = slot(0, kDstPw1, -100.0f, 100.0f);
    Sources src;
    // With every source at 1, a slot that wrongly read one would move its destination by the full
    // 10000 or -10000 before scaling.
    for (float& x : src.v) x = 1.0f;
    ControlValues cv = baseValues();
    applyModulation(slots, src.v.data(), 22050.0f, cv);
    EXPECT_TRUE(sameValues(cv, baseValues()));
    EXPECT_FALSE(anyMark(cv));
}

// Slot 1 drives one destination with v = 100 (amount 10 x multiplier 10 x source 1).
struct DestinationCase {
    int destination;
    const char* name;
    // Captureless lambdas convert to this plain function pointer, so each case can carry its own
    // expected change.
    void (*expect)(ControlValues& cv);  // what v = 100 does to the base values
};

class EachDestination : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(EachDestination, MovesOnlyItsValue) {
    ModSlot slots[kNumModSlots];
    slots[0] = slot(kSrcCtrl1, GetParam().destination, 10.0f, 10.0f);
    ControlValues cv = baseValues();
    applyModulation(slots, Sources().with(kSrcCtrl1, 1.0f).v.data(), 22050.0f, cv);
    // The expected values start from the same base and get the same single change, so a comparison
    // of everything also catches a write to any other member.
    ControlValues expected = baseValues();
    GetParam().expect(expected);
    EXPECT_TRUE(sameValues(cv, expected));
    const int d = GetParam().destination;
    // Only the mark that belongs to the driven destination may be set. For destinations that are
    // neither a pulse width nor an LFO speed, all five must stay false.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(cv.pulseWidthChanged[j], d == kDstPw1 + j) << "pulse width " << j;
    for (int k = 0; k < 2; ++k) EXPECT_EQ(cv.lfoSpeedChanged[k], d == kDstLfo1Speed + k) << "LFO speed " << k;
}

// The same v = 100 is scaled by destination: a thousandth of it for volumes, pan, resonance and
// filter parameter, one to one in hertz for the cutoff and LFO speeds, and one to one in cents for
// the pitches.
INSTANTIATE_TEST_SUITE_P(
    Destinations, EachDestination,
    ::testing::Values(DestinationCase{0, "Volume", [](ControlValues& c) { c.volume += 0.1f; }},
                      DestinationCase{1, "Pan", [](ControlValues& c) { c.panning += 0.1f; }},
                      DestinationCase{2, "Cutoff", [](ControlValues& c) { c.cutoff += 100.0f; }},
                      DestinationCase{3, "Q", [](ControlValues& c) { c.resonance += 0.1f; }},
                      DestinationCase{4, "Pitch", [](ControlValues& c) { c.fine += 100; }},
                      DestinationCase{5, "Vol1", [](ControlValues& c) { c.oscVolume[0] += 0.1f; }},
                      DestinationCase{6, "Vol2", [](ControlValues& c) { c.oscVolume[1] += 0.1f; }},
                      DestinationCase{7, "Vol3", [](ControlValues& c) { c.oscVolume[2] += 0.1f; }},
                      DestinationCase{8, "Pitch1", [](ControlValues& c) { c.oscPitch[0] += 100; }},
                      DestinationCase{9, "Pitch2", [](ControlValues& c) { c.oscPitch[1] += 100; }},
                      DestinationCase{10, "Pitch3", [](ControlValues& c) { c.oscPitch[2] += 100; }},
                      // 100 x 6.5536 = 655.36
                      DestinationCase{11, "Pw1", [](ControlValues& c) { c.pulseWidth[0] += 655; }},
                      DestinationCase{12, "Pw2", [](ControlValues& c) { c.pulseWidth[1] += 655; }},
                      DestinationCase{13, "Pw3", [](ControlValues& c) { c.pulseWidth[2] += 655; }},
                      DestinationCase{14, "L1Speed", [](ControlValues& c) { c.lfoSpeed[0] += 100.0f; }},
                      DestinationCase{15, "L2Speed", [](ControlValues& c) { c.lfoSpeed[1] += 100.0f; }},
                      DestinationCase{16, "FParam", [](ControlValues& c) { c.filterParam += 0.1f; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct CutoffCase {
    float nyquist;
    float base;
    float expected;
};

class VelocityToCutoff : public ::testing::TestWithParam<CutoffCase> {};

TEST_P(VelocityToCutoff, AddsTenKilohertzCappedAtNyquist) {
    ModSlot slots[kNumModSlots];
    // v = 100 x 100 x 1 = 10000, added as hertz.
    slots[0] = slot(kSrcVelocity, kDstCutoff, 100.0f, 100.0f);
    ControlValues cv = baseValues();
    cv.cutoff = GetParam().base;
    applyModulation(slots, Sources().with(kSrcVelocity, 1.0f).v.data(), GetParam().nyquist, cv);
    EXPECT_EQ(cv.cutoff, GetParam().expected);
}

// 15000 + 10000 would be 25000 and is held at 22050. The last case, held at 24000, shows that the
// cap follows the nyquist argument and is not a fixed number.
INSTANTIATE_TEST_SUITE_P(Cutoffs, VelocityToCutoff,
                         ::testing::Values(CutoffCase{22050.0f, 5000.0f, 15000.0f},
                                           CutoffCase{22050.0f, 15000.0f, 22050.0f},
                                           CutoffCase{22050.0f, 22050.0f, 22050.0f},
                                           CutoffCase{24000.0f, 15000.0f, 24000.0f}));

TEST(ModMatrix, EachSlotClampsBeforeTheNextAdds) {
    ModSlot slots[kNumModSlots];
    slots[0] = slot(kSrcCtrl1, kDstPan, 80.0f, 10.0f);   // +0.8 on 0.5: held at 1.0
    slots[1] = slot(kSrcCtrl1, kDstPan, -50.0f, 10.0f);  // -0.5 from 1.0
    ControlValues cv = baseValues();
    applyModulation(slots, Sources().with(kSrcCtrl1, 1.0f).v.data(), 22050.0f, cv);
    // Clamping only once at the end would give 0.5 + 0.8 - 0.5 = 0.8 instead.
    EXPECT_EQ(cv.panning, 0.5f);

    // The volume holds at 10 and at 0 the same way.
    slots[0] = slot(kSrcCtrl1, kDstVolume, 100.0f, 100.0f);  // +10
    slots[1] = slot(kSrcCtrl1, kDstVolume, -50.0f, 10.0f);   // -0.5
    // The control values are rebuilt for each part, because applyModulation changes them in place.
    cv = baseValues();
    applyModulation(slots, Sources().with(kSrcCtrl1, 1.0f).v.data(), 22050.0f, cv);
    // 1 + 10 is held at 10 before the 0.5 comes off; without the clamp between the slots it would
    // be 10.5.
    EXPECT_EQ(cv.volume, 9.5f);
    slots[0] = slot(kSrcCtrl1, kDstFilterParam, -100.0f, 100.0f);
    slots[1] = slot(kSrcCtrl1, kDstFilterParam, 50.0f, 10.0f);
    cv = baseValues();
    applyModulation(slots, Sources().with(kSrcCtrl1, 1.0f).v.data(), 22050.0f, cv);
    // 0.25 - 10 is held at -1, and the second slot then adds 0.5.
    EXPECT_EQ(cv.filterParam, -0.5f);
}

TEST(ModMatrix, SlotsOnTheSameUnclampedDestinationAdd) {
    ModSlot slots[kNumModSlots];
    slots[0] = slot(kSrcLfo1, kDstPitch2, 12.0f, 100.0f);
    // Slots 1 and 2 stay at their initial settings, so this also shows that an unused slot does
    // not end the walk through the list.
    slots[3] = slot(kSrcLfo2, kDstPitch2, -5.0f, 10.0f);
    ControlValues cv = baseValues();
    applyModulation(slots, Sources().with(kSrcLfo1, 0.5f).with(kSrcLfo2, 1.0f).v.data(), 22050.0f, cv);
    // The first slot gives 12 x 100 x 0.5 = 600 cents and the fourth -5 x 10 x 1 = -50, for a
    // pitch of 8950.
    EXPECT_EQ(cv.oscPitch[1], 8400 + 600 - 50);
}

TEST(ModMatrix, PulseWidthIsLeftUnclampedForTheEngine) {
    ModSlot slots[kNumModSlots];
    // v = 1525.88 and v x 6.5536 = 10000: base 60000 becomes 70000, which the
    // render loop holds at 65535 when it hands it over.
    slots[0] = slot(kSrcCtrl1, kDstPw3, 100.0f, 100.0f);
    ControlValues cv = baseValues();
    // 625/4096 is exact in binary, which lets the product come out at 10000 and be compared
    // without a tolerance.
    applyModulation(slots, Sources().with(kSrcCtrl1, 625.0f / 4096.0f).v.data(), 22050.0f, cv);
    EXPECT_EQ(cv.pulseWidth[2], 70000);
    EXPECT_TRUE(cv.pulseWidthChanged[2]);
}

// v is the source value and cents the whole number it must add to the pitch.
struct RoundCase {
    float v;
    int cents;
};

class PitchRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(PitchRounding, GoesToTheNearestCentTiesToEven) {
    ModSlot slots[kNumModSlots];
    // Amount and multiplier of 1 make v equal to the source value.
    slots[0] = slot(kSrcCtrl1, kDstPitch, 1.0f, 1.0f);
    ControlValues cv = baseValues();
    applyModulation(slots, Sources().with(kSrcCtrl1, GetParam().v).v.data(), 22050.0f, cv);
    // The base of 3 matters: v is rounded before it is added. Rounding the sum instead would take
    // 3 + 0.5 to 4, a change of 1 where 0 is expected, and 3 + 2.5 to 6, a change of 3 where 2 is
    // expected.
    EXPECT_EQ(cv.fine - baseValues().fine, GetParam().cents);
}

INSTANTIATE_TEST_SUITE_P(Values, PitchRounding,
                         ::testing::Values(RoundCase{0.5f, 0}, RoundCase{1.5f, 2}, RoundCase{2.5f, 2},
                                           RoundCase{-0.5f, 0}, RoundCase{-1.5f, -2}, RoundCase{0.49f, 0},
                                           RoundCase{-1200.0f, -1200}));

struct MarkCase {
    int destination;
    float amount;
    float multiplier;
};

class ZeroDepth : public ::testing::TestWithParam<MarkCase> {};

// A mark says that a slot addresses the value, not that the value moved. A slot with a depth of
// zero must therefore still set it, and code that skipped such slots early would fail here.
TEST_P(ZeroDepth, ChangesNothingButStillMarks) {
    ModSlot slots[kNumModSlots];
    slots[0] = slot(kSrcVelocity, GetParam().destination, GetParam().amount, GetParam().multiplier);
    ControlValues cv = baseValues();
    applyModulation(slots, Sources().with(kSrcVelocity, 1.0f).v.data(), 22050.0f, cv);
    EXPECT_TRUE(sameValues(cv, baseValues()));
    const int d = GetParam().destination;
    // The else branch takes the destination for an LFO speed, so cases may only use the three
    // pulse widths and the two LFO speeds; another destination would index outside the mark array.
    if (d >= kDstPw1 && d <= kDstPw3)
        EXPECT_TRUE(cv.pulseWidthChanged[d - kDstPw1]);
    else
        EXPECT_TRUE(cv.lfoSpeedChanged[d - kDstLfo1Speed]);
}

// Either factor at zero makes v zero, so the amount, the multiplier and both together are covered.
INSTANTIATE_TEST_SUITE_P(Slots, ZeroDepth,
                         ::testing::Values(MarkCase{kDstPw1, 0.0f, 100.0f}, MarkCase{kDstPw2, 100.0f, 0.0f},
                                           MarkCase{kDstPw3, 0.0f, 0.0f}, MarkCase{kDstLfo1Speed, 0.0f, 50.0f},
                                           MarkCase{kDstLfo2Speed, -70.0f, 0.0f}));

// Each case pairs one index out of range with a valid partner, so that a slot can be rejected only
// for the bad one.
struct DamagedCase {
    int source;
    int destination;
};

class DamagedSlot : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSlot, ContributesNothing) {
    ModSlot slots[kNumModSlots];
    // All slots get the same bad indices at full depth, so the check has to hold at every position
    // in the list.
    for (ModSlot& s : slots) s = slot(GetParam().source, GetParam().destination, 100.0f, 100.0f);
    Sources src;
    // Nonzero sources make a slot that slips through visible as a changed value.
    for (float& x : src.v) x = 1.0f;
    ControlValues cv = baseValues();
    applyModulation(slots, src.v.data(), 22050.0f, cv);
    EXPECT_TRUE(sameValues(cv, baseValues()));
    EXPECT_FALSE(anyMark(cv));
}

// Valid sources end at 9 and valid destinations at 16, so 10 and 17 are the first values past the
// end. The negative and the very large numbers would reach far outside the arrays if they were
// used as indices; 11 paired with a pulse width also checks that no mark is left behind.
INSTANTIATE_TEST_SUITE_P(Slots, DamagedSlot,
                         ::testing::Values(DamagedCase{10, kDstCutoff}, DamagedCase{11, kDstPw1},
                                           DamagedCase{-1, kDstVolume}, DamagedCase{1 << 30, kDstPitch},
                                           DamagedCase{kSrcVelocity, 17}, DamagedCase{kSrcVelocity, -1},
                                           DamagedCase{kSrcHfo, 1 << 30}));

}  // namespace
}  // namespace ostrel::enginetest
