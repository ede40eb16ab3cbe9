// The sample-rate values one plug-in instance renders with. Every instance
// keeps its own, so two instances at different rates never disturb each
// other; the wave tables they point at are shared per rate and immutable.
#pragma once

namespace ostrel {

struct RateTables;

struct DspContext {
    float sampleRate = 44100.0f;
    float nyquist = 22050.0f;
    float invSampleRate = 1.0f / 44100.0f;
    float twoOverSampleRate = 2.0f / 44100.0f;
    float pi = 3.14159274f;
    float piOverSampleRate = 3.14159274f / 44100.0f;
    const RateTables* tables = nullptr;

    // Recomputes the scalars for a rate, in the engine's single-precision steps.
    void setRate(float rate);
};

}  // namespace ostrel
