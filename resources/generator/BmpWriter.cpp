/*
 * Turns a canvas into a complete bitmap file in memory and writes it in one go. A first pass over
 * the pixels collects the distinct colours in a map ordered by key(), and the position in that
 * order becomes a colour's palette index. A second pass translates rows into indices, bottom row
 * first, either padded or passed through encodeRow(). The headers come last because they need the
 * finished size of the pixel data. Too many colours or a failed write ends the process.
 */
#include "resources/generator/BmpWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace artgen {

namespace {

// Low byte first, as the bitmap format stores its numbers.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Red sits in the highest byte, so the palette sorts by red, then green, then blue.
uint32_t key(Rgb c) { return (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | c.b; }

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr int kLongestRun = 255;
constexpr int kShortestLiteral = 3;  // shorter counts are escape codes

// Length of the run of equal indices starting at x, which must lie inside the row. Capped at 255
// because the count is stored in one byte: 300 equal pixels become runs of 255 and 45.
int runAt(const std::vector<uint8_t>& row, size_t x) {
    size_t end = x + 1;
    while (end < row.size() && row[end] == row[x] && end - x < (size_t)kLongestRun) ++end;
    return (int)(end - x);
}

// One row as RLE8: repeated indices as (count, index) pairs, stretches
// without repeats as absolute runs (0, count, indices, padded to an even
// length), closed by an end of line.
void encodeRow(const std::vector<uint8_t>& row, std::vector<uint8_t>& out) {
    size_t x = 0;
    while (x < row.size()) {
        int run = runAt(row, x);
        if (run >= kShortestLiteral) {
            out.push_back((uint8_t)run);
            out.push_back(row[x]);
            x += (size_t)run;
            continue;
        }
        // The run at x is shorter than three here, so this takes in at least one pixel and the
        // outer loop makes progress.
        size_t end = x;
        while (end < row.size() && end - x < (size_t)kLongestRun && runAt(row, end) < kShortestLiteral) ++end;
        size_t count = end - x;
        // After a zero byte, the values 0, 1 and 2 mean end of line, end of bitmap and a position
        // jump, so one or two leftover pixels go out as runs of length one.
        if (count < (size_t)kShortestLiteral) {
            for (; x < end; ++x) {
                out.push_back(1);
                out.push_back(row[x]);
            }
            continue;
        }
        out.push_back(0);
        out.push_back((uint8_t)count);
        out.insert(out.end(), row.begin() + (long)x, row.begin() + (long)end);
        if (count % 2) out.push_back(0);
        x = end;
    }
    out.push_back(0);
    out.push_back(0);
}

}  // namespace

void writePalettisedBmp(const Raster& canvas, const std::string& path, BmpEncoding encoding) {
    std::map<uint32_t, int> palette;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) palette[key(canvas.at(x, y))] = 0;
    // Checked before the indices are narrowed to a byte: 256 colours use 0 to 255 exactly.
    if (palette.size() > 256) {
        std::fprintf(stderr, "%s: %zu colours do not fit an 8-bit palette\n", path.c_str(), palette.size());
        std::exit(1);
    }
    int index = 0;
    for (auto& entry : palette) entry.second = index++;

    // Rows bottom first, each padded to four bytes or run-length coded.
    uint32_t stride = ((uint32_t)canvas.width() + 3) & ~3u;
    std::vector<uint8_t> bits;
    std::vector<uint8_t> row((size_t)canvas.width());
    for (int y = canvas.height() - 1; y >= 0; --y) {
        // Each lookup finds an existing entry, since the first pass inserted every colour of the
        // canvas.
        for (int x = 0; x < canvas.width(); ++x) row[(size_t)x] = (uint8_t)palette[key(canvas.at(x, y))];
        if (encoding == BmpEncoding::kRunLength) {
            encodeRow(row, bits);
        } else {
            bits.insert(bits.end(), row.begin(), row.end());
            bits.resize(bits.size() + (stride - (uint32_t)canvas.width()), 0);
        }
    }
    if (encoding == BmpEncoding::kRunLength) {
        bits.push_back(0);  // end of bitmap
        bits.push_back(1);
    }

    uint32_t paletteBytes = 4 * (uint32_t)palette.size();
    // File header, info header and four bytes per colour: ten colours put the pixels at 14 + 40 +
    // 40 = 94.
    uint32_t bitsOffset = 14 + 40 + paletteBytes;
    uint32_t fileSize = bitsOffset + (uint32_t)bits.size();
    std::vector<uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, fileSize);
    put32(out, 0);
    put32(out, bitsOffset);
    put32(out, 40);
    put32(out, (uint32_t)canvas.width());
    // A positive height declares the rows bottom-up, matching the loop above.
    put32(out, (uint32_t)canvas.height());
    put16(out, 1);
    put16(out, 8);
    put32(out, encoding == BmpEncoding::kRunLength ? kBiRle8 : kBiRgb);
    put32(out, (uint32_t)bits.size());
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, (uint32_t)palette.size());
    put32(out, 0);
    for (auto& entry : palette) {
        out.push_back((uint8_t)entry.first);          // blue
        out.push_back((uint8_t)(entry.first >> 8));   // green
        out.push_back((uint8_t)(entry.first >> 16));  // red
        out.push_back(0);
    }
    out.insert(out.end(), bits.begin(), bits.end());
    FILE* file = std::fopen(path.c_str(), "wb");
    // fclose() is checked too, because buffered bytes may only reach the disk, and fail, there.
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace artgen
