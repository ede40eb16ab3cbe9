#include "filters/FilterBank.h"

namespace ostrel {

namespace {

int clampDirtyMode(int mode) { return mode < 0 ? 0 : (mode > 3 ? 3 : mode); }

}  // namespace

FilterBank::FilterBank(const DspContext* ctx)
    : dirty(new DirtyFilter(ctx)),
      moog(new MoogFilter(ctx)),
      moog2(new Moog2Filter(ctx)),
      ch12db(new Ch12dbFilter(ctx)),
      x0x(new X0xFilter(ctx)),
      f8580(new Filter8580(ctx)),
      bw24db(new Bw24dbFilter(ctx)),
      ctx(ctx) {}

FilterBank::~FilterBank() {
    delete dirty;
    delete moog;
    delete moog2;
    delete ch12db;
    delete x0x;
    delete f8580;
    delete bw24db;
}

void FilterBank::configure(int type, float cutoff, float resonance, float filterParam) {
    switch (type) {
        case kDirty:
            dirty->configure(cutoff, resonance);
            break;
        case kMoog:
            moog->configure(cutoff, resonance);
            break;
        case kMoog2:
            moog2->configure(cutoff, resonance);
            break;
        case kCh12db:
            ch12db->configure(cutoff, resonance);
            break;
        case kX0x:
            x0x->configure(cutoff, resonance, filterParam);
            break;
        case kF8580:
            f8580->configure(cutoff, resonance);
            break;
        case kBw24db:
            bw24db->configure(cutoff, resonance);
            break;
        default:
            break;
    }
}

void FilterBank::clearAll() {
    dirty->clearState();
    moog->clearState();
    moog2->clearState();
    ch12db->clearState();
    x0x->clearState();
    f8580->clearState();
    bw24db->clearState();
}

void FilterBank::warmUp(int type) {
    constexpr int kWarmUpSamples = 1000;
    if (type < kDirty || type > kBw24db) return;
    for (int i = 0; i < kWarmUpSamples; ++i) processSample(type, 0.0f);
}

bool FilterBank::hasModes(int type) { return type == kDirty || type == kMoog2 || type == kCh12db || type == kF8580; }

int FilterBank::acceptedMode(int type, int mode) {
    switch (type) {
        case kDirty:
            return clampDirtyMode(mode);
        case kMoog2:
        case kCh12db:
        case kF8580:
            return mode;
        default:
            return 0;
    }
}

void FilterBank::applyMode(int type, int mode) {
    switch (type) {
        case kDirty:
            dirty->mode = clampDirtyMode(mode);
            break;
        case kMoog2:
            moog2->mode = mode;
            break;
        case kCh12db:
            ch12db->mode = mode;
            break;
        case kF8580:
            f8580->mode = mode;
            break;
        default:
            break;
    }
}

void FilterBank::sampleRateChanged() {
    f8580->setIterations(ctx->sampleRate);
    bw24db->updateSampleRate();
}

}  // namespace ostrel
