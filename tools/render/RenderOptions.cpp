/*
 * Turns the argument list into a RenderOptions record and holds the usage text. A single pass over
 * the arguments checks each value as it is read; the rules that involve several options wait until
 * the pass is over, because options may come in any order. The parameter settings come last: they
 * stay raw text for an LV2 plug-in and are parsed into key and value for the others.
 */
#include "tools/render/RenderOptions.h"

#include <charconv>
#include <system_error>

#include "tools/render/PluginKind.h"

namespace ostrel::render {

namespace {

// Locale-independent number parsing that must consume the whole text.
template <typename T>
bool parseNumber(const std::string& text, T& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    // from_chars stops at the first character it cannot use, so the end check refuses trailing
    // text: "48000Hz" stops at the H. An empty text, leading blanks and a number too large for T
    // fail as well.
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

}  // namespace

const char* renderUsage() {
    return "usage: ostrel-render PLUGIN [options]\n"
           "Loads a VST 2 instrument (a .so or .dll file) or a VST 3 one (a .vst3 bundle), plays it MIDI and writes "
           "what it renders to a 32-bit float stereo WAV\n"
           "(a mono instrument on both channels), then prints its peak and RMS level.\n"
           "PLUGIN is a VST 2 library file, or an LV2 instrument's URI or bundle folder (X.lv2), hosted\n"
           "through lilv; for LV2, --param P=VALUE takes a port's index, symbol or name and a value in the\n"
           "port's own units or a scale point's label, --preset a preset's URI or label or a state file\n"
           "(a bank file or the bytes --save-state wrote), and --program\n"
           "and --automation do not apply.\n"
           "  --midi FILE          play a standard MIDI file (format 0 or 1)\n"
           "  --demo               play the built-in demo phrase (the default without --midi)\n"
           "  --out FILE           the WAV file to write (default render.wav); - writes it to standard\n"
           "                       output and the report to standard error\n"
           "  --rate HZ            sample rate (default 44100)\n"
           "  --block FRAMES       frames per render call, at least 1 (default 512)\n"
           "  --tail SECONDS       render this long after the last event (default 2)\n"
           "  --param P=VALUE      set a parameter before rendering; repeatable, applied in order.\n"
           "                       P is the parameter's index or its name as --list-params shows it;\n"
           "                       VALUE is a host value 0..1 or a value text as the plug-in shows it,\n"
           "                       in double quotes when it reads as a number. Examples:\n"
           "                       --param 5=0.375  --param F.Type=Moog2  --param 'Wave 1=Pulse'\n"
           "                       --param Cutoff=0.5  --param 'Coarse=\"12\"'\n"
           "  --preset FILE        restore a program (.fxp) or bank (.fxb) file first; for a VST 3\n"
           "                       bundle a bank file's chunk or a file of the component's state\n"
           "  --save-state FILE    VST 3 and LV2: write the plug-in's state to FILE after rendering\n"
           "  --class NAME         VST 3: build the instrument class of that name (default: the first)\n"
           "  --program N          select program N before rendering; programs count from 0, as hosts\n"
           "                       and MIDI Program Change count them\n"
           "  --list-params        print index, name, label and display text of every parameter, then stop\n"
           "  --automation         list the parameter changes the plug-in reported to the host\n"
           "  --write-midi FILE    write the phrase as a format 1 MIDI file instead of rendering (no PLUGIN needed)\n"
           "  --quiet              no progress report\n"
           "  --help               this text\n";
}

// Options not given keep the defaults of RenderOptions, and a repeated option overwrites its
// earlier value, except --param, which accumulates. After a false return the options may be partly
// filled, so the caller should use nothing but the error.
bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
    bool demo = false;
    for (int n = 1; n < argc; ++n) {
        const std::string arg = argv[n];
        // Takes the next argument as the option's value and advances n, so the loop does not read
        // it again as an option. A value may begin with a dash, which is what lets "--out -"
        // through.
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
            // The number is parsed straight into the options, so the range test must follow the
            // parse in the same condition.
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
            // The range is written as a negated "inside" test so that a NaN, which from_chars
            // accepts as "nan", is refused: it fails both comparisons.
            if (!parseNumber(text, options.tailSeconds) ||
                !(options.tailSeconds >= 0.0 && options.tailSeconds <= 3600.0)) {
                error = "--tail wants 0 to 3600 seconds, not '" + text + "'";
                return false;
            }
        } else if (arg == "--param") {
            if (!value(text)) return false;
            // Kept as text for now, since the plug-in path that decides how settings are read may
            // still follow on the command line.
            options.rawParameters.push_back(text);
        } else if (arg == "--preset") {
            if (!value(options.presetPath)) return false;
        } else if (arg == "--save-state") {
            if (!value(options.saveStatePath)) return false;
        } else if (arg == "--class") {
            if (!value(options.className)) return false;
        } else if (arg == "--program") {
            if (!value(text)) return false;
            // Negative numbers are refused because -1 in the options stands for no program chosen.
            if (!parseNumber(text, options.program) || options.program < 0) {
                error = "--program wants a program number, not '" + text + "'";
                return false;
            }
        } else if (arg == "--list-params") {
            options.listParams = true;
        } else if (arg == "--automation") {
            options.listAutomation = true;
        } else if (arg == "--quiet" || arg == "-q") {
            // Anything with a leading dash that matched no option above is refused after this, so
            // a mistyped option is not taken for the plug-in path. The test has to stay behind the
            // known options.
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
    // Help skips the checks below, so it needs no plug-in. A malformed option anywhere on the line
    // has already failed by now.
    if (options.help) return true;
    if (demo && !options.midiPath.empty()) {
        error = "--demo and --midi exclude each other";
        return false;
    }
    // Writing the phrase as a MIDI file loads no plug-in, so the path may be missing in that case
    // alone.
    if (options.pluginPath.empty() && options.writeMidiPath.empty()) {
        error = "no plug-in given";
        return false;
    }
    if (namesLv2Plugin(options.pluginPath)) {
        // Ports carry their own units; the LV2 host reads the values itself.
        if (options.program >= 0) {
            error = "an LV2 plug-in has no programs: --preset takes one of its presets by URI or label";
            return false;
        }
        if (options.listAutomation) {
            error = "an LV2 plug-in reports no automation to its host";
            return false;
        }
        // Leaves options.parameters empty on purpose: an LV2 plug-in's settings are handed on in
        // rawParameters.
        return true;
    }
    // The order of the command line is kept, so where two settings name the same parameter the
    // later one is applied last. The first malformed setting ends the parse with its reason in
    // error.
    for (const std::string& setting : options.rawParameters) {
        ParameterSetting parameter;
        if (!parseParameterSetting(setting, parameter, error)) return false;
        options.parameters.push_back(parameter);
    }
    return true;
}

}  // namespace ostrel::render
