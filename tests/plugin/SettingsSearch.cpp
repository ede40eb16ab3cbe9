/*
 * Plays the synthesizer with random settings and measures its loudest sample and what remains
 * after the release. A seed and a case number give a rate, a way of playing and a seed of its own;
 * a new Player is then set up, driven and measured from that seed alone, so a case can be repeated
 * by itself. Random settings come from the parameters or, for one way of playing, from a damaged
 * program record. Player sends the samples of each block to the peak or the tail, and the ways of
 * playing all finish through releaseAndTail.
 */
#include "tests/plugin/SettingsSearch.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include "engine/Envelope.h"
#include "params/ParamIndex.h"
#include "params/SynthProgram.h"
#include "vst2/COstrelSynth.h"

namespace ostrel::test {

namespace {

// Parameter changes and note lists are handed over between blocks, so this is also the spacing of
// the automation steps.
constexpr int kBlock = 512;
constexpr float kHeldSeconds = 2.0f;
constexpr float kAutomatedSeconds = 3.0f;
constexpr int kPhraseNotes = 6;
constexpr int kTailBlocks = 2;
// Longer than the longest release (10 s), so a release that never ends
// shows as a tail instead of a hang.
constexpr float kMaxReleaseSeconds = 11.0f;

// splitmix64: the same numbers on every platform and library.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be greater than 0. The remainder favours small numbers slightly, which does not
    // matter for ranges this small against 64 bits.
    int below(int n) { return (int)(next() % (uint64_t)n); }
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1; the
    // largest is 16777215 / 16777216.
    float unit() { return (float)(next() >> 40) * (1.0f / 16777216.0f); }
    // The ends of a range are where clamps and extremes sit: one value in
    // eight is exactly 0, one in eight exactly 1.
    float hostValue() {
        switch (below(8)) {
            case 0:
                return 0.0f;
            case 1:
                return 1.0f;
            default:
                return unit();
        }
    }
};

// Answers the version question like RecordingHost but stores nothing, so a search over thousands
// of cases does not pile up recorded calls.
VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// One instance per rate stays alive for the process, so that the rate's
// wavetables are built once, not for every case.
void keepTablesFor(float rate) {
    static std::map<float, std::unique_ptr<COstrelSynth>> anchors;
    // A rate not seen before creates an empty entry here, which is filled just below; later calls
    // find the instance and do nothing.
    auto& anchor = anchors[rate];
    if (!anchor) {
        anchor = std::make_unique<COstrelSynth>(quietHost);
        anchor->setSampleRate(rate);
    }
}

// One plug-in instance with the measurements of its run. The frame counter and the outcome
// accumulate from construction on, so a Player serves a single case.
class Player {
public:
    explicit Player(float rate) : rate(rate) {
        // Must come before this player's own instance sets its rate, so that the tables already
        // exist and outlive the player.
        keepTablesFor(rate);
        synth = std::make_unique<COstrelSynth>(quietHost);
        synth->setSampleRate(rate);
        synth->setBlockSize(kBlock);
        synth->resume();
    }

    void set(int index, float value, bool record = true) {
        synth->setParameter(index, value);
        if (record) {
            char line[48];
            // Nine significant digits bring back the same float when read again, so the printed
            // lines can reproduce the case.
            std::snprintf(line, sizeof(line), "%d = %.9g\n", index, value);
            outcome.settings += line;
        }
    }

    void midi(uint8_t status, uint8_t data1, uint8_t data2, int delta) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = delta;
        event.midiData[0] = (char)status;
        event.midiData[1] = (char)data1;
        event.midiData[2] = (char)data2;
        VstEvents list{};
        list.numEvents = 1;
        // The event lives on the stack and a block is rendered only after this call, so
        // processEvents has to keep its own copy.
        list.events[0] = reinterpret_cast<VstEvent*>(&event);
        synth->processEvents(&list);
    }

    void noteOn(int note, int velocity, int delta = 0) { midi(0x90, (uint8_t)note, (uint8_t)velocity, delta); }
    void noteOff(int note, int delta = 0) { midi(0x80, (uint8_t)note, 0, delta); }

    // One block; its peak goes to the running peak (or the tail).
    void block(bool tail = false) {
        float* outs[2] = {left, right};
        synth->processReplacing(nullptr, outs, kBlock);
        for (int i = 0; i < kBlock; ++i) {
            float m = std::fmax(std::fabs(left[i]), std::fabs(right[i]));
            // fmax drops a NaN when the other operand is a number, so a broken sample would pass
            // unnoticed. It is turned into infinity, which exceeds any limit.
            if (!std::isfinite(left[i]) || !std::isfinite(right[i])) m = std::numeric_limits<float>::infinity();
            if (tail) {
                outcome.tail = std::fmax(outcome.tail, m);
            } else if (m > outcome.peak) {
                outcome.peak = m;
                // Only a strictly larger value gets here, so this is the first frame at which the
                // peak was reached, counted from the start of the run.
                outcome.peakFrame = frame + i;
                outcome.filterType = synth->engine().params.filterType;
            }
        }
        frame += kBlock;
    }

    void blocks(int n) {
        for (int k = 0; k < n; ++k) block();
    }
    // Rounds up to whole blocks: 2 s at 44100 Hz are 88200 / 512 = 172.3, so 173 blocks.
    int blocksFor(float seconds) const { return (int)std::ceil(seconds * rate / (float)kBlock); }

    // After the last note off: renders until the amplitude envelope is idle,
    // then a few blocks more as the tail.
    void releaseAndTail() {
        // Refers to the live envelope, so its stage is up to date after each block.
        const Envelope& amp = *synth->engine().env[0];
        const int limit = blocksFor(kMaxReleaseSeconds);
        // The limit, 948 blocks at 44100 Hz, keeps a release that does not finish from looping
        // forever. The blocks rendered here still count towards the peak.
        for (int k = 0; k < limit && amp.stage != Envelope::kIdle; ++k) block();
        // The idle stage may be reached in the middle of a block, whose first part still sounds.
        // Only blocks that begin idle are measured as tail.
        for (int k = 0; k < kTailBlocks; ++k) block(amp.stage == Envelope::kIdle);
        // Infinity marks a release that did not end within the limit, so a caller that expects a
        // tail of 0 sees the case as broken.
        if (amp.stage != Envelope::kIdle) outcome.tail = std::numeric_limits<float>::infinity();
    }

    float rate;
    std::unique_ptr<COstrelSynth> synth;
    SearchOutcome outcome;
    int frame = 0;
    float left[kBlock];
    float right[kBlock];
};

// Draws one number after another in index order, so adding or moving a parameter changes what an
// existing seed produces.
void randomSettings(Player& p, Random& r) {
    // Parameter 0 is the MIDI channel: left on the channel the notes use.
    for (int index = 1; index < params::kNumParams; ++index) p.set(index, r.hostValue());
}

// A program record as damage might leave it: each field in range, at an
// edge, far outside its range, or not a number at all. The plug-in clamps
// what it loads.
SynthProgram damagedRecord(Random& r) {
    // Two times in six an ordinary value, otherwise the lower edge, the upper edge, NaN or a huge
    // number of either sign, one time in six each.
    auto rawFloat = [&r](float lo, float hi) {
        switch (r.below(6)) {
            case 0:
                return lo;
            case 1:
                return hi;
            case 2:
                return std::numeric_limits<float>::quiet_NaN();
            case 3:
                // The exponent is drawn evenly, so small and enormous magnitudes are equally
                // likely instead of nearly all values being enormous.
                return (r.below(2) ? 1.0f : -1.0f) * std::exp(r.unit() * 30.0f);  // up to 1e13
            default:
                return lo + (hi - lo) * r.unit();
        }
    };
    // Three times in five a value in range with both ends possible; otherwise 32 arbitrary bits,
    // or a value 1 to 1000 below the lower end.
    auto rawInt = [&r](int lo, int hi) {
        switch (r.below(5)) {
            case 0:
                return (int32_t)r.next();
            case 1:
                return lo - 1 - r.below(1000);
            default:
                return lo + r.below(hi - lo + 1);
        }
    };
    SynthProgram rec;
    // The record goes to the plug-in as raw bytes, so padding and fields not set below must have a
    // fixed content for the case to be repeatable.
    std::memset(&rec, 0, sizeof(rec));
    std::snprintf(rec.name, sizeof(rec.name), "damaged");
    rec.volume = rawFloat(0.0f, 5.0f);
    rec.panning = rawFloat(0.0f, 1.0f);
    rec.coarse = rawInt(-50, 50);
    rec.fine = rawInt(-100, 100);
    rec.cutoff = rawFloat(0.0f, 48000.0f);
    rec.resonance = rawFloat(0.0f, 1.0f);
    rec.filterType = rawInt(0, 7);
    rec.filterMode = rawInt(0, 3);
    rec.arpMode = rawInt(-1, 7);
    rec.arpSpeed = rawInt(0, 500);
    // A flag byte takes any of its 256 values, not just 0 and 1.
    rec.glideMode = (uint8_t)r.below(256);
    rec.glideSpeed = rawFloat(0.0f, 5.0f);
    for (int i = 0; i < 3; ++i) {
        rec.attack[i] = rawFloat(0.0f, 10.0f);
        rec.hold[i] = rawFloat(0.0f, 10.0f);
        rec.decay[i] = rawFloat(0.0f, 10.0f);
        rec.sustain[i] = rawFloat(0.0f, 1.0f);
        rec.release[i] = rawFloat(0.0f, 10.0f);
    }
    for (int k = 0; k < 2; ++k) {
        rec.lfoSpeed[k] = rawFloat(0.0f, 50.0f);
        rec.lfoWave[k] = rawInt(0, 4);
        rec.lfoPulseWidth[k] = rawInt(0, 65536);
        rec.lfoTrigger[k] = (uint8_t)r.below(256);
    }
    for (int k = 0; k < 4; ++k) {
        rec.osc[k].volume = rawFloat(0.0f, 5.0f);
        rec.osc[k].coarse = rawInt(-50, 50);
        rec.osc[k].fine = rawInt(-100, 100);
        rec.osc[k].wave = rawInt(0, 4);
        rec.osc[k].pulseWidth = rawInt(0, 65536);
        rec.osc[k].ring = (uint8_t)r.below(256);
        rec.osc[k].sync = (uint8_t)r.below(256);
    }
    for (int m = 0; m < 8; ++m) {
        rec.modSlots[m].source = rawInt(0, 9);
        rec.modSlots[m].destination = rawInt(0, 16);
        rec.modSlots[m].amount = rawFloat(-100.0f, 100.0f);
        rec.modSlots[m].multiplier = rawFloat(0.0f, 100.0f);
    }
    rec.filterParam = rawFloat(-1.0f, 1.0f);
    return rec;
}

void heldNote(Player& p, float seconds) {
    p.noteOn(60, 100);
    p.blocks(p.blocksFor(seconds));
    p.noteOff(60);
    p.releaseAndTail();
}

// Six notes from 24 to 96. Once a note sounds, about one in three of the next ones is tied to it;
// the others follow a release and a gap.
void phrase(Player& p, Random& r) {
    int sounding = -1;
    for (int n = 0; n < kPhraseNotes; ++n) {
        const int note = 24 + r.below(73);
        const bool legato = sounding >= 0 && r.below(3) == 0;
        if (sounding >= 0 && !legato) {
            // The release falls somewhere in the next block, and 1 to 8 blocks pass before the
            // next note starts.
            p.noteOff(sounding, r.below(kBlock));
            p.blocks(1 + r.below(8));
        }
        p.noteOn(note, 1 + r.below(127), r.below(kBlock));
        // Sent after the new note on and placed on the last frame of the same block, so the old
        // key is let go only once the new one is down.
        if (legato) p.noteOff(sounding, kBlock - 1);
        sounding = note;
        // Up to about 0.4 s, which is 1 to 35 blocks at 44100 Hz.
        p.blocks(1 + r.below(p.blocksFor(0.4f)));
    }
    // Only the last note is still held here; the earlier ones were released inside the loop.
    p.noteOff(sounding);
    p.releaseAndTail();
}

// Between blocks, 1 to 8 random parameters jump while one note is held. These changes are not
// written to the settings text, which therefore shows only the starting point.
void automation(Player& p, Random& r) {
    p.noteOn(60, 100);
    const int blocks = p.blocksFor(kAutomatedSeconds);
    for (int k = 0; k < blocks; ++k) {
        const int changes = 1 + r.below(8);
        // The index starts at 1, so the MIDI channel stays where the held note and its release
        // need it.
        for (int c = 0; c < changes; ++c) p.set(1 + r.below(params::kNumParams - 1), r.hostValue(), false);
        p.block();
    }
    p.noteOff(60);
    p.releaseAndTail();
}

// The cutoff gets a new value before each block, and the resonance in about one block out of four,
// to stress the filters while they ring.
void cutoffJumps(Player& p, Random& r) {
    p.noteOn(60, 100);
    const int blocks = p.blocksFor(kAutomatedSeconds);
    for (int k = 0; k < blocks; ++k) {
        p.set(params::kCutoff, r.hostValue(), false);
        if (r.below(4) == 0) p.set(params::kResonance, r.hostValue(), false);
        p.block();
    }
    p.noteOff(60);
    p.releaseAndTail();
}

}  // namespace

const std::vector<float>& searchRates() {
    static const std::vector<float> rates = {22050.0f, 44100.0f, 96000.0f};
    return rates;
}

SearchCase searchCase(uint64_t seed, int n) {
    // Multiplying by n + 1 gives case 0 a mixed seed as well, and the result depends on the pair
    // alone, not on cases run before.
    Random r{seed ^ (0xA0761D6478BD642Full * (uint64_t)(n + 1))};
    SearchCase c;
    c.seed = r.next();
    c.rate = searchRates()[(size_t)n % searchRates().size()];
    // The rate changes with each case and the way of playing after each full round of rates: case
    // 7 uses rate 7 % 3 = 1, 44100 Hz, and drive 7 / 3 = 2.
    c.drive = (Drive)((n / (int)searchRates().size()) % kNumDrives);
    return c;
}

SearchOutcome runSearchCase(const SearchCase& c) {
    Player p(c.rate);
    // One generator supplies first the settings and then the playing, so the order of the calls in
    // each branch is part of what the seed means.
    Random r{c.seed};
    switch (c.drive) {
        case Drive::kHeldNote:
            randomSettings(p, r);
            heldNote(p, kHeldSeconds);
            break;
        case Drive::kPhrase:
            randomSettings(p, r);
            phrase(p, r);
            break;
        case Drive::kAutomation:
            randomSettings(p, r);
            automation(p, r);
            break;
        case Drive::kCutoffJumps:
            randomSettings(p, r);
            cutoffJumps(p, r);
            break;
        case Drive::kRawRecord: {
            SynthProgram rec = damagedRecord(r);
            // Loaded as a single program, after resume, so the plug-in has to cope with the record
            // while it is running.
            p.synth->setChunk(&rec, (VstInt32)sizeof(rec), true);
            // The record's values are not listed; such a case is repeated from its seed and
            // number.
            p.outcome.settings = "(a damaged program chunk)\n";
            heldNote(p, kHeldSeconds);
            break;
        }
    }
    return p.outcome;
}

// Applies the given settings in order and measures a note that is held to the end. No release or
// tail is rendered, so the result covers just the requested blocks.
float heldNotePeak(const std::vector<HostSetting>& settings, int blocks, float rate) {
    Player p(rate);
    for (const HostSetting& s : settings) p.set(s.index, s.value);
    p.noteOn(60, 100);
    p.blocks(blocks);
    return p.outcome.peak;
}

const char* driveName(Drive d) {
    switch (d) {
        case Drive::kHeldNote:
            return "held note";
        case Drive::kPhrase:
            return "phrase";
        case Drive::kAutomation:
            return "automation";
        case Drive::kCutoffJumps:
            return "cutoff jumps";
        case Drive::kRawRecord:
            return "damaged chunk";
    }
    // Reached only by a value that is none of the listed drives.
    return "?";
}

}  // namespace ostrel::test
