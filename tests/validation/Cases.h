// Every case of the suite, by group; Main.cpp lists them in running order.
#pragma once

#include <vector>

#include "tests/validation/Runner.h"

namespace ostrel::validate {

// LifecycleCases.cpp
void reloadLibraryThreeTimes(const Options&);
void createAndClose1000Instances(const Options&);
void sixtyFourInstancesAtEightRates(const Options&);

// ScanCases.cpp
void fullScan(const Options&);
void leanScan(const Options&);
void entryRefusesOldHost(const Options&);
void hostFloatStateKept(const Options&);

// BlockCases.cpp
void sameOutputForEveryBlockSize(const Options&);
void filtersFiniteAtFullResonance(const Options&);

// HostCallCases.cpp
void sampleRateChangesWhileSounding(const Options&);
void mainsInAnyOrder(const Options&);
void callsBeforeResume(const Options&);
void unusableSampleRates(const Options&);
void accumulatingAddsWhatReplacingWrites(const Options&);
void controllersReportAutomation(const Options&);

// ParameterCases.cpp
void randomValuesEvery32Frames(const Options&);
void valuesOutsideTheRange(const Options&);
void everyStepHasItsOwnText(const Options&);

// SilenceCases.cpp
void silentWithoutNote(const Options&);
void exactZeroAfterRelease(const Options&);

// StateCases.cpp
void bankChunkRoundTrip(const Options&);
void programChunkRoundTrip(const Options&);
void rendersMatchAfterRestore(const Options&);
void wrongChunkSizesRefused(const Options&);

// ProgramCases.cpp
void programChangesWhileSounding(const Options&);

// EventCases.cpp
void lateEventsNeverDeafen(const Options&);

// Vst3Cases.cpp: the cases for a VST 3 bundle, which replace all of the above.
const std::vector<Case>& vst3Cases();

// ChunkTools.cpp: the cross-binary helpers behind --dump-chunk and
// --render-with-chunk; both answer a process exit code.
int dumpChunk(const Options&, const char* file);
int renderWithChunk(const Options&, const char* chunkFile, const char* outFile);

}  // namespace ostrel::validate
