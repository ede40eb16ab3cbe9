// What a host waits for when it puts the plug-in into a project, measured
// the way a host meets it: the binary opened with dlopen, instances made
// through the exported entry.
//
//   ostrel-startup-bench PLUGIN.so first RATE
//       one fresh process: dlopen, create, set RATE, resume, render the
//       first block (a note starts in it); prints the milliseconds
//   ostrel-startup-bench PLUGIN.so later RATE COUNT
//       after a first instance, COUNT more made and resumed at RATE; prints
//       the time and the heap bytes each one costs (glibc's own count)
//
// bench/startup/run-startup.sh runs the first case once per rate, each in a
// new process, and the second once.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/PluginLibrary.h"
#include "vst2/abi/aeffectx.h"

using namespace ostrel::hosting;

namespace {

constexpr int kBlock = 512;
constexpr int kNote = 48;  // a low note: its wavetable holds many harmonics
constexpr int kVelocity = 100;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

AEffect* createAt(PluginEntry entry, float rate) {
    AEffect* effect = entry(hostCallback);
    if (!effect) return nullptr;
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, rate);
    dispatch(effect, effSetBlockSize, 0, kBlock);
    dispatch(effect, effMainsChanged, 0, 1);
    return effect;
}

void destroy(AEffect* effect) {
    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);
}

void renderFirstBlock(AEffect* effect) {
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    note.midiData[0] = (char)0x90;
    note.midiData[1] = (char)kNote;
    note.midiData[2] = (char)kVelocity;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    dispatch(effect, effProcessEvents, 0, 0, &events);
    std::vector<float> left(kBlock), right(kBlock), silence(kBlock);
    float* outs[2] = {left.data(), right.data()};
    float* ins[2] = {silence.data(), silence.data()};
    effect->processReplacing(effect, ins, outs, kBlock);
}

// The library opened and a first instance made at the rate, or null with a message.
AEffect* openFirst(PluginLibrary& library, const std::string& path, float rate) {
    std::string error;
    if (!library.load(path, error)) {
        std::fprintf(stderr, "ostrel-startup-bench: %s\n", error.c_str());
        return nullptr;
    }
    AEffect* effect = createAt(library.entry(), rate);
    if (!effect) std::fprintf(stderr, "ostrel-startup-bench: the entry made no instance\n");
    return effect;
}

int first(const std::string& path, float rate) {
    const auto start = Clock::now();
    PluginLibrary library;
    AEffect* effect = openFirst(library, path, rate);
    if (!effect) return 1;
    renderFirstBlock(effect);
    const double ms = msSince(start);
    std::printf("first instance at %.0f Hz, dlopen to the first block: %.2f ms\n", rate, ms);
    destroy(effect);
    return 0;
}

int later(const std::string& path, float rate, int count) {
    PluginLibrary library;
    AEffect* firstEffect = openFirst(library, path, rate);
    if (!firstEffect) return 1;
    renderFirstBlock(firstEffect);
    std::vector<AEffect*> effects;
    effects.reserve(count);
    const size_t heapBefore = heapInUse();
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) effects.push_back(createAt(library.entry(), rate));
    const double ms = msSince(start);
    const size_t heapAfter = heapInUse();
    std::printf("%d later instances at %.0f Hz: %.3f ms and %.1f kB of heap each (%.1f MB in all)\n", count, rate,
                ms / count, (double)(heapAfter - heapBefore) / count / 1024.0,
                (double)(heapAfter - heapBefore) / (1024.0 * 1024.0));
    for (AEffect* effect : effects)
        if (effect) destroy(effect);
    destroy(firstEffect);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[2], "first") == 0) return first(argv[1], (float)std::atof(argv[3]));
    if (argc >= 5 && std::strcmp(argv[2], "later") == 0 && std::atoi(argv[4]) > 0)
        return later(argv[1], (float)std::atof(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: ostrel-startup-bench PLUGIN first RATE | PLUGIN later RATE COUNT\n");
    return 2;
}
