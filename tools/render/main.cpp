// ostrel-render: plays MIDI into a VST 2 instrument loaded through its
// exported entry, into a VST 3 bundle's instrument, or an LV2 instrument
// hosted through lilv, and writes what it renders to a WAV file.
#include <cstdio>
#include <string>

#include "tools/render/Lv2Render.h"
#include "tools/render/PluginKind.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/RenderSession.h"
#include "tools/render/Vst3Render.h"
#include "tools/vst3host/Vst3Module.h"

int main(int argc, char** argv) {
    ostrel::render::RenderOptions options;
    std::string error;
    if (!ostrel::render::parseRenderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "ostrel-render: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ostrel::render::renderUsage(), stdout);
        return 0;
    }
    if (!options.pluginPath.empty() && ostrel::vst3host::isVst3Path(options.pluginPath))
        return ostrel::render::runVst3Render(options);
    if (!options.pluginPath.empty() && options.writeMidiPath.empty() &&
        ostrel::render::namesLv2Plugin(options.pluginPath))
        return ostrel::render::runLv2Render(options);
    return ostrel::render::runRender(options);
}
