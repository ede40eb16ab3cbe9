// The filter stage's dispatch: which model a type reaches, what a mode
// request becomes, warm-up, clearing and per-instance sample-rate changes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/filters/FilterProbe.h"

namespace ostrel::test {
namespace {

// Output of every model on the same noise, read through the bank; two banks
// whose models hold the same coefficients, modes and state give equal traces.
std::vector<float> traceAllModels(FilterBank& bank) {
    std::vector<float> out;
    for (int type = 1; type <= kLastModelType; ++type) {
        // A new generator for each type restarts the sequence, so every model hears the same 64
        // samples whatever ran before it.
        Noise noise;
        // Values are grouped by type, 64 apiece, so the index of a mismatch names the model: index
        // 130 gives 130 / 64 = 2, which is type 3. Taking a trace also advances the models' state.
        for (int n = 0; n < 64; ++n) out.push_back(bank.processSample(type, noise.next()));
    }
    return out;
}

TEST(FilterBank, NoneAndUnknownTypesPassTheSignalAndTouchNothing) {
    BankAtRate used(44100.0f), fresh(44100.0f);
    Noise noise;
    // 8 is the first code past the models. It is a literal, so an added model would turn it into a
    // valid type here.
    for (int type : {0, 8, -1, 100}) {
        for (int n = 0; n < 100; ++n) {
            const float x = noise.next();
            ASSERT_EQ(used.bank->processSample(type, x), x);
        }
        used.bank->configure(type, 500.0f, 0.9f, 0.5f);
        used.bank->applyMode(type, 2);
        used.bank->warmUp(type);
    }
    // Settings or state that leaked into some model during the calls above would make the two
    // traces differ.
    EXPECT_EQ(traceAllModels(*used.bank), traceAllModels(*fresh.bank));
}

// configure(type, ...) reaches that type's model with the right arguments and
// no other; the filter parameter reaches only the x0x.
class ConfigureDispatch : public ::testing::TestWithParam<int> {};

TEST_P(ConfigureDispatch, ReachesOnlyTheSelectedModel) {
    const int type = GetParam();
    // Three different values, so swapped arguments would change the coefficients.
    constexpr float kCutoff = 1234.0f, kRes = 0.7f, kParam = 0.4f;
    BankAtRate viaBank(44100.0f), direct(44100.0f);
    viaBank.bank->configure(type, kCutoff, kRes, kParam);
    FilterBank& d = *direct.bank;
    // The expected side bypasses the bank's dispatch and calls the one model directly. A new model
    // needs its own case, since default stands for type 7 alone.
    switch (type) {
        case 1:
            d.model<DirtyFilter>().configure(kCutoff, kRes);
            break;
        case 2:
            d.model<MoogFilter>().configure(kCutoff, kRes);
            break;
        case 3:
            d.model<Moog2Filter>().configure(kCutoff, kRes);
            break;
        case 4:
            d.model<Ch12dbFilter>().configure(kCutoff, kRes);
            break;
        case 5:
            d.model<X0xFilter>().configure(kCutoff, kRes, kParam);
            break;
        case 6:
            d.model<Filter8580>().configure(kCutoff, kRes);
            break;
        default:
            d.model<Bw24dbFilter>().configure(kCutoff, kRes);
            break;
    }
    // Comparing all models, not just the selected one, also catches a configure that reaches a
    // second model.
    EXPECT_EQ(traceAllModels(*viaBank.bank), traceAllModels(d));
    BankAtRate fresh(44100.0f);
    EXPECT_NE(traceAllModels(*viaBank.bank), traceAllModels(*fresh.bank)) << "the configure had an effect";
}

// Range leaves out its end, so this runs types 1 to 7 and does not grow with kLastModelType.
INSTANTIATE_TEST_SUITE_P(AllTypes, ConfigureDispatch, ::testing::Range(1, 8));

TEST(FilterBank, ProcessSampleReachesEachTypesModel) {
    BankAtRate rig(44100.0f);
    FilterBank& bank = *rig.bank;
    BankAtRate twin(44100.0f);
    FilterBank& t = *twin.bank;
    for (int type = 1; type <= kLastModelType; ++type) {
        bank.configure(type, 800.0f, 0.6f, 0.2f);
        t.configure(type, 800.0f, 0.6f, 0.2f);
    }
    Noise noise;
    for (int n = 0; n < 200; ++n) {
        const float x = noise.next();
        // Exact equality holds because both models of a pair have had the same settings and the
        // same samples since construction. Each must be stepped once per x, or their states drift
        // apart.
        EXPECT_EQ(bank.processSample(1, x), t.model<DirtyFilter>().processSample(x));
        EXPECT_EQ(bank.processSample(2, x), t.model<MoogFilter>().processSample(x));
        EXPECT_EQ(bank.processSample(3, x), t.model<Moog2Filter>().processSample(x));
        EXPECT_EQ(bank.processSample(4, x), t.model<Ch12dbFilter>().processSample(x));
        EXPECT_EQ(bank.processSample(5, x), t.model<X0xFilter>().processSample(x));
        EXPECT_EQ(bank.processSample(6, x), t.model<Filter8580>().processSample(x));
        EXPECT_EQ(bank.processSample(7, x), t.model<Bw24dbFilter>().processSample(x));
    }
}

struct ModeCase {
    int type;
    int requested;
    int accepted;
};

class ModeRequest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeRequest, IsAcceptedAndWrittenAsTheTypeAllows) {
    const auto [type, requested, accepted] = GetParam();
    EXPECT_EQ(acceptedFilterMode(type, requested), accepted);
    BankAtRate rig(44100.0f);
    FilterBank& bank = *rig.bank;
    bank.applyMode(type, requested);
    // This list and owners are read by the same index, so their order must match.
    const int modes[] = {bank.model<DirtyFilter>().mode, bank.model<Moog2Filter>().mode,
                         bank.model<Ch12dbFilter>().mode, bank.model<Filter8580>().mode};
    const int owners[] = {filterTypeCode<DirtyFilter>, filterTypeCode<Moog2Filter>, filterTypeCode<Ch12dbFilter>,
                          filterTypeCode<Filter8580>};
    // For type 3 with request 5, only the Moog2 entry may read 5 and the other three must still be
    // 0. For type 2 no entry is the owner, so all four must be 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(modes[i], owners[i] == type ? accepted : 0) << "model of type " << owners[i];
    EXPECT_EQ(filterHasModes(type), type == 1 || type == 3 || type == 4 || type == 6);
}

// Type 1 holds requests within 0 to 3, so -2 becomes 0 and 7 becomes 3. Types 3, 4 and 6 keep even
// out-of-range requests such as 5, 9 and -1. Every other type yields 0.
INSTANTIATE_TEST_SUITE_P(Table, ModeRequest,
                         ::testing::Values(ModeCase{1, 2, 2}, ModeCase{1, -2, 0}, ModeCase{1, 7, 3}, ModeCase{3, 2, 2},
                                           ModeCase{3, 5, 5}, ModeCase{4, 1, 1}, ModeCase{4, 9, 9}, ModeCase{6, 3, 3},
                                           ModeCase{6, -1, -1}, ModeCase{0, 2, 0}, ModeCase{2, 3, 0}, ModeCase{5, 1, 0},
                                           ModeCase{7, 2, 0}, ModeCase{8, 2, 0}, ModeCase{-1, 1, 0}));

TEST(FilterBank, ClearAllSilencesEveryModel) {
    BankAtRate rig(44100.0f);
    FilterBank& bank = *rig.bank;
    for (int type = 1; type <= kLastModelType; ++type) bank.configure(type, 300.0f, 0.8f, 0.0f);
    // Run only to fill the models with signal; the trace itself is dropped.
    traceAllModels(bank);
    bank.clearAll();
    for (int type = 1; type <= kLastModelType; ++type)
        for (int n = 0; n < 1000; ++n) ASSERT_EQ(bank.processSample(type, 0.0f), 0.0f) << "type " << type;
    // With its coefficients at zero the x0x gives no output even for a full-scale input, so it
    // needs a configure after clearAll before it sounds again.
    EXPECT_EQ(bank.processSample(filterTypeCode<X0xFilter>, 1.0f), 0.0f) << "x0x coefficients cleared too";
}

// Warm-up runs the selected model alone on 1000 samples of silence.
class WarmUp : public ::testing::TestWithParam<int> {};

TEST_P(WarmUp, RunsTheSelectedModelOnSilence) {
    const int type = GetParam();
    BankAtRate warmed(44100.0f), stepped(44100.0f);
    for (FilterBank* bank : {warmed.bank.get(), stepped.bank.get()}) {
        // A low cutoff and high resonance make the ringing die slowly, so a warm-up of the wrong
        // length still shows in the traces.
        for (int t = 1; t <= kLastModelType; ++t) bank->configure(t, 200.0f, 0.9f, 0.0f);
        traceAllModels(*bank);  // leaves every model ringing
    }
    warmed.bank->warmUp(type);
    for (int n = 0; n < 1000; ++n) stepped.bank->processSample(type, 0.0f);
    // The trace also covers the models that were not selected, which must not have been stepped.
    EXPECT_EQ(traceAllModels(*warmed.bank), traceAllModels(*stepped.bank));
}

INSTANTIATE_TEST_SUITE_P(AllTypes, WarmUp, ::testing::Range(1, kLastModelType + 1));

TEST(FilterBank, SampleRateChangeRefreshesOnlyItsOwnModels) {
    BankAtRate changed(44100.0f), other(44100.0f);
    // The new rate has to be in the context before sampleRateChanged, which refreshes the models
    // from it.
    changed.ctx.setRate(96000.0f);
    changed.bank->sampleRateChanged();
    // 2 x 96000 is 192000 steps a second and 5 x 44100 is 220500, both close to the 200000 the
    // core assumes.
    EXPECT_EQ(changed.bank->model<Filter8580>().iterations, 2);
    EXPECT_EQ(changed.bank->model<Bw24dbFilter>().maxCutoff, 96000.0f * 0.45f);
    EXPECT_EQ(changed.bank->model<Bw24dbFilter>().t3, changed.ctx.pi / 96000.0f);
    EXPECT_EQ(other.bank->model<Filter8580>().iterations, 5);
    EXPECT_EQ(other.bank->model<Bw24dbFilter>().maxCutoff, 19845.0f);
    // The Butterworth's -3 dB point follows the new rate.
    Probe probe{*changed.bank, filterTypeCode<Bw24dbFilter>, 0, 1000.0f, 0.0f, 0.0f, 96000.0};
    // Had the coefficients kept the 44.1 kHz rate, the corner would land near 1000 x 96000 / 44100
    // = 2177 Hz and the gain here would read about 0 dB.
    EXPECT_NEAR(probe.gainDb(1000.0), -3.01, 0.1);
}

}  // namespace
}  // namespace ostrel::test
