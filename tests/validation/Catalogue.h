// What a host expects to list for each of the 94 parameters: name, unit label
// and, for the stepped ones, how many values a host value can select.
#pragma once

#include <string>

namespace ostrel::validate {

constexpr int kParameterCount = 94;
constexpr int kProgramCount = 128;
constexpr int kProgramChunkBytes = 428;
constexpr int kBankChunkBytes = kProgramCount * kProgramChunkBytes;  // the records alone
// The bank chunk as the plug-in saves it: the records, then tag "OsSt",
// version 1, current program and MIDI channel (32-bit little-endian each).
constexpr int kBankTrailerBytes = 16;
constexpr int kBankStateChunkBytes = kBankChunkBytes + kBankTrailerBytes;

const char* expectedParameterName(int index);
const char* expectedParameterLabel(int index);

// How a host value selects the steps of a parameter.
struct Steps {
    enum Kind {
        Continuous,  // a scaled float: no steps to list
        Rounded,     // integer round(count * x): x = k / count selects step k
        List,        // list of count entries: x = k / count selects entry k
        Switch,      // off below 0.5, on from 0.5
        Cutoff,      // 1001 steps of floor(1000 * x)
    } kind;
    int count;  // number of distinct values
    // The host value that selects step k (0 <= k < count).
    float hostValue(int k) const;
};

Steps parameterSteps(int index);

}  // namespace ostrel::validate
