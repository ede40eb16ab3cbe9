// The 94 automatable parameters by index. Hosts store automation and songs by
// these numbers, so the order is fixed for good.
#pragma once

namespace ostrel::params {

enum ParamIndex : int {
    kChannel = 0,  // the MIDI channel; a plug-in setting, not part of any program
    kVolume = 1,
    kPanning = 2,
    kCoarse = 3,
    kFine = 4,
    kFilterType = 5,
    kFilterMode = 6,
    kCutoff = 7,
    kResonance = 8,
    kGlideMode = 9,
    kGlideSpeed = 10,
    kArpMode = 11,
    kArpSpeed = 12,

    kOsc1Coarse = 13,
    kOsc1Fine = 14,
    kOsc1Wave = 15,
    kOsc1PulseWidth = 16,
    kOsc1Volume = 17,
    kOsc1Ring = 18,
    // "Sync n" sets the sync flag of the oscillator that oscillator n drives:
    // the cycle is 1 -> 2 -> 3 -> 1.
    kSync1 = 19,  // oscillator 2's sync flag

    kOsc2Coarse = 20,
    kOsc2Fine = 21,
    kOsc2Wave = 22,
    kOsc2PulseWidth = 23,
    kOsc2Volume = 24,
    kOsc2Ring = 25,
    kSync2 = 26,  // oscillator 3's sync flag

    kOsc3Coarse = 27,
    kOsc3Fine = 28,
    kOsc3Wave = 29,
    kOsc3PulseWidth = 30,
    kOsc3Volume = 31,
    kOsc3Ring = 32,
    kSync3 = 33,  // oscillator 1's sync flag

    kEnv1Attack = 34,
    kEnv1Hold = 35,
    kEnv1Decay = 36,
    kEnv1Sustain = 37,
    kEnv1Release = 38,
    kModEnv1Attack = 39,
    kModEnv1Hold = 40,
    kModEnv1Decay = 41,
    kModEnv1Sustain = 42,
    kModEnv1Release = 43,
    kModEnv2Attack = 44,
    kModEnv2Hold = 45,
    kModEnv2Decay = 46,
    kModEnv2Sustain = 47,
    kModEnv2Release = 48,

    kLfo1Speed = 49,
    kLfo1Wave = 50,
    kLfo1PulseWidth = 51,
    kLfo1Trigger = 52,
    kLfo2Speed = 53,
    kLfo2Wave = 54,
    kLfo2PulseWidth = 55,
    kLfo2Trigger = 56,

    kHfoCoarse = 57,
    kHfoFine = 58,
    kHfoWave = 59,
    kHfoPulseWidth = 60,

    kMod1Source = 61,
    kMod1Destination = 62,
    kMod1Amount = 63,
    kMod1Multiplier = 64,
    kMod2Source = 65,
    kMod2Destination = 66,
    kMod2Amount = 67,
    kMod2Multiplier = 68,
    kMod3Source = 69,
    kMod3Destination = 70,
    kMod3Amount = 71,
    kMod3Multiplier = 72,
    kMod4Source = 73,
    kMod4Destination = 74,
    kMod4Amount = 75,
    kMod4Multiplier = 76,
    kMod5Source = 77,
    kMod5Destination = 78,
    kMod5Amount = 79,
    kMod5Multiplier = 80,
    kMod6Source = 81,
    kMod6Destination = 82,
    kMod6Amount = 83,
    kMod6Multiplier = 84,
    kMod7Source = 85,
    kMod7Destination = 86,
    kMod7Amount = 87,
    kMod7Multiplier = 88,
    kMod8Source = 89,
    kMod8Destination = 90,
    kMod8Amount = 91,
    kMod8Multiplier = 92,

    kFilterParam = 93,
};

constexpr int kNumParams = kFilterParam + 1;
static_assert(kNumParams == 94, "hosts know the parameters by these numbers; none may be added or lost");

// The blocks that repeat: three oscillators of seven parameters each, three
// envelopes of five, two LFOs of four, eight modulation slots of four, each
// block laid out as its first. The counts follow from the indices above.
constexpr int kOscParamCount = kOsc2Coarse - kOsc1Coarse;
constexpr int kNumOscillators = (kSync3 + 1 - kOsc1Coarse) / kOscParamCount;
constexpr int kHfoElement = kNumOscillators;  // the HFO's block in the record's osc[] array
constexpr int kHfoParamCount = kHfoPulseWidth + 1 - kHfoCoarse;
constexpr int kEnvParamCount = kModEnv1Attack - kEnv1Attack;
constexpr int kNumEnvelopes = (kModEnv2Release + 1 - kEnv1Attack) / kEnvParamCount;
constexpr int kLfoParamCount = kLfo2Speed - kLfo1Speed;
constexpr int kNumLfos = (kLfo2Trigger + 1 - kLfo1Speed) / kLfoParamCount;
constexpr int kModSlotParamCount = kMod2Source - kMod1Source;
constexpr int kNumModSlots = (kMod8Multiplier + 1 - kMod1Source) / kModSlotParamCount;

static_assert(kNumOscillators == 3 && kOscParamCount == 7);
static_assert(kOsc1Coarse + kNumOscillators * kOscParamCount == kEnv1Attack, "the oscillator blocks tile");
static_assert(kSync3 == kSync1 + (kNumOscillators - 1) * kOscParamCount);
static_assert(kHfoPulseWidth - kHfoCoarse == kOsc1PulseWidth - kOsc1Coarse,
              "the HFO block is an oscillator's first four");
static_assert(kHfoWave - kHfoCoarse == kOsc1Wave - kOsc1Coarse && kHfoFine - kHfoCoarse == kOsc1Fine - kOsc1Coarse);
static_assert(kNumEnvelopes == 3 && kEnvParamCount == 5);
static_assert(kEnv1Attack + kNumEnvelopes * kEnvParamCount == kLfo1Speed, "the envelope blocks tile");
static_assert(kModEnv2Sustain == kEnv1Sustain + (kNumEnvelopes - 1) * kEnvParamCount);
static_assert(kNumLfos == 2 && kLfoParamCount == 4);
static_assert(kLfo1Speed + kNumLfos * kLfoParamCount == kHfoCoarse, "the LFO blocks tile");
static_assert(kLfo2Trigger == kLfo1Trigger + (kNumLfos - 1) * kLfoParamCount);
static_assert(kHfoCoarse + kHfoParamCount == kMod1Source, "the HFO block ends where the slots begin");
static_assert(kNumModSlots == 8 && kModSlotParamCount == 4);
static_assert(kMod1Source + kNumModSlots * kModSlotParamCount == kFilterParam, "the slot blocks tile");
static_assert(kMod8Amount == kMod1Amount + (kNumModSlots - 1) * kModSlotParamCount);

constexpr bool isParamIndex(int index) { return index >= 0 && index < kNumParams; }

// Every parameter but the channel has a field in a program record.
constexpr bool isProgramParameter(int index) { return index > kChannel && index < kNumParams; }

// The on/off parameters (a host value of 0.5 or more is on), as the
// catalogue in params/ParamDescriptor.h shows them; false outside 0..93.
bool isSwitchParameter(int index);

}  // namespace ostrel::params
