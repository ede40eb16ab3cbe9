// 32-bit float WAV files (WAVE_FORMAT_IEEE_FLOAT, little-endian), the format
// the render tool writes and the comparisons read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::wav {

struct FloatWav {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, channels per frame

    int64_t frames() const { return channels ? (int64_t)samples.size() / channels : 0; }
};

// The complete file image; byte-exact and the same on every platform.
std::vector<uint8_t> encodeFloatWav(const FloatWav& wav);
// Accepts only 32-bit IEEE float data (plain or extensible format chunk).
bool decodeFloatWav(const uint8_t* data, size_t size, FloatWav& out, std::string& error);

bool writeFloatWav(const std::string& path, const FloatWav& wav, std::string& error);
bool readFloatWav(const std::string& path, FloatWav& out, std::string& error);

}  // namespace ostrel::wav
