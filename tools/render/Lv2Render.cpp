#include "tools/render/Lv2Render.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "lv2/Messages.h"
#include "tools/common/ByteIo.h"
#include "tools/common/WavFile.h"
#include "tools/preset/PresetFile.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/Lv2Host.h"
#include "tools/render/NameMatch.h"
#include "tools/render/Output.h"
#include "tools/render/Progress.h"
#include "tools/render/Schedule.h"
#include "tools/render/SignalStats.h"

namespace ostrel::render {

namespace {

constexpr int kExitFailure = 1;

struct TimedPortSetting {
    int64_t frame;
    uint32_t port;
    float value;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "ostrel-render: %s\n", message.c_str());
    return kExitFailure;
}

bool parseFloat(const std::string& text, float& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A port by its index, its symbol, or its name (exact first, then ignoring case).
const ControlPort* findPort(const Lv2Host& host, const std::string& key, std::string& error) {
    unsigned index = 0;
    const auto number = std::from_chars(key.data(), key.data() + key.size(), index);
    const bool byIndex = number.ec == std::errc() && number.ptr == key.data() + key.size();
    std::vector<const ControlPort*> exact, loose;
    for (const ControlPort& c : host.controls()) {
        if (byIndex ? c.index == index : c.symbol == key) return &c;
        if (c.name == key)
            exact.push_back(&c);
        else if (sameIgnoringCase(c.name, key))
            loose.push_back(&c);
    }
    const auto& found = exact.empty() ? loose : exact;
    if (found.size() == 1) return found[0];
    if (found.empty()) {
        error = byIndex ? "port " + key + " is no control input of " + host.uri()
                        : host.uri() + " has no control port named '" + key + "' (--list-params lists them)";
        return nullptr;
    }
    error = "'" + key + "' names the ports";
    for (const ControlPort* c : found) error += " " + c->symbol;
    error += ": give the symbol";
    return nullptr;
}

// A value in the port's units, or the label of one of its scale points ("On"
// and "Off" for a toggle); a text that reads as a number goes in quotes.
bool portValue(const ControlPort& port, const std::string& text, float& value, std::string& error) {
    std::string label = text;
    const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (quoted) label = text.substr(1, text.size() - 2);
    if (!quoted && parseFloat(text, value)) {
        if (value >= port.minimum && value <= port.maximum) return true;
        char range[96];
        std::snprintf(range, sizeof range, "%g to %g", port.minimum, port.maximum);
        error = "port " + port.symbol + " takes " + range + ", not " + text;
        return false;
    }
    for (const bool exact : {true, false}) {
        for (const auto& [pointValue, pointLabel] : port.scalePoints) {
            if (exact ? pointLabel == label : sameIgnoringCase(pointLabel, label)) {
                value = pointValue;
                return true;
            }
        }
    }
    if (port.toggled && (sameIgnoringCase(label, "on") || sameIgnoringCase(label, "off"))) {
        value = sameIgnoringCase(label, "on") ? 1.0f : 0.0f;
        return true;
    }
    error = "no setting of port " + port.symbol + " ('" + port.name + "') reads '" + label + "'";
    return false;
}

// A file given as the preset is a state: a bank file's chunk, or the bytes
// of the instrument's state property themselves (as --save-state writes them).
bool restoreStateFile(Lv2Host& host, const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!bytes::readWholeFile(path, bytes, error)) return false;
    if (preset::peekPresetKind(bytes.data(), bytes.size()) == preset::PresetKind::Bank) {
        auto file = preset::readBankFile(bytes.data(), bytes.size());
        if (!file.ok()) {
            error = path + ": " + file.error;
            return false;
        }
        bytes = file.value.chunk;
    }
    return host.restoreStateProperty(lv2::kBankStateKey, bytes, error);
}

bool applySettings(Lv2Host& host, const RenderOptions& options, std::string& error) {
    std::error_code ec;
    if (!options.presetPath.empty() && std::filesystem::is_regular_file(options.presetPath, ec)) {
        if (!restoreStateFile(host, options.presetPath, error)) return false;
    } else if (!options.presetPath.empty() && !host.applyPreset(options.presetPath, error)) {
        return false;
    }
    for (const std::string& setting : options.rawParameters) {
        const size_t equals = setting.find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "--param wants PORT=VALUE, not '" + setting + "'";
            return false;
        }
        const ControlPort* port = findPort(host, setting.substr(0, equals), error);
        float value;
        if (!port || !portValue(*port, setting.substr(equals + 1), value, error)) return false;
        host.setControl(port->index, value);
    }
    return true;
}

void listParameters(const Lv2Host& host) {
    for (const ControlPort& c : host.controls()) {
        const float value = host.control(c.index);
        std::string shown;
        for (const auto& [pointValue, label] : c.scalePoints)
            if (pointValue == value) shown = label;
        std::printf("%u\t%s\t%s\t%.9g\t%s\n", c.index, c.symbol.c_str(), c.name.c_str(), value, shown.c_str());
    }
}

// The demo's own settings, for an instrument that has the ports they name.
std::vector<TimedPortSetting> demoChanges(const Lv2Host& host, int sampleRate) {
    std::vector<TimedPortSetting> changes;
    for (const DemoPortSetting& s : demoPortSettings()) {
        const ControlPort* port = host.findControl(s.symbol);
        if (port) changes.push_back({(int64_t)(s.seconds * sampleRate + 0.5), port->index, s.value});
    }
    return changes;
}

int maxEventsPerBlock(const std::vector<TimedMidi>& events, int blockSize) {
    size_t most = 0;
    for (size_t first = 0, last = 0; first < events.size(); ++first) {
        while (last < events.size() && events[last].frame < events[first].frame + blockSize) ++last;
        most = std::max(most, last - first);
    }
    return (int)most;
}

wav::FloatWav render(Lv2Host& host, const std::vector<TimedMidi>& events, const std::vector<TimedPortSetting>& changes,
                     int sampleRate, int blockSize, int64_t totalFrames, Progress& progress) {
    wav::FloatWav wav;
    wav.sampleRate = sampleRate;
    wav.channels = 2;
    wav.samples.reserve((size_t)totalFrames * 2);
    std::vector<float> left(blockSize), right(blockSize);
    std::vector<TimedMidi> block;
    size_t next = 0, nextChange = 0;
    for (int64_t start = 0; start < totalFrames;) {
        // A control change starts a block of its own, as the plug-in reads
        // its ports at the start of each run.
        while (nextChange < changes.size() && changes[nextChange].frame <= start) {
            host.setControl(changes[nextChange].port, changes[nextChange].value);
            ++nextChange;
        }
        int64_t end = std::min<int64_t>(start + blockSize, totalFrames);
        if (nextChange < changes.size()) end = std::min<int64_t>(end, changes[nextChange].frame);
        const int frames = (int)(end - start);
        block.clear();
        while (next < events.size() && events[next].frame < end) block.push_back(events[next++]);
        host.run(block, start, frames, left.data(), right.data());
        for (int i = 0; i < frames; ++i) {
            wav.samples.push_back(left[i]);
            wav.samples.push_back(right[i]);
        }
        progress.update(end);
        start = end;
    }
    progress.finish();
    return wav;
}

}  // namespace

int runLv2Render(const RenderOptions& options) {
    std::string error;
    midi::MidiSequence sequence = demoPhrase();
    if (!options.midiPath.empty() && !midi::readMidiFile(options.midiPath, sequence, error)) return fail(error);
    if (!outputPlaceUsable(options, error)) return fail(error);

    const std::vector<TimedMidi> events = scheduleMessages(sequence, options.sampleRate);
    Lv2Host host;
    if (!host.load(options.pluginPath, error) ||
        !host.instantiate(options.sampleRate, options.blockSize, maxEventsPerBlock(events, options.blockSize), error) ||
        !applySettings(host, options, error))
        return fail(error);
    if (options.listParams) {
        listParameters(host);
        return 0;
    }

    const int64_t totalFrames = renderLength(events, options.sampleRate, options.tailSeconds);
    Progress progress(totalFrames, options.sampleRate, !options.quiet);
    const bool ownSettings = !options.presetPath.empty() || !options.rawParameters.empty();
    std::vector<TimedPortSetting> changes;
    if (options.midiPath.empty() && !ownSettings) changes = demoChanges(host, options.sampleRate);

    host.activate();
    const wav::FloatWav wav =
        render(host, events, changes, options.sampleRate, options.blockSize, totalFrames, progress);
    host.deactivate();

    if (!options.saveStatePath.empty()) {
        std::vector<uint8_t> state;
        if (!host.saveStateProperty(lv2::kBankStateKey, state, error) ||
            !bytes::writeWholeFile(options.saveStatePath, state, error))
            return fail(error);
    }
    if (!writeOutput(options, wav, error)) return fail(error);
    reportLevels(options, wav, events.size());
    return 0;
}

}  // namespace ostrel::render
