// Events with offsets beyond their block, which the host contract rules out:
// each acts from the next block's first sample at the latest, and the notes
// sent after it sound exactly as they would behind an event within the block.
#include <climits>

#include "tests/validation/Cases.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {

namespace {

constexpr uint8_t kOn = 0x90, kOff = 0x80;
constexpr float kUnwritten = 1234.5f;  // marks the frame past each render call's end

// One host call sequence: the events delivered, then a render call of
// `frames` (0 makes a call of no frames), optionally a suspend and resume.
struct Step {
    int frames;
    std::vector<Midi> events;
    bool suspendAfter = false;
};

enum class Sound { busy, constant };

Stereo perform(const Library& library, const std::vector<Step>& steps, Sound sound) {
    Instance synth(library);
    synth.start(44100.0f, 512);
    if (sound == Sound::busy) {
        busyPatch(synth, 5, 0, true);
    } else {
        // Oscillator 1 a pulse of width 0, alone: a constant shaped by the
        // amplitude envelope, which sounds from a note's first frame.
        synth.setParameter(15, listValue(1, 5));
        synth.setParameter(16, 0.0f);
        synth.setParameter(24, 0.0f);
        synth.setParameter(31, 0.0f);
    }
    Stereo out;
    for (const Step& step : steps) {
        if (!step.events.empty()) synth.send(step.events);
        std::vector<float> left(step.frames + 1, kUnwritten), right(step.frames + 1, kUnwritten);
        synth.replace(left.data(), right.data(), step.frames);
        check(left[step.frames] == kUnwritten && right[step.frames] == kUnwritten, "a render call of ", step.frames,
              " frames wrote past its end");
        out.left.insert(out.left.end(), left.begin(), left.end() - 1);
        out.right.insert(out.right.end(), right.begin(), right.end() - 1);
        if (step.suspendAfter) {
            synth.suspend();
            synth.resume();
        }
    }
    return out;
}

struct LateCase {
    const char* name;
    std::vector<Step> late, reference;
    int64_t acts;                  // the first sounding frame
    std::vector<int64_t> soundAt;  // frames from which later notes must sound
};

std::vector<LateCase> lateCases() {
    // Blocks of 512: the late note, then notes at offset 0 in the blocks after it.
    auto inBlocksOf512 = [](int offset) {
        return std::vector<Step>{{512, {{offset, kOn, 60, 100}}},
                                 {512, {}},
                                 {512, {{0, kOff, 60, 0}, {0, kOn, 67, 100}}},
                                 {512, {{0, kOn, 72, 100}}}};
    };
    const std::vector<Step> atNextBlock = {{512, {}},
                                           {512, {{0, kOn, 60, 100}}},
                                           {512, {{0, kOff, 60, 0}, {0, kOn, 67, 100}}},
                                           {512, {{0, kOn, 72, 100}}}};
    std::vector<LateCase> cases = {
        {"offset 511 in blocks of 512", inBlocksOf512(511), inBlocksOf512(511), 511, {1024, 1536}},
        {"offset 512 in blocks of 512", inBlocksOf512(512), atNextBlock, 512, {1024, 1536}},
        {"offset 513 in blocks of 512", inBlocksOf512(513), atNextBlock, 512, {1024, 1536}},
        {"offset 1e9 in blocks of 512", inBlocksOf512(1000000000), atNextBlock, 512, {1024, 1536}},
        {"offset INT_MAX in blocks of 512", inBlocksOf512(INT_MAX), atNextBlock, 512, {1024, 1536}},
    };

    // Blocks of 1: offset 5 acts from the second block.
    LateCase ones{"offset 5 in blocks of 1", {}, {}, 1, {600}};
    for (int b = 0; b < 1200; ++b) {
        std::vector<Midi> events;
        if (b == 600) events = {{0, kOn, 72, 100}};
        ones.late.push_back({1, b == 0 ? std::vector<Midi>{{5, kOn, 60, 100}} : events});
        ones.reference.push_back({1, b == 1 ? std::vector<Midi>{{0, kOn, 60, 100}} : events});
    }
    cases.push_back(ones);

    // Calls of no frames ahead of and between the blocks take nothing; the
    // first block that renders carries the event to its end.
    cases.push_back(
        {"offset 1e9 before calls of 0 frames",
         {{0, {{1000000000, kOn, 60, 100}}}, {0, {}}, {512, {}}, {0, {}}, {512, {}}, {512, {{0, kOn, 72, 100}}}},
         {{0, {}}, {0, {}}, {512, {}}, {0, {}}, {512, {{0, kOn, 60, 100}}}, {512, {{0, kOn, 72, 100}}}},
         512,
         {1024}});
    return cases;
}

}  // namespace

void lateEventsNeverDeafen(const Options& options) {
    const Library& library = sharedLibrary(options);
    for (const LateCase& c : lateCases()) {
        noteStep(c.name);
        const Stereo late = perform(library, c.late, Sound::busy);
        checkIdentical(perform(library, c.reference, Sound::busy), late, c.name);
        for (int64_t frame : c.soundAt)
            check(peak(late, (size_t)frame) > 0.01f, c.name, ": silent after the note at frame ", frame);
        const int64_t onset = firstNonZero(perform(library, c.late, Sound::constant));
        check(onset == c.acts, c.name, ": the note sounds from frame ", onset, ", not ", c.acts);
    }

    // Suspended and resumed after the block that carried the late event, or
    // before any block rendered it: the next note sounds from its first frame.
    for (bool beforeRendering : {false, true}) {
        const std::string what = beforeRendering ? "offset 1e9, suspend and resume before rendering"
                                                 : "offset 1e9, suspend and resume after its block";
        noteStep(what);
        std::vector<Step> steps;
        if (beforeRendering) steps.push_back({0, {{1000000000, kOn, 60, 100}}, true});
        steps.push_back(
            {512, beforeRendering ? std::vector<Midi>{} : std::vector<Midi>{{1000000000, kOn, 60, 100}}, true});
        steps.push_back({512, {{0, kOn, 72, 100}}});
        const Stereo out = perform(library, steps, Sound::constant);
        check(firstNonZero(out, 512) == 512, what, ": the next note starts at frame ", firstNonZero(out, 512));
        check(peak(out, 512) > 0.01f, what, ": the next note is silent");
    }
}

}  // namespace ostrel::validate
