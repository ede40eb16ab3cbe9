// Host calls in the orders and with the values real hosts produce: rate
// changes mid-note, suspend and resume in any order, calls before the first
// resume, unusable sample rates, the accumulating render, and controllers
// that come back to the host as automation.
#include <cmath>
#include <limits>

#include "tests/validation/Cases.h"
#include "tests/validation/Catalogue.h"
#include "tests/validation/Patches.h"

namespace ostrel::validate {
namespace {

// A fresh note 69 on a sine must measure 440 Hz at the instance's rate.
void checkConcertPitch(Instance& synth, float rate, const std::string& what) {
    // Rendering covers 0.3 s and the first 0.1 s is left out of the measurement: at 48000 Hz that
    // is 14400 frames, measured from frame 4800. The 0.44 Hz allowed is 0.1 percent of 440, under
    // two cents.
    sineOnly(synth);
    synth.noteOn(69);
    const Stereo out = synth.render((int64_t)(rate * 0.3f));
    checkFinite(out, what);
    const double f = measureFrequency(out.left, (size_t)(rate * 0.1f), out.size(), rate);
    check(std::abs(f - 440.0) <= 0.44, what, ": note 69 measures ", f, " Hz at ", rate, " Hz");
}

}  // namespace

// Two of the five changes are wrapped in suspend and resume; the other three arrive while the
// instance is running. No note-off is sent, so the notes of earlier rounds are still held when the
// next rate comes in.
void sampleRateChangesWhileSounding(const Options& options) {
    const Library& library = sharedLibrary(options);
    Instance bystander(library);
    bystander.start(44100.0f);
    Instance synth(library);
    synth.start(44100.0f);
    busyPatch(synth, 3, 1, true);
    synth.noteOn(50);
    const struct {
        float rate;
        bool suspendAround;
    } changes[] = {{96000.0f, false}, {22050.0f, true}, {48000.0f, false}, {44100.0f, true}, {48000.0f, false}};
    checkFinite(synth.render(4410), "before any change");
    for (const auto& c : changes) {
        if (c.suspendAround) synth.suspend();
        synth.setSampleRate(c.rate);
        if (c.suspendAround) synth.resume();
        synth.noteOn(55);
        // A tenth of a second at the new rate, so the length follows the change: 9600 frames at
        // 96000 Hz, 2205 at 22050 Hz.
        const Stereo out = synth.render((int64_t)(c.rate * 0.1f));
        checkFinite(out, concat("after a change to ", c.rate, " Hz"));
        check(peak(out) < 100.0f, "after a change to ", c.rate, " Hz the output peaks at ", peak(out));
    }
    // A new note after the last change is in tune at the new rate, and the
    // other instance never left its own.
    synth.setParameter(5, 0.0f);
    synth.setParameter(11, 0.0f);
    synth.setParameter(9, 0.0f);
    // Indices 61, 65 and so on up to 89, one in each of eight groups of four parameters.
    for (int slot = 0; slot < 8; ++slot) synth.setParameter(61 + 4 * slot, 0.0f);
    checkConcertPitch(synth, 48000.0f, "after the rate changes");
    // The bystander gets its first note only now, after its neighbour has changed rate five times.
    // Had the neighbour's 48000 Hz leaked into it, the note would measure 440 * 44100 / 48000 =
    // 404.25 Hz, far outside the tolerance.
    checkConcertPitch(bystander, 44100.0f, "the other instance");
}

void mainsInAnyOrder(const Options& options) {
    Instance synth(sharedLibrary(options));
    synth.start(48000.0f);
    busyPatch(synth, 6, 2, false);
    Random random(7);
    // Starts at 1 because start() already ends in a resume, which the host log has counted.
    int resumes = 1;
    for (int step = 0; step < 200; ++step) {
        switch (random.below(4)) {
            case 0:
                synth.resume();
                ++resumes;
                break;
            case 1:
                synth.suspend();
                break;
            case 2:
                // The velocity is at least 1, since MIDI reads a note-on of velocity 0 as a
                // note-off.
                synth.noteOn((uint8_t)(36 + random.below(48)), (uint8_t)(1 + random.below(127)), random.below(100));
                break;
            default:
                synth.noteOff((uint8_t)(36 + random.below(48)), random.below(100));
                break;
        }
        // Renders after every step, also while suspended. At least 100 frames are asked for, so an
        // event at an offset below 100 falls inside the block that follows it.
        checkFinite(synth.render(100 + random.below(400)), concat("after step ", step));
    }
    // Each resume must ask for MIDI once, even when it follows another resume with no suspend
    // between them; a suspend must not ask.
    check((int)synth.log().wantMidiFilters.size() == resumes, synth.log().wantMidiFilters.size(), " MIDI requests for ",
          resumes, " resumes");
    // After all that a resumed instance still plays in tune.
    synth.resume();
    synth.setParameter(5, 0.0f);
    synth.setParameter(9, 0.0f);
    for (int slot = 0; slot < 8; ++slot) synth.setParameter(61 + 4 * slot, 0.0f);
    checkConcertPitch(synth, 48000.0f, "after the mains changes");
}

void callsBeforeResume(const Options& options) {
    // Hosts differ in what they call before the first resume; some never
    // call effOpen at all. Everything must work and sound from the start.
    for (bool opened : {false, true}) {
        const std::string what = opened ? "after effOpen" : "without effOpen";
        Instance synth(sharedLibrary(options));
        if (opened) synth.dispatch(effOpen);
        // This one is never opened in either round, so it has to accept a whole bank straight
        // after creation.
        Instance other(sharedLibrary(options));
        busyPatch(synth, 0, 0, false);
        check(std::abs(synth.getParameter(7) - 0.35f) < 0.002f, what, ": cutoff reads ", synth.getParameter(7));
        const std::vector<uint8_t> bank = synth.chunk(false);
        check(bank.size() == (size_t)kBankStateChunkBytes, what, ": bank chunk of ", bank.size(), " bytes");
        check(other.restore(bank, false) == kBankStateChunkBytes, what, ": bank restore refused");
        const std::vector<uint8_t> program = synth.chunk(true);
        check(program.size() == (size_t)kProgramChunkBytes, what, ": program chunk of ", program.size(), " bytes");
        check(synth.restore(program, true) == kProgramChunkBytes, what, ": program restore refused");
        // The program change must be readable at once, with no render in between. The step back to
        // 0 comes before the note, so the note does not play on program 2.
        synth.setProgram(2);
        check(synth.program() == 2, what, ": program ", synth.program(), " after effSetProgram(2)");
        synth.setProgram(0);
        synth.noteOn(57, 100, 10);
        // No sample rate, block size or resume has been sent yet, so the plug-in must render from
        // whatever it set up at creation.
        const Stereo out = synth.render(8192);
        checkFinite(out, what);
        const int64_t onset = firstNonZero(out);
        // The sound may not begin before its offset of 10, and has four frames of slack after it.
        check(onset >= 10 && onset <= 14, what, ": a note at offset 10 starts at frame ", onset);
        synth.setSampleRate(44100.0f);
        synth.resume();
        synth.noteOn(60);
        checkFinite(synth.render(4096), concat(what, ", after the first resume"));
    }
}

void unusableSampleRates(const Options& options) {
    const float inf = std::numeric_limits<float>::infinity();
    // Zero in both signs, negatives, not-a-number, both infinities, and finite rates far too large
    // or too small.
    const float values[] = {0.0f,    -0.0f, -1.0f,  -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                            inf,     -inf,  1.0e9f, 1.0e30f,   std::numeric_limits<float>::max(),
                            1.0e-30f};
    Instance synth(sharedLibrary(options));
    synth.start(44100.0f);
    busyPatch(synth, 4, 0, false);
    for (float rate : values) {
        noteStep(concat("effSetSampleRate(", rate, ") and a render"));
        synth.suspend();
        synth.setSampleRate(rate);
        synth.resume();
        synth.noteOn(60);
        // Writes every parameter's own value back while the unusable rate is in force, so that
        // anything the plug-in derives from a parameter and the rate together is worked out again.
        for (int index = 0; index < kParameterCount; ++index) synth.setParameter(index, synth.getParameter(index));
        // A fixed frame count, because a length computed from these rates would be meaningless.
        const Stereo out = synth.render(4096);
        checkFinite(out, concat("rendering after effSetSampleRate(", rate, ")"));
        for (int index = 0; index < kParameterCount; ++index) {
            const float v = synth.getParameter(index);
            // Both comparisons are false for not-a-number, so such a value fails here as well.
            check(v >= 0.0f && v <= 1.0f, "after effSetSampleRate(", rate, ") parameter ", index, " reads ", v);
        }
    }
    // A usable rate afterwards puts everything right again.
    synth.suspend();
    synth.setSampleRate(48000.0f);
    synth.resume();
    synth.setParameter(5, 0.0f);
    for (int slot = 0; slot < 8; ++slot) synth.setParameter(61 + 4 * slot, 0.0f);
    synth.setParameter(9, 0.0f);
    checkConcertPitch(synth, 48000.0f, "after the unusable rates");
}

void accumulatingAddsWhatReplacingWrites(const Options& options) {
    const Library& library = sharedLibrary(options);
    // Both instances get the same patch and the same events, so their outputs must agree to the
    // last bit for the exact comparison below to hold.
    Instance replacing(library), adding(library);
    for (Instance* s : {&replacing, &adding}) {
        s->start(44100.0f);
        busyPatch(*s, 5, 0, false);
    }
    constexpr int kBlock = 300;
    const Score score = boundaryScore(8192);
    size_t next = 0;
    // 8192 is not a multiple of 300: the 28th and last block starts at 8100 and runs on to 8400.
    for (int64_t pos = 0; pos < 8192; pos += kBlock) {
        std::vector<Midi> block;
        // Relies on the score being in frame order, as next only moves forward. An event at frame
        // 650 goes into the block starting at 600 with offset 50.
        for (; next < score.size() && score[next].frame < pos + kBlock; ++next)
            block.push_back({score[next].frame - pos, score[next].status, score[next].data1, score[next].data2});
        replacing.send(block);
        adding.send(block);
        float l1[kBlock], r1[kBlock], l2[kBlock], r2[kBlock];
        // The buffers start out non-zero, so a process call that overwrites instead of adding is
        // caught. The patterns repeat every 7 and every 5 frames, which keeps left and right
        // distinguishable.
        for (int i = 0; i < kBlock; ++i) {
            l2[i] = 0.25f * (float)((i % 7) - 3);
            r2[i] = -0.125f * (float)((i % 5) - 2);
        }
        // accumulate works in place, so the starting contents must be copied first.
        float before[2][kBlock];
        std::copy(l2, l2 + kBlock, before[0]);
        std::copy(r2, r2 + kBlock, before[1]);
        replacing.replace(l1, r1, kBlock);
        adding.accumulate(l2, r2, kBlock);
        // Compared with no tolerance: process has to add the very float that processReplacing
        // writes, in a single addition.
        for (int i = 0; i < kBlock; ++i)
            check(l2[i] == before[0][i] + l1[i] && r2[i] == before[1][i] + r1[i], "frame ", pos + i, ": process gave ",
                  l2[i], " / ", r2[i], ", expected ", before[0][i] + l1[i], " / ", before[1][i] + r1[i]);
    }
}

void controllersReportAutomation(const Options& options) {
    Instance synth(sharedLibrary(options));
    synth.start();
    synth.setParameter(1, 0.3f);
    check(synth.log().automations.empty(), "a host's own setParameter came back as automation");
    // Continuous controllers report value / 127, so 64 gives about 0.504. Controller 65 acts as a
    // switch: 90 reports 1 and 0 reports 0.
    const struct {
        uint8_t controller, value;
        VstInt32 parameter;
        float hostValue;
    } mapped[] = {
        {7, 127, 1, 1.0f},
        {8, 0, 2, 0.0f},
        {5, 64, 10, 64.0f / 127.0f},
        {75, 100, 7, 100.0f / 127.0f},
        {76, 1, 8, 1.0f / 127.0f},
        {65, 90, 9, 1.0f},
        {65, 0, 9, 0.0f},
        {80, 127, 63, 1.0f},
        {81, 0, 67, 0.0f},
        {82, 30, 71, 30.0f / 127.0f},
        {83, 99, 75, 99.0f / 127.0f},
    };
    for (const auto& m : mapped) {
        // Cleared for each row, so the count below belongs to this controller alone.
        synth.log().automations.clear();
        synth.send({{0, 0xB0, m.controller, m.value}});
        synth.render(64);
        const auto& got = synth.log().automations;
        check(got.size() == 1, "controller ", (int)m.controller, " value ", (int)m.value, " gave ", got.size(),
              " automation calls");
        check(got[0].index == m.parameter && std::abs(got[0].value - m.hostValue) <= 1e-6f, "controller ",
              (int)m.controller, " value ", (int)m.value, " reported parameter ", got[0].index, " = ", got[0].value,
              " instead of ", m.parameter, " = ", m.hostValue);
        // The value read back has a wider tolerance than the reported one, which leaves room for a
        // parameter that is held in steps.
        check(std::abs(synth.getParameter(m.parameter) - m.hostValue) <= 0.01f, "controller ", (int)m.controller,
              ": parameter ", m.parameter, " reads ", synth.getParameter(m.parameter));
    }
    // Controllers that map onto nothing, and mapped ones on another channel.
    synth.log().automations.clear();
    // Status 0xB0 is a control change on the first channel, 0xB1 on the second and 0xBF on the
    // sixteenth. Controllers 7 and 75 are in the table above, so only their channel can keep them
    // silent here.
    synth.send({{0, 0xB0, 1, 100}, {1, 0xB0, 74, 100}, {2, 0xB1, 7, 10}, {3, 0xBF, 75, 10}});
    synth.render(64);
    check(synth.log().automations.empty(), synth.log().automations.size(),
          " automation calls from unmapped controllers or other channels");
}

}  // namespace ostrel::validate
