// The filter stage: one object of each of the seven models, selected per call
// by the filter type (0 and unknown types pass the signal through). Every
// object keeps its coefficients, state and mode whether selected or not.
#pragma once

#include "dsp/DspContext.h"
#include "filters/Bw24dbFilter.h"
#include "filters/Ch12dbFilter.h"
#include "filters/DirtyFilter.h"
#include "filters/Filter8580.h"
#include "filters/Moog2Filter.h"
#include "filters/MoogFilter.h"
#include "filters/X0xFilter.h"

namespace ostrel {

class FilterBank {
public:
    enum Type { kNone = 0, kDirty = 1, kMoog = 2, kMoog2 = 3, kCh12db = 4, kX0x = 5, kF8580 = 6, kBw24db = 7 };

    // Allocates the seven models; call outside the audio thread.
    explicit FilterBank(const DspContext* ctx);
    ~FilterBank();
    FilterBank(const FilterBank&) = delete;
    FilterBank& operator=(const FilterBank&) = delete;

    // Recomputes the selected model's coefficients; the caller decides when.
    void configure(int type, float cutoff, float resonance, float filterParam);

    float processSample(int type, float x) {
        switch (type) {
            case kDirty:
                return dirty->processSample(x);
            case kMoog:
                return moog->processSample(x);
            case kMoog2:
                return moog2->processSample(x);
            case kCh12db:
                return ch12db->processSample(x);
            case kX0x:
                return x0x->processSample(x);
            case kF8580:
                return f8580->processSample(x);
            case kBw24db:
                return bw24db->processSample(x);
            default:
                return x;
        }
    }

    void clearAll();
    // Runs the selected model on silence, as a resume does after clearing.
    void warmUp(int type);

    static bool hasModes(int type);
    // The mode a request ends up as for a type; low-pass-only types report 0.
    static int acceptedMode(int type, int mode);
    // Writes the mode into the selected model, if it has modes.
    void applyMode(int type, int mode);

    // The context already holds the new rate; refreshes the two models that
    // keep rate-derived constants of their own.
    void sampleRateChanged();

    DirtyFilter* dirty;
    MoogFilter* moog;
    Moog2Filter* moog2;
    Ch12dbFilter* ch12db;
    X0xFilter* x0x;
    Filter8580* f8580;
    Bw24dbFilter* bw24db;

private:
    const DspContext* ctx;
};

}  // namespace ostrel
