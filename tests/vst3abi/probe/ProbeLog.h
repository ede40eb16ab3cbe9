// The probe's record of what a host calls: one line per call, appended to the
// file named by OSTREL_PROBE_LOG (nothing when it is unset). process() never
// writes: it fills ProcessRecord, written out when processing stops. Other
// calls are logged on whatever thread the host makes them, as that thread is
// part of what the probe measures.
#pragma once

#include <cstdarg>

#include "vst3/abi/Types.h"

namespace probe {

void openLog();
void closeLog();
// printf-style; adds the calling thread ("main" for the thread that loaded
// the module, "t1", "t2"... for others) and a newline.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The name of a known interface or class ID, or its four words in hex.
const char* uidName(const void* tuid, char (&buffer)[40]);

}  // namespace probe
