/*
 * Fills in what the member initialisers leave open: all of envTimes, which would otherwise be
 * indeterminate, two oscillators' coarse offsets and the cutoff.
 */
#include "engine/SynthParams.h"

namespace ostrel {

SynthParams::SynthParams() : SynthParams(22050.0f) {}

SynthParams::SynthParams(float nyquist) : cutoff(nyquist) {
    oscParams[1].coarse = 12;
    oscParams[2].coarse = -12;
    const float amplitude[kNumEnvStages] = {0.01f, 0.02f, 0.23f, 0.75f, 0.5f};
    for (int stage = 0; stage < kNumEnvStages; ++stage) {
        envTimes[stage][0] = amplitude[stage];
        envTimes[stage][1] = 0.0f;
        envTimes[stage][2] = 0.0f;
    }
}

}  // namespace ostrel
