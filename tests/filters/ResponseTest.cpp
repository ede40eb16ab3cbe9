// Frequency responses measured with sine probes, per model and output, at
// three cutoffs with no resonance. Each model's response sits at its own
// corner frequency, worked out from its configured coefficients.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "tests/filters/FilterProbe.h"

namespace ostrel::test {
namespace {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.141592653589793;

// The corner, in Hz, at which the configured model's response turns.
double cornerHz(const FilterBank& bank, int type, float requested) {
    const double toHz = kRate / (2.0 * kPi);
    switch (type) {
        case filterTypeCode<DirtyFilter>:  // two one-pole stages with coefficient f
            return -std::log(1.0 - bank.model<DirtyFilter>().f) * toHz;
        case filterTypeCode<MoogFilter>:  // four stages, each with its pole at -k
            return -std::log(-(double)bank.model<MoogFilter>().k) * toHz;
        case filterTypeCode<Moog2Filter>:
            return -std::log(-(double)bank.model<Moog2Filter>().k) * toHz;
        case filterTypeCode<Ch12dbFilter>:  // f stands for 2 sin(pi corner / rate) in this form
            return 2.0 * std::asin(bank.model<Ch12dbFilter>().f / 2.0) * toHz;
        case filterTypeCode<X0xFilter>: {  // natural frequency of the pole pair
            const double radius = std::sqrt(-(double)bank.model<X0xFilter>().c2);
            const double angle = std::acos(bank.model<X0xFilter>().c1 / (2.0 * radius));
            return std::hypot(angle, std::log(radius)) * toHz;
        }
        case filterTypeCode<Filter8580>:  // the core runs iterations x rate steps a second, not 200000
            return bank.model<Filter8580>().cutoff * bank.model<Filter8580>().iterations * kRate / 200000.0;
        default:  // prewarped to the clamped cutoff
            return std::clamp(requested, bank.model<Bw24dbFilter>().minCutoff, bank.model<Bw24dbFilter>().maxCutoff);
    }
}

enum class Shape { kLow, kHigh, kBand, kNotch, kFlat };

struct ResponseCase {
    const char* name;
    int type;
    int mode;
    Shape shape;
    // Low and high: the stop band's slope in dB per octave; band: the peak's
    // gain in dB; notch: a level the dip must reach below.
    double db;
    std::array<float, 3> cutoffs;
    float param;
    double cornerPerCutoff;  // where the model's cutoff law puts its corner (0: not linear)
};

void PrintTo(const ResponseCase& c, std::ostream* os) { *os << c.name; }

class FilterResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(FilterResponse, HasItsShapeAtEachCutoff) {
    const ResponseCase& tc = GetParam();
    BankAtRate rig((float)kRate);
    for (float cutoff : tc.cutoffs) {
        Probe probe{*rig.bank, tc.type, tc.mode, cutoff, 0.0f, tc.param, kRate};
        probe.reset();
        const double fc = cornerHz(*rig.bank, tc.type, cutoff);
        SCOPED_TRACE(::testing::Message() << "cutoff " << cutoff << " corner " << fc << " Hz");
        ASSERT_LT(8.0 * fc, kRate / 4.0) << "probes must stay clear of the Nyquist frequency";
        if (tc.cornerPerCutoff > 0.0) {
            EXPECT_NEAR(fc / (tc.cornerPerCutoff * cutoff), 1.0, 0.1) << "the model's cutoff law";
        }
        const double below = probe.gainDb(fc / 8.0);
        const double above = probe.gainDb(fc * 8.0);
        switch (tc.shape) {
            case Shape::kLow: {
                EXPECT_NEAR(below, 0.0, 1.5) << "flat pass band";
                EXPECT_LT(probe.gainDb(fc * 2.0), -3.0) << "falling above the corner";
                const double slope = probe.gainDb(fc * 4.0) - above;
                EXPECT_NEAR(slope, tc.db, 3.0);
                break;
            }
            case Shape::kHigh: {
                EXPECT_NEAR(above, 0.0, 1.5) << "flat pass band";
                EXPECT_LT(below, above - 6.0) << "falling below the corner";
                const double slope = probe.gainDb(fc / 4.0) - below;
                EXPECT_NEAR(slope, tc.db, 3.0);
                break;
            }
            case Shape::kBand: {
                double peakDb = -1e9, peakHz = 0.0;
                for (double hz = fc / 8.0; hz <= fc * 8.0 * 1.001; hz *= std::pow(2.0, 1.0 / 3.0)) {
                    const double db = probe.gainDb(hz);
                    if (db > peakDb) {
                        peakDb = db;
                        peakHz = hz;
                    }
                }
                EXPECT_GE(peakHz, fc / 2.0);
                EXPECT_LE(peakHz, fc * 2.0);
                EXPECT_NEAR(peakDb, tc.db, 1.0);
                EXPECT_GT(peakDb - below, 6.0);
                EXPECT_GT(peakDb - above, 6.0);
                break;
            }
            case Shape::kNotch: {
                double dipDb = 1e9;
                for (double hz = fc / 2.0; hz <= fc * 2.0 * 1.001; hz *= std::pow(2.0, 1.0 / 12.0))
                    dipDb = std::min(dipDb, probe.gainDb(hz));
                EXPECT_NEAR(below, 0.0, 1.5);
                EXPECT_NEAR(above, 0.0, 1.5);
                EXPECT_LT(dipDb, tc.db) << "dip near the corner";
                break;
            }
            case Shape::kFlat:
                for (double hz = fc / 8.0; hz <= fc * 8.0 * 1.001; hz *= 2.0)
                    EXPECT_NEAR(probe.gainDb(hz), 0.0, 0.01) << hz << " Hz";
                break;
        }
    }
}

// The ladders' stage poles sit at 1 - 3.6 f for small f = 2 c / rate.
constexpr double kLadderCorner = 3.6 / kPi;
// At 44.1 kHz the core runs 5 x 44100 steps a second against the 200000 it assumes.
constexpr double k8580Corner = 5.0 * 44100.0 / 200000.0;

// Requested cutoffs chosen per model so that its corner lands near 100, 250
// and 500 Hz (the "Dirty" sits about a factor pi below its cutoff, "Ch12db" an
// octave, the "x0x", with its parameter at -0.5, follows its own exponential law).
constexpr std::array<float, 3> kDirtyCutoffs{300.0f, 800.0f, 1500.0f};
constexpr std::array<float, 3> kLadderCutoffs{90.0f, 220.0f, 440.0f};
constexpr std::array<float, 3> kCh12dbCutoffs{200.0f, 500.0f, 1000.0f};
constexpr std::array<float, 3> kX0xCutoffs{0.0f, 7700.0f, 14800.0f};
constexpr std::array<float, 3> k8580Cutoffs{90.0f, 230.0f, 450.0f};
constexpr std::array<float, 3> kBwCutoffs{100.0f, 250.0f, 500.0f};

INSTANTIATE_TEST_SUITE_P(
    ModelsAndOutputs, FilterResponse,
    ::testing::Values(ResponseCase{"DirtyLow", 1, 0, Shape::kLow, 12, kDirtyCutoffs, 0, 1.0 / kPi},
                      ResponseCase{"DirtyBand", 1, 1, Shape::kBand, -6, kDirtyCutoffs, 0, 1.0 / kPi},
                      ResponseCase{"DirtyHighFirstOrder", 1, 2, Shape::kHigh, 6, kDirtyCutoffs, 0, 1.0 / kPi},
                      ResponseCase{"DirtyNotch", 1, 3, Shape::kNotch, -4, kDirtyCutoffs, 0, 1.0 / kPi},
                      ResponseCase{"MoogLow", 2, 0, Shape::kLow, 24, kLadderCutoffs, 0, kLadderCorner},
                      ResponseCase{"Moog2Low", 3, 0, Shape::kLow, 24, kLadderCutoffs, 0, kLadderCorner},
                      ResponseCase{"Moog2Band", 3, 1, Shape::kBand, -0.3, kLadderCutoffs, 0, kLadderCorner},
                      ResponseCase{"Moog2HighFirstOrder", 3, 2, Shape::kHigh, 6, kLadderCutoffs, 0, kLadderCorner},
                      ResponseCase{"Moog2NotchIsItsInput", 3, 3, Shape::kFlat, 0, kLadderCutoffs, 0, kLadderCorner},
                      ResponseCase{"Ch12dbLow", 4, 0, Shape::kLow, 12, kCh12dbCutoffs, 0, 0.5},
                      ResponseCase{"Ch12dbBand", 4, 1, Shape::kBand, 0, kCh12dbCutoffs, 0, 0.5},
                      ResponseCase{"Ch12dbHigh", 4, 2, Shape::kHigh, 12, kCh12dbCutoffs, 0, 0.5},
                      ResponseCase{"Ch12dbNotch", 4, 3, Shape::kNotch, -20, kCh12dbCutoffs, 0, 0.5},
                      ResponseCase{"X0xLow", 5, 0, Shape::kLow, 12, kX0xCutoffs, -0.5f, 0.0},
                      ResponseCase{"F8580Low", 6, 0, Shape::kLow, 12, k8580Cutoffs, 0, k8580Corner},
                      ResponseCase{"F8580Band", 6, 1, Shape::kBand, -3, k8580Cutoffs, 0, k8580Corner},
                      ResponseCase{"F8580High", 6, 2, Shape::kHigh, 12, k8580Cutoffs, 0, k8580Corner},
                      ResponseCase{"F8580Notch", 6, 3, Shape::kNotch, -20, k8580Cutoffs, 0, k8580Corner},
                      ResponseCase{"Bw24dbLow", 7, 0, Shape::kLow, 24, kBwCutoffs, 0, 1.0}),
    [](const ::testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

// The prewarped Butterworth puts its -3 dB point exactly on the cutoff.
TEST(Bw24dbResponse, IsThreeDbDownAtTheCutoff) {
    BankAtRate rig((float)kRate);
    for (float cutoff : {100.0f, 1000.0f, 5000.0f}) {
        Probe probe{*rig.bank, filterTypeCode<Bw24dbFilter>, 0, cutoff, 0.0f, 0.0f, kRate};
        EXPECT_NEAR(probe.gainDb(cutoff), -3.01, 0.1) << cutoff;
    }
}

// Resonance sharpens the 8580's band peak: its gain at the corner is about
// Q = res + 0.707.
TEST(F8580Response, BandPeakGrowsWithResonance) {
    BankAtRate rig((float)kRate);
    for (float res : {0.0f, 0.5f, 1.0f}) {
        Probe probe{*rig.bank, filterTypeCode<Filter8580>, 1, 1000.0f, res, 0.0f, kRate};
        probe.reset();
        const double fc = cornerHz(*rig.bank, filterTypeCode<Filter8580>, 1000.0f);
        EXPECT_NEAR(probe.gain(fc), res + 0.707, 0.1 * (res + 0.707)) << res;
    }
}

}  // namespace
}  // namespace ostrel::test
