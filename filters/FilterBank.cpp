/*
 * Sends a call either to the one model its type selects, through visit, or to the whole tuple,
 * through forEachModel. Clearing and rate changes take the second path, so a model selected later
 * holds neither old state nor old rate constants.
 */
#include "filters/FilterBank.h"

#include <type_traits>

namespace ostrel {

namespace {

template <class Model>
constexpr bool rowFitsModel(const FilterType<Model>& row) {
    return FilterModel<Model> && HasModeField<Model> == (row.modes != ModeRule::LowPassOnly);
}
static_assert(std::apply([](const auto&... row) { return (rowFitsModel(row) && ...); }, kFilterTypes),
              "every model offers the filter operations and has a mode field exactly when its row gives it modes");

// The type_identity argument only lets the compiler deduce the model list. The context must
// outlive the bank, since models such as Ch12dbFilter keep the pointer.
template <class... Model>
std::tuple<Model...> buildModels(const DspContext* ctx, std::type_identity<std::tuple<Model...>>) {
    return std::tuple<Model...>(Model(ctx)...);
}

template <class Models, class F>
void forEachModel(Models& models, F f) {
    std::apply([&f](auto&... model) { (f(model), ...); }, models);
}

}  // namespace

FilterBank::FilterBank(const DspContext* ctx) : models(buildModels(ctx, std::type_identity<FilterModels>{})) {}

void FilterBank::configure(int type, float cutoff, float resonance, float filterParam) {
    visit(
        type, [&](auto& model) { configureModel(model, cutoff, resonance, filterParam); }, [] {});
}

void FilterBank::clearAll() {
    forEachModel(models, [](auto& model) { model.clearState(); });
}

void FilterBank::warmUp(int type) {
    constexpr int kWarmUpSamples = 1000;
    visit(
        type,
        [](auto& model) {
            for (int i = 0; i < kWarmUpSamples; ++i) model.processSample(0.0f);
        },
        [] {});
}

void FilterBank::applyMode(int type, int mode) {
    visit(
        type,
        [type, mode](auto& model) {
            // A request of 7 becomes 3 for type 1 but stays 7 for type 4, whose processSample then
            // returns 0.
            if constexpr (HasModeField<std::remove_reference_t<decltype(model)>>)
                model.mode = acceptedFilterMode(type, mode);
        },
        [] {});
}

// Does not call configure: Bw24dbFilter, for one, keeps coefficients of the old rate until the
// caller configures it.
void FilterBank::sampleRateChanged() {
    forEachModel(models, [](auto& model) {
        if constexpr (requires { model.updateSampleRate(); }) model.updateSampleRate();
    });
}

}  // namespace ostrel
