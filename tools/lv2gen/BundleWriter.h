// The Turtle of the LV2 bundle, written from the parameter catalogue, the
// initial program (the ports' defaults) and the factory bank (the presets).
#pragma once

#include <string>
#include <vector>

#include "plugin/SynthProgram.h"

namespace ostrel::lv2gen {

struct BundleSource {
    SynthProgram initial;
    std::vector<SynthProgram> factory;  // one preset each, program 0 first
    float nyquist;                      // the rate the records' cutoffs were set at
};

struct BundleFile {
    std::string name;  // file name inside the bundle
    std::string text;
};

// manifest.ttl, the plug-in's and the UI's descriptions, the presets.
std::vector<BundleFile> writeBundle(const BundleSource& source);

// The preset names as the bundle labels them: the program names, or
// "Program N" for a program without one.
std::string presetLabel(const SynthProgram& program, int number);

}  // namespace ostrel::lv2gen
