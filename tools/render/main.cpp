// ostrel-render: plays MIDI into a VST 2 instrument loaded through its
// exported entry and writes what it renders to a WAV file.
#include <cstdio>
#include <string>

#include "tools/render/RenderOptions.h"
#include "tools/render/RenderSession.h"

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
    return ostrel::render::runRender(options);
}
