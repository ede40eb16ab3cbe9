#include "gui/PalettisedImage.h"

#include <cstring>

namespace {

uint32_t readLe32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t readLe16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;

// RLE8 escapes, after a zero count.
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kMove = 2;

uint32_t opaque(uint32_t entry) { return 0xff000000u | (entry & 0x00ffffffu); }

// Run-length coded rows, bottom first: (count, index) pairs, and after a zero
// count an escape: end of line, end of bitmap, a move right and up, or that
// many literal indices padded to an even length. Pixels a move skips keep
// the palette's first colour. False for anything that leaves the picture,
// runs past the data or names an index outside the palette.
bool expandRle8(const uint8_t* bits, size_t size, int width, int height, const uint32_t* palette, int paletteSize,
                CPixelBuffer& out) {
    out = CPixelBuffer(width, height, opaque(palette[0]));
    size_t at = 0;
    int x = 0, row = 0;  // row counts up from the bottom
    auto put = [&](uint8_t index) {
        if (index >= paletteSize || x >= width || row >= height) return false;
        out.row(height - 1 - row)[x++] = opaque(palette[index]);
        return true;
    };
    while (at + 2 <= size) {
        uint8_t count = bits[at], value = bits[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                if (!put(value)) return false;
        } else if (value == kEndOfLine) {
            x = 0;
            ++row;
        } else if (value == kEndOfBitmap) {
            return true;
        } else if (value == kMove) {
            if (at + 2 > size) return false;
            x += bits[at];
            row += bits[at + 1];
            at += 2;
        } else {
            size_t padded = ((size_t)value + 1) & ~(size_t)1;
            if (at + padded > size) return false;
            for (int i = 0; i < value; ++i)
                if (!put(bits[at + (size_t)i])) return false;
            at += padded;
        }
    }
    return false;  // no end of bitmap
}

}  // namespace

bool expandPalettised(const PalettisedRows& rows, CPixelBuffer& out) {
    out = CPixelBuffer(rows.width, rows.height);
    const uint8_t* source = rows.firstRow;
    for (int y = 0; y < rows.height; ++y, source += rows.rowStep) {
        uint32_t* target = out.row(y);
        for (int x = 0; x < rows.width; ++x) {
            if (source[x] >= rows.paletteSize) return false;
            target[x] = 0xff000000u | (rows.palette[source[x]] & 0x00ffffffu);
        }
    }
    return true;
}

bool decodeBmpFile(const uint8_t* data, size_t size, CPixelBuffer& out) {
    if (size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M') return false;
    const uint8_t* info = data + kFileHeaderSize;
    uint32_t bitsOffset = readLe32(data + 10);
    int32_t width = (int32_t)readLe32(info + 4);
    int32_t height = (int32_t)readLe32(info + 8);
    uint16_t bitCount = readLe16(info + 14);
    uint32_t compression = readLe32(info + 16);
    uint32_t colorsUsed = readLe32(info + 32);
    if (readLe32(info) < kInfoHeaderSize || bitCount != 8 || (compression != kBiRgb && compression != kBiRle8) ||
        width <= 0 || height == 0)
        return false;
    bool bottomUp = height > 0;
    int rows = bottomUp ? height : -height;
    int paletteSize = colorsUsed ? (int)colorsUsed : 256;
    size_t stride = ((size_t)width + 3) & ~(size_t)3;
    const uint8_t* paletteBytes = info + readLe32(info);
    if (paletteSize > 256 || paletteBytes + 4 * (size_t)paletteSize > data + size) return false;
    uint32_t palette[256];
    for (int i = 0; i < paletteSize; ++i) palette[i] = readLe32(paletteBytes + 4 * i);
    if (compression == kBiRle8) {
        // Run-length coded pictures are stored bottom-up only.
        if (!bottomUp || bitsOffset > size) return false;
        return expandRle8(data + bitsOffset, size - bitsOffset, width, rows, palette, paletteSize, out);
    }
    if (bitsOffset + stride * rows > size) return false;
    PalettisedRows view;
    view.width = width;
    view.height = rows;
    view.firstRow = data + bitsOffset + (bottomUp ? stride * (rows - 1) : 0);
    view.rowStep = bottomUp ? -(long)stride : (long)stride;
    view.palette = palette;
    view.paletteSize = paletteSize;
    return expandPalettised(view, out);
}
