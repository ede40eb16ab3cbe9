// One run of ostrel-render: load, set up as a host does, render or list,
// close, report. Answers the process exit code.
#pragma once

#include "tools/render/RenderOptions.h"

namespace ostrel::render {

int runRender(const RenderOptions& options);

}  // namespace ostrel::render
