/*
 * Handles the scale factor, the one option the UI knows, in the host's option arrays. read()
 * judges a single entry; scaleFactorIn() uses it to pick out the factor and skips everything else,
 * while set() also reports the faults it finds. get() goes the other way and points the host's
 * entry at the UI's value.
 */
#include "lv2ui/UiOptions.h"

#include <lv2/atom/atom.h>
#include <lv2/ui/ui.h>

#include <cstring>

namespace ostrel::lv2 {

namespace {

// An entry with key 0 closes the array.
bool ends(const LV2_Options_Option& option) { return option.key == 0; }

float floatOf(const LV2_Options_Option& option) {
    float value = 0.0f;
    std::memcpy(&value, option.value, sizeof value);  // the host's value need not be aligned
    return value;
}

}  // namespace

UiOptions::UiOptions(const LV2_URID_Map& map)
    : scaleFactorKey(map.map(map.handle, LV2_UI__scaleFactor)), floatType(map.map(map.handle, LV2_ATOM__Float)) {}

UiOptions::Reading UiOptions::read(const LV2_Options_Option& option) const {
    // A key the host could not map is 0 and must match nothing.
    if (option.key != scaleFactorKey || scaleFactorKey == 0) return Reading::badKey;
    if (option.context != LV2_OPTIONS_INSTANCE) return Reading::badSubject;
    // The size is settled here, before floatOf() copies that many bytes.
    if (option.type != floatType || option.size != sizeof(float) || !option.value) return Reading::badValue;
    return Reading::scaleFactor;
}

std::optional<float> UiOptions::scaleFactorIn(const LV2_Options_Option* options) const {
    std::optional<float> factor;
    // If the factor appears twice, the later entry wins.
    for (const LV2_Options_Option* o = options; o && !ends(*o); ++o)
        if (read(*o) == Reading::scaleFactor) factor = floatOf(*o);
    return factor;
}

// Faults add up as bits and do not stop the loop: an unknown key beside a valid factor gives
// ERR_BAD_KEY and still sets factor.
uint32_t UiOptions::set(const LV2_Options_Option* options, std::optional<float>& factor) const {
    uint32_t status = LV2_OPTIONS_SUCCESS;
    for (const LV2_Options_Option* o = options; o && !ends(*o); ++o) {
        switch (read(*o)) {
            case Reading::scaleFactor:
                factor = floatOf(*o);
                break;
            case Reading::badValue:
                status |= LV2_OPTIONS_ERR_BAD_VALUE;
                break;
            case Reading::badKey:
                status |= LV2_OPTIONS_ERR_BAD_KEY;
                break;
            case Reading::badSubject:
                status |= LV2_OPTIONS_ERR_BAD_SUBJECT;
                break;
        }
    }
    return status;
}

// The host receives the address of answer, not a copy, so it must refer to something that outlives
// the call, as the Ui's shownScale does.
uint32_t UiOptions::get(LV2_Options_Option* options, const float& answer) const {
    uint32_t status = LV2_OPTIONS_SUCCESS;
    for (LV2_Options_Option* o = options; o && !ends(*o); ++o) {
        if (o->key != scaleFactorKey || scaleFactorKey == 0) {
            status |= LV2_OPTIONS_ERR_BAD_KEY;
        } else if (o->context != LV2_OPTIONS_INSTANCE) {
            status |= LV2_OPTIONS_ERR_BAD_SUBJECT;
        } else {
            o->size = sizeof answer;
            o->type = floatType;
            o->value = &answer;
        }
    }
    return status;
}

}  // namespace ostrel::lv2
