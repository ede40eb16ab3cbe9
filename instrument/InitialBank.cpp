#include "instrument/InitialBank.h"

#include <cstdio>

#include "engine/SynthParams.h"
#include "instrument/ProgramRecord.h"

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

}  // namespace ostrel
