/*
 * Sends the finished WAV to a file or to standard output and prints its length and levels. All
 * functions take the destination from the same options through writesToStandardOutput, so data and
 * report agree on which stream is whose.
 */
#include "tools/render/Output.h"

#include "tools/common/ByteIo.h"
#include "tools/render/SignalStats.h"

namespace ostrel::render {

namespace {

const std::string kStandardOutput = "-";

}  // namespace

bool writesToStandardOutput(const RenderOptions& options) { return options.outPath == kStandardOutput; }

bool outputPlaceUsable(const RenderOptions& options, std::string& error) {
    // Stops at the first true: listing parameters writes no WAV, and standard output has no path
    // to test, so only a real path reaches canWriteFile.
    return options.listParams || writesToStandardOutput(options) || bytes::canWriteFile(options.outPath, error);
}

bool writeOutput(const RenderOptions& options, const wav::FloatWav& wav, std::string& error) {
    if (writesToStandardOutput(options)) return bytes::writeStandardOutput(wav::encodeFloatWav(wav), error);
    return wav::writeFloatWav(options.outPath, wav, error);
}

std::FILE* reportLevels(const RenderOptions& options, const wav::FloatWav& wav, size_t eventCount) {
    const bool wavOnStdout = writesToStandardOutput(options);
    // Text on standard output would end up among the WAV bytes, so the report moves to standard
    // error.
    std::FILE* out = wavOnStdout ? stderr : stdout;
    const SignalStats stats = measure(wav);
    std::fprintf(out, "%s: %d Hz, %d channels, %lld frames (%.3f s), %zu MIDI events, blocks of %d\n",
                 wavOnStdout ? "standard output" : options.outPath.c_str(), wav.sampleRate, wav.channels,
                 (long long)wav.frames(), (double)wav.frames() / wav.sampleRate, eventCount, options.blockSize);
    std::fprintf(out, "peak %.6f (%s)  left %.6f  right %.6f\n", stats.overall.peak,
                 decibelText(stats.overall.peak).c_str(), stats.channels[0].peak, stats.channels[1].peak);
    std::fprintf(out, "rms  %.6f (%s)  left %.6f  right %.6f\n", stats.overall.rms,
                 decibelText(stats.overall.rms).c_str(), stats.channels[0].rms, stats.channels[1].rms);
    return out;
}

}  // namespace ostrel::render
