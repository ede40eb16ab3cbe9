// The filter types a program can select, one row each: the code stored in a
// program, the name the "F.Type" list shows, the model class and how the
// model takes a mode. Code 0, "None", selects no model and passes the signal
// through. The filter bank, the render loop's choice of model, the value list
// and the mode rule all read this list, so a new model is a row here (and its
// header among the includes) besides the model's own files.
#pragma once

#include <array>
#include <cstddef>
#include <tuple>

#include "filters/Bw24dbFilter.h"
#include "filters/Ch12dbFilter.h"
#include "filters/DirtyFilter.h"
#include "filters/Filter8580.h"
#include "filters/Moog2Filter.h"
#include "filters/MoogFilter.h"
#include "filters/X0xFilter.h"

namespace ostrel {

// How a model takes a requested mode (0 Low, 1 Band, 2 High, 3 Notch).
enum class ModeRule {
    LowPassOnly,  // the model has no mode; the request is kept as 0
    Clamped,      // the model takes the request clamped to 0..3
    AsGiven,      // the model takes the request as it is; outside 0..3 it is silent
};

template <class M>
struct FilterType {
    using Model = M;
    int code;
    const char* name;
    ModeRule modes;
};

inline constexpr int kNoFilter = 0;
inline constexpr const char* kNoFilterName = "None";
inline constexpr int kLastFilterMode = 3;

// Stored in programs by code, so a row keeps its code for good: a new model
// takes the next one, at the end.
inline constexpr std::tuple kFilterTypes{
    FilterType<DirtyFilter>{1, "Dirty", ModeRule::Clamped},
    FilterType<MoogFilter>{2, "Moog", ModeRule::LowPassOnly},
    FilterType<Moog2Filter>{3, "Moog2", ModeRule::AsGiven},
    FilterType<Ch12dbFilter>{4, "Ch12db", ModeRule::AsGiven},
    FilterType<X0xFilter>{5, "x0x", ModeRule::LowPassOnly},
    FilterType<Filter8580>{6, "8580", ModeRule::AsGiven},
    FilterType<Bw24dbFilter>{7, "Bw24db", ModeRule::LowPassOnly},
};

inline constexpr std::size_t kFilterModelCount = std::tuple_size_v<decltype(kFilterTypes)>;
// With "None".
inline constexpr std::size_t kFilterTypeCount = kFilterModelCount + 1;

// The model classes in list order, as the filter bank holds them.
template <class Rows>
struct ModelsOfRows;
template <class... M>
struct ModelsOfRows<const std::tuple<FilterType<M>...>> {
    using type = std::tuple<M...>;
};
using FilterModels = ModelsOfRows<decltype(kFilterTypes)>::type;

template <class Model>
inline constexpr int filterTypeCode = std::get<FilterType<Model>>(kFilterTypes).code;

namespace detail {

// The codes run 1, 2, 3... in list order, so that a code finds its row by position.
constexpr bool codesFollowTheRows() {
    return std::apply(
        [](const auto&... row) {
            int expected = kNoFilter;
            return ((row.code == ++expected) && ...);
        },
        kFilterTypes);
}
static_assert(codesFollowTheRows());

struct FilterTypeFacts {
    const char* name;
    ModeRule modes;
};

// Indexed by code.
inline constexpr std::array<FilterTypeFacts, kFilterTypeCount> kFactsByCode = std::apply(
    [](const auto&... row) {
        return std::array<FilterTypeFacts, kFilterTypeCount>{FilterTypeFacts{kNoFilterName, ModeRule::LowPassOnly},
                                                             FilterTypeFacts{row.name, row.modes}...};
    },
    kFilterTypes);

}  // namespace detail

// The names by code, as the "F.Type" value list shows them.
constexpr std::array<const char*, kFilterTypeCount> filterTypeNames() {
    std::array<const char*, kFilterTypeCount> names{};
    for (std::size_t code = 0; code < kFilterTypeCount; ++code) names[code] = detail::kFactsByCode[code].name;
    return names;
}

// A code outside the list (a damaged program can hold anything) selects no model.
constexpr ModeRule modeRuleOf(int type) {
    if (type < 0 || type >= static_cast<int>(kFilterTypeCount)) return ModeRule::LowPassOnly;
    return detail::kFactsByCode[static_cast<std::size_t>(type)].modes;
}

constexpr bool filterHasModes(int type) { return modeRuleOf(type) != ModeRule::LowPassOnly; }

constexpr int acceptedMode(ModeRule rule, int mode) {
    switch (rule) {
        case ModeRule::Clamped:
            return mode < 0 ? 0 : (mode > kLastFilterMode ? kLastFilterMode : mode);
        case ModeRule::AsGiven:
            return mode;
        case ModeRule::LowPassOnly:
            break;
    }
    return 0;
}

// The mode a request ends up as under a filter type: what the selected model
// is given, and what the program stores and reports.
constexpr int acceptedFilterMode(int type, int mode) { return acceptedMode(modeRuleOf(type), mode); }

}  // namespace ostrel
