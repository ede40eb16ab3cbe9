/*
 * Converts between a stored program record and the settings the engine takes. Reading holds
 * levels, tunings, times and speeds to their ranges, because a record can be restored from a chunk
 * with any bytes in it; writing stores the settings as they are. Both directions go field by
 * field, so a new setting needs a line in each, and a field forgotten in writing ends up as zero.
 * The shared record is accessed through loadField and copyIntoShared, as other threads may be
 * using it.
 */
#include "plugin/ProgramRecord.h"

#include <cstring>

namespace ostrel {

namespace {

// NaN is the one value unequal to itself. It would slip through both range tests, since they are
// false for it, so it is caught first and becomes the fallback. Infinities need no case of their
// own: with 0 to 5, minus infinity gives 0 and plus infinity gives 5, just as 7 does.
float rangeOf(float v, float lo, float hi, float fallback) {
    if (v != v)
        return fallback;
    return v < lo ? lo : (v > hi ? hi : v);
}

// Whole numbers have no NaN, so there is no fallback here: 70 held to -50..50 gives 50.
int32_t rangeOf(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The cutoff's range follows the rate it was stored at; the filters clamp it
// to their own ranges, so only non-finite values need holding here.
constexpr float kMaxStoredCutoff = 1.0e6f;

}  // namespace

SynthParams recordToParams(const SynthProgram& rec) {
    // Default settings, used as the fallback for float fields that hold NaN.
    const SynthParams initial;
    SynthParams p;
    p.volume = rangeOf(loadField(rec.volume), 0.0f, 5.0f, initial.volume);
    p.panning = rangeOf(loadField(rec.panning), 0.0f, 1.0f, initial.panning);
    p.coarse = rangeOf(loadField(rec.coarse), -50, 50);
    p.fine = rangeOf(loadField(rec.fine), -100, 100);
    // Filter type and mode, like the waves and the modulation sources and destinations, pass
    // through as stored. Code that takes SynthParams cannot count on a range for them.
    p.filterType = loadField(rec.filterType);
    p.filterMode = loadField(rec.filterMode);
    p.cutoff = rangeOf(loadField(rec.cutoff), 0.0f, kMaxStoredCutoff, initial.cutoff);
    p.resonance = rangeOf(loadField(rec.resonance), 0.0f, 1.0f, initial.resonance);
    p.arpMode = loadField(rec.arpMode);
    // A mode outside the range becomes -1, not the nearest valid one: 8 gives -1 rather than 7.
    if (p.arpMode < -1 || p.arpMode > 7)
        p.arpMode = -1;
    p.arpSpeed = rangeOf(loadField(rec.arpSpeed), 0, 500);
    // Any nonzero value counts as on. paramsToRecord writes 1 for it, so a stored 5 comes back as
    // 1.
    p.glideMode = loadField(rec.glideMode) != 0;
    p.glideSpeed = rangeOf(loadField(rec.glideSpeed), 0.0f, 5.0f, initial.glideSpeed);
    for (int k = 0; k < 4; ++k) {
        const OscRecord& o = rec.osc[k];
        OscParams& q = p.oscParams[k];
        q.volume = rangeOf(loadField(o.volume), 0.0f, 5.0f, initial.oscParams[k].volume);
        q.coarse = rangeOf(loadField(o.coarse), -50, 50);
        q.fine = rangeOf(loadField(o.fine), -100, 100);
        q.wave = loadField(o.wave);
        q.pulseWidth = rangeOf(loadField(o.pulseWidth), 0, 65536);
        q.ring = loadField(o.ring) != 0;
        q.sync = loadField(o.sync) != 0;
    }
    for (int i = 0; i < 3; ++i) {
        // The record keeps one array per stage, the settings one table indexed by stage and then
        // envelope. Sustain is a level and ends at 1, while the times go up to 10.
        p.envTimes[kAttack][i] = rangeOf(loadField(rec.attack[i]), 0.0f, 10.0f, initial.envTimes[kAttack][i]);
        p.envTimes[kHold][i] = rangeOf(loadField(rec.hold[i]), 0.0f, 10.0f, initial.envTimes[kHold][i]);
        p.envTimes[kDecay][i] = rangeOf(loadField(rec.decay[i]), 0.0f, 10.0f, initial.envTimes[kDecay][i]);
        p.envTimes[kSustain][i] = rangeOf(loadField(rec.sustain[i]), 0.0f, 1.0f, initial.envTimes[kSustain][i]);
        p.envTimes[kRelease][i] = rangeOf(loadField(rec.release[i]), 0.0f, 10.0f, initial.envTimes[kRelease][i]);
    }
    for (int k = 0; k < 2; ++k) {
        p.lfoSpeed[k] = rangeOf(loadField(rec.lfoSpeed[k]), 0.0f, 50.0f, initial.lfoSpeed[k]);
        p.lfoWave[k] = loadField(rec.lfoWave[k]);
        p.lfoPulseWidth[k] = loadField(rec.lfoPulseWidth[k]);
        p.lfoTrigger[k] = loadField(rec.lfoTrigger[k]) != 0;
    }
    for (int m = 0; m < 8; ++m) {
        const ModSlotRecord& s = rec.modSlots[m];
        p.modSlots[m].source = loadField(s.source);
        p.modSlots[m].destination = loadField(s.destination);
        // NaN falls back to fixed values here, 0 for the amount and 1 for the multiplier, not to
        // the initial settings.
        p.modSlots[m].amount = rangeOf(loadField(s.amount), -100.0f, 100.0f, 0.0f);
        p.modSlots[m].multiplier = rangeOf(loadField(s.multiplier), 0.0f, 100.0f, 1.0f);
    }
    p.filterParam = rangeOf(loadField(rec.filterParam), -1.0f, 1.0f, initial.filterParam);
    return p;
}

// Builds a complete record aside, then copies everything behind the name over rec. This relies on
// the name being the record's first field.
void paramsToRecord(const SynthParams& p, SynthProgram& rec) {
    SynthProgram r;
    // Clears any padding between the fields too, so that equal settings give equal bytes.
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
    r.glideMode = p.glideMode ? 1 : 0;
    r.glideSpeed = p.glideSpeed;
    for (int i = 0; i < 3; ++i) {
        r.attack[i] = p.envTimes[kAttack][i];
        r.hold[i] = p.envTimes[kHold][i];
        r.decay[i] = p.envTimes[kDecay][i];
        r.sustain[i] = p.envTimes[kSustain][i];
        r.release[i] = p.envTimes[kRelease][i];
    }
    for (int k = 0; k < 2; ++k) {
        r.lfoSpeed[k] = p.lfoSpeed[k];
        r.lfoWave[k] = p.lfoWave[k];
        r.lfoPulseWidth[k] = p.lfoPulseWidth[k];
        r.lfoTrigger[k] = p.lfoTrigger[k] ? 1 : 0;
    }
    for (int k = 0; k < 4; ++k) {
        const OscParams& q = p.oscParams[k];
        r.osc[k].volume = q.volume;
        r.osc[k].coarse = q.coarse;
        r.osc[k].fine = q.fine;
        r.osc[k].wave = q.wave;
        r.osc[k].pulseWidth = q.pulseWidth;
        r.osc[k].ring = q.ring ? 1 : 0;
        r.osc[k].sync = q.sync ? 1 : 0;
    }
    for (int m = 0; m < 8; ++m) {
        r.modSlots[m].source = p.modSlots[m].source;
        r.modSlots[m].destination = p.modSlots[m].destination;
        r.modSlots[m].amount = p.modSlots[m].amount;
        r.modSlots[m].multiplier = p.modSlots[m].multiplier;
    }
    r.filterParam = p.filterParam;
    // Keep the record's own name.
    copyIntoShared(reinterpret_cast<char*>(&rec) + sizeof(rec.name), reinterpret_cast<const char*>(&r) + sizeof(r.name),
                   sizeof(SynthProgram) - sizeof(r.name));
}

}  // namespace ostrel
