/*
 * Runs one VST 2 render from the options to the exit code. The MIDI phrase is loaded first, since
 * writing it to a file needs no plug-in; then the plug-in is created, opened, set up and either
 * listed or rendered. Its callbacks reach the state in renderHost(), which therefore has to hold
 * the sample rate and block size before the plug-in exists. Once effOpen has been sent, each way
 * out sends effClose. The helpers report failure through an error text, which fail() prints and
 * turns into the exit code.
 */
#include "tools/render/RenderSession.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/common/ByteIo.h"
#include "tools/common/PluginLibrary.h"
#include "tools/preset/PresetFile.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/Output.h"
#include "tools/render/RenderHost.h"
#include "tools/render/Renderer.h"
#include "tools/render/SignalStats.h"

namespace ostrel::render {

namespace {

using hosting::dispatch;

constexpr int kExitFailure = 1;

// Returns the exit code so that a caller can print the reason and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "ostrel-render: %s\n", message.c_str());
    return kExitFailure;
}

bool loadPhrase(const RenderOptions& options, midi::MidiSequence& sequence, std::string& error) {
    if (options.midiPath.empty()) {
        sequence = demoPhrase();
        return true;
    }
    return midi::readMidiFile(options.midiPath, sequence, error);
}

// Texts the plug-in writes into host buffers; larger than the 8 + 1 bytes the
// contract allows so that an overlong answer shows instead of corrupting.
std::string askText(AEffect* effect, VstInt32 opcode, VstInt32 index) {
    char text[256] = {};
    dispatch(effect, opcode, index, 0, text);
    // Ends the text even when the plug-in has filled the whole buffer.
    text[sizeof(text) - 1] = 0;
    return text;
}

void listParameters(AEffect* effect) {
    for (VstInt32 i = 0; i < effect->numParams; ++i)
        std::printf("%d\t%s\t%s\t%s\n", (int)i, askText(effect, effGetParamName, i).c_str(),
                    askText(effect, effGetParamLabel, i).c_str(), askText(effect, effGetParamDisplay, i).c_str());
}

// A preset file restored through the plug-in's chunk call, as a host loads one.
bool restorePreset(AEffect* effect, const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open preset " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    // Reading stops one byte past kLargestPresetFile, so an oversized file neither fills memory
    // nor passes for one of exactly the largest size.
    char c;
    while (bytes.size() <= preset::kLargestPresetFile && in.get(c)) bytes.push_back((uint8_t)c);
    std::vector<uint8_t> chunk;
    bool isProgram = false;
    switch (preset::peekPresetKind(bytes.data(), bytes.size())) {
        case preset::PresetKind::Program: {
            auto file = preset::readProgramFile(bytes.data(), bytes.size());
            if (!file.ok()) {
                error = path + ": " + file.error;
                return false;
            }
            chunk = file.value.chunk;
            // Remembered for effSetChunk below, which must be told whether the bytes are one
            // program or a whole bank.
            isProgram = true;
            break;
        }
        case preset::PresetKind::Bank: {
            auto file = preset::readBankFile(bytes.data(), bytes.size());
            if (!file.ok()) {
                error = path + ": " + file.error;
                return false;
            }
            chunk = file.value.chunk;
            break;
        }
        default:
            error = path + ": not a preset file (bad magic)";
            return false;
    }
    // A plug-in without this flag does not offer the chunk calls, so the file's data cannot be
    // handed over.
    if (!(effect->flags & effFlagsProgramChunks)) {
        error = "the plug-in does not take its programs as chunks";
        return false;
    }
    // The index argument is 1 for a single program and 0 for a bank, and the value is the size in
    // bytes. The chunk vector has to stay alive until the call returns, as the plug-in reads
    // straight from it.
    const VstIntPtr taken = dispatch(effect, effSetChunk, isProgram ? 1 : 0, (VstIntPtr)chunk.size(), chunk.data());
    // The answer must equal the chunk's size to count as success; a 0, for instance, ends the run
    // with an error.
    if (taken != (VstIntPtr)chunk.size()) {
        error = "the plug-in refused the chunk of " + path;
        return false;
    }
    return true;
}

// Program and parameter settings from the command line, as a host restores
// a session before it starts audio.
bool applySettings(AEffect* effect, const RenderOptions& options, std::string& error) {
    // The order is preset, program, parameters, from the broadest to the narrowest. Reversed, a
    // restored bank or a selected program could overwrite the single values given with --param.
    if (!options.presetPath.empty() && !restorePreset(effect, options.presetPath, error)) return false;
    if (options.program >= 0) {
        // With 128 programs the numbers 0 to 127 pass and 128 is refused here, before the plug-in
        // sees it.
        if (options.program >= effect->numPrograms) {
            // Programs count from 0, as hosts and MIDI Program Change count them.
            const std::string range = effect->numPrograms > 0
                                          ? "the plug-in's programs are 0 to " + std::to_string(effect->numPrograms - 1)
                                          : "the plug-in has no programs";
            error = "program " + std::to_string(options.program) + " does not exist (" + range + ")";
            return false;
        }
        dispatch(effect, effSetProgram, 0, options.program);
    }
    for (const ParameterSetting& setting : options.parameters) {
        int index;
        float value;
        // Each setting is resolved and applied before the next is looked at, so a value text is
        // matched against a plug-in that already has the earlier settings.
        if (!resolveParameterSetting(effect, setting, index, value, error)) return false;
        effect->setParameter(effect, index, value);
    }
    return true;
}

// What the tool needs of the plug-in to render it: audio out, MIDI in.
bool checkRenderable(AEffect* effect, const std::string& path, std::string& error) {
    if (effect->numOutputs < 1) {
        error = "'" + path + "' has no audio outputs";
        return false;
    }
    // The synth flag settles it without a question. Otherwise the plug-in is asked through
    // effCanDo, where an answer above 0 means yes, and one yes to either question is enough.
    const bool takesMidi = (effect->flags & effFlagsIsSynth) ||
                           dispatch(effect, effCanDo, 0, 0, (void*)"receiveVstMidiEvent") > 0 ||
                           dispatch(effect, effCanDo, 0, 0, (void*)"receiveVstEvents") > 0;
    if (!takesMidi) {
        error = "'" + path + "' is an effect: it takes no MIDI, so it cannot be played";
        return false;
    }
    return true;
}

// The report goes to standard output, or to standard error while the WAV goes there.
void report(const RenderOptions& options, const wav::FloatWav& wav, size_t eventCount) {
    // reportLevels hands back the stream it chose, so the automation lines follow the levels to
    // the same place.
    std::FILE* out = reportLevels(options, wav, eventCount);
    const auto& automation = renderHost().automation;
    std::fprintf(out, "automation %zu\n", automation.size());
    if (options.listAutomation)
        for (const AutomationRecord& record : automation)
            std::fprintf(out, "  frame %lld: parameter %d = %.6f\n", (long long)record.frame, (int)record.index,
                         record.value);
}

}  // namespace

int runRender(const RenderOptions& options) {
    std::string error;
    midi::MidiSequence sequence;
    if (!loadPhrase(options, sequence, error)) return fail(error);
    // Returns before anything touches the plug-in path, which may be empty for this job.
    if (!options.writeMidiPath.empty()) {
        if (!midi::writeMidiFile(options.writeMidiPath, sequence, error)) return fail(error);
        std::printf("%s: %zu MIDI events\n", options.writeMidiPath.c_str(), sequence.messages.size());
        return 0;
    }

    // Asked before the plug-in is loaded, so that a refusal does not come after a long render.
    if (!outputPlaceUsable(options, error)) return fail(error);

    hosting::PluginLibrary library;
    if (!library.load(options.pluginPath, error)) return fail(error);

    // Has to precede the entry call: a plug-in may ask the host for rate and block size while it
    // is being created.
    RenderHostState& host = renderHost();
    host.sampleRate = options.sampleRate;
    host.blockSize = options.blockSize;
    AEffect* effect = library.entry()(renderHostCallback);
    if (!effect)
        return fail("the entry " + std::string(library.entryName()) + " of '" + options.pluginPath +
                    "' created no effect");
    // Checked before any other field of the record is used. No effClose is sent here, as the
    // effect was never opened.
    if (effect->magic != kEffectMagic)
        return fail("the entry of '" + options.pluginPath + "' did not answer a VST effect");

    // Rate and block size are set while the plug-in is open but not yet resumed, ahead of the
    // settings and of effMainsChanged.
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, (float)options.sampleRate);
    dispatch(effect, effSetBlockSize, 0, options.blockSize);
    if (!applySettings(effect, options, error)) {
        dispatch(effect, effClose);
        return fail(error);
    }
    if (options.listParams) {
        listParameters(effect);
        dispatch(effect, effClose);
        return 0;
    }
    // Comes after the listing, so the parameters of an audio effect can be listed even though it
    // cannot be rendered.
    if (!checkRenderable(effect, options.pluginPath, error)) {
        dispatch(effect, effClose);
        return fail(error);
    }

    const std::vector<TimedMidi> events = scheduleMessages(sequence, options.sampleRate);
    const int64_t totalFrames = renderLength(events, options.sampleRate, options.tailSeconds);
    Progress progress(totalFrames, options.sampleRate, !options.quiet);

    // The demo on the plug-in's own program shows the arpeggiator too.
    std::vector<TimedParameter> settings;
    // One choice by the user is enough to drop the demo's own parameter changes, which could
    // otherwise undo it.
    const bool ownSettings = !options.presetPath.empty() || options.program >= 0 || !options.parameters.empty();
    // Seconds become the nearest frame by adding a half and truncating: 0.5 s at 11025 Hz is
    // 5512.5, which gives frame 5513.
    if (options.midiPath.empty() && !ownSettings)
        for (const DemoSetting& s : demoSettings())
            settings.push_back({(int64_t)(s.seconds * options.sampleRate + 0.5), s.index, s.value});

    // Resumes the plug-in, as renderBlocks requires. It is suspended again before effClose, in the
    // reverse order of the set-up.
    dispatch(effect, effMainsChanged, 0, 1);
    const wav::FloatWav wav =
        renderBlocks(effect, events, options.sampleRate, options.blockSize, totalFrames, progress, settings);
    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);

    // The samples are the tool's own copy, so they can be written after the plug-in is closed. The
    // report follows only a successful write.
    if (!writeOutput(options, wav, error)) return fail(error);
    report(options, wav, events.size());
    return 0;
}

}  // namespace ostrel::render
