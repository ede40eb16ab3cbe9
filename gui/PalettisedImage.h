// Turns the 8-bit palettised bitmaps we ship into the surface's 32-bit
// pixels. The Linux build reads the .bmp files embedded in the library, the
// Windows build the DIB section that LoadImage makes of the same resources;
// both end here, so both platforms see identical pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gui/CPixelBuffer.h"

struct PalettisedRows {
    int width = 0;
    int height = 0;
    const uint8_t* firstRow = nullptr;  // the row shown at the top
    long rowStep = 0;                   // bytes from one shown row to the next (negative for bottom-up data)
    const uint32_t* palette = nullptr;  // 0x00RRGGBB entries (a BMP's RGBQUAD order read little-endian)
    int paletteSize = 0;
};

// Fills out with the rows' colours, opaque. False for an index outside the palette.
bool expandPalettised(const PalettisedRows& rows, CPixelBuffer& out);

// Reads a complete 8-bit BMP file (file header, BITMAPINFOHEADER, palette,
// rows plain or run-length coded).
bool decodeBmpFile(const uint8_t* data, size_t size, CPixelBuffer& out);
