/*
 * Maps a parameter index to the place in a SynthProgram where its value is stored. fieldOf handles
 * the single parameters by name, then finds the repeating block an index lies in and hands it to
 * that block's helper, which splits it into element and member. The pointer that is set in the
 * result also tells the field's type, and readField relies on this to load the value and tag it.
 */
#include "params/ParamFields.h"

#include "params/ParamIndex.h"

namespace ostrel::params {

namespace {

// Position inside a repeating block of parameters.
struct BlockPosition {
    int element;
    int member;
};

// Both parts count from 0, and index must not lie below first. With oscillator blocks of 7
// starting at 13, index 22 gives element 1, member 2: the wave of the second oscillator.
constexpr BlockPosition positionIn(int index, int first, int blockSize) {
    return {(index - first) / blockSize, (index - first) % blockSize};
}

// The inclusive ends of the blocks, which fieldOf tests against. A block that gains an element
// needs its end moved here, or the new indices find no field.
constexpr int kLastOscParam = kSync3;
constexpr int kLastEnvParam = kModEnv2Release;
constexpr int kLastLfoParam = kLfo2Trigger;
constexpr int kLastHfoParam = kHfoPulseWidth;
constexpr int kLastModParam = kMod8Multiplier;

// Oscillator block members in parameter order; the HFO block has the first four.
enum OscMember { kOscCoarse, kOscFine, kOscWave, kOscPulseWidth, kOscVolume, kOscRing, kOscSync };

FieldPointer oscField(OscRecord& osc, int member) {
    switch (member) {
        case kOscCoarse:
            return {.asInt = &osc.coarse};
        case kOscFine:
            return {.asInt = &osc.fine};
        case kOscWave:
            return {.asInt = &osc.wave};
        case kOscPulseWidth:
            return {.asInt = &osc.pulseWidth};
        case kOscVolume:
            return {.asFloat = &osc.volume};
        case kOscRing:
            return {.asFlag = &osc.ring};
        // The switch names every member but the last, so the default stands for kOscSync.
        default:
            return {.asFlag = &osc.sync};
    }
}

FieldPointer oscillatorBlockField(SynthProgram& rec, int index) {
    const BlockPosition p = positionIn(index, kOsc1Coarse, kOscParamCount);
    // Oscillator n's "Sync" switch belongs to the oscillator it drives.
    const int element = p.member == kOscSync ? (p.element + 1) % kNumOscillators : p.element;
    // The remapping above wraps round: with three oscillators, Sync 1 is stored in osc[1] and Sync
    // 3 in osc[0].
    return oscField(rec.osc[element], p.member);
}

FieldPointer envelopeField(SynthProgram& rec, int index) {
    const BlockPosition p = positionIn(index, kEnv1Attack, kEnvParamCount);
    // The record groups envelope times by stage, not by envelope, so the member picks the array
    // and the element the entry in it. This list must keep the parameter order: index 40, 6 past
    // the first attack, gives hold[1].
    float* const stages[kEnvParamCount] = {rec.attack, rec.hold, rec.decay, rec.sustain, rec.release};
    return {.asFloat = &stages[p.member][p.element]};
}

FieldPointer lfoField(SynthProgram& rec, int index) {
    const BlockPosition p = positionIn(index, kLfo1Speed, kLfoParamCount);
    // Dispatch on the same parameter of LFO 1.
    switch (kLfo1Speed + p.member) {
        case kLfo1Speed:
            return {.asFloat = &rec.lfoSpeed[p.element]};
        case kLfo1Wave:
            return {.asInt = &rec.lfoWave[p.element]};
        case kLfo1PulseWidth:
            return {.asInt = &rec.lfoPulseWidth[p.element]};
        default:
            return {.asFlag = &rec.lfoTrigger[p.element]};
    }
}

FieldPointer modSlotField(SynthProgram& rec, int index) {
    const BlockPosition p = positionIn(index, kMod1Source, kModSlotParamCount);
    ModSlotRecord& slot = rec.modSlots[p.element];
    // Dispatch on the same parameter of slot 1.
    switch (kMod1Source + p.member) {
        case kMod1Source:
            return {.asInt = &slot.source};
        case kMod1Destination:
            return {.asInt = &slot.destination};
        case kMod1Amount:
            return {.asFloat = &slot.amount};
        default:
            return {.asFloat = &slot.multiplier};
    }
}

}  // namespace

// The result points into rec and is good only as long as rec is. At most one pointer is set; the
// channel parameter and indices outside the catalogue get none.
FieldPointer fieldOf(SynthProgram& rec, int index) {
    switch (index) {
        case kVolume:
            return {.asFloat = &rec.volume};
        case kPanning:
            return {.asFloat = &rec.panning};
        case kCoarse:
            return {.asInt = &rec.coarse};
        case kFine:
            return {.asInt = &rec.fine};
        case kFilterType:
            return {.asInt = &rec.filterType};
        case kFilterMode:
            return {.asInt = &rec.filterMode};
        case kCutoff:
            return {.asFloat = &rec.cutoff};
        case kResonance:
            return {.asFloat = &rec.resonance};
        case kGlideMode:
            return {.asFlag = &rec.glideMode};
        case kGlideSpeed:
            return {.asFloat = &rec.glideSpeed};
        case kArpMode:
            return {.asInt = &rec.arpMode};
        case kArpSpeed:
            return {.asInt = &rec.arpSpeed};
        case kFilterParam:
            return {.asFloat = &rec.filterParam};
        default:
            break;
    }
    if (index >= kOsc1Coarse && index <= kLastOscParam) return oscillatorBlockField(rec, index);
    if (index >= kEnv1Attack && index <= kLastEnvParam) return envelopeField(rec, index);
    if (index >= kLfo1Speed && index <= kLastLfoParam) return lfoField(rec, index);
    // The HFO is stored as one more oscillator record. Its block stops at the pulse width, so the
    // member passed here stays within 0..3 and volume, ring and sync are not reached.
    if (index >= kHfoCoarse && index <= kLastHfoParam) return oscField(rec.osc[kHfoElement], index - kHfoCoarse);
    if (index >= kMod1Source && index <= kLastModParam) return modSlotField(rec, index);
    return {};
}

FieldValue readField(const SynthProgram& rec, int index) {
    // fieldOf only locates; nothing is written through these pointers.
    const FieldPointer field = fieldOf(const_cast<SynthProgram&>(rec), index);
    FieldValue value;
    if (field.asFloat) {
        value.type = FieldValue::Type::Float;
        value.asFloat = loadField(*field.asFloat);
    } else if (field.asInt) {
        value.type = FieldValue::Type::Int;
        value.asInt = loadField(*field.asInt);
    } else if (field.asFlag) {
        // A flag is delivered in asInt, so callers test switches and integers through the same
        // member.
        value.type = FieldValue::Type::Flag;
        value.asInt = loadField(*field.asFlag);
    }
    // With no pointer set, value is returned as it was constructed.
    return value;
}

}  // namespace ostrel::params
