// Render cost of our plug-in next to another monophonic VST 2 synth, both
// loaded from their binaries the way a host loads them and fed the same MIDI
// line of 16th notes at 120 BPM. Two lines: "scale" runs up and down a C
// major scale over two octaves, each note lasting its 16th; "chromatic" runs
// up the 24 semitones from C3 again and again, each note held for 0.1 s of
// its 16th. Runs alternate between the two in one process so that both see
// the same machine state; the report is the median time per sample of each
// and the ratio ours / peer.
//
//   ostrel-peer-bench --ours PATH --peer PATH [--runs N] [--seconds S]
//                     [--line scale|chromatic] [--sound default|heaviest|pulse-8580]
//                     [--heaviest] [--program-param INDEX=VALUE ...]
//
// Sounds and parameter settings apply to our plug-in only, on its default
// program; the peer always plays its own default sound.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "vst2/abi/aeffectx.h"

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr VstInt32 kBlockSize = 512;
constexpr double kSixteenthSeconds = 60.0 / 120.0 / 4.0;
constexpr int kMaxEventsPerBlock = 64;
constexpr int kMaxChannels = 8;

// ---------------------------------------------------------------- host side

// The least a host must answer for an instrument to run: its VST version, the
// sample rate and the block size. Everything else is "don't know".
VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    switch (opcode) {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterGetSampleRate:
            return (VstIntPtr)kSampleRate;
        case audioMasterGetBlockSize:
            return kBlockSize;
        default:
            return 0;
    }
}

using PluginEntry = AEffect* (*)(audioMasterCallback);

struct Library {
    void* handle = nullptr;
    PluginEntry entry = nullptr;
    const char* entryName = "";
};

bool openLibrary(const std::string& path, Library& library) {
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    library.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) {
        const char* reason = dlerror();
        std::fprintf(stderr, "ostrel-peer-bench: cannot load %s: %s\n", path.c_str(), reason ? reason : "?");
        return false;
    }
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = dlsym(library.handle, name)) {
            library.entry = reinterpret_cast<PluginEntry>(symbol);
            library.entryName = name;
            return true;
        }
    }
    std::fprintf(stderr, "ostrel-peer-bench: %s exports neither VSTPluginMain nor main\n", path.c_str());
    return false;
}

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// ---------------------------------------------------------------- the MIDI line

struct NoteEvent {
    int64_t frame;
    unsigned char status, data1, data2;
};

// Up a C major scale from C3 to C5 and back down, one 16th per note, every
// Note Off at the same frame as the next Note On and sent before it.
void sortLine(std::vector<NoteEvent>& line) {
    std::stable_sort(line.begin(), line.end(), [](const NoteEvent& a, const NoteEvent& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.status < b.status;
    });
}

std::vector<NoteEvent> makeScaleLine(double seconds) {
    static const int kScaleSteps[7] = {2, 2, 1, 2, 2, 2, 1};
    std::vector<int> cycle;
    for (int note = 48, step = 0; note <= 72; note += kScaleSteps[step++ % 7]) cycle.push_back(note);
    for (int i = (int)cycle.size() - 2; i > 0; --i) cycle.push_back(cycle[i]);

    std::vector<NoteEvent> line;
    const int notes = (int)(seconds / kSixteenthSeconds);
    for (int i = 0; i < notes; ++i) {
        const int64_t on = (int64_t)(i * kSixteenthSeconds * kSampleRate + 0.5);
        const int64_t off = (int64_t)((i + 1) * kSixteenthSeconds * kSampleRate + 0.5);
        const auto note = (unsigned char)cycle[i % cycle.size()];
        line.push_back({on, 0x90, note, 100});
        line.push_back({off, 0x80, note, 0});
    }
    sortLine(line);
    return line;
}

// Up the semitones 48..71 and again from 48: note i starts at frame
// floor(i * 5512.5), a 16th at 44.1 kHz, and stops 4410 frames (0.1 s) later,
// so every note's release sounds for the rest of its 16th.
std::vector<NoteEvent> makeChromaticLine(double seconds) {
    constexpr int kLowest = 48;
    constexpr int kNotes = 24;
    constexpr int64_t kHeldFrames = 4410;
    std::vector<NoteEvent> line;
    const int notes = (int)(seconds / kSixteenthSeconds);
    for (int i = 0; i < notes; ++i) {
        const auto on = (int64_t)std::floor(i * kSixteenthSeconds * kSampleRate);
        const auto note = (unsigned char)(kLowest + i % kNotes);
        line.push_back({on, 0x90, note, 100});
        line.push_back({on + kHeldFrames, 0x80, note, 0});
    }
    sortLine(line);
    return line;
}

// VstEvents with room for a block's worth of events; the record's first
// fields are those of VstEvents, which declares only two slots.
struct EventBlock {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[kMaxEventsPerBlock];
};
static_assert(offsetof(EventBlock, events) == offsetof(VstEvents, events), "EventBlock must start like VstEvents");

// ---------------------------------------------------------------- rendering

// One processReplacing call per plug-in side, never inlined, so that a
// profiler shows each plug-in's render cost as the inclusive cost of one
// function of ours even when the plug-in binary carries no symbols.
[[gnu::noinline]] void processOurs(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
}
[[gnu::noinline]] void processPeer(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
}

struct Side {
    const char* label;
    std::string path;
    Library library;
    std::vector<std::pair<int, float>> parameters;
    decltype(&processOurs) process;
    std::vector<double> nsPerSample;
    double rms = 0.0;
    int64_t framesRendered = 0;  // all runs, the warm-up included: for profiles
};

AEffect* createInstance(Side& side) {
    AEffect* effect = side.library.entry(benchHost);
    if (!effect || effect->magic != kEffectMagic) {
        std::fprintf(stderr, "ostrel-peer-bench: %s: the entry returned no plug-in\n", side.path.c_str());
        return nullptr;
    }
    if (!effect->processReplacing || effect->numOutputs < 1 || effect->numOutputs > kMaxChannels ||
        effect->numInputs > kMaxChannels) {
        std::fprintf(stderr, "ostrel-peer-bench: %s: no processReplacing or unusable channel counts %d in, %d out\n",
                     side.path.c_str(), effect->numInputs, effect->numOutputs);
        dispatch(effect, effClose);
        return nullptr;
    }
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, kSampleRate);
    dispatch(effect, effSetBlockSize, 0, kBlockSize);
    for (const auto& [index, value] : side.parameters) effect->setParameter(effect, index, value);
    dispatch(effect, effMainsChanged, 0, 1);
    dispatch(effect, effStartProcess);
    return effect;
}

void closeInstance(AEffect* effect) {
    dispatch(effect, effStopProcess);
    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);
}

// Renders the line through a fresh instance; answers ns per sample of the
// render loop (event delivery included, instance creation not). With
// measureLevel the first output's RMS goes to side.rms, at some cost to the
// timing: for the untimed warm-up run only.
bool renderRun(Side& side, const std::vector<NoteEvent>& line, int64_t totalFrames, bool measureLevel,
               double& nsPerSample) {
    AEffect* effect = createInstance(side);
    if (!effect) return false;

    static float channelData[2 * kMaxChannels][kBlockSize];
    float* inputs[kMaxChannels];
    float* outputs[kMaxChannels];
    for (int c = 0; c < kMaxChannels; ++c) {
        std::memset(channelData[c], 0, sizeof channelData[c]);
        inputs[c] = channelData[c];
        outputs[c] = channelData[kMaxChannels + c];
    }
    VstMidiEvent midi[kMaxEventsPerBlock];
    EventBlock block{};

    size_t next = 0;
    double energy = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int64_t position = 0; position < totalFrames; position += kBlockSize) {
        const auto frames = (VstInt32)std::min<int64_t>(kBlockSize, totalFrames - position);
        block.numEvents = 0;
        while (next < line.size() && line[next].frame < position + frames && block.numEvents < kMaxEventsPerBlock) {
            VstMidiEvent& event = midi[block.numEvents];
            event = VstMidiEvent{};
            event.type = kVstMidiType;
            event.byteSize = sizeof(VstMidiEvent);
            event.deltaFrames = (VstInt32)(line[next].frame - position);
            event.midiData[0] = (char)line[next].status;
            event.midiData[1] = (char)line[next].data1;
            event.midiData[2] = (char)line[next].data2;
            block.events[block.numEvents++] = reinterpret_cast<VstEvent*>(&event);
            ++next;
        }
        if (block.numEvents > 0) dispatch(effect, effProcessEvents, 0, 0, &block);
        side.process(effect, inputs, outputs, frames);
        if (measureLevel)
            for (VstInt32 i = 0; i < frames; ++i) energy += (double)outputs[0][i] * outputs[0][i];
    }
    const auto stop = std::chrono::steady_clock::now();
    closeInstance(effect);
    side.framesRendered += totalFrames;

    if (measureLevel) side.rms = std::sqrt(energy / (double)totalFrames);
    nsPerSample = std::chrono::duration<double, std::nano>(stop - start).count() / (double)totalFrames;
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::string effectText(AEffect* effect, VstInt32 opcode) {
    char text[256] = {};
    dispatch(effect, opcode, 0, 0, text);
    text[sizeof text - 1] = 0;
    return text;
}

// ---------------------------------------------------------------- options

// The heaviest sound of our plug-in: three oscillators ring-modulated in
// their pairs, the "8580" filter, glide, the arpeggiator, and all eight
// modulation slots busy, among them both LFO speeds and all three pulse widths.
std::vector<std::pair<int, float>> heaviestSound() {
    std::vector<std::pair<int, float>> p = {
        {18, 1.0f},        {25, 1.0f}, {32, 1.0f},  // Ring 1, Ring 2, Ring 3 on
        {5, 0.75f},                                 // F.Type "8580"
        {9, 1.0f},         {10, 0.1f},              // glide on, 0.5 s
        {11, 3.0f / 9.0f}, {12, 0.1f},              // A.Mode "MinOct", 50 ms steps
    };
    struct Slot {
        int source, destination, amount, multiplier;
    };
    const Slot slots[8] = {
        {5, 15, 5, 1},    // LFO 1 -> L2Spd., +-5 Hz
        {6, 14, 3, 1},    // LFO 2 -> L1Spd., +-3 Hz
        {7, 11, 50, 10},  // HFO -> PW 1
        {3, 12, 50, 10},  // MEnv 1 -> PW 2
        {8, 13, 50, 10},  // ME1xL1 -> PW 3
        {9, 2, 100, 20},  // L1xL2 -> Cutoff, +-2000 Hz
        {1, 3, 50, 10},   // Vel. -> Q
        {2, 16, 50, 10},  // Ctrl 1 -> F.Param.
    };
    for (int m = 0; m < 8; ++m) {
        p.push_back({61 + 4 * m, (float)slots[m].source / 10.0f});
        p.push_back({62 + 4 * m, (float)slots[m].destination / 17.0f});
        p.push_back({63 + 4 * m, (float)(slots[m].amount + 100) / 200.0f});
        p.push_back({64 + 4 * m, (float)slots[m].multiplier / 100.0f});
    }
    return p;
}

// The heaviest sound on the chromatic line, as host values on the default
// program: a pulse on oscillator 1 whose width LFO 1 moves every sample, a
// saw and a triangle, ring 1 and 2, the "8580", glide, the arpeggio, and
// eight slots: both modulation envelopes on the LFO speeds, the HFO on the
// pitch, the LFOs on two pulse widths, L1xL2 on the panning.
std::vector<std::pair<int, float>> pulse8580Sound() {
    return {
        {5, 0.75f},  {7, 0.3f},       {8, 0.5f},   {9, 1.0f},   {10, 0.02f},  {11, 0.5f},      {12, 0.2f},  {15, 0.2f},
        {18, 1.0f},  {22, 0.0f},      {25, 1.0f},  {29, 0.4f},  {39, 0.005f}, {41, 0.02f},     {42, 0.5f},  {44, 0.01f},
        {46, 0.03f}, {47, 0.3f},      {49, 0.1f},  {53, 0.05f}, {61, 0.5f},   {62, 0.647059f}, {63, 0.75f}, {64, 0.1f},
        {65, 0.6f},  {66, 0.705882f}, {67, 0.7f},  {68, 0.1f},  {69, 0.3f},   {70, 0.823529f}, {71, 0.6f},  {72, 0.05f},
        {73, 0.4f},  {74, 0.882353f}, {75, 0.6f},  {76, 0.05f}, {77, 0.1f},   {78, 0.117647f}, {79, 0.8f},  {80, 0.2f},
        {81, 0.7f},  {82, 0.235294f}, {83, 0.55f}, {84, 0.1f},  {85, 0.8f},   {86, 0.176471f}, {87, 0.7f},  {88, 0.5f},
        {89, 0.9f},  {90, 0.058824f}, {91, 0.7f},  {92, 0.5f}};
}

bool parseParameter(const char* text, std::pair<int, float>& parameter) {
    char* end = nullptr;
    const long index = std::strtol(text, &end, 10);
    if (end == text || *end != '=' || index < 0) return false;
    const char* valueText = end + 1;
    const float value = std::strtof(valueText, &end);
    if (end == valueText || *end != 0 || value < 0.0f || value > 1.0f) return false;
    parameter = {(int)index, value};
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: ostrel-peer-bench --ours PATH --peer PATH [--runs N] [--seconds S]\n"
                 "                         [--line scale|chromatic] [--sound default|heaviest|pulse-8580]\n"
                 "                         [--heaviest] [--program-param INDEX=VALUE ...]\n"
                 "Renders a 16th-note line at 120 BPM through both VST 2 plug-ins, alternating runs,\n"
                 "and prints the median ns per sample of each and the ratio ours/peer.\n"
                 "The line is the C major scale up and down (default) or the chromatic run up two octaves.\n"
                 "INDEX=VALUE pairs (host values 0..1) set parameters of our plug-in before it renders;\n"
                 "--sound picks one of its sounds, --heaviest is --sound heaviest.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Side ours{"ours", "", {}, {}, processOurs, {}};
    Side peer{"peer", "", {}, {}, processPeer, {}};
    int runs = 7;
    double seconds = 60.0;
    std::string sound = "default";
    std::string lineName = "scale";
    std::vector<std::pair<int, float>> extra;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--ours" && hasValue) {
            ours.path = argv[++i];
        } else if (arg == "--peer" && hasValue) {
            peer.path = argv[++i];
        } else if (arg == "--runs" && hasValue) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--heaviest") {
            sound = "heaviest";
        } else if (arg == "--sound" && hasValue) {
            sound = argv[++i];
        } else if (arg == "--line" && hasValue) {
            lineName = argv[++i];
        } else if (arg == "--program-param" && hasValue) {
            // One or more INDEX=VALUE words, up to the next option.
            int taken = 0;
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                std::pair<int, float> parameter;
                if (!parseParameter(argv[++i], parameter)) {
                    std::fprintf(stderr, "ostrel-peer-bench: bad --program-param '%s' (want INDEX=VALUE, 0..1)\n",
                                 argv[i]);
                    return 2;
                }
                extra.push_back(parameter);
                ++taken;
            }
            if (taken == 0) return usage();
        } else {
            return usage();
        }
    }
    if (ours.path.empty() || peer.path.empty() || runs < 1 || seconds <= 0.0) return usage();
    if (sound == "heaviest")
        ours.parameters = heaviestSound();
    else if (sound == "pulse-8580")
        ours.parameters = pulse8580Sound();
    else if (sound != "default")
        return usage();
    if (lineName != "scale" && lineName != "chromatic") return usage();
    ours.parameters.insert(ours.parameters.end(), extra.begin(), extra.end());

    for (Side* side : {&ours, &peer}) {
        if (!openLibrary(side->path, side->library)) return 1;
        AEffect* effect = createInstance(*side);
        if (!effect) return 1;
        std::printf("%s: %s (%s, %s), entry %s, %d outputs, %s\n", side->label,
                    effectText(effect, effGetEffectName).c_str(), effectText(effect, effGetVendorString).c_str(),
                    side->path.c_str(), side->library.entryName, effect->numOutputs,
                    side == &ours ? (sound + " sound").c_str() : "default sound");
        closeInstance(effect);
    }
    if (!ours.parameters.empty())
        std::printf("ours: %zu parameter settings before rendering\n", ours.parameters.size());

    const std::vector<NoteEvent> line = lineName == "scale" ? makeScaleLine(seconds) : makeChromaticLine(seconds);
    const auto totalFrames = (int64_t)(seconds * kSampleRate + 0.5);
    std::printf("line: %s, %zu notes, 16ths at 120 BPM, %.1f s at %.0f Hz in blocks of %d, %d runs each\n",
                lineName.c_str(), line.size() / 2, seconds, kSampleRate, kBlockSize, runs);

    // One untimed run each first (page faults, table building, caches), which
    // also shows that both really play the line.
    double ignored = 0.0;
    for (Side* side : {&ours, &peer}) {
        if (!renderRun(*side, line, totalFrames, true, ignored)) return 1;
        std::printf("%s: output RMS %.4f over the line\n", side->label, side->rms);
        if (!(side->rms > 1e-4)) {
            std::fprintf(stderr, "ostrel-peer-bench: %s renders silence: no comparison\n", side->path.c_str());
            return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        // Alternate which side goes first, so neither always follows the other.
        Side* order[2] = {&ours, &peer};
        if (run % 2) std::swap(order[0], order[1]);
        for (Side* side : order) {
            double ns = 0.0;
            if (!renderRun(*side, line, totalFrames, false, ns)) return 1;
            side->nsPerSample.push_back(ns);
        }
        std::printf("run %d: ours %.2f ns/sample, peer %.2f ns/sample\n", run + 1, ours.nsPerSample.back(),
                    peer.nsPerSample.back());
    }

    const double oursMedian = median(ours.nsPerSample);
    const double peerMedian = median(peer.nsPerSample);
    for (const Side* side : {&ours, &peer}) {
        const double m = median(side->nsPerSample);
        std::printf("%s: median %.2f ns/sample (min %.2f, max %.2f), %.0fx real time\n", side->label, m,
                    *std::min_element(side->nsPerSample.begin(), side->nsPerSample.end()),
                    *std::max_element(side->nsPerSample.begin(), side->nsPerSample.end()), 1e9 / kSampleRate / m);
    }
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) ratios.push_back(ours.nsPerSample[run] / peer.nsPerSample[run]);
    std::printf("ratio ours/peer: %.3f (of the medians; median of the runs' own ratios %.3f)\n",
                oursMedian / peerMedian, median(ratios));
    std::printf("frames rendered: ours %lld, peer %lld\n", (long long)ours.framesRendered,
                (long long)peer.framesRendered);
    return 0;
}
