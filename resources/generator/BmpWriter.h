// Writes a canvas as an 8-bit palettised Windows bitmap (BITMAPINFOHEADER,
// bottom-up rows), plain or run-length coded (BI_RLE8). The palette holds
// exactly the canvas's colours, sorted, so the same picture always gives the
// same file.
#pragma once

#include <string>

#include "resources/generator/Raster.h"

namespace artgen {

enum class BmpEncoding { kUncompressed, kRunLength };

// Exits with a message when the canvas has more than 256 colours.
void writePalettisedBmp(const Raster& canvas, const std::string& path, BmpEncoding encoding);

}  // namespace artgen
