#include "engine/Lfo.h"

namespace ostrel {

Lfo::Lfo(const DspContext* ctx)
    : ctx(ctx), rampBipolar(sharedTables().rampBipolar), sine65536(sharedTables().sine65536) {
    setRate(0.05f);
}

}  // namespace ostrel
