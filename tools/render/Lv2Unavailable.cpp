// The build without liblilv: it names LV2 instruments but cannot play them.
#include <cstdio>

#include "tools/render/Lv2Render.h"

namespace ostrel::render {

int runLv2Render(const RenderOptions& options) {
    std::fprintf(stderr,
                 "ostrel-render: '%s' names an LV2 plug-in, and this ostrel-render was built without LV2 "
                 "hosting (liblilv-dev)\n",
                 options.pluginPath.c_str());
    return 1;
}

}  // namespace ostrel::render
