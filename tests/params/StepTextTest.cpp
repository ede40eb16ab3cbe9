// A host that lists a stepped parameter's value texts must be able to tell
// every step from the next, and the step counts the catalogue announces must
// be what the host values can actually select.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "params/ParamCatalogue.h"
#include "params/ParamFields.h"
#include "params/ParamMapping.h"

namespace ostrel::params {
namespace {

constexpr float kNyquist44k = 22050.0f;
constexpr int kSamplesPerStep = 8;

struct Step {
    int64_t key;  // orders engine values: the int, or the float's value
    std::string text;
};

// One entry per host value on a grid several times finer than the steps.
std::vector<Step> sweep(int index, int steps) {
    std::vector<Step> visited;
    const int points = kSamplesPerStep * steps;
    for (int j = 0; j <= points; ++j) {
        const float x = static_cast<float>(j) / static_cast<float>(points);
        SynthProgram rec{};
        rec.filterType = 4;  // a type that keeps every filter mode
        int channel = 0;
        if (index == kChannel)
            channel = channelFromHost(x);
        else
            storeParameter(index, x, rec, kNyquist44k);
        const FieldValue v = readField(rec, index);
        int64_t key = index == kChannel ? channel : v.asInt;
        if (v.type == FieldValue::Type::Float) key = static_cast<int64_t>(static_cast<double>(v.asFloat) * 1e6);
        char text[9];
        formatParameterDisplay(index, rec, channel, text);
        visited.push_back({key, text});
    }
    return visited;
}

class StepTextTest : public ::testing::TestWithParam<int> {};

TEST_P(StepTextTest, EveryStepIsReachedAndShowsItsOwnText) {
    const int index = GetParam();
    const ParamDescriptor& d = kParamDescriptors[index];
    const std::vector<Step> visited = sweep(index, d.steps);

    std::vector<Step> distinct;
    for (const Step& s : visited) {
        if (!distinct.empty()) {
            ASSERT_GE(s.key, distinct.back().key) << d.name << ": a larger host value selected a lower step";
            if (s.key == distinct.back().key) {
                ASSERT_EQ(s.text, distinct.back().text) << d.name << ": one step, two texts";
                continue;
            }
        }
        distinct.push_back(s);
    }
    EXPECT_EQ(static_cast<int>(distinct.size()), d.steps) << d.name;

    std::set<std::string> texts;
    for (const Step& s : distinct) {
        if (!texts.insert(s.text).second) ADD_FAILURE() << d.name << ": two steps show \"" << s.text << "\"";
    }
}

std::vector<int> steppedParameters() {
    std::vector<int> indices;
    for (int i = 0; i < kNumParams; ++i) {
        if (kParamDescriptors[i].steps != kContinuous) indices.push_back(i);
    }
    return indices;
}

INSTANTIATE_TEST_SUITE_P(SteppedParameters, StepTextTest, ::testing::ValuesIn(steppedParameters()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "index" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace ostrel::params
