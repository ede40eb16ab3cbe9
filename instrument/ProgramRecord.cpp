/*
 * Turns a stored program record into engine settings and back. On the way in, recordToParams loads
 * the fields one by one and passes most numbers through held or rangeOf, whose limits come from
 * the parameter catalogue or a fixed bound, while several codes go through unchanged. On the way
 * out, paramsToRecord checks no ranges: it fills a local record, then copies everything behind the
 * name over the caller's record in one call. Neither function keeps state between calls.
 */
#include "instrument/ProgramRecord.h"

#include <cstring>
#include <type_traits>

#include "params/ParamDescriptor.h"

namespace ostrel {

namespace {

using params::catalogue;

// The record's arrays hold the parameter blocks: the HFO's block follows the
// oscillators', and the engine's settings have the same shape.
constexpr int kOscRecords = params::kHfoElement + 1;
// The loops below index the record and the settings with the same counters, so an array of another
// length must stop the build rather than be overrun or left partly converted.
static_assert(std::extent_v<decltype(SynthProgram::osc)> == kOscRecords);
static_assert(std::extent_v<decltype(SynthProgram::attack)> == params::kNumEnvelopes);
static_assert(std::extent_v<decltype(SynthProgram::lfoSpeed)> == params::kNumLfos);
static_assert(std::extent_v<decltype(SynthProgram::modSlots)> == params::kNumModSlots);
// These counts are declared apart from those in params; one loop bound serves both sides, so they
// have to agree.
static_assert(kNumOscillators == params::kNumOscillators && kNumEnvelopes == params::kNumEnvelopes);
static_assert(kNumLfos == params::kNumLfos && kNumModSlots == params::kNumModSlots);

// NaN has to be caught first: it compares false with both limits and would come out unchanged.
// Infinities need no such step, as they land on lo or hi. With limits 0 and 1, 1.5 gives 1, -3
// gives 0 and NaN gives the fallback.
float rangeOf(float v, float lo, float hi, float fallback) {
    if (v != v) return fallback;
    return v < lo ? lo : (v > hi ? hi : v);
}

int32_t rangeOf(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Held to the stored range of parameter index (the same for every block
// of its kind).
float held(float v, int index, float fallback) {
    const params::ParamDescriptor& d = catalogue()[index];
    return rangeOf(v, static_cast<float>(d.lowest), static_cast<float>(d.highest), fallback);
}

// Integers have no NaN, so this overload needs no fallback; a value outside the range becomes the
// nearest end.
int32_t held(int32_t v, int index) {
    const params::ParamDescriptor& d = catalogue()[index];
    return rangeOf(v, d.lowest, d.highest);
}

// The cutoff's range follows the rate it was stored at; the filters clamp it
// to their own ranges, so only non-finite values need holding here.
constexpr float kMaxStoredCutoff = 1.0e6f;

}  // namespace

// Each field is loaded on its own, so a record rewritten meanwhile can yield some old and some new
// fields: the result is no snapshot of one moment.
SynthParams recordToParams(const SynthProgram& rec) {
    const SynthParams initial;
    SynthParams p;
    p.volume = held(loadField(rec.volume), params::kVolume, initial.volume);
    p.panning = held(loadField(rec.panning), params::kPanning, initial.panning);
    p.coarse = held(loadField(rec.coarse), params::kCoarse);
    p.fine = held(loadField(rec.fine), params::kFine);
    p.filterType = loadField(rec.filterType);
    p.filterMode = loadField(rec.filterMode);
    // A stored -5 becomes 0 and infinity becomes 1000000, while NaN takes the initial cutoff.
    p.cutoff = rangeOf(loadField(rec.cutoff), 0.0f, kMaxStoredCutoff, initial.cutoff);
    p.resonance = held(loadField(rec.resonance), params::kResonance, initial.resonance);
    p.arpMode = loadField(rec.arpMode);
    const params::ParamDescriptor& arp = catalogue()[params::kArpMode];
    // An unknown mode switches the arpeggio off. Holding it to the range instead would turn a too
    // large code into the highest mode, which nobody had chosen.
    if (p.arpMode < arp.lowest || p.arpMode > arp.highest) p.arpMode = params::kArpModeOff;
    p.arpSpeed = held(loadField(rec.arpSpeed), params::kArpSpeed);
    p.glideMode = loadField(rec.glideMode) != 0;
    p.glideSpeed = held(loadField(rec.glideSpeed), params::kGlideSpeed, initial.glideSpeed);
    // The HFO's volume has no parameter; it keeps an oscillator's range.
    for (int k = 0; k < kOscRecords; ++k) {
        // The last pass, at kHfoElement, is the HFO. Ranges come from the first oscillator for all
        // elements, but a NaN volume falls back to the initial volume of the same element.
        const OscRecord& o = rec.osc[k];
        OscParams& q = p.oscParams[k];
        q.volume = held(loadField(o.volume), params::kOsc1Volume, initial.oscParams[k].volume);
        q.coarse = held(loadField(o.coarse), params::kOsc1Coarse);
        q.fine = held(loadField(o.fine), params::kOsc1Fine);
        q.wave = loadField(o.wave);
        q.pulseWidth = held(loadField(o.pulseWidth), params::kOsc1PulseWidth);
        q.ring = loadField(o.ring) != 0;
        q.sync = loadField(o.sync) != 0;
    }
    for (int i = 0; i < params::kNumEnvelopes; ++i) {
        // The settings index envelope values by stage and then envelope, where the record has one
        // array per stage. The first envelope's ranges serve all of them.
        p.envTimes[kAttack][i] = held(loadField(rec.attack[i]), params::kEnv1Attack, initial.envTimes[kAttack][i]);
        p.envTimes[kHold][i] = held(loadField(rec.hold[i]), params::kEnv1Hold, initial.envTimes[kHold][i]);
        p.envTimes[kDecay][i] = held(loadField(rec.decay[i]), params::kEnv1Decay, initial.envTimes[kDecay][i]);
        p.envTimes[kSustain][i] = held(loadField(rec.sustain[i]), params::kEnv1Sustain, initial.envTimes[kSustain][i]);
        p.envTimes[kRelease][i] = held(loadField(rec.release[i]), params::kEnv1Release, initial.envTimes[kRelease][i]);
    }
    for (int k = 0; k < params::kNumLfos; ++k) {
        p.lfoSpeed[k] = held(loadField(rec.lfoSpeed[k]), params::kLfo1Speed, initial.lfoSpeed[k]);
        p.lfoWave[k] = loadField(rec.lfoWave[k]);
        p.lfoPulseWidth[k] = loadField(rec.lfoPulseWidth[k]);
        p.lfoTrigger[k] = loadField(rec.lfoTrigger[k]) != 0;
    }
    for (int m = 0; m < params::kNumModSlots; ++m) {
        const ModSlotRecord& s = rec.modSlots[m];
        p.modSlots[m].source = loadField(s.source);
        p.modSlots[m].destination = loadField(s.destination);
        // A NaN amount becomes 0 and a NaN multiplier 1, fixed values rather than ones taken from
        // the initial settings.
        p.modSlots[m].amount = held(loadField(s.amount), params::kMod1Amount, 0.0f);
        p.modSlots[m].multiplier = held(loadField(s.multiplier), params::kMod1Multiplier, 1.0f);
    }
    p.filterParam = held(loadField(rec.filterParam), params::kFilterParam, initial.filterParam);
    return p;
}

void paramsToRecord(const SynthParams& p, SynthProgram& rec) {
    SynthProgram r;
    // Clears padding and reserved bytes too, so no leftover stack contents reach the record and
    // equal settings give equal bytes.
    std::memset(&r, 0, sizeof(r));
    r.volume = p.volume;
    r.panning = p.panning;
    r.coarse = p.coarse;
    r.fine = p.fine;
    r.cutoff = p.cutoff;
    r.resonance = p.resonance;
    r.filterType = p.filterType;
    r.filterMode = p.filterMode;
    r.arpMode = p.arpMode;
    r.arpSpeed = p.arpSpeed;
    // Switches are written as exactly 1 or 0, so a record that held 7 here comes back as 1 after a
    // round trip.
    r.glideMode = p.glideMode ? 1 : 0;
    r.glideSpeed = p.glideSpeed;
    for (int i = 0; i < params::kNumEnvelopes; ++i) {
        r.attack[i] = p.envTimes[kAttack][i];
        r.hold[i] = p.envTimes[kHold][i];
        r.decay[i] = p.envTimes[kDecay][i];
        r.sustain[i] = p.envTimes[kSustain][i];
        r.release[i] = p.envTimes[kRelease][i];
    }
    for (int k = 0; k < params::kNumLfos; ++k) {
        r.lfoSpeed[k] = p.lfoSpeed[k];
        r.lfoWave[k] = p.lfoWave[k];
        r.lfoPulseWidth[k] = p.lfoPulseWidth[k];
        r.lfoTrigger[k] = p.lfoTrigger[k] ? 1 : 0;
    }
    for (int k = 0; k < kOscRecords; ++k) {
        const OscParams& q = p.oscParams[k];
        r.osc[k].volume = q.volume;
        r.osc[k].coarse = q.coarse;
        r.osc[k].fine = q.fine;
        r.osc[k].wave = q.wave;
        r.osc[k].pulseWidth = q.pulseWidth;
        r.osc[k].ring = q.ring ? 1 : 0;
        r.osc[k].sync = q.sync ? 1 : 0;
    }
    for (int m = 0; m < params::kNumModSlots; ++m) {
        r.modSlots[m].source = p.modSlots[m].source;
        r.modSlots[m].destination = p.modSlots[m].destination;
        r.modSlots[m].amount = p.modSlots[m].amount;
        r.modSlots[m].multiplier = p.modSlots[m].multiplier;
    }
    // The copy that follows skips the first sizeof(name) bytes on both sides, which keeps the name
    // only as long as it is the record's first field.
    r.filterParam = p.filterParam;
    // Keep the record's own name.
    copyIntoShared(reinterpret_cast<char*>(&rec) + sizeof(rec.name), reinterpret_cast<const char*>(&r) + sizeof(r.name),
                   sizeof(SynthProgram) - sizeof(r.name));
}

}  // namespace ostrel
