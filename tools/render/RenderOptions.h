// The command line of ostrel-render.
#pragma once

#include <string>
#include <vector>

#include "tools/render/ParameterSetting.h"

namespace ostrel::render {

struct RenderOptions {
    std::string pluginPath;
    std::string midiPath;                // empty: the built-in demo phrase
    std::string outPath = "render.wav";  // "-": standard output
    std::string writeMidiPath;           // write the phrase as a MIDI file instead of rendering
    int sampleRate = 44100;
    int blockSize = 512;
    double tailSeconds = 2.0;
    std::string presetPath;                    // an .fxp or .fxb file restored before rendering (VST 3: a state)
    std::string saveStatePath;                 // VST 3: the component's state written here after rendering
    std::string className;                     // VST 3: the instrument class to build, by name (empty: the first)
    int program = -1;                          // -1: leave the plug-in's own choice
    std::vector<ParameterSetting> parameters;  // in the order given (a VST 2 plug-in's)
    std::vector<std::string> rawParameters;    // every --param as given, for an LV2 plug-in's ports
    bool listParams = false;
    bool listAutomation = false;
    bool quiet = false;
    bool help = false;
};

// False with a one-line reason for a malformed command line.
bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error);
const char* renderUsage();

}  // namespace ostrel::render
