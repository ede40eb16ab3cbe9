// The host's options as the UI reads them: the scale factor it draws its own
// windows at (ui:scaleFactor, a float), given at instantiation in the
// options feature and possibly again later through the options interface.
// Every other option is passed over.
//
// Threads: the host's UI thread.
#pragma once

#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <optional>

namespace ostrel::lv2 {

class UiOptions {
public:
    explicit UiOptions(const LV2_URID_Map& map);

    // The scale factor in a list of options ending with a zeroed one (a key
    // of 0); nothing when none is there, or none with a float of the
    // instance. A null list has none.
    std::optional<float> scaleFactorIn(const LV2_Options_Option* options) const;

    // The options interface's answers, as bits of LV2_Options_Status: set()
    // takes a scale factor (BAD_VALUE for one that is not a float, BAD_KEY
    // for any other key, BAD_SUBJECT for another context); get() fills in
    // the scale the editor draws at, kept in `answer` for the host to read.
    uint32_t set(const LV2_Options_Option* options, std::optional<float>& factor) const;
    uint32_t get(LV2_Options_Option* options, const float& answer) const;

private:
    // What one option is to the UI.
    enum class Reading { scaleFactor, badValue, badKey, badSubject };
    Reading read(const LV2_Options_Option& option) const;

    LV2_URID scaleFactorKey;
    LV2_URID floatType;
};

}  // namespace ostrel::lv2
