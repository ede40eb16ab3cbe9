// ostrel-render for an LV2 instrument, hosted through lilv: found by URI
// (LV2_PATH, or the usual folders) or by bundle folder, instantiated with
// the URID map, given the MIDI as one Atom sequence per block at each
// event's frame, its control ports set from --preset (a preset's URI or
// label) and --param (a port's index, symbol or name, and a value in the
// port's own units or a scale point's label). Answers the exit code.
#pragma once

#include "tools/render/RenderOptions.h"

namespace ostrel::render {

int runLv2Render(const RenderOptions& options);

}  // namespace ostrel::render
