#include "resources/generator/BmpWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace artgen {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

uint32_t key(Rgb c) { return (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | c.b; }

}  // namespace

void writePalettisedBmp(const Raster& canvas, const std::string& path) {
    std::map<uint32_t, int> palette;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) palette[key(canvas.at(x, y))] = 0;
    if (palette.size() > 256) {
        std::fprintf(stderr, "%s: %zu colours do not fit an 8-bit palette\n", path.c_str(), palette.size());
        std::exit(1);
    }
    int index = 0;
    for (auto& entry : palette) entry.second = index++;

    uint32_t stride = ((uint32_t)canvas.width() + 3) & ~3u;
    uint32_t paletteBytes = 4 * (uint32_t)palette.size();
    uint32_t bitsOffset = 14 + 40 + paletteBytes;
    uint32_t fileSize = bitsOffset + stride * (uint32_t)canvas.height();
    std::vector<uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, fileSize);
    put32(out, 0);
    put32(out, bitsOffset);
    put32(out, 40);
    put32(out, (uint32_t)canvas.width());
    put32(out, (uint32_t)canvas.height());
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);  // BI_RGB
    put32(out, stride * (uint32_t)canvas.height());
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
    for (int y = canvas.height() - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width(); ++x) out.push_back((uint8_t)palette[key(canvas.at(x, y))]);
        for (uint32_t pad = (uint32_t)canvas.width(); pad < stride; ++pad) out.push_back(0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace artgen
