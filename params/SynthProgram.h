// One stored program: the 428-byte little-endian record that the bank chunk
// is made of. Field offsets are part of every saved song, so they are fixed
// by static assertions.
//
// Any thread may read or write a record (host automation, the editor, MIDI
// controllers on the audio thread, chunk restores), so every access goes
// through the relaxed atomic helpers below; the audio thread copies what it
// needs into the engine at a sample boundary.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ostrel {

struct OscRecord {
    float volume;
    int32_t coarse;
    int32_t fine;
    int32_t wave;
    int32_t pulseWidth;
    uint8_t ring;
    uint8_t sync;
    uint8_t reserved[2];
};
static_assert(sizeof(OscRecord) == 24);

struct ModSlotRecord {
    int32_t source;
    int32_t destination;
    float amount;
    float multiplier;
};
static_assert(sizeof(ModSlotRecord) == 16);

struct SynthProgram {
    char name[64];
    float volume;
    float panning;
    int32_t coarse;
    int32_t fine;
    float cutoff;
    float resonance;
    int32_t filterType;
    int32_t filterMode;
    int32_t arpMode;
    int32_t arpSpeed;
    uint8_t glideMode;
    uint8_t reserved1[3];
    float glideSpeed;
    float attack[3];
    float hold[3];
    float decay[3];
    float sustain[3];
    float release[3];
    float lfoSpeed[2];
    int32_t lfoWave[2];
    int32_t lfoPulseWidth[2];
    uint8_t lfoTrigger[2];
    uint8_t reserved2[2];
    OscRecord osc[4];
    ModSlotRecord modSlots[8];
    float filterParam;
};

static_assert(sizeof(SynthProgram) == 428);
static_assert(offsetof(SynthProgram, volume) == 64);
static_assert(offsetof(SynthProgram, cutoff) == 80);
static_assert(offsetof(SynthProgram, filterType) == 88);
static_assert(offsetof(SynthProgram, glideMode) == 104);
static_assert(offsetof(SynthProgram, glideSpeed) == 108);
static_assert(offsetof(SynthProgram, attack) == 112);
static_assert(offsetof(SynthProgram, release) == 160);
static_assert(offsetof(SynthProgram, lfoSpeed) == 172);
static_assert(offsetof(SynthProgram, lfoTrigger) == 196);
static_assert(offsetof(SynthProgram, osc) == 200);
static_assert(offsetof(SynthProgram, modSlots) == 296);
static_assert(offsetof(SynthProgram, filterParam) == 424);

constexpr int kNumPrograms = 128;
constexpr int kProgramChunkSize = (int)sizeof(SynthProgram);
constexpr int kBankChunkSize = kNumPrograms * kProgramChunkSize;
static_assert(kBankChunkSize == 54784);

template <class T>
inline T loadField(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <class T>
inline void storeField(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// Byte copies into and out of shared records, one relaxed atomic per byte, so
// that a chunk restore on a host thread never races the audio thread.
void copyIntoShared(void* shared, const void* source, size_t bytes);
void copyFromShared(void* destination, const void* shared, size_t bytes);

}  // namespace ostrel
