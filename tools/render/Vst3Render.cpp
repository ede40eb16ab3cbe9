/*
 * Runs one VST 3 render from the options to the exit code. Settings go into the plug-in before it
 * is started, and a listing ends the run there. In the render loop, MidiIntake sorts each block's
 * messages into note events and parameter changes, and both lists go to the plug-in with one
 * process call. The handler gathers what the plug-in reports back: restart requests, answered
 * between blocks, and edits, printed in the report. The state is saved after the plug-in has
 * stopped, ahead of the WAV.
 */
#include "tools/render/Vst3Render.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>

#include "tools/common/ByteIo.h"
#include "tools/preset/PresetFile.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/NameMatch.h"
#include "tools/render/Output.h"
#include "tools/render/Progress.h"
#include "tools/render/Schedule.h"
#include "tools/render/SignalStats.h"
#include "tools/vst3host/Vst3Plugin.h"

namespace ostrel::render {

namespace {

using namespace vst3host;

constexpr int kExitFailure = 1;
// Room in each block's lists; a block with more MIDI than this drops the rest.
constexpr size_t kEventsPerBlock = 4096;
// Sizes the change lists once for the whole render, like the event list above.
constexpr size_t kPointsPerQueue = 4096;
constexpr int kChannelBits = 0x0F;
// The largest value two 7-bit data bytes can form, so full bend up maps to exactly 1.0.
constexpr int kPitchBendCentreRange = 16383;
constexpr double kControllerRange = 127.0;
// A state file is read whole; anything larger is not a plug-in's state.
constexpr size_t kLargestStateFile = size_t{64} << 20;

int fail(const std::string& message) {
    std::fprintf(stderr, "ostrel-render: %s\n", message.c_str());
    return kExitFailure;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open state " + path;
        return false;
    }
    bytes.clear();
    // One byte more than the limit may be read, which is how an oversized file shows: 67108864
    // bytes pass, and a file with one more is refused without being read to its end.
    char c;
    while (bytes.size() <= kLargestStateFile && in.get(c)) bytes.push_back((uint8_t)c);
    if (bytes.size() > kLargestStateFile) {
        error = path + ": larger than any state the tools take";
        return false;
    }
    return true;
}

// A bank file's chunk is what a VST 3 component keeps as its state; any other
// file is taken as the state's bytes themselves.
bool stateFromFile(const std::string& path, std::vector<uint8_t>& state, std::string& error) {
    // The kind is judged by the file's content, not by its extension.
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, error)) return false;
    switch (preset::peekPresetKind(bytes.data(), bytes.size())) {
        case preset::PresetKind::Bank: {
            auto file = preset::readBankFile(bytes.data(), bytes.size());
            if (!file.ok()) {
                error = path + ": " + file.error;
                return false;
            }
            state = file.value.chunk;
            return true;
        }
        // Refused rather than passed on as raw bytes, since one program cannot stand in for the
        // component's full state.
        case preset::PresetKind::Program:
            error = path + ": a program file holds one program, not the whole state a VST 3 component takes";
            return false;
        // Bytes recognised as neither kind go on as they are, which is how a file written by
        // --save-state can come back. restoreState may still refuse them.
        default:
            state = std::move(bytes);
            return true;
    }
}

// True when the whole text is one number of type T. For the unsigned index used below, "12" passes
// while "12a", "-1" and an empty text do not.
template <typename T>
bool parseWhole(const std::string& text, T& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// A key that reads as a number is an index and nothing else: if it is out of range the search ends
// with an error instead of trying the titles. A number too large for size_t does not parse and is
// looked up as a title.
bool findParameter(Vst3Plugin& plugin, const std::string& key, size_t& index, std::string& error) {
    const auto& parameters = plugin.parameters();
    if (parseWhole(key, index)) {
        if (index < parameters.size()) return true;
        error = "parameter " + key + " does not exist (the plug-in has " + std::to_string(parameters.size()) + ")";
        return false;
    }
    // The titles are gathered in list order, so the position findNamed answers is also the
    // parameter's index.
    std::vector<std::string> titles;
    for (const auto& parameter : parameters) titles.push_back(parameter.title);
    return findNamed(titles, key, index, error);
}

// Applies state, program and single parameters in that order, so the narrower choice wins. It
// stops at the first failure, with the earlier settings already made.
bool applySettings(Vst3Plugin& plugin, const RenderOptions& options, std::string& error) {
    if (!options.presetPath.empty()) {
        std::vector<uint8_t> state;
        if (!stateFromFile(options.presetPath, state, error) || !plugin.restoreState(state, error)) return false;
    }
    if (options.program >= 0) {
        const ParameterEntry* program = plugin.programParameter();
        // A parameter with n steps has n + 1 values, so a step count of 127 means 128 programs.
        // The larger of that and the plug-in's own count sets the range.
        const int count = program ? std::max(plugin.programCount(), program->stepCount + 1) : 0;
        // A step count below 1 is refused here, which also keeps the division below from dividing
        // by zero.
        if (!program || program->stepCount < 1 || options.program >= count) {
            const std::string range = count > 0 ? "the plug-in's programs are 0 to " + std::to_string(count - 1)
                                                : "the plug-in has no programs";
            error = "program " + std::to_string(options.program) + " does not exist (" + range + ")";
            return false;
        }
        // VST 3 values run from 0 to 1, so program 5 of 127 steps becomes 5 / 127, about 0.039.
        // The cap matters when programCount() is larger than the steps allow.
        plugin.setValue(program->id, std::min(1.0, (double)options.program / program->stepCount));
        // A new program can move other parameters, so the values are read again before the --param
        // settings go on top.
        plugin.rereadValues();
    }
    for (const ParameterSetting& setting : options.parameters) {
        size_t index;
        if (!findParameter(plugin, setting.key, index, error)) return false;
        const ParameterEntry& parameter = plugin.parameters()[index];
        double value = setting.hostValue;
        // A value given as text replaces the host value once the plug-in has translated it; a text
        // it cannot translate ends the run.
        if (setting.byText && !plugin.valueFromText(parameter.id, setting.valueText, value)) {
            error = "no setting of parameter " + std::to_string(index) + " ('" + parameter.title + "') shows '" +
                    setting.valueText + "'";
            return false;
        }
        plugin.setValue(parameter.id, value);
    }
    return true;
}

// Joins the words of the flags that are set, such as "automate,list". With none set it answers
// "-", so the column is never blank.
std::string flagWords(vst3::int32 flags) {
    using vst3::ParameterInfo;
    std::string words;
    auto add = [&](vst3::int32 flag, const char* word) {
        if (flags & flag) words += std::string(words.empty() ? "" : ",") + word;
    };
    add(ParameterInfo::kCanAutomate, "automate");
    add(ParameterInfo::kIsReadOnly, "read-only");
    add(ParameterInfo::kIsList, "list");
    add(ParameterInfo::kIsHidden, "hidden");
    add(ParameterInfo::kIsProgramChange, "program");
    add(ParameterInfo::kIsBypass, "bypass");
    return words.empty() ? "-" : words;
}

// The columns of a VST 2 listing, then the parameter's ID, steps and flags.
void listParameters(Vst3Plugin& plugin) {
    const auto& parameters = plugin.parameters();
    for (size_t n = 0; n < parameters.size(); ++n) {
        const ParameterEntry& p = parameters[n];
        std::printf("%zu\t%s\t%s\t%s\tid %u\tsteps %d\t%s\n", n, p.title.c_str(), p.units.c_str(),
                    plugin.valueText(p.id, plugin.value(p.id)).c_str(), (unsigned)p.id, (int)p.stepCount,
                    flagWords(p.flags).c_str());
    }
}

// A block's MIDI as a VST 3 host delivers it: notes as events, controllers,
// pitch bend and channel pressure as changes of the parameters the MIDI
// mapping names, program changes as the program parameter.
class MidiIntake {
public:
    // Keeps a reference, so the plug-in has to outlive the intake.
    explicit MidiIntake(Vst3Plugin& plugin) : plugin_(plugin) {}

    // Sorts one message into the two lists of the current block. The offset counts frames from the
    // block's start, and the caller clears both lists before a new block. Status bytes without a
    // case, such as system messages, are dropped and not counted.
    void add(const TimedMidi& midi, vst3::int32 offset, vst3host::EventList& events,
             vst3host::ParameterChanges& changes) {
        // The high half of the status byte is the message kind and the low half the channel: 0x93
        // is a note on for channel 3, counted from 0.
        const int status = midi.bytes[0] & 0xF0;
        const int channel = midi.bytes[0] & kChannelBits;
        const int data1 = midi.bytes[1] & 0x7F;
        const int data2 = midi.bytes[2] & 0x7F;
        vst3::Event e{};
        e.busIndex = 0;
        e.sampleOffset = offset;
        switch (status) {
            case 0x90:
                // MIDI lets a note on with velocity 0 stand for a note off, so that case falls
                // through to the note off below.
                if (data2 > 0) {
                    e.type = vst3::Event::kNoteOnEvent;
                    // The note ID of -1 means none is given, so the note off has to be matched by
                    // channel and pitch.
                    e.noteOn = {
                        (vst3::int16)channel, (vst3::int16)data1, 0.0f, (float)(data2 / kControllerRange), 0, -1};
                    events.addEvent(e);
                    break;
                }
                [[fallthrough]];
            case 0x80:
                e.type = vst3::Event::kNoteOffEvent;
                // data2 is a release velocity only in a real note off; for a note on with velocity
                // 0 the result is 0 either way.
                e.noteOff = {(vst3::int16)channel, (vst3::int16)data1,
                             (float)((status == 0x80 ? data2 : 0) / kControllerRange), -1, 0.0f};
                events.addEvent(e);
                break;
            case 0xA0:
                e.type = vst3::Event::kPolyPressureEvent;
                e.polyPressure = {(vst3::int16)channel, (vst3::int16)data1, (float)(data2 / kControllerRange), -1};
                events.addEvent(e);
                break;
            case 0xB0:
                mapped(channel, (vst3::CtrlNumber)data1, data2 / kControllerRange, offset, changes);
                break;
            case 0xD0:
                // Channel pressure has a single data byte, so its value is in data1, unlike that
                // of a controller.
                mapped(channel, vst3::kAfterTouch, data1 / kControllerRange, offset, changes);
                break;
            case 0xE0:
                // The first data byte holds the low 7 bits and the second the high 7. The bend's
                // rest position, 0 and 64, gives 64 * 128 = 8192, and 8192 / 16383 is just over
                // 0.5.
                mapped(channel, vst3::kPitchBend, (double)(data1 | (data2 << 7)) / kPitchBendCentreRange, offset,
                       changes);
                break;
            case 0xC0:
                // The step count has to be positive, as it is the divisor below. Without a usable
                // program parameter the message counts as unmapped.
                if (const ParameterEntry* program = plugin_.programParameter(); program && program->stepCount > 0) {
                    const double value = std::min(1.0, (double)data1 / program->stepCount);
                    changes.add(program->id, offset, value);
                    // The change list reaches the plug-in through process; this call passes the
                    // same value to the controller side.
                    plugin_.controllerTakes(program->id, value);
                } else {
                    ++unmapped;
                }
                break;
            default:
                break;
        }
    }

    // Counts controller, pitch bend, channel pressure and program messages that found no
    // parameter. Notes and poly pressure are not part of it.
    int unmapped = 0;

private:
    // Asks the plug-in which parameter it assigns to this controller on this channel. The id is
    // filled in by that call and must not be used when the answer is no.
    void mapped(int channel, vst3::CtrlNumber controller, double value, vst3::int32 offset,
                vst3host::ParameterChanges& changes) {
        vst3::ParamID id;
        if (plugin_.mappedParameter(channel, controller, id))
            changes.add(id, offset, value);
        else
            ++unmapped;
    }

    Vst3Plugin& plugin_;
};

// The VST 3 counterpart of TimedParameter, naming its parameter by ID instead of by list index.
// The render loop walks these with one running index, so they have to be in frame order.
struct TimedSetting {
    int64_t frame;
    vst3::ParamID id;
    double value;
};

// Renders totalFrames frames as interleaved stereo and needs a plug-in that has been started.
// Events must be in frame order, as scheduleMessages leaves them. The number of messages that
// found no parameter comes back in unmapped.
wav::FloatWav renderBlocks(Vst3Plugin& plugin, const std::vector<TimedMidi>& events, int sampleRate, int blockSize,
                           int64_t totalFrames, Progress& progress, const std::vector<TimedSetting>& settings,
                           int& unmapped) {
    const int channels = plugin.outputChannels();
    // At least two buffers are made even for a mono plug-in, so outputs[1] exists. The pointers
    // taken next stay valid because the buffers are not resized afterwards.
    std::vector<std::vector<float>> outputs(std::max(2, channels), std::vector<float>(blockSize));
    std::vector<float*> pointers;
    for (auto& buffer : outputs) pointers.push_back(buffer.data());
    // A mono instrument is heard on both sides, as a host routes it.
    const float* left = outputs[0].data();
    const float* right = channels == 1 ? left : outputs[1].data();

    wav::FloatWav wav;
    wav.sampleRate = sampleRate;
    wav.channels = 2;
    wav.samples.reserve((size_t)totalFrames * 2);

    vst3host::EventList list(kEventsPerBlock);
    vst3host::ParameterChanges changes(plugin.parameters().size() + 1, kPointsPerQueue);
    MidiIntake intake(plugin);
    size_t next = 0, nextSetting = 0;
    for (int64_t start = 0; start < totalFrames;) {
        // The last block may be shorter: 1000 frames in blocks of 512 are rendered as 512 and 488.
        const int frames = (int)std::min<int64_t>(blockSize, totalFrames - start);
        list.clear();
        changes.clear();
        // Pending changes are collected right after the lists are emptied and ahead of the block's
        // own settings and MIDI. Clearing after this call would lose them.
        plugin.takePending(changes);
        // Settings and controllers act at their own frame inside the block.
        while (nextSetting < settings.size() && settings[nextSetting].frame < start + frames) {
            const TimedSetting& s = settings[nextSetting++];
            // A setting at frame 700 in a block that starts at 512 gets offset 188. The lower
            // bound keeps a frame before the block from giving a negative offset.
            const vst3::int32 offset = (vst3::int32)std::max<int64_t>(0, s.frame - start);
            changes.add(s.id, offset, s.value);
            plugin.controllerTakes(s.id, s.value);
        }
        // Takes the events up to the block's end, with that frame itself left to the next block,
        // so the offset stays below frames.
        while (next < events.size() && events[next].frame < start + frames) {
            const TimedMidi& midi = events[next++];
            intake.add(midi, (vst3::int32)(midi.frame - start), list, changes);
        }
        // Cleared for each block, so a channel the plug-in leaves unwritten is silent instead of
        // repeating the previous block.
        for (int c = 0; c < channels; ++c) std::fill(outputs[c].begin(), outputs[c].end(), 0.0f);
        plugin.process(start, frames, list, changes, pointers.data());
        // Answered once process has returned, so the values are not read in the middle of a block.
        // The request is then cleared, or the next block would answer it again.
        if (plugin.handler().pendingRestart & vst3::kParamValuesChanged) plugin.rereadValues();
        plugin.handler().pendingRestart = 0;

        // Copies frames samples and not the whole buffer, since a short last block leaves the rest
        // unused.
        for (int i = 0; i < frames; ++i) {
            wav.samples.push_back(left[i]);
            wav.samples.push_back(right[i]);
        }
        progress.update(start + frames);
        start += frames;
    }
    progress.finish();
    unmapped = intake.unmapped;
    return wav;
}

// Writes the edits to the stream reportLevels chose, so the report stays in one piece. Their
// number is printed in any case and the single edits only with --automation.
void report(const RenderOptions& options, Vst3Plugin& plugin, const wav::FloatWav& wav, size_t eventCount,
            int unmapped) {
    std::FILE* out = reportLevels(options, wav, eventCount);
    const auto& edits = plugin.handler().edits;
    std::fprintf(out, "automation %zu\n", edits.size());
    if (options.listAutomation)
        for (const EditRecord& record : edits)
            std::fprintf(out, "  frame %lld: parameter id %u = %.6f\n", (long long)record.frame, (unsigned)record.id,
                         record.value);
    if (unmapped > 0) std::fprintf(out, "%d MIDI messages reached no parameter\n", unmapped);
}

}  // namespace

// Any failure before the WAV is written ends the run with exit code 1 and no report.
int runVst3Render(const RenderOptions& options) {
    std::string error;
    midi::MidiSequence sequence;
    if (options.midiPath.empty())
        sequence = demoPhrase();
    else if (!midi::readMidiFile(options.midiPath, sequence, error))
        return fail(error);

    // Comes before the plug-in is loaded, so a refused output place costs no rendering time.
    if (!outputPlaceUsable(options, error)) return fail(error);

    Vst3Plugin plugin;
    if (!plugin.load(options.pluginPath, options.className, error)) return fail(error);
    if (!applySettings(plugin, options, error)) return fail(error);
    // A restart asked for while the settings went in is answered before audio.
    if (plugin.handler().pendingRestart & vst3::kParamValuesChanged) plugin.rereadValues();
    // Cleared so that the first block does not answer the same request again.
    plugin.handler().pendingRestart = 0;
    if (options.listParams) {
        listParameters(plugin);
        return 0;
    }

    const std::vector<TimedMidi> events = scheduleMessages(sequence, options.sampleRate);
    const int64_t totalFrames = renderLength(events, options.sampleRate, options.tailSeconds);
    Progress progress(totalFrames, options.sampleRate, !options.quiet);

    // The demo on the plug-in's own program shows the arpeggiator too; its
    // settings name parameters by their place in the list.
    std::vector<TimedSetting> settings;
    // A preset, a program or one parameter from the user switches the demo's own settings off, so
    // they cannot override that choice.
    const bool ownSettings = !options.presetPath.empty() || options.program >= 0 || !options.parameters.empty();
    // A demo setting whose index lies outside this plug-in's list is skipped. The others are
    // turned from index to parameter ID here, and from seconds to the nearest frame.
    if (options.midiPath.empty() && !ownSettings)
        for (const DemoSetting& s : demoSettings())
            if (s.index >= 0 && (size_t)s.index < plugin.parameters().size())
                settings.push_back({(int64_t)(s.seconds * options.sampleRate + 0.5), plugin.parameters()[s.index].id,
                                    (double)s.value});

    // Processing starts after the settings are in and the listing has had its chance to leave.
    if (!plugin.start(options.sampleRate, options.blockSize, error)) return fail(error);
    int unmapped = 0;
    const wav::FloatWav wav =
        renderBlocks(plugin, events, options.sampleRate, options.blockSize, totalFrames, progress, settings, unmapped);
    plugin.stop();

    // Saved after the render, so it reflects what the MIDI and settings did to the plug-in. A
    // failure here returns before the WAV is written.
    if (!options.saveStatePath.empty()) {
        std::vector<uint8_t> state;
        if (!plugin.saveState(state, error) || !bytes::writeWholeFile(options.saveStatePath, state, error))
            return fail(error);
    }
    if (!writeOutput(options, wav, error)) return fail(error);
    report(options, plugin, wav, events.size(), unmapped);
    return 0;
}

}  // namespace ostrel::render
