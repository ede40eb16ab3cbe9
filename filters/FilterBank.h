// The filter stage: one object of each model in the type list, selected per
// call by the filter type (0 and unknown types pass the signal through).
// Every object keeps its coefficients, state and mode whether selected or not.
#pragma once

#include <concepts>
#include <cstddef>
#include <tuple>
#include <type_traits>

#include "engine/DspContext.h"
#include "filters/FilterTypes.h"

namespace ostrel {

// What every model offers: configure(cutoff, resonance), or with the filter
// parameter as a third argument where the model reads it; a per-sample
// processSample; clearState. A model that keeps rate-derived constants of its
// own refreshes them in updateSampleRate(); a model with modes has an int
// `mode` that its processSample reads.
template <class M>
concept FilterModel = requires(M m, float x) {
    { m.processSample(x) } -> std::same_as<float>;
    m.clearState();
};

template <class M>
concept TakesFilterParam = requires(M m, float c) {
    m.configure(c, c, c);
};

template <class M>
concept HasModeField = requires(M m) {
    { m.mode } -> std::same_as<int&>;
};

class FilterBank {
public:
    // Builds every model; call outside the audio thread.
    explicit FilterBank(const DspContext* ctx);
    FilterBank(const FilterBank&) = delete;
    FilterBank& operator=(const FilterBank&) = delete;

    // Calls onModel with the model of `type`, or onNone for 0 and unknown types;
    // both answer the same type. The choice costs a few compares, so a loop
    // over many samples should make it once, outside.
    template <class OnModel, class OnNone>
    std::invoke_result_t<OnNone&> visit(int type, OnModel&& onModel, OnNone&& onNone) {
        return visitFrom<0>(type, onModel, onNone);
    }

    // Recomputes the selected model's coefficients; the caller decides when.
    void configure(int type, float cutoff, float resonance, float filterParam);

    float processSample(int type, float x) {
        return visit(
            type, [x](auto& model) { return model.processSample(x); }, [x] { return x; });
    }

    void clearAll();
    // Runs the selected model on silence, as a resume does after clearing.
    void warmUp(int type);

    // Writes the mode the type accepts into the selected model, if it has modes.
    void applyMode(int type, int mode);

    // The context already holds the new rate; refreshes the models that keep
    // rate-derived constants of their own.
    void sampleRateChanged();

    template <class Model>
    Model& model() {
        return std::get<Model>(models);
    }
    template <class Model>
    const Model& model() const {
        return std::get<Model>(models);
    }

private:
    template <class Model>
    static void configureModel(Model& model, float cutoff, float resonance, float filterParam) {
        if constexpr (TakesFilterParam<Model>)
            model.configure(cutoff, resonance, filterParam);
        else
            model.configure(cutoff, resonance);
    }

    template <std::size_t I, class OnModel, class OnNone>
    std::invoke_result_t<OnNone&> visitFrom(int type, OnModel& onModel, OnNone& onNone) {
        if constexpr (I == kFilterModelCount) {
            return onNone();
        } else {
            if (type == std::get<I>(kFilterTypes).code) return onModel(std::get<I>(models));
            return visitFrom<I + 1>(type, onModel, onNone);
        }
    }

    FilterModels models;
};

}  // namespace ostrel
