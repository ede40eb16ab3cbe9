// One run of ostrel-render on a VST 3 bundle: the same options as for a
// VST 2 plug-in, through the VST 3 host.
#pragma once

#include "tools/render/RenderOptions.h"

namespace ostrel::render {

int runVst3Render(const RenderOptions& options);

}  // namespace ostrel::render
