// Every MIDI controller number through the whole voice: the mapped ones set
// their own parameter and nothing else, every other number sets nothing.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/engine/EngineHarness.h"

namespace ostrel::enginetest {
namespace {

constexpr int kParameters = 94;

struct Mapping {
    int controller;
    int parameter;
};

// Typed from the controller sheet.
constexpr Mapping kMapped[] = {
    {5, 10}, {7, 1}, {8, 2}, {65, 9}, {75, 7}, {76, 8}, {80, 63}, {81, 67}, {82, 71}, {83, 75},
};

int mappedParameter(int controller) {
    for (const Mapping& m : kMapped)
        if (m.controller == controller) return m.parameter;
    return -1;
}

std::array<float, kParameters> hostValues(COstrelSynth& synth) {
    std::array<float, kParameters> values{};
    for (int i = 0; i < kParameters; ++i) values[i] = synth.getParameter(i);
    return values;
}

TEST(ControllerSweep, EachControllerSetsOnlyItsOwnParameter) {
    Voice v;
    v.send({{0x90, 60, 100, 0}});
    v.render(16);
    for (int controller = 0; controller < 128; ++controller) {
        std::vector<int> moved;
        // Both ends, so that a parameter already at one of them still moves.
        for (int value : {127, 0}) {
            const std::array<float, kParameters> before = hostValues(v.plugin());
            v.send({{0xB0, controller, value, 0}});
            v.render(1);
            const std::array<float, kParameters> after = hostValues(v.plugin());
            for (int i = 0; i < kParameters; ++i)
                if (after[i] != before[i]) moved.push_back(i);
        }
        const int expected = mappedParameter(controller);
        if (expected < 0) {
            EXPECT_TRUE(moved.empty()) << "controller " << controller << " moved parameter " << moved.front();
        } else {
            ASSERT_FALSE(moved.empty()) << "controller " << controller << " moved nothing";
            for (int i : moved) EXPECT_EQ(i, expected) << "controller " << controller;
        }
    }
}

}  // namespace
}  // namespace ostrel::enginetest
