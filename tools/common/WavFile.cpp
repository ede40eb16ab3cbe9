/*
 * Turns float samples into a WAV file image and back in memory, with thin wrappers that add the
 * disk access. Encoding lays out the format, fact and data chunks in a fixed order, with their
 * sizes worked out beforehand. Decoding walks the chunks it finds, skips those it does not know
 * and stops at the first data chunk, which must come after a format chunk.
 */
#include "tools/common/WavFile.h"

#include "tools/common/ByteIo.h"

namespace ostrel::wav {

namespace {

constexpr uint32_t kFormatIeeeFloat = 3;
constexpr uint32_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kBitsPerSample = 32;

// Copies the bits instead of converting the value: 1.0f gives 0x3F800000. Reading through a cast
// pointer would break the aliasing rules.
uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float bitsToFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace

std::vector<uint8_t> encodeFloatWav(const FloatWav& wav) {
    using namespace ostrel::bytes;
    const uint32_t frames = (uint32_t)wav.frames();
    const uint32_t blockAlign = (uint32_t)wav.channels * (kBitsPerSample / 8);
    const uint32_t dataBytes = (uint32_t)wav.samples.size() * 4;
    // A non-PCM format carries cbSize in its format chunk and a fact chunk.
    const uint32_t formatBytes = 18;
    // Counts everything after the RIFF tag and this size field: two stereo frames hold 16 data
    // bytes, giving 4 + 26 + 12 + 24 = 66 in a file of 74.
    const uint32_t riffBytes = 4 + (8 + formatBytes) + (8 + 4) + (8 + dataBytes);

    std::vector<uint8_t> out;
    out.reserve(8 + riffBytes);
    putTag(out, "RIFF");
    putLE32(out, riffBytes);
    putTag(out, "WAVE");

    putTag(out, "fmt ");
    putLE32(out, formatBytes);
    putLE16(out, kFormatIeeeFloat);
    putLE16(out, (uint32_t)wav.channels);
    putLE32(out, (uint32_t)wav.sampleRate);
    putLE32(out, (uint32_t)wav.sampleRate * blockAlign);
    putLE16(out, blockAlign);
    putLE16(out, kBitsPerSample);
    putLE16(out, 0);

    putTag(out, "fact");
    putLE32(out, 4);
    putLE32(out, frames);

    putTag(out, "data");
    putLE32(out, dataBytes);
    for (float sample : wav.samples) putLE32(out, floatBits(sample));
    return out;
}

bool decodeFloatWav(const uint8_t* data, size_t size, FloatWav& out, std::string& error) {
    using namespace ostrel::bytes;
    if (size < 12 || !hasTag(data, "RIFF") || !hasTag(data + 8, "WAVE")) {
        error = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint32_t chunkSize = getLE32(chunk + 4);
        const uint8_t* body = chunk + 8;
        // The loop condition guarantees pos + 8 <= size, so this subtraction cannot wrap, whereas
        // adding chunkSize to pos could where size_t has 32 bits.
        if (chunkSize > size - pos - 8) {
            error = "truncated WAV chunk";
            return false;
        }
        if (hasTag(chunk, "fmt ")) {
            if (chunkSize < 16) {
                error = "WAV format chunk too short";
                return false;
            }
            uint32_t format = getLE16(body);
            if (format == kFormatExtensible && chunkSize >= 40)
                format = getLE16(body + 24);  // first two bytes of the sub-format GUID
            if (format != kFormatIeeeFloat || getLE16(body + 14) != kBitsPerSample) {
                error = "WAV data is not 32-bit float";
                return false;
            }
            out.channels = (int)getLE16(body + 2);
            out.sampleRate = (int)getLE32(body + 4);
            haveFormat = out.channels > 0;
        } else if (hasTag(chunk, "data")) {
            if (!haveFormat) {
                error = "WAV data before its format chunk";
                return false;
            }
            const size_t count = chunkSize / 4;
            // Leftover bytes and an incomplete last frame are dropped: 22 bytes in stereo make 5
            // samples, of which 4 are kept. haveFormat ensures that channels is not zero here.
            out.samples.resize(count - count % (size_t)out.channels);
            for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = bitsToFloat(getLE32(body + 4 * i));
            return true;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte it does not
        // count: size 5 advances by 14.
        pos += 8 + chunkSize + (chunkSize & 1);
    }
    error = haveFormat ? "WAV file has no data chunk" : "WAV file has no format chunk";
    return false;
}

bool writeFloatWav(const std::string& path, const FloatWav& wav, std::string& error) {
    return bytes::writeWholeFile(path, encodeFloatWav(wav), error);
}

bool readFloatWav(const std::string& path, FloatWav& out, std::string& error) {
    std::vector<uint8_t> file;
    if (!bytes::readWholeFile(path, file, error)) return false;
    if (!decodeFloatWav(file.data(), file.size(), out, error)) {
        error = "'" + path + "': " + error;
        return false;
    }
    return true;
}

}  // namespace ostrel::wav
