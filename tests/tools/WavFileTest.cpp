/*
 * Checks the WAV encoder and decoder in memory, without touching the disk. The encoder is held to
 * exact header bytes and, together with the decoder, to returning each sample's bit pattern. For
 * input the encoder does not write, fileWith, chunkOf and formatChunk assemble files chunk by
 * chunk, so that order, format and sizes can be varied or broken. Refused files must also give a
 * message that names the reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tools/common/ByteIo.h"
#include "tools/common/WavFile.h"

namespace ostrel::test {
namespace {

using wav::FloatWav;

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float fromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

TEST(WavFile, HeaderOfAStereoFloatFile) {
    FloatWav wav;
    wav.sampleRate = 48000;
    wav.channels = 2;
    wav.samples = {0.5f, -0.5f, 1.0f, -1.0f};
    const auto file = wav::encodeFloatWav(wav);
    // RIFF header 12, format chunk 8 + 18, fact chunk 8 + 4, data header 8 and four samples of 4
    // bytes, 74 in all.
    ASSERT_EQ(file.size(), 12u + 26u + 12u + 8u + 16u);

    struct Field {
        size_t offset;
        int bytes;  // 4 = tag or 32-bit little-endian number, 2 = 16-bit
        const char* tag;
        uint32_t value;
    };
    // A null tag means the value is checked instead. The size at offset 4 leaves out the first 8
    // bytes: 74 - 8 = 66. A frame is 2 * 4 = 8 bytes, so the byte rate is 48000 * 8 = 384000. The
    // fact chunk holds the 2 frames, and the last sample starts at 58 + 3 * 4 = 70.
    const Field fields[] = {
        {0, 4, "RIFF", 0},
        {4, 4, nullptr, 66},
        {8, 4, "WAVE", 0},
        {12, 4, "fmt ", 0},
        {16, 4, nullptr, 18},
        {20, 2, nullptr, 3},
        {22, 2, nullptr, 2},
        {24, 4, nullptr, 48000},
        {28, 4, nullptr, 384000},
        {32, 2, nullptr, 8},
        {34, 2, nullptr, 32},
        {36, 2, nullptr, 0},
        {38, 4, "fact", 0},
        {42, 4, nullptr, 4},
        {46, 4, nullptr, 2},
        {50, 4, "data", 0},
        {54, 4, nullptr, 16},
        {58, 4, nullptr, bitsOf(0.5f)},
        {70, 4, nullptr, bitsOf(-1.0f)},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.offset);
        if (f.tag)
            EXPECT_EQ(std::string(file.begin() + f.offset, file.begin() + f.offset + 4), f.tag);
        else if (f.bytes == 2)
            EXPECT_EQ(bytes::getLE16(&file[f.offset]), f.value);
        else
            EXPECT_EQ(bytes::getLE32(&file[f.offset]), f.value);
    }
}

TEST(WavFile, EverySampleSurvivesBitForBit) {
    FloatWav wav;
    wav.sampleRate = 44100;
    wav.channels = 2;
    wav.samples = {0.0f,
                   -0.0f,
                   1.0f,
                   -1.0f,
                   1e-40f,  // subnormal
                   std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity(),
                   fromBits(0x7FC12345),  // a NaN with a payload
                   0.1f};
    const auto file = wav::encodeFloatWav(wav);
    FloatWav back;
    std::string error;
    ASSERT_TRUE(wav::decodeFloatWav(file.data(), file.size(), back, error)) << error;
    EXPECT_EQ(back.sampleRate, 44100);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.frames(), 5);
    ASSERT_EQ(back.samples.size(), wav.samples.size());
    // Compared as bits, because the list contains a NaN and both zeros.
    for (size_t i = 0; i < wav.samples.size(); ++i) EXPECT_EQ(bitsOf(back.samples[i]), bitsOf(wav.samples[i])) << i;
}

// The RIFF size counts the WAVE tag and the chunks, but not the 8 bytes before them.
std::vector<uint8_t> fileWith(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    bytes::putLE32(out, (uint32_t)body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// An odd body is followed by a padding byte that the size does not count: 3 bytes of body give a
// size of 3 and a chunk of 12 bytes.
std::vector<uint8_t> chunkOf(const char* tag, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out;
    bytes::putTag(out, tag);
    bytes::putLE32(out, (uint32_t)body.size());
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
    return out;
}

// Describes one channel at 8000 Hz. The plain body has 16 bytes. The extensible one puts 0xFFFE
// where the format code was and adds a length of 22 and those 22 bytes (2 + 4 + 16), with the real
// code at the start of the last 16.
std::vector<uint8_t> formatChunk(uint32_t format, uint32_t bits, bool extensible = false) {
    std::vector<uint8_t> body;
    bytes::putLE16(body, extensible ? 0xFFFE : format);
    bytes::putLE16(body, 1);
    bytes::putLE32(body, 8000);
    bytes::putLE32(body, 8000 * bits / 8);
    bytes::putLE16(body, bits / 8);
    bytes::putLE16(body, bits);
    if (extensible) {
        bytes::putLE16(body, 22);
        bytes::putLE16(body, bits);
        bytes::putLE32(body, 4);
        bytes::putLE16(body, format);  // the sub-format GUID starts with the format code
        for (int n = 0; n < 14; ++n) body.push_back(0);
    }
    return chunkOf("fmt ", body);
}

const std::vector<uint8_t> kOneSample = {0x00, 0x00, 0x80, 0x3F};  // 1.0f

TEST(WavFile, ReadsExtensibleFormatsAndSkipsOtherChunks) {
    // The LIST body is odd on purpose: a reader that forgets the padding byte would look for the
    // format chunk one byte too early.
    const auto file = fileWith({chunkOf("LIST", {1, 2, 3}), formatChunk(3, 32, true), chunkOf("data", kOneSample)});
    FloatWav wav;
    std::string error;
    ASSERT_TRUE(wav::decodeFloatWav(file.data(), file.size(), wav, error)) << error;
    ASSERT_EQ(wav.samples.size(), 1u);
    EXPECT_EQ(wav.samples[0], 1.0f);
    EXPECT_EQ(wav.sampleRate, 8000);
}

TEST(WavFile, RefusesWhatIsNotFloatData) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* message;
    };
    // The last case writes its data chunk by hand, since chunkOf always stores the true size: it
    // claims 8 bytes and carries 2. Both 16-bit PCM and 32-bit extensible PCM are listed, so
    // neither the bit count nor the extensible marker alone may be enough to accept a file.
    const Case cases[] = {
        {"empty", {}, "not a WAV file"},
        {"a MIDI file", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, "not a WAV file"},
        {"16-bit PCM", fileWith({formatChunk(1, 16), chunkOf("data", kOneSample)}), "not 32-bit float"},
        {"64-bit float", fileWith({formatChunk(3, 64), chunkOf("data", kOneSample)}), "not 32-bit float"},
        {"extensible PCM", fileWith({formatChunk(1, 32, true), chunkOf("data", kOneSample)}), "not 32-bit float"},
        {"data first", fileWith({chunkOf("data", kOneSample), formatChunk(3, 32)}), "before its format"},
        {"no data", fileWith({formatChunk(3, 32)}), "no data chunk"},
        {"no format", fileWith({chunkOf("LIST", {1, 2})}), "no format chunk"},
        {"a chunk past the end", fileWith({formatChunk(3, 32), {'d', 'a', 't', 'a', 8, 0, 0, 0, 1, 2}}), "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatWav wav;
        std::string error;
        EXPECT_FALSE(wav::decodeFloatWav(c.file.data(), c.file.size(), wav, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace ostrel::test
