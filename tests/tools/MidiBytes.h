// Builds standard MIDI file images byte by byte for the reader's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ostrel::test {

using Bytes = std::vector<uint8_t>;

// The three fields are 16 bits wide, high byte first. An SMPTE division such as 0xE928 passes
// through unchanged, as bytes E9 28.
inline Bytes midiHeader(int format, int tracks, int division) {
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            (uint8_t)(format >> 8),
            (uint8_t)format,
            (uint8_t)(tracks >> 8),
            (uint8_t)tracks,
            (uint8_t)(division >> 8),
            (uint8_t)division};
}

// Needs a tag of at least four characters. The length is taken from the body, high byte first: 300
// bytes give 00 00 01 2C.
inline Bytes chunk(const char* tag, const Bytes& body) {
    Bytes out(tag, tag + 4);
    const uint32_t n = (uint32_t)body.size();
    out.insert(out.end(), {(uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Adds no end-of-track event; the caller includes it in events or leaves it out on purpose.
inline Bytes track(const Bytes& events) { return chunk("MTrk", events); }

inline Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace ostrel::test
