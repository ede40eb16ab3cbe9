// ostrel-preset: works on OstrelSynth's program and bank files without a host.
#include <iostream>
#include <string>
#include <vector>

#include "tools/preset/PresetTool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ostrel::preset::runPresetTool(args, std::cout, std::cerr);
}
