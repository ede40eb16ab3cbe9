/*
 * Fills a bank with numbered copies of the engine's default settings, and answers what host value
 * each parameter has in them. Both go through paramsToRecord, so the bank and the reset values
 * come from the same defaults.
 */
#include "instrument/InitialBank.h"

#include <cstdio>

#include "engine/SynthParams.h"
#include "instrument/ProgramRecord.h"
#include "params/ParamMapping.h"

namespace ostrel {

void fillInitialBank(SynthProgram* programs, float nyquist) {
    const SynthParams initial(nyquist);
    for (int n = 0; n < kNumPrograms; ++n) {
        char name[sizeof(programs[n].name)] = {};
        std::snprintf(name, sizeof(name), "OstrelSynth #%d", n + 1);
        copyIntoShared(programs[n].name, name, sizeof(name));
        paramsToRecord(initial, programs[n]);
    }
}

namespace {

// Any rate gives the same host values (the cutoff reads back as its top).
constexpr float kReferenceNyquist = 22050.0f;

struct InitialValues {
    float values[params::kNumParams];

    InitialValues() {
        SynthProgram record{};
        paramsToRecord(SynthParams(kReferenceNyquist), record);
        // The channel is not part of a record, so it is set apart and the loop starts at 1.
        values[params::kChannel] = params::channelToHost(0);
        for (int index = 1; index < params::kNumParams; ++index)
            values[index] = params::readParameter(index, record, kReferenceNyquist);
    }
};

}  // namespace

float initialParameterValue(int index) {
    // Built on the first call; C++ makes concurrent first calls wait for it.
    static const InitialValues initial;
    return index >= 0 && index < params::kNumParams ? initial.values[index] : 0.0f;
}

}  // namespace ostrel
