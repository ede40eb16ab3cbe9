/*
 * Builds the whole PNG in memory before opening the file, so a compression failure leaves the path
 * untouched. Rows are packed to RGB, compressed as one stream and wrapped in checksummed chunks
 * after the signature.
 */
#include "tools/editor-snapshot/PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace {

void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(v >> shift));
}

// The CRC covers the type and the data but not the length, so start is taken after the length is
// written.
void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    put32(out, (uint32_t)data.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, (uInt)(out.size() - start));
    put32(out, (uint32_t)crc);
}

}  // namespace

bool writePng(const CPixelBuffer& pixels, const std::string& path) {
    int w = pixels.getWidth(), h = pixels.getHeight();
    std::vector<unsigned char> raw;
    raw.reserve((size_t)h * (1 + 3 * (size_t)w));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixels.at(x, y);
            raw.push_back((unsigned char)(p >> 16));
            raw.push_back((unsigned char)(p >> 8));
            raw.push_back((unsigned char)p);
        }
    }
    uLongf packedSize = compressBound((uLong)raw.size());
    std::vector<unsigned char> packed(packedSize);
    // packedSize goes in as the buffer's capacity and comes back as the bytes used; without the
    // resize the IDAT chunk would carry the unused tail.
    if (compress2(packed.data(), &packedSize, raw.data(), (uLong)raw.size(), 9) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put32(header, (uint32_t)w);
    put32(header, (uint32_t)h);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing comes first so that it happens even after a short write, and a failed final flush
    // also counts as failure.
    return std::fclose(file) == 0 && ok;
}
