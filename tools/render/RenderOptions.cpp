#include "tools/render/RenderOptions.h"

#include <charconv>
#include <system_error>

namespace ostrel::render {

namespace {

// Locale-independent number parsing that must consume the whole text.
template <typename T>
bool parseNumber(const std::string& text, T& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

bool parseParameter(const std::string& text, std::pair<int, float>& out) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    int index;
    float value;
    if (!parseNumber(text.substr(0, equals), index) || !parseNumber(text.substr(equals + 1), value)) return false;
    if (index < 0 || !(value >= 0.0f && value <= 1.0f)) return false;
    out = {index, value};
    return true;
}

}  // namespace

const char* renderUsage() {
    return "usage: ostrel-render PLUGIN [options]\n"
           "Loads a VST 2 instrument, plays it MIDI and writes what it renders to a 32-bit float stereo WAV.\n"
           "  --midi FILE          play a standard MIDI file (format 0 or 1)\n"
           "  --demo               play the built-in demo phrase (the default without --midi)\n"
           "  --out FILE           the WAV file to write (default render.wav)\n"
           "  --rate HZ            sample rate (default 44100)\n"
           "  --block FRAMES       frames per render call, at least 1 (default 512)\n"
           "  --tail SECONDS       render this long after the last event (default 2)\n"
           "  --param INDEX=VALUE  set a parameter (host value 0..1) before rendering; repeatable\n"
           "  --preset FILE        restore a program (.fxp) or bank (.fxb) file first\n"
           "  --program N          select program N before rendering\n"
           "  --list-params        print index, name, label and display text of every parameter, then stop\n"
           "  --automation         list the parameter changes the plug-in reported to the host\n"
           "  --write-midi FILE    write the phrase as a format 1 MIDI file instead of rendering (no PLUGIN needed)\n"
           "  --quiet              no progress report\n";
}

bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
    bool demo = false;
    for (int n = 1; n < argc; ++n) {
        const std::string arg = argv[n];
        auto value = [&](std::string& out) {
            if (n + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++n];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--midi") {
            if (!value(options.midiPath)) return false;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--out" || arg == "-o") {
            if (!value(options.outPath)) return false;
        } else if (arg == "--write-midi") {
            if (!value(options.writeMidiPath)) return false;
        } else if (arg == "--rate") {
            if (!value(text)) return false;
            if (!parseNumber(text, options.sampleRate) || options.sampleRate < 1000 || options.sampleRate > 1000000) {
                error = "--rate wants a sample rate from 1000 to 1000000 Hz, not '" + text + "'";
                return false;
            }
        } else if (arg == "--block") {
            if (!value(text)) return false;
            if (!parseNumber(text, options.blockSize) || options.blockSize < 1 || options.blockSize > 1048576) {
                error = "--block wants 1 to 1048576 frames, not '" + text + "'";
                return false;
            }
        } else if (arg == "--tail") {
            if (!value(text)) return false;
            if (!parseNumber(text, options.tailSeconds) ||
                !(options.tailSeconds >= 0.0 && options.tailSeconds <= 3600.0)) {
                error = "--tail wants 0 to 3600 seconds, not '" + text + "'";
                return false;
            }
        } else if (arg == "--param") {
            if (!value(text)) return false;
            std::pair<int, float> parameter;
            if (!parseParameter(text, parameter)) {
                error = "--param wants INDEX=VALUE with a value from 0 to 1, not '" + text + "'";
                return false;
            }
            options.parameters.push_back(parameter);
        } else if (arg == "--preset") {
            if (!value(options.presetPath)) return false;
        } else if (arg == "--program") {
            if (!value(text)) return false;
            if (!parseNumber(text, options.program) || options.program < 0) {
                error = "--program wants a program number, not '" + text + "'";
                return false;
            }
        } else if (arg == "--list-params") {
            options.listParams = true;
        } else if (arg == "--automation") {
            options.listAutomation = true;
        } else if (arg == "--quiet" || arg == "-q") {
            options.quiet = true;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.pluginPath.empty()) {
            options.pluginPath = arg;
        } else {
            error = "more than one plug-in given ('" + options.pluginPath + "' and '" + arg + "')";
            return false;
        }
    }
    if (options.help) return true;
    if (demo && !options.midiPath.empty()) {
        error = "--demo and --midi exclude each other";
        return false;
    }
    if (options.pluginPath.empty() && options.writeMidiPath.empty()) {
        error = "no plug-in given";
        return false;
    }
    return true;
}

}  // namespace ostrel::render
