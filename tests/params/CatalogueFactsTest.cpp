// What a plug-in format reads from the catalogue for each parameter, typed
// here from the parameter sheet: the stored range, the step count, the kind
// of value, and the MIDI controller that drives it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "params/ControllerMap.h"
#include "params/ParamDescriptor.h"

namespace ostrel::params {
namespace {

// Grid marks a value that has a step count but is neither an integer, a list nor a switch. For
// such a row all four descriptor predicates in the test below must answer false.
enum class Kind { Continuous, Integer, List, Switch, Grid };

// One row stands for the same control repeated over several oscillators, envelopes, LFOs or
// modulation slots, so the expected facts are typed once per group. last is inclusive and must be
// first plus a whole number of strides, or the loop would stop short of it.
struct FactsCase {
    int first, last, stride;  // the parameters first, first + stride, ... last
    double lowest, highest;   // stored units; the cutoff in Hz at kNyquist
    // Both ends count as steps: -50 to 50 gives 101, and -1 to 7 gives 9.
    int steps;                // 0 for a continuous value
    Kind kind;
};

// Half of a 44100 Hz sample rate. A float holds 22050 exactly, so the cutoff's highest value can
// be compared without a tolerance.
constexpr float kNyquist = 22050.0f;

// The rows together must reach every parameter index, since the test counts the distinct ones. A
// new parameter needs a row here or a wider first to last span.
const FactsCase kFacts[] = {
    {kChannel, kChannel, 1, 0, 15, 16, Kind::Integer},
    {kVolume, kVolume, 1, 0, 5, 0, Kind::Continuous},
    {kPanning, kPanning, 1, 0, 1, 0, Kind::Continuous},
    {kCoarse, kCoarse, 1, -50, 50, 101, Kind::Integer},
    {kFine, kFine, 1, -100, 100, 201, Kind::Integer},
    {kFilterType, kFilterType, 1, 0, 7, 8, Kind::List},
    {kFilterMode, kFilterMode, 1, 0, 3, 4, Kind::List},
    {kCutoff, kCutoff, 1, 0, kNyquist, 1001, Kind::Grid},
    {kResonance, kResonance, 1, 0, 1, 0, Kind::Continuous},
    {kGlideMode, kGlideMode, 1, 0, 1, 2, Kind::Switch},
    {kGlideSpeed, kGlideSpeed, 1, 0, 5, 0, Kind::Continuous},
    {kArpMode, kArpMode, 1, -1, 7, 9, Kind::List},
    {kArpSpeed, kArpSpeed, 1, 0, 500, 501, Kind::Integer},
    {kOsc1Coarse, kOsc3Coarse, 7, -50, 50, 101, Kind::Integer},
    {kOsc1Fine, kOsc3Fine, 7, -100, 100, 201, Kind::Integer},
    {kOsc1Wave, kOsc3Wave, 7, 0, 4, 5, Kind::List},
    {kOsc1PulseWidth, kOsc3PulseWidth, 7, 0, 65536, 65537, Kind::Integer},
    {kOsc1Volume, kOsc3Volume, 7, 0, 5, 0, Kind::Continuous},
    {kOsc1Ring, kOsc3Ring, 7, 0, 1, 2, Kind::Switch},
    {kSync1, kSync3, 7, 0, 1, 2, Kind::Switch},
    {kEnv1Attack, kModEnv2Attack, 5, 0, 10, 0, Kind::Continuous},
    {kEnv1Hold, kModEnv2Hold, 5, 0, 10, 0, Kind::Continuous},
    {kEnv1Decay, kModEnv2Decay, 5, 0, 10, 0, Kind::Continuous},
    {kEnv1Sustain, kModEnv2Sustain, 5, 0, 1, 0, Kind::Continuous},
    {kEnv1Release, kModEnv2Release, 5, 0, 10, 0, Kind::Continuous},
    {kLfo1Speed, kLfo2Speed, 4, 0, 50, 0, Kind::Continuous},
    {kLfo1Wave, kLfo2Wave, 4, 0, 4, 5, Kind::List},
    {kLfo1PulseWidth, kLfo2PulseWidth, 4, 0, 65536, 65537, Kind::Integer},
    {kLfo1Trigger, kLfo2Trigger, 4, 0, 1, 2, Kind::Switch},
    {kHfoCoarse, kHfoCoarse, 1, -50, 50, 101, Kind::Integer},
    {kHfoFine, kHfoFine, 1, -100, 100, 201, Kind::Integer},
    {kHfoWave, kHfoWave, 1, 0, 4, 5, Kind::List},
    {kHfoPulseWidth, kHfoPulseWidth, 1, 0, 65536, 65537, Kind::Integer},
    {kMod1Source, kMod8Source, 4, 0, 9, 10, Kind::List},
    {kMod1Destination, kMod8Destination, 4, 0, 16, 17, Kind::List},
    {kMod1Amount, kMod8Amount, 4, -100, 100, 201, Kind::Integer},
    {kMod1Multiplier, kMod8Multiplier, 4, 0, 100, 101, Kind::Integer},
    {kFilterParam, kFilterParam, 1, -1, 1, 0, Kind::Continuous},
};

// Walks each row's stride and compares the descriptor at every index it lands on. The name in the
// message tells which member of a group failed, as one row can cover eight parameters.
TEST(CatalogueFacts, RangeStepsAndKindOfEveryParameter) {
    std::set<int> covered;
    for (const FactsCase& c : kFacts) {
        for (int index = c.first; index <= c.last; index += c.stride) {
            // A set, so that an index reached by two rows counts once and cannot hide a missing
            // one.
            covered.insert(index);
            const ParamDescriptor& d = catalogue()[index];
            const std::string what = std::string("parameter ") + std::to_string(index) + " " + d.name;
            EXPECT_EQ(d.index, index) << what;
            const StoredRange r = d.range(kNyquist);
            EXPECT_EQ(r.lowest, c.lowest) << what;
            EXPECT_EQ(r.highest, c.highest) << what;
            EXPECT_EQ(d.steps, c.steps) << what;
            // The four predicates are each held against the one expected kind, so a descriptor
            // that answers true to two of them fails as well.
            EXPECT_EQ(d.isContinuous(), c.kind == Kind::Continuous) << what;
            EXPECT_EQ(d.isInteger(), c.kind == Kind::Integer) << what;
            EXPECT_EQ(d.isList(), c.kind == Kind::List) << what;
            EXPECT_EQ(d.isSwitch(), c.kind == Kind::Switch) << what;
            // For the arpeggiator mode, -1 to 7, this asks for names at -1 and 7 and for none at
            // -2 and 8. Only the ends are probed, so a gap inside a list would not show here.
            if (d.isList()) {
                // The range is exactly the list.
                EXPECT_EQ(valueName(d.list, d.lowest - 1), nullptr) << what;
                EXPECT_NE(valueName(d.list, d.lowest), nullptr) << what;
                EXPECT_NE(valueName(d.list, d.highest), nullptr) << what;
                EXPECT_EQ(valueName(d.list, d.highest + 1), nullptr) << what;
            }
        }
    }
    // Catches a parameter that no row mentions, which the loop above would pass over in silence.
    EXPECT_EQ(static_cast<int>(covered.size()), kNumParams);
}

// The cutoff's range follows the rate; its grid does not.
TEST(CatalogueFacts, CutoffRangeFollowsTheRate) {
    // The halves of 44100, 48000 and 192000 Hz. All three are whole numbers that a float holds
    // exactly, so equality with the stored double is fair.
    for (float nyquist : {22050.0f, 24000.0f, 96000.0f}) {
        const StoredRange r = catalogue()[kCutoff].range(nyquist);
        EXPECT_EQ(r.lowest, 0.0);
        EXPECT_EQ(r.highest, nyquist);
        EXPECT_EQ(catalogue()[kCutoff].steps, 1001);
    }
}

// Parameters are typed as plain indices, not as the catalogue's constants, so renumbering a
// parameter makes the tests fail instead of moving the expectation along.
struct ControllerCase {
    int controller;
    int parameter;
};

// Every other controller, 1 and 123 included, drives no parameter.
const ControllerCase kControllers[] = {
    {5, 10}, {7, 1}, {8, 2}, {65, 9}, {75, 7}, {76, 8}, {80, 63}, {81, 67}, {82, 71}, {83, 75},
};

// The reference answer for both directions of the test below: a controller without a row gives
// kNoParameter.
int expectedParameter(int controller) {
    for (const ControllerCase& c : kControllers)
        if (c.controller == controller) return c.parameter;
    return kNoParameter;
}

// Checks the lookup by controller number first, then the controller stored in each descriptor, so
// the two cannot drift apart.
TEST(ControllerMap, EveryControllerNumber) {
    for (int controller = 0; controller < 128; ++controller)
        EXPECT_EQ(parameterOfController(controller), expectedParameter(controller)) << "controller " << controller;
    // A damaged event can carry any number.
    for (int controller : {-1, 128, 255, 1 << 30})
        EXPECT_EQ(parameterOfController(controller), kNoParameter) << "controller " << controller;
    // The loop skips descriptors without a controller, so one that had lost its number would go
    // unnoticed. The count of ten closes that hole.
    int driven = 0;
    for (const ParamDescriptor& d : catalogue()) {
        if (d.controller == kNoController) continue;
        ++driven;
        EXPECT_EQ(expectedParameter(d.controller), d.index) << d.name;
    }
    EXPECT_EQ(driven, static_cast<int>(std::size(kControllers)));
}

// hostValue is the normalised value from 0 to 1, not the stored one: the modulation amount at 64
// gives 64 / 127, about 0.504, although its stored range is -100 to 100.
struct ControllerValueCase {
    int parameter;
    int value;
    float hostValue;
};

// A switch takes any value but 0 as on; the rest take value / 127.
const ControllerValueCase kControllerValues[] = {
    {kGlideMode, 0, 0.0f},      {kGlideMode, 1, 1.0f}, {kGlideMode, 63, 1.0f},   {kGlideMode, 127, 1.0f},
    {kVolume, 0, 0.0f},         {kVolume, 127, 1.0f},  {kVolume, 1, 1 / 127.0f}, {kMod1Amount, 64, 64 / 127.0f},
    {kCutoff, 63, 63 / 127.0f},
};

// The comparison is exact, so the code has to arrive at the same float as value / 127.0f. The
// cutoff at 63 expects the plain quotient, with no rounding to its 1001 steps, and the glide mode
// is already on at 1, not from 64 upwards.
TEST(ControllerMap, ControllerValueToHostValue) {
    for (const ControllerValueCase& c : kControllerValues)
        EXPECT_EQ(controllerToHost(c.parameter, c.value), c.hostValue)
            << "parameter " << c.parameter << " value " << c.value;
}

}  // namespace
}  // namespace ostrel::params
