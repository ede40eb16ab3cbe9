// Where a render goes and what the tool says of it afterwards, the same for
// every kind of plug-in it hosts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "tools/common/WavFile.h"
#include "tools/render/RenderOptions.h"

namespace ostrel::render {

// "--out -": the WAV goes to standard output and the report to standard error.
bool writesToStandardOutput(const RenderOptions& options);

// A bad output place is reported before the work, not after it.
bool outputPlaceUsable(const RenderOptions& options, std::string& error);

bool writeOutput(const RenderOptions& options, const wav::FloatWav& wav, std::string& error);

// Prints the file's length and levels; answers the stream the report goes
// to, for whatever the caller adds.
std::FILE* reportLevels(const RenderOptions& options, const wav::FloatWav& wav, size_t eventCount);

}  // namespace ostrel::render
