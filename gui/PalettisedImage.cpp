#include "gui/PalettisedImage.h"

#include <cstring>

namespace {

uint32_t readLe32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t readLe16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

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
    if (readLe32(info) < kInfoHeaderSize || bitCount != 8 || compression != 0 || width <= 0 || height == 0)
        return false;
    bool bottomUp = height > 0;
    int rows = bottomUp ? height : -height;
    int paletteSize = colorsUsed ? (int)colorsUsed : 256;
    size_t stride = ((size_t)width + 3) & ~(size_t)3;
    const uint8_t* paletteBytes = info + readLe32(info);
    if (paletteSize > 256 || paletteBytes + 4 * (size_t)paletteSize > data + size || bitsOffset + stride * rows > size)
        return false;
    uint32_t palette[256];
    for (int i = 0; i < paletteSize; ++i) palette[i] = readLe32(paletteBytes + 4 * i);
    PalettisedRows view;
    view.width = width;
    view.height = rows;
    view.firstRow = data + bitsOffset + (bottomUp ? stride * (rows - 1) : 0);
    view.rowStep = bottomUp ? -(long)stride : (long)stride;
    view.palette = palette;
    view.paletteSize = paletteSize;
    return expandPalettised(view, out);
}
