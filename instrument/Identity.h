// What the instrument calls itself, whatever format carries it.
#pragma once

#include <cstdint>

namespace ostrel {

constexpr const char* kInstrumentName = "OstrelSynth";
constexpr const char* kVendorName = "Quarid Software";
constexpr const char* kProductName = "OstrelSynth";
// Version 1.0.0.0 as four decimal digits.
constexpr int32_t kInstrumentVersion = 1000;

}  // namespace ostrel
