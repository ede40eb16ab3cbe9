// The bank chunk that hosts store with a song: the 128 program records back
// to back, then a trailer with the state that belongs to no program, so that
// a reopened song comes back on the program and the MIDI channel it was
// saved with:
//
//   offset 54784  4 bytes  tag "OsSt" (the bytes 'O' 's' 'S' 't')
//   offset 54788  4 bytes  trailer version, 1
//   offset 54792  4 bytes  current program, 0..127
//   offset 54796  4 bytes  MIDI channel, 0..15
//
// Integers are 32-bit little-endian, like the records. Banks saved before
// the trailer existed are the 54784 bytes of records alone; they still load
// and keep the current program and channel of the instance.
//
// Header-only, so that the preset-file library can read and write the same
// layout without linking plug-in code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "params/SynthProgram.h"

namespace ostrel {

constexpr uint8_t kBankTrailerTag[4] = {'O', 's', 'S', 't'};
constexpr uint32_t kBankTrailerVersion = 1;
constexpr int kBankTrailerSize = 16;
constexpr int kBankStateChunkSize = kBankChunkSize + kBankTrailerSize;
static_assert(kBankStateChunkSize == 54800);

struct BankTrailer {
    int32_t currentProgram = 0;
    int32_t midiChannel = 0;
};

constexpr int32_t kNumMidiChannels = 16;

namespace bankchunk {

inline void putLittleEndian(uint8_t* out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(v >> (8 * k));
}

inline uint32_t getLittleEndian(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace bankchunk

// Writes the kBankTrailerSize bytes of the trailer.
inline void writeBankTrailer(uint8_t* out, const BankTrailer& state) {
    for (int k = 0; k < 4; ++k) out[k] = kBankTrailerTag[k];
    bankchunk::putLittleEndian(out + 4, kBankTrailerVersion);
    bankchunk::putLittleEndian(out + 8, static_cast<uint32_t>(state.currentProgram));
    bankchunk::putLittleEndian(out + 12, static_cast<uint32_t>(state.midiChannel));
}

// Reads a trailer; false when the tag or the version is not ours, which makes
// the whole chunk something this build does not know. The program and the
// channel come as stored: the caller decides about values outside their ranges.
inline bool readBankTrailer(const uint8_t* in, BankTrailer& state) {
    for (int k = 0; k < 4; ++k)
        if (in[k] != kBankTrailerTag[k]) return false;
    if (bankchunk::getLittleEndian(in + 4) != kBankTrailerVersion) return false;
    state.currentProgram = static_cast<int32_t>(bankchunk::getLittleEndian(in + 8));
    state.midiChannel = static_cast<int32_t>(bankchunk::getLittleEndian(in + 12));
    return true;
}

inline bool isStoredProgram(int32_t n) { return n >= 0 && n < kNumPrograms; }
inline bool isStoredChannel(int32_t c) { return c >= 0 && c < kNumMidiChannels; }

}  // namespace ostrel
