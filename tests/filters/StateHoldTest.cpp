// The hold on the state of "Dirty", "x0x" and "Bw24db". Two settings taken in
// turn at the coefficient update rhythm (every 129 samples) pump these
// models' state up without bound; the hold keeps it at its limit, and once
// the coefficients stand still the state dies away. No fixed setting comes
// near the limit: its worst case stays below a quarter of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/filters/FilterProbe.h"

namespace ostrel::test {
namespace {

constexpr int kUpdateInterval = 129;

struct Setting {
    float cutoff;
    float resonance;
    float param;
};

// The largest state value of the model, and the model's hold.
float stateSize(const FilterBank& bank, int type) {
    switch (type) {
        case filterTypeCode<DirtyFilter>:
            return std::max(std::fabs(bank.model<DirtyFilter>().buf0), std::fabs(bank.model<DirtyFilter>().buf1));
        case filterTypeCode<X0xFilter>:
            return std::max(std::fabs(bank.model<X0xFilter>().y1), std::fabs(bank.model<X0xFilter>().y2));
        case filterTypeCode<Bw24dbFilter>: {
            const Bw24dbFilter& b = bank.model<Bw24dbFilter>();
            return std::max(
                {std::fabs(b.history1), std::fabs(b.history2), std::fabs(b.history3), std::fabs(b.history4)});
        }
        default:
            return 0.0f;
    }
}

float holdOf(int type) {
    switch (type) {
        case filterTypeCode<DirtyFilter>:
            return DirtyFilter::kStateLimit;
        case filterTypeCode<X0xFilter>:
            return X0xFilter::kStateLimit;
        default:
            return Bw24dbFilter::kStateLimit;
    }
}

struct PumpCase {
    int type;
    float rate;
    Setting a, b;  // taken in turn, one update interval each
};

class StateHold : public ::testing::TestWithParam<PumpCase> {};

// Unheld, these grew by 0.9 (Dirty at 96 kHz, not listed) to 2200 nepers
// a second: 1e29 or infinity within a second or two.
TEST_P(StateHold, PumpedStateStaysAtTheLimitAndDiesAwayOnceTheCoefficientsStandStill) {
    const PumpCase c = GetParam();
    BankAtRate rig(c.rate);
    FilterBank& bank = *rig.bank;
    const float limit = holdOf(c.type);
    const int period = (int)(c.rate / 220.0f);
    float largest = 0.0f;
    int n = 0;
    for (int update = 0; update < (int)(2.0f * c.rate) / kUpdateInterval; ++update) {
        const Setting& s = update % 2 == 0 ? c.a : c.b;
        bank.configure(c.type, s.cutoff, s.resonance, s.param);
        for (int i = 0; i < kUpdateInterval; ++i, ++n) {
            const float y = bank.processSample(c.type, (n % period) < period / 2 ? 1.0f : -1.0f);
            ASSERT_TRUE(std::isfinite(y)) << "sample " << n;
            largest = std::max(largest, stateSize(bank, c.type));
        }
    }
    EXPECT_GT(largest, limit / 2.0f) << "the case no longer pumps the state up to the hold";
    EXPECT_LE(largest, limit * 1.0001f);

    // Coefficients still, input silent: the held state rings out.
    bank.configure(c.type, c.a.cutoff, c.a.resonance, c.a.param);
    for (int i = 0; i < (int)c.rate; ++i) bank.processSample(c.type, 0.0f);
    EXPECT_LT(stateSize(bank, c.type), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Models, StateHold,
    ::testing::Values(
        PumpCase{filterTypeCode<DirtyFilter>, 44100.0f, {22050.0f, 1.0f, 0.0f}, {235.57f, 1.0f, 0.0f}},
        PumpCase{filterTypeCode<DirtyFilter>, 22050.0f, {11025.0f, 1.0f, 0.0f}, {117.785f, 1.0f, 0.0f}},
        PumpCase{filterTypeCode<X0xFilter>, 44100.0f, {0.0f, 0.711002f, -0.935467f}, {483.669f, 1.0f, 0.309534f}},
        PumpCase{filterTypeCode<X0xFilter>, 96000.0f, {3884.42f, 0.593244f, -0.954404f}, {0.0f, 1.0f, 0.493868f}},
        PumpCase{filterTypeCode<Bw24dbFilter>, 44100.0f, {22050.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        PumpCase{filterTypeCode<Bw24dbFilter>, 96000.0f, {48000.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}));

// The fixed setting that takes a state furthest, fed the input within +-1
// that drives it there: the time-reversed signs of the state's impulse
// response, so that the state ends at the sum of its magnitudes.
struct WorstFixedCase {
    int type;
    float rate;
    Setting s;
    float (*state)(const FilterBank&);
    float reached;  // the sum, as measured when the holds were set
};

class StateHoldMargin : public ::testing::TestWithParam<WorstFixedCase> {};

TEST_P(StateHoldMargin, WorstFixedSettingStaysBelowAQuarterOfTheHold) {
    const WorstFixedCase c = GetParam();
    BankAtRate rig(c.rate);
    FilterBank& bank = *rig.bank;
    auto reset = [&] {
        bank.clearAll();
        bank.configure(c.type, c.s.cutoff, c.s.resonance, c.s.param);
    };
    reset();
    std::vector<float> response;
    for (int n = 0; n < 40 * (int)c.rate; ++n) {
        bank.processSample(c.type, n == 0 ? 1.0f : 0.0f);
        response.push_back(c.state(bank));
        if (n > 1000 && std::fabs(response.back()) < 1e-9f && std::fabs(response[n - 1]) < 1e-9f) break;
    }
    reset();
    const size_t length = response.size();
    for (size_t n = 0; n < length; ++n) bank.processSample(c.type, response[length - 1 - n] < 0.0f ? -1.0f : 1.0f);
    const float reached = std::fabs(c.state(bank));
    EXPECT_NEAR(reached, c.reached, c.reached * 0.01f);
    EXPECT_LT(reached, holdOf(c.type) / 4.0f);
}

float dirtyBuf0(const FilterBank& b) { return b.model<DirtyFilter>().buf0; }
float x0xOutput(const FilterBank& b) { return b.model<X0xFilter>().y1; }
float bwSection1(const FilterBank& b) { return b.model<Bw24dbFilter>().history1; }
float bwSection2(const FilterBank& b) { return b.model<Bw24dbFilter>().history3; }

INSTANTIATE_TEST_SUITE_P(
    Models, StateHoldMargin,
    ::testing::Values(
        WorstFixedCase{filterTypeCode<DirtyFilter>, 44100.0f, {20124.4f, 1.0f, 0.0f}, dirtyBuf0, 90.86f},
        WorstFixedCase{filterTypeCode<X0xFilter>, 22050.0f, {8239.84f, 1.0f, 1.0f}, x0xOutput, 148.2f},
        WorstFixedCase{filterTypeCode<Bw24dbFilter>, 44100.0f, {19969.2f, 1.0f, 0.0f}, bwSection1, 691.6f},
        WorstFixedCase{filterTypeCode<Bw24dbFilter>, 44100.0f, {19969.2f, 1.0f, 0.0f}, bwSection2, 15354.0f}));

}  // namespace
}  // namespace ostrel::test
