/*
 * Holds the expected side of the parameter checks: names and unit labels in tables keyed by
 * parameter number, and a rule that gives each number its stepping scheme. A caller asks
 * parameterSteps for an index, then feeds step numbers to hostValue, which turns them into the
 * value between 0 and 1 that a host would send. Names and step counts of the modulation slots are
 * both worked out from the index less 61, so the two layouts must change together.
 */
#include "tests/validation/Catalogue.h"

#include <algorithm>

namespace ostrel::validate {
namespace {

// A row carries no number; its position in kFixed is the parameter index, so inserting or moving
// one shifts those after it.
struct Entry {
    const char* name;
    const char* label;
};

// Indices 0..60 and 93; the modulation slots 61..92 follow a pattern.
const Entry kFixed[61] = {
    {"Channel", ""},       {"Volume", ""},        {"Panning", ""},
    {"Coarse", "Notes"},   {"Fine", "Cents"},     {"F.Type", ""},
    {"F.Mode", ""},        {"Cutoff", "Hz"},      {"Q", ""},
    {"G.Mode", ""},        {"G.Speed", "sec"},    {"A.Mode", ""},
    {"A.Speed", "ms"},     {"Coarse 1", "Notes"}, {"Fine 1", "Cents"},
    {"Wave 1", "Shape"},   {"Pw 1", "%"},         {"Volume 1", ""},
    {"Ring 1", ""},        {"Sync 1", ""},        {"Coarse 2", "Notes"},
    {"Fine 2", "Cents"},   {"Wave 2", "Shape"},   {"Pw 2", "%"},
    {"Volume 2", ""},      {"Ring 2", ""},        {"Sync 2", ""},
    {"Coarse 3", "Notes"}, {"Fine 3", "Cents"},   {"Wave 3", "Shape"},
    {"Pw 3", "%"},         {"Volume 3", ""},      {"Ring 2", ""},
    {"Sync 3", ""},        {"Env1 A", "sec"},     {"Env1 H", "sec"},
    {"Env1 D", "sec"},     {"Env1 S", ""},        {"Env1 R", "sec"},
    {"MEnv1 A", "sec"},    {"MEnv1 H", "sec"},    {"MEnv1 D", "sec"},
    {"MEnv1 S", ""},       {"MEnv1 R", "sec"},    {"MEnv2 A", "sec"},
    {"MEnv2 H", "sec"},    {"MEnv2 D", "sec"},    {"MEnv2 S", ""},
    {"MEnv2 R", "sec"},    {"L1 Speed", "Hz"},    {"L1 Wave", "Shape"},
    {"L1 Pw", "%"},        {"L1 Trig.", ""},      {"L2 Speed", "Hz"},
    {"L2 Wave", "Shape"},  {"L2 Pw", "%"},        {"L2 Trig.", ""},
    {"Coarse H", "Notes"}, {"Fine H", "Cents"},   {"Wave H", "Shape"},
    {"Pw H", "%"},
};

// The row is the slot and the column the field within it, in the order that parameterSteps
// switches on.
const char* const kSlotNames[8][4] = {
    {"M1 Src.", "M1 Dest.", "M1 Amnt.", "M1 Mul."}, {"M2 Src.", "M2 Dest.", "M2 Amnt.", "M2 Mul."},
    {"M3 Src.", "M3 Dest.", "M3 Amnt.", "M3 Mul."}, {"M4 Src.", "M4 Dest.", "M4 Amnt.", "M4 Mul."},
    {"M5 Src.", "M5 Dest.", "M5 Amnt.", "M5 Mul."}, {"M6 Src.", "M6 Dest.", "M6 Amnt.", "M6 Mul."},
    {"M7 Src.", "M7 Dest.", "M7 Amnt.", "M7 Mul."}, {"M8 Src.", "M8 Dest.", "M8 Amnt.", "M8 Mul."},
};

bool isOneOf(int index, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), index) != set.end();
}

}  // namespace

const char* expectedParameterName(int index) {
    if (index < 0 || index >= kParameterCount) return "Unknown";
    if (index <= 60) return kFixed[index].name;
    // Must come before the slot arithmetic, where 93 would give row 8, past the table. Index 70,
    // by contrast, is 9 past the first slot parameter: 9 / 4 picks row 2 and 9 % 4 column 1, "M3
    // Dest.".
    if (index == 93) return "F.Param.";
    return kSlotNames[(index - 61) / 4][(index - 61) % 4];
}

const char* expectedParameterLabel(int index) {
    if (index < 0 || index > 60) return "";
    return kFixed[index].label;
}

float Steps::hostValue(int k) const {
    switch (kind) {
        case Switch:
            return k ? 1.0f : 0.0f;
        case Cutoff:
            // The middle of step k: floor(1000 x) lands on k whatever the rounding of k / 1000.
            return std::min(1.0f, ((float)k + 0.5f) / 1000.0f);
        // Dividing by count - 1 reaches both ends, so step 100 of 201 is 0.5. A List divides by
        // count and its last entry stays below 1: entry 4 of 5 is 0.8.
        case Rounded:
            return (float)k / (float)(count - 1);
        case List:
            return (float)k / (float)count;
        default:
            // Continuous comes with count 0; the lower bound keeps the divisor from being -1.
            return (float)k / (float)std::max(1, count - 1);
    }
}

Steps parameterSteps(int index) {
    if (index == 0) return {Steps::Rounded, 16};
    if (isOneOf(index, {3, 13, 20, 27, 57})) return {Steps::Rounded, 101};
    if (isOneOf(index, {4, 14, 21, 28, 58})) return {Steps::Rounded, 201};
    if (index == 5) return {Steps::List, 8};
    if (index == 6) return {Steps::List, 4};
    if (index == 7) return {Steps::Cutoff, 1001};
    if (isOneOf(index, {9, 18, 19, 25, 26, 32, 33, 52, 56})) return {Steps::Switch, 2};
    if (index == 11) return {Steps::List, 9};
    if (index == 12) return {Steps::Rounded, 501};
    if (isOneOf(index, {15, 22, 29, 50, 54, 59})) return {Steps::List, 5};
    // 65537 values make the divisor 65536, a power of two, so these host values are exact floats.
    if (isOneOf(index, {16, 23, 30, 51, 55, 60})) return {Steps::Rounded, 65537};
    if (index >= 61 && index <= 92) {
        switch ((index - 61) % 4) {
            case 0:
                return {Steps::List, 10};
            case 1:
                return {Steps::List, 17};
            case 2:
                return {Steps::Rounded, 201};
            default:
                return {Steps::Rounded, 101};
        }
    }
    // Also the answer for 93 and for an index outside the table.
    return {Steps::Continuous, 0};
}

}  // namespace ostrel::validate
