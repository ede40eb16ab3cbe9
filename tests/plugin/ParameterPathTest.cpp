// The one path every change takes: host values in, engine values out, and
// the side effects that must happen at the moment of the change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "filters/Ch12dbFilter.h"
#include "filters/FilterBank.h"
#include "tests/plugin/PluginFixture.h"

namespace ostrel::test {
namespace {

// The 128 records of the bank chunk, without the trailer.
std::vector<uint8_t> bankBytes(COstrelSynth& s) {
    // getChunk lends a pointer to the plug-in's data. The bytes are copied out so that a snapshot
    // taken before a change can be compared with one taken after it.
    void* data = nullptr;
    s.getChunk(&data, false);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + ostrel::kBankChunkSize);
}

// The distance is split into ten equal steps of (4410 - 2205) / 10 = 220.5 Hz. One sample gives
// 2425.5, nine give 4189.5 and the tenth arrives.
TEST(ParameterPath, CutoffRampsTenSamplesFrom2205To4410) {
    PluginFixture f;
    f.set(7, 0.1f);
    f.render(200);  // the ramp from 22050 Hz down to 2205 Hz has finished
    SynthEngine& e = f.synth->engine();
    ASSERT_EQ(e.params.cutoff, 2205.0f);

    f.set(7, 0.2f);
    EXPECT_EQ(f.synth->program(0).cutoff, 4410.0f) << "the record takes the new value at once";
    f.render(1);
    EXPECT_FLOAT_EQ(e.params.cutoff, 2425.5f);
    f.render(8);
    EXPECT_LT(e.params.cutoff, 4410.0f);
    f.render(1);
    // Compared exactly, unlike the value on the way: the ramp must end on the target itself, not
    // on a sum with rounding errors, and then clear its step.
    EXPECT_EQ(e.params.cutoff, 4410.0f);
    EXPECT_EQ(e.cutoffRamp.step, 0.0f);
}

TEST(ParameterPath, SettingTheCurrentCutoffStopsARunningRamp) {
    PluginFixture f;
    f.set(7, 0.5f);
    // Three of ten steps from 22050 towards 11025 Hz have been taken, which leaves the cutoff near
    // 18742.5 Hz with the ramp still running.
    f.render(3);
    SynthEngine& e = f.synth->engine();
    ASSERT_NE(e.cutoffRamp.step, 0.0f);
    const float now = e.params.cutoff;
    // Calls the engine directly, because a host value would hardly convert to exactly the cutoff
    // reached in mid-ramp.
    e.setCutoffTarget(now);
    EXPECT_EQ(e.cutoffRamp.step, 0.0f);
    // More samples show that the ramp is really over and does not go on to its former target.
    f.render(5);
    EXPECT_EQ(e.params.cutoff, now);
}

// Type and mode are given as the host sends them. The type number is the host value times 8, and
// the mode that reads back, times 4, is the engine's mode number.
struct ModeCase {
    float typeValue;
    int type;
    float modeValue;
    float modeReadBack;
};

class FilterModeAcceptance : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FilterModeAcceptance, StoresTheModeTheSelectedTypeAccepts) {
    const ModeCase c = GetParam();
    PluginFixture f;
    f.set(5, c.typeValue);
    f.set(6, c.modeValue);
    // Read before syncEngine: the unsupported mode has to be replaced when the parameter is set,
    // not later when the engine takes it over.
    EXPECT_EQ(f.synth->getParameter(6), c.modeReadBack);
    f.synth->syncEngine();
    EXPECT_EQ(f.synth->engine().params.filterType, c.type);
    // For the Ch12db case a request of 1.0 reads back as 0.75, which is mode 3. The types that
    // accept only low-pass end at mode 0.
    EXPECT_EQ(f.synth->engine().params.filterMode, (int)(c.modeReadBack * 4.0f));
}

INSTANTIATE_TEST_SUITE_P(Types, FilterModeAcceptance,
                         ::testing::Values(ModeCase{0.25f, 2, 1.0f, 0.0f},    // "Moog": low-pass only
                                           ModeCase{0.5f, 4, 1.0f, 0.75f},    // "Ch12db": notch
                                           ModeCase{0.125f, 1, 0.5f, 0.5f},   // "Dirty": high
                                           ModeCase{0.75f, 6, 0.25f, 0.25f},  // "8580": band
                                           ModeCase{0.875f, 7, 1.0f, 0.0f}));

TEST(ParameterPath, ModeFollowsTypeChangesAndSurvivesTypesWithoutModes) {
    PluginFixture f;
    f.set(5, 0.5f);   // Ch12db
    f.set(6, 0.25f);  // Band
    f.synth->syncEngine();
    FilterBank& bank = *f.synth->engine().filters;
    EXPECT_EQ(bank.model<Ch12dbFilter>().mode, 1);
    f.set(5, 0.125f);  // Dirty takes the stored mode
    f.synth->syncEngine();
    EXPECT_EQ(bank.model<DirtyFilter>().mode, 1);
    f.set(5, 0.25f);  // Moog has no modes: the stored mode stays
    // Selecting a type without modes must not overwrite the stored one. Setting the mode while
    // such a type is selected does, as the Moog case above shows.
    EXPECT_EQ(f.synth->getParameter(6), 0.25f);
    // Spoils the model's own copy. Without this line the last check would pass even if the type
    // change never handed over the stored mode.
    bank.model<Ch12dbFilter>().mode = 0;
    f.set(5, 0.5f);  // back to Ch12db: it plays in Band again
    f.synth->syncEngine();
    EXPECT_EQ(bank.model<Ch12dbFilter>().mode, 1);
}

TEST(ParameterPath, ChannelBelongsToNoProgram) {
    PluginFixture f;
    const auto before = bankBytes(*f.synth);
    f.set(0, 1.0f);
    // The channel counts from 0 inside the plug-in and from 1 in the display, hence 15 here and
    // "16" below.
    EXPECT_EQ(f.synth->getMidiChannel(), 15);
    EXPECT_EQ(f.synth->getParameter(0), 1.0f);
    // The whole bank is compared, so a channel that leaked into any of the programs would be
    // noticed.
    EXPECT_EQ(bankBytes(*f.synth), before);
    char text[16];
    f.synth->getParameterDisplay(0, text);
    EXPECT_STREQ(text, "16");
}

TEST(ParameterPath, AnEnvelopeChangeReconfiguresAllThree) {
    PluginFixture f;
    SynthEngine& e = f.synth->engine();
    // Planted values that the parameters could not produce here. They disappear only if envelopes
    // 1 and 2 are configured again along with envelope 0, whose attack is the one that changes.
    e.env[1]->attackSamples = 12345;
    e.env[2]->releaseSamples = 54321;
    f.set(34, 0.3f);
    f.synth->syncEngine();
    // 0.3 of the 10 s range is 3 s, or 132300 samples at 44.1 kHz. The shortest attack, 0.005 s,
    // is 220.5 samples and ends up as 221.
    EXPECT_EQ(e.env[0]->attackSamples, 132300);
    EXPECT_EQ(e.env[1]->attackSamples, 221) << "MEnv1 attack 0 stands for 0.005 s";
    EXPECT_EQ(e.env[2]->releaseSamples, 0);
}

TEST(ParameterPath, GlideAndArpeggioTimingsFollowTheirParameters) {
    PluginFixture f;
    f.set(10, 0.02f);  // 0.1 s
    f.set(12, 0.2f);   // 100 ms
    f.synth->syncEngine();
    // 0.1 s of glide and a 100 ms arpeggio step are the same length, 4410 samples, though one
    // parameter spans 5 s and the other 500 ms.
    EXPECT_EQ(f.synth->engine().glide.samples, 4410.0f);
    EXPECT_EQ(f.synth->engine().arpeggio.stepSamples, 4410);
}

TEST(ParameterPath, IndexOutsideTheCatalogueChangesNothing) {
    PluginFixture f;
    const auto before = bankBytes(*f.synth);
    // The valid indices are 0 to 93, so 94 is the first one past the end.
    f.set(94, 0.3f);
    f.set(-1, 0.3f);
    EXPECT_EQ(bankBytes(*f.synth), before);
    EXPECT_EQ(f.synth->getParameter(94), 0.0f);
    EXPECT_EQ(f.synth->getParameter(-1), 0.0f);
}

TEST(ParameterPath, ValuesOutsideZeroToOneAreHeldAndRenderFinite) {
    const float odd[] = {-1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float value : odd) {
        // A new instance for each value, so that state left by one odd value cannot hide or cause
        // a failure with the next.
        PluginFixture f;
        for (int index = 0; index < 94; ++index) f.set(index, value);
        // The loop has also moved the MIDI channel. Without this reset the notes below could
        // arrive on a channel the plug-in is not listening to, and a silent render would pass.
        f.set(0, 0.0f);
        for (int index = 0; index < 94; ++index) {
            const float v = f.synth->getParameter(index);
            // Both comparisons are false for NaN, so a NaN that was let through fails here too.
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "index " << index << " value " << value << " reads " << v;
        }
        // Note on, modulation wheel and note off all fall inside the one block of 8192 frames, so
        // attack, modulation and release run on the odd settings.
        f.send({{0x90, 60, 100, 0}, {0xB0, 1, 127, 100}, {0x80, 60, 0, 3000}});
        const auto out = f.render(8192);
        for (float s : out) ASSERT_TRUE(std::isfinite(s)) << "host value " << value;
    }
}

TEST(ParameterPath, NegativeZeroFromAHostReadsAsZero) {
    PluginFixture f;
    // -0.0 compares equal to 0, so a range check alone lets it pass; the display would then begin
    // with a minus sign.
    f.set(1, -0.0f);
    char text[16];
    f.synth->getParameterDisplay(1, text);
    EXPECT_STREQ(text, "0.000000");
}

TEST(ParameterPath, ControllersArriveAsAutomation) {
    PluginFixture f;
    // The list is shared by all recording hosts and may already hold calls from earlier tests or
    // from building this fixture.
    RecordingHost::calls().clear();
    f.send({{0xB0, 7, 127, 0}, {0xB0, 75, 0, 0}, {0xB0, 80, 64, 0}});
    // The controllers wait in the queue until a block is rendered, so the automation calls appear
    // only now.
    f.render(4);
    std::vector<std::pair<int, float>> automated;
    for (const HostCall& c : RecordingHost::calls())
        if (c.opcode == audioMasterAutomate) automated.push_back({c.index, c.opt});
    ASSERT_EQ(automated.size(), 3u);
    // Events at the same frame keep the order in which they were sent: controllers 7, 75 and 80
    // arrive as parameters 1, 7 and 63, each with its data byte divided by 127.
    EXPECT_EQ(automated[0], std::make_pair(1, 1.0f));
    EXPECT_EQ(automated[1], std::make_pair(7, 0.0f));
    EXPECT_EQ(automated[2], std::make_pair(63, 64.0f / 127.0f));
    EXPECT_EQ(f.synth->engine().params.volume, 5.0f);
    // 64 / 127 on the range from -100 to 100 is about 0.79, which the record holds as the whole
    // number 1.
    EXPECT_EQ(f.synth->program(0).modSlots[0].amount, 1.0f);
    EXPECT_LT(f.synth->engine().params.cutoff, 22050.0f) << "controller 75 starts the cutoff ramp";
}

TEST(ParameterPath, DisplayFollowsTheCurrentProgram) {
    PluginFixture f;
    f.synth->setProgram(3);
    // Changes program 3 only. Program 0 must still show "Off", and returning to 3 must bring
    // "Quint2" back.
    f.set(11, 1.0f);  // Quint2 in program 4
    f.synth->setProgram(0);
    char text[16];
    f.synth->getParameterDisplay(11, text);
    EXPECT_STREQ(text, "Off");
    f.synth->setProgram(3);
    f.synth->getParameterDisplay(11, text);
    EXPECT_STREQ(text, "Quint2");
}

}  // namespace
}  // namespace ostrel::test
