/*
 * Derives the scalars in float from rate, a divisor that must be nonzero; tables stays untouched.
 */
#include "dsp/DspContext.h"

#include "dsp/Pi.h"

namespace ostrel {

void DspContext::setRate(float rate) {
    pi = singlePrecisionPi();
    sampleRate = rate;
    nyquist = rate * 0.5f;
    invSampleRate = 1.0f / rate;
    twoOverSampleRate = 1.0f / nyquist;
    piOverSampleRate = pi / rate;
}

}  // namespace ostrel
