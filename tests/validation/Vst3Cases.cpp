// The suite's cases for a VST 3 bundle, through the tools' VST 3 host: the
// lifecycle a host goes through, every parameter's texts, the state, and
// input a careless or hostile host may give. Nothing here knows which
// instrument it checks.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/validation/Cases.h"
#include "tools/vst3host/Vst3Plugin.h"

namespace ostrel::validate {

namespace {

using vst3host::EventList;
using vst3host::ParameterChanges;
using vst3host::Vst3Plugin;

constexpr int kRate = 48000;
constexpr int kBlock = 256;
constexpr int kEvents = 64;
constexpr int kPoints = 64;

void load(Vst3Plugin& plugin, const Options& options) {
    std::string error;
    check(plugin.load(options.pluginPath, "", error), "the bundle does not load: ", error);
}

void start(Vst3Plugin& plugin) {
    std::string error;
    check(plugin.start(kRate, kBlock, error), "processing does not start: ", error);
}

vst3::Event note(bool on, vst3::int32 offset, int pitch) {
    vst3::Event e{};
    e.sampleOffset = offset;
    if (on) {
        e.type = vst3::Event::kNoteOnEvent;
        e.noteOn = {0, (vst3::int16)pitch, 0.0f, 0.8f, 0, -1};
    } else {
        e.type = vst3::Event::kNoteOffEvent;
        e.noteOff = {0, (vst3::int16)pitch, 0.5f, -1, 0.0f};
    }
    return e;
}

// Blocks of the running instrument, each checked for samples a host can
// play; events go into the first block.
void renderChecked(Vst3Plugin& plugin, int blocks, std::vector<vst3::Event> first, const char* what) {
    std::vector<std::vector<float>> buffers(std::max(2, plugin.outputChannels()), std::vector<float>(kBlock));
    std::vector<float*> pointers;
    for (auto& b : buffers) pointers.push_back(b.data());
    EventList events(kEvents);
    ParameterChanges changes(plugin.parameters().size() + 1, kPoints);
    for (int n = 0; n < blocks; ++n) {
        events.clear();
        changes.clear();
        plugin.takePending(changes);
        if (n == 0)
            for (vst3::Event& e : first) events.addEvent(e);
        check(plugin.process((int64_t)n * kBlock, kBlock, events, changes, pointers.data()), what,
              ": process refused block ", n);
        for (int c = 0; c < plugin.outputChannels(); ++c)
            for (float sample : buffers[c])
                check(std::isfinite(sample) && std::fabs(sample) <= 8.0f, what, ": block ", n, " channel ", c,
                      " holds ", sample);
    }
}

std::vector<uint8_t> state(Vst3Plugin& plugin) {
    std::vector<uint8_t> bytes;
    std::string error;
    check(plugin.saveState(bytes, error), error);
    return bytes;
}

void loadUnloadTwenty(const Options& options) {
    for (int round = 0; round < 20; ++round) {
        noteStep("round " + std::to_string(round));
        Vst3Plugin plugin;
        load(plugin, options);
        for (int pass = 0; pass < 2; ++pass) {
            start(plugin);
            renderChecked(plugin, 2, {note(true, 0, 60)}, "a short note");
            plugin.stop();
        }
    }
}

// Every parameter shows a text at its ends and its default; every step of a
// stepped one reads back as itself.
void everyParameterHasItsTexts(const Options& options) {
    Vst3Plugin plugin;
    load(plugin, options);
    for (const vst3host::ParameterEntry& p : plugin.parameters()) {
        noteStep("parameter " + p.title);
        check(!p.title.empty(), "parameter ", p.id, " has no title");
        check(p.defaultValue >= 0.0 && p.defaultValue <= 1.0, p.title, ": default ", p.defaultValue);
        check(p.stepCount >= 0, p.title, ": step count ", p.stepCount);
        // An empty text is a text too (the instrument shows a zero so), as
        // long as a host can type it back.
        for (double v : {0.0, p.defaultValue, 1.0}) {
            const std::string text = plugin.valueText(p.id, v);
            double back = -1.0;
            check(!text.empty() || (plugin.valueFromText(p.id, text, back) && plugin.valueText(p.id, back).empty()),
                  p.title, " shows no text at ", v);
        }
        if (p.stepCount == 0 || p.stepCount > 1024) continue;
        for (int step = 0; step <= p.stepCount; ++step) {
            const double value = (double)step / p.stepCount;
            const std::string text = plugin.valueText(p.id, value);
            double back = -1.0;
            check(plugin.valueFromText(p.id, text, back), p.title, ": '", text, "' is not read back");
            check(plugin.valueText(p.id, back) == text, p.title, ": '", text, "' reads back as '",
                  plugin.valueText(p.id, back), "'");
        }
    }
}

// Values a host should not send still leave a playable instrument.
void vst3ValuesOutsideTheRange(const Options& options) {
    Vst3Plugin plugin;
    load(plugin, options);
    for (const vst3host::ParameterEntry& p : plugin.parameters())
        if (!(p.flags & vst3::ParameterInfo::kIsProgramChange)) plugin.setValue(p.id, p.id % 2 ? -0.5 : 1.5);
    start(plugin);
    renderChecked(plugin, 40, {note(true, 0, 60)}, "values outside 0..1");
}

void stateRoundTrip(const Options& options) {
    Vst3Plugin plugin;
    load(plugin, options);
    std::mt19937 random(7);
    // Hidden parameters stand for MIDI controllers a host maps: what a
    // controller played is no part of the state.
    auto isState = [](const vst3host::ParameterEntry& p) {
        return (p.flags & vst3::ParameterInfo::kCanAutomate) && !(p.flags & vst3::ParameterInfo::kIsHidden);
    };
    for (const vst3host::ParameterEntry& p : plugin.parameters())
        if (isState(p)) plugin.setValue(p.id, (random() % 1000) / 999.0);
    start(plugin);
    renderChecked(plugin, 2, {}, "the values set");
    plugin.stop();
    const std::vector<uint8_t> saved = state(plugin);
    Vst3Plugin other;
    load(other, options);
    // At the same rate: a value may be kept in the unit of the rate in force
    // (a cutoff in Hz), its normalised value following the rate.
    start(other);
    other.stop();
    std::string error;
    check(other.restoreState(saved, error), error);
    check(state(other) == saved, "a restored state is saved back with other bytes");
    for (const vst3host::ParameterEntry& p : plugin.parameters())
        if (isState(p))
            check(other.value(p.id) == plugin.value(p.id), p.title, ": ", plugin.value(p.id), " restored as ",
                  other.value(p.id));
}

// Cut, empty and random states: each is taken or refused, and a refused one
// leaves the state as it was.
void badStatesLeaveTheStateAlone(const Options& options) {
    Vst3Plugin plugin;
    load(plugin, options);
    const std::vector<uint8_t> good = state(plugin);
    std::vector<std::vector<uint8_t>> bad;
    for (size_t cut = 0; cut < good.size(); cut += std::max<size_t>(1, good.size() / 64))
        bad.emplace_back(good.begin(), good.begin() + cut);
    std::mt19937 random(11);
    for (size_t size : {size_t{1}, size_t{16}, good.size(), good.size() * 2}) {
        std::vector<uint8_t> noise(size);
        for (uint8_t& b : noise) b = (uint8_t)random();
        bad.push_back(noise);
    }
    for (size_t n = 0; n < bad.size(); ++n) {
        noteStep("state " + std::to_string(n) + " of " + std::to_string(bad[n].size()) + " bytes");
        std::string error;
        const std::vector<uint8_t> before = state(plugin);
        if (!plugin.restoreState(bad[n], error))
            check(state(plugin) == before, "a refused state of ", bad[n].size(), " bytes changed the state");
    }
    start(plugin);
    renderChecked(plugin, 4, {note(true, 0, 60)}, "after the bad states");
}

// Blocks of no frames (parameter changes only), and events whose offsets lie
// outside their block.
void emptyBlocksAndStrayOffsets(const Options& options) {
    Vst3Plugin plugin;
    load(plugin, options);
    start(plugin);
    EventList events(kEvents);
    ParameterChanges changes(plugin.parameters().size() + 1, kPoints);
    if (!plugin.parameters().empty()) changes.add(plugin.parameters()[0].id, 0, 0.5);
    float* none[2] = {nullptr, nullptr};
    plugin.process(0, 0, events, changes, none);
    changes.clear();
    plugin.process(0, 0, events, changes, nullptr);
    renderChecked(plugin, 8, {note(true, kBlock + 100, 60), note(true, -5, 64), note(false, 1 << 30, 60)},
                  "stray offsets");
}

}  // namespace

const std::vector<Case>& vst3Cases() {
    static const std::vector<Case> cases = {
        {"vst3.lifecycle.load-unload-20", loadUnloadTwenty},
        {"vst3.params.every-text", everyParameterHasItsTexts},
        {"vst3.params.values-outside-range", vst3ValuesOutsideTheRange},
        {"vst3.state.round-trip", stateRoundTrip},
        {"vst3.state.bad-states-refused", badStatesLeaveTheStateAlone},
        {"vst3.process.empty-blocks-stray-offsets", emptyBlocksAndStrayOffsets},
    };
    return cases;
}

}  // namespace ostrel::validate
